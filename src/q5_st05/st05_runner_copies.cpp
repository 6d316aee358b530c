// q5_st05's street runners: the shared matrix routine, the runner's frame,
// set-up, running and stopped states, route behaviours, effects, release,
// and the lead runner's stop sequence and player chain.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st05/obj_unlink_release.h"
#include "src/q5_st05/st05_runner.h"

namespace q5_st05 {
namespace {

using namespace stage_common::st05;
using stage_common::Obj_nop;
using stage_common::Obj_work268_unlink_release;

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_runner_copies,
    PORT_FN(0x80124E28, St05_matrix_set),
    PORT_FN(0x80125678, St05_runner_main),
    PORT_FN(0x80125724, St05_runner_init),
    PORT_FN(0x80125880, St05_runner_run),
    PORT_FN(0x80125C54, Obj_work268_unlink_release),
    PORT_FN(0x80125C84, Obj_nop),
    PORT_FN(0x80125C8C, St05_runner_draw),
    PORT_FN(0x80125D5C, St05_runner_go),
    PORT_FN(0x80125D68, St05_runner_drive),
    PORT_FN(0x80125E58, St05_runner_turn),
    PORT_FN(0x80125F34, St05_runner_at_waypoint),
    PORT_FN(0x80125FF8, St05_runner_step_dispatch),
    PORT_FN(0x80126034, Obj_nop),
    PORT_FN(0x8012603C, St05_runner_brake),
    PORT_FN(0x801260D0, St05_runner_bump_wait),
    PORT_FN(0x80126160, St05_runner_crash),
    PORT_FN(0x80126440, St05_runner_wreck_wait),
    PORT_FN(0x8012649C, St05_runner_player_release),
    PORT_FN(0x80126508, St05_runner_player_hold),
    PORT_FN(0x8012656C, St05_runner_player_dodge),
    PORT_FN(0x801266F0, St05_runner_camera_set),
    PORT_FN(0x801267B0, St05_runner_puff))
