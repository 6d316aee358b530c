// q5_st00's event props and narrowing model prop: class routines, set-ups,
// the subtypes' state and step dispatchers with their tables, and every
// routine those tables name.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st00/st00_props.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

constexpr st00_prop kProps{0x8011CAC0};
constexpr st00_scale_prop kScaleProp{0x8011C940, 0x8011C94C};
// Steps of the spinner and the sinker.
constexpr st00_prop_steps kSpinSteps{0x8011CA08}, kSinkSteps{0x8011CA20};
constexpr st00_prop_heights kRiseHeights{0x8011C9FC};
constexpr st00_prop_tiles kUvTiles{0x8011CA94};
// States by +9 of the vibrating sinker, the riser, the slider, the dropping
// prop and the texture animation.
constexpr state_table kSinkerStates{0x8011CA28}, kRiserStates{0x8011CA58},
    kSliderStates{0x8011CA70}, kDropStates{0x8011CA8C}, kUvStates{0x8011CAB8};
// Steps by +10: the riser's rise, lift and lower; the slide, the drop, the
// texture animation and push.
constexpr state_table kRiseSteps{0x8011CA34}, kLiftSteps{0x8011CA3C}, kLowerSteps{0x8011CA48},
    kSlideSteps{0x8011CA68}, kDropSteps{0x8011CA78}, kUvSteps{0x8011CAA0};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(st00_props_copies,
    PORT_LIB_FN(0x80112994, St00_scale_prop_main, kScaleProp),
    PORT_LIB_FN(0x801129D4, St00_scale_prop_init, kScaleProp),
    PORT_FN(0x80112AB4, St00_scale_prop_idle),
    PORT_FN(0x80112AC0, St00_scale_prop_shrink),
    PORT_FN(0x80112AF4, St00_scale_prop_grow),
    PORT_LIB_FN(0x80112B28, St00_scale_prop_run, kScaleProp),
    PORT_LIB_FN(0x80112B9C, St00_prop_main, kProps),
    PORT_FN(0x80112BDC, St00_prop_init),
    PORT_FN(0x80112C70, St00_prop_spin_start),
    PORT_FN(0x80112C84, St00_prop_spin_step),
    PORT_LIB_FN(0x80112C9C, St00_prop_spin, kSpinSteps),
    PORT_FN(0x80112D14, St00_prop_follow_offset),
    PORT_FN(0x80112E80, St00_prop_follow_mid),
    PORT_FN(0x80112F70, St00_prop_follow_joint),
    PORT_FN(0x8011304C, Obj_nop),
    PORT_FN(0x80113054, St00_prop_vibrate),
    PORT_FN(0x8011308C, St00_prop_sink_start),
    PORT_FN(0x801130A8, St00_prop_sink_step),
    PORT_LIB_FN(0x801130C0, St00_prop_sink, kSinkSteps),
    PORT_LIB_FN(0x80113130, Obj_state9_dispatch, kSinkerStates),
    PORT_FN(0x8011316C, St00_prop_matrix_reset),
    PORT_FN(0x80113194, St00_prop_rise_start),
    PORT_LIB_FN(0x801131D8, St00_prop_rise_follow, kRiseHeights),
    PORT_LIB_FN(0x80113280, Obj_substate_dispatch, kRiseSteps),
    PORT_FN(0x801132BC, St00_prop_lift_start),
    PORT_FN(0x801132EC, St00_prop_lift),
    PORT_FN(0x8011334C, Obj_nop),
    PORT_LIB_FN(0x80113354, Obj_substate_dispatch, kLiftSteps),
    PORT_FN(0x80113390, St00_prop_lower_start),
    PORT_FN(0x801133B4, St00_prop_lower),
    PORT_FN(0x8011344C, St00_prop_settle),
    PORT_FN(0x801134A0, Obj_nop),
    PORT_LIB_FN(0x801134A8, Obj_substate_dispatch, kLowerSteps),
    PORT_LIB_FN(0x801134E4, Obj_state9_dispatch, kRiserStates),
    PORT_FN(0x80113520, Obj_nop),
    PORT_FN(0x80113528, St00_prop_slide_start),
    PORT_FN(0x80113544, St00_prop_slide),
    PORT_LIB_FN(0x80113564, Obj_substate_dispatch, kSlideSteps),
    PORT_LIB_FN(0x801135A0, Obj_state9_dispatch, kSliderStates),
    PORT_FN(0x801135DC, Obj_nop),
    PORT_FN(0x801135E4, St00_prop_drop_start),
    PORT_FN(0x80113600, St00_prop_drop),
    PORT_FN(0x801136A4, St00_prop_view_restore),
    PORT_FN(0x801136D0, St00_prop_settle_b),
    PORT_FN(0x80113724, Obj_nop),
    PORT_LIB_FN(0x8011372C, Obj_substate_dispatch, kDropSteps),
    PORT_LIB_FN(0x80113768, Obj_state9_dispatch, kDropStates),
    PORT_FN(0x801137A4, St00_prop_look_reset),
    PORT_FN(0x801137FC, Obj_nop),
    PORT_FN(0x80113804, St00_prop_uv_start),
    PORT_LIB_FN(0x8011381C, St00_prop_uv_anim, kUvTiles),
    PORT_FN(0x80113A6C, St00_prop_push),
    PORT_FN(0x80113B00, St00_prop_view_restore_b),
    PORT_FN(0x80113B2C, St00_prop_push_back),
    PORT_FN(0x80113B70, Obj_nop),
    PORT_LIB_FN(0x80113B78, Obj_substate_dispatch, kUvSteps),
    PORT_LIB_FN(0x80113BB4, Obj_state9_dispatch, kUvStates),
    PORT_FN(0x80113BF0, St00_prop_follow_slot),
    PORT_FN(0x80113C30, St00_prop_impact_spawn),
    PORT_FN(0x80113C98, St00_prop_debris_spawn),
    PORT_FN(0x80113D64, St00_prop_dust_spawn_b),
    PORT_FN(0x80113E10, St00_prop_dust_spawn),
    PORT_FN(0x80113E9C, Obj_nop))
