// q5_st09's step pair selectors: the ruin hopper's jump and the floater's three pairs.
#include "src/stage_common/enemy_conventions.h"

namespace q5_st09 {
namespace {

using namespace stage_common;

// The ruin hopper's jump: take-off, then flight.
constexpr step_pair kHopperJump{0x8010E248, 0x8010E2C8};
// The floater: pitch in, then wander; face, then chase; the two air steps.
constexpr step_pair kFloaterPitch{0x801163B4, 0x801163F0};
constexpr step_pair kFloaterFace{0x8011678C, 0x80116800};
constexpr step_pair kFloaterAir{0x80116968, 0x80116A30};

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

PORT_GAME_FILE(step_pair_copies,
    PORT_LIB_FN(0x8010E208, Step_pair_select, kHopperJump),
    PORT_LIB_FN(0x80116374, Step_pair_select, kFloaterPitch),
    PORT_LIB_FN(0x8011674C, Step_pair_select, kFloaterFace),
    PORT_LIB_FN(0x80116928, Step_pair_select, kFloaterAir))
