// q5_st0e's copy of the walking ruin enemy's frame routine.
#include "src/stage_common/ruin_walker.h"

namespace q5_st0e {
namespace {

using namespace stage_common;

// The walker's mode table (+8).
constexpr ruin_walker_tables kRuinWalker{0x801102F8};

}  // namespace
}  // namespace q5_st0e

using namespace q5_st0e;

PORT_GAME_FILE(ruin_walker_copies,
    PORT_LIB_FN(0x8010254C, Ruin_walker_frame, kRuinWalker))
