// q5_st14's step pair selectors: one pair of an actor's sub-state.
#include "src/stage_common/enemy_conventions.h"

namespace q5_st14 {
namespace {

using namespace stage_common;

constexpr step_pair kPair{0x8010C39C, 0x8010C41C};

}  // namespace
}  // namespace q5_st14

using namespace q5_st14;

PORT_GAME_FILE(step_pair_copies,
    PORT_LIB_FN(0x8010C35C, Step_pair_select, kPair))
