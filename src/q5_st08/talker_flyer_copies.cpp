// q5_st08's copies of the flyer pieces that share the talker's source:
// the frame routine, start-up, drift, home check, release and move.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/flyer.h"

namespace q5_st08 {
namespace {

using namespace stage_common;

// The flyer's states (by +8) and its eight bobbing heights.
constexpr flyer_family kFlyer{{0x80113AFC}, {0x80113B0C}};

constexpr auto Flyer_drift_step = Flyer_turn_fly;
constexpr auto Flyer_steer = Flyer_home_check;
constexpr auto Obj_release_self = Obj_work960_release;

}  // namespace
}  // namespace q5_st08

using namespace q5_st08;

PORT_GAME_FILE(talker_flyer_copies,
    PORT_LIB_FN(0x80107B80, Flyer_main, kFlyer),
    PORT_FN(0x80107C70, Flyer_init),
    PORT_LIB_FN(0x80107D70, Flyer_drift_step, kFlyer.flight),
    PORT_LIB_FN(0x80107DC8, Flyer_steer, kFlyer),
    PORT_FN(0x80107EA8, Obj_release_self),
    PORT_LIB_FN(0x80107EC8, Flyer_move_step, kFlyer.flight))
