// q5_st00's event props: the subtypes' state and step dispatchers with
// their tables, and the empty steps those tables name.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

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
    PORT_FN(0x8011304C, Obj_nop),
    PORT_LIB_FN(0x80113130, Obj_state9_dispatch, kSinkerStates),
    PORT_LIB_FN(0x80113280, Obj_substate_dispatch, kRiseSteps),
    PORT_FN(0x8011334C, Obj_nop),
    PORT_LIB_FN(0x80113354, Obj_substate_dispatch, kLiftSteps),
    PORT_FN(0x801134A0, Obj_nop),
    PORT_LIB_FN(0x801134A8, Obj_substate_dispatch, kLowerSteps),
    PORT_LIB_FN(0x801134E4, Obj_state9_dispatch, kRiserStates),
    PORT_FN(0x80113520, Obj_nop),
    PORT_LIB_FN(0x80113564, Obj_substate_dispatch, kSlideSteps),
    PORT_LIB_FN(0x801135A0, Obj_state9_dispatch, kSliderStates),
    PORT_FN(0x801135DC, Obj_nop),
    PORT_FN(0x80113724, Obj_nop),
    PORT_LIB_FN(0x8011372C, Obj_substate_dispatch, kDropSteps),
    PORT_LIB_FN(0x80113768, Obj_state9_dispatch, kDropStates),
    PORT_FN(0x801137FC, Obj_nop),
    PORT_FN(0x80113B70, Obj_nop),
    PORT_LIB_FN(0x80113B78, Obj_substate_dispatch, kUvSteps),
    PORT_LIB_FN(0x80113BB4, Obj_state9_dispatch, kUvStates),
    PORT_FN(0x80113E9C, Obj_nop))
