// q5_st09's copy of the walking ruin enemy's frame routine.
#include "src/stage_common/ruin_walker.h"

namespace q5_st09 {
namespace {

using namespace stage_common;

// The walker's mode table (+8).
constexpr ruin_walker_tables kRuinWalker{0x8011DFFC};

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

// The frame routine is also known here as St09_walker_top.
PORT_GAME_FILE(ruin_walker_copies,
    PORT_LIB_FN(0x8010AD14, Ruin_walker_frame, kRuinWalker))
