// q5_st05's panel, scaled model and hinge objects: the panels' library
// copies on the stage's texture table and offsets, the stage's own model
// and hinge routines, their dispatchers and release.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/shrink_panel.h"
#include "src/stage_common/hinge_props.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st05 {
namespace {

using namespace stage_common;
using namespace stage_common::hinge_props;

// The panels' routines under the names the streets' catalogue gives them.
constexpr auto Uv_panel_init = Shrink_panel_init;
constexpr auto Uv_panel_wait_on = Shrink_panel_wait_open;
constexpr auto Uv_panel_fold = Shrink_panel_open;
constexpr auto Uv_panel_wait_off = Shrink_panel_wait_close;
constexpr auto Uv_panel_unfold = Shrink_panel_close;

// The panels', scaled model's and hinge's states (by +8).
constexpr state_table kPanelStates{0x80137618};
constexpr state_table kModelStates{0x80137644};
constexpr state_table kHingeStates{0x8013764C};
// The panels' four texture layouts in the module's private data, and the
// 16 texture offsets a frame of folding.
constexpr shrink_layouts kPanelLayouts{0x80740030};
constexpr shrink_slide kPanelSlide{0x80137634};

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_panels_copies,
    PORT_LIB_FN(0x801272B0, Obj_state_dispatch, kPanelStates),
    PORT_LIB_FN(0x801272EC, Uv_panel_init, kPanelLayouts),
    PORT_FN(0x801275A4, Uv_panel_wait_on),
    PORT_LIB_FN(0x80127610, Uv_panel_fold, kPanelSlide),
    PORT_FN(0x80127738, Uv_panel_wait_off),
    PORT_LIB_FN(0x801277A4, Uv_panel_unfold, kPanelSlide),
    PORT_FN(0x801278C8, Obj_nop),
    PORT_FN(0x801278D0, Obj_nop),
    PORT_LIB_FN(0x801278D8, Obj_state_dispatch, kModelStates),
    PORT_ROW(0x80127914, St05_model_eighth_init, Prop_model_eighth_init),
    PORT_ROW(0x801279A8, St05_model_draw7, Prop_model_draw7),
    PORT_LIB_FN(0x801279D0, Obj_state_dispatch, kHingeStates),
    PORT_ROW(0x80127A0C, St05_hinge_init, Hinge_init),
    PORT_ROW(0x80127AD0, St05_hinge_swing, Hinge_swing),
    PORT_FN(0x80127C28, Obj_work80_release))
