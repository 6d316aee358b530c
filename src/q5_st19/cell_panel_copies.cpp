// q5_st19's cell panels (the library's panel set-up and shrink panel
// states) and the two empty routines after them.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/panel_obj.h"
#include "src/stage_common/field/shrink_panel.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st19 {
namespace {

using namespace stage_common;

// The panels' states by +8.
constexpr state_table kPanelStates{0x8011822C};
// The texture corners by subtype, in the module's own data.
constexpr panel_textures kPanelUvs{0x809C0048};
// The v steps a frame of folding.
constexpr shrink_slide kPanelSteps{0x80118248};

// The routines under the names this stage's catalogue gives them.
constexpr auto Cell_panel_init = Panel_obj_init;
constexpr auto Cell_panel_wait_on = Shrink_panel_wait_open;
constexpr auto Cell_panel_fold = Shrink_panel_open;
constexpr auto Cell_panel_wait_off = Shrink_panel_wait_close;
constexpr auto Cell_panel_unfold = Shrink_panel_close;

}  // namespace
}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(cell_panel_copies,
    PORT_LIB_FN(0x8010C268, Obj_state_dispatch, kPanelStates),
    PORT_LIB_FN(0x8010C2A4, Cell_panel_init, kPanelUvs),
    PORT_FN(0x8010C55C, Cell_panel_wait_on),
    PORT_LIB_FN(0x8010C5C8, Cell_panel_fold, kPanelSteps),
    PORT_FN(0x8010C6F0, Cell_panel_wait_off),
    PORT_LIB_FN(0x8010C75C, Cell_panel_unfold, kPanelSteps),
    PORT_FN(0x8010C880, Obj_nop),
    PORT_FN(0x8010C888, Obj_nop))
