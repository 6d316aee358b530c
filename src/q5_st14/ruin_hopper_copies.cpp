// q5_st14's copy of the ruin hopper's first share: its mode dispatcher,
// start-up, per-frame routine, damage and contacts, the idle and walk
// timers and the movement and walk setters. The idle and turn setters
// (0x8010C50C, 0x8010C550) belong to the stage's other share.
#include "src/stage_common/ruin_hopper.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st14 {
namespace {

using namespace stage_common;

// The collision record and the behaviour table (+9); the modes (+8).
constexpr ruin_hopper_tables kRuinHopper{0x80115BE0, 0x80115BEC};
constexpr state_table kRuinHopperModes{0x80115BD4};

constexpr auto Ruin_hopper_land_check = Ruin_hopper_spot_check;

}  // namespace
}  // namespace q5_st14

using namespace q5_st14;

PORT_GAME_FILE(ruin_hopper_copies,
    PORT_LIB_FN(0x8010B6D8, Obj_state_dispatch, kRuinHopperModes),
    PORT_LIB_FN(0x8010B714, Ruin_hopper_init, kRuinHopper),
    PORT_LIB_FN(0x8010B840, Ruin_hopper_main, kRuinHopper),
    PORT_FN(0x8010B98C, Ruin_hopper_damage),
    PORT_FN(0x8010BBBC, Ruin_hopper_knock),
    PORT_FN(0x8010BC50, Ruin_hopper_attack),
    PORT_FN(0x8010BCD8, Ruin_hopper_ground),
    PORT_FN(0x8010BDD0, Ruin_hopper_land_check),
    PORT_FN(0x8010BE08, Ruin_hopper_idle),
    PORT_FN(0x8010BE54, Ruin_hopper_walk),
    PORT_FN(0x8010C4B4, Ruin_hopper_move),
    PORT_FN(0x8010C524, Ruin_hopper_walk_set))
