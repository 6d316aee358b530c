// q5_st00's first event cast actor: the common rows of its state tables
// (animation starts, step dispatchers, empty steps and the z step).
#include "src/stage_common/cast_starts.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st00/st00_cast.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

constexpr anim_number kAnim0{0}, kAnim22{22}, kAnim27{27};
constexpr state_table kSteps2{0x8011C47C};
constexpr state_table kSteps3{0x8011C48C};
constexpr state_table kSteps4{0x8011C498};
constexpr state_table kSteps5{0x8011C4A8};
// -32.0 a call: this copy's own step.
constexpr z_step kSlideZBack32{-0x200000};
constexpr state_table kSteps6{0x8011C4C4};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(st00_cast1_copies,
    PORT_LIB_FN(0x8010C9C8, Obj_anim_start_once, kAnim0),
    PORT_FN(0x8010CDA0, Obj_nop),
    PORT_LIB_FN(0x8010CEB8, Obj_anim_start_once, kAnim22),
    PORT_FN(0x8010D184, Obj_nop),
    PORT_LIB_FN(0x8010D18C, Obj_substate_dispatch, kSteps2),
    PORT_FN(0x8010D254, Obj_nop),
    PORT_LIB_FN(0x8010D25C, Obj_substate_dispatch, kSteps3),
    PORT_LIB_FN(0x8010D298, Obj_anim_start_once, kAnim27),
    PORT_FN(0x8010D3A4, Obj_nop),
    PORT_LIB_FN(0x8010D3AC, Obj_substate_dispatch, kSteps4),
    PORT_FN(0x8010D4F4, Obj_nop),
    PORT_LIB_FN(0x8010D4FC, Obj_substate_dispatch, kSteps5),
    PORT_LIB_FN(0x8010D590, Obj_z_step5, kSlideZBack32),
    PORT_FN(0x8010D760, Obj_nop),
    PORT_LIB_FN(0x8010D768, Obj_substate_dispatch, kSteps6))
