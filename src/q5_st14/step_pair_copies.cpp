// q5_st14's step pair selectors: one pair of an actor's behaviour.
#include "src/stage_common/enemy_conventions.h"

namespace q5_st14 {
namespace {

using namespace stage_common;

// The ruin hopper's jump: take-off on step 0, flight after.
constexpr step_pair kPair{0x8010C39C, 0x8010C41C};

constexpr auto Ruin_hopper_jump = Step_pair_select;

}  // namespace
}  // namespace q5_st14

using namespace q5_st14;

PORT_GAME_FILE(step_pair_copies,
    PORT_LIB_FN(0x8010C35C, Ruin_hopper_jump, kPair))
