// q5_st08's copies of the flag-gated shutters (the stage's catalogue calls
// them Flag_shutter_*; they are the shrink panel's five states) and the two
// empty state routines after them.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/shrink_panel.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st08 {
namespace {

using namespace stage_common;

// The shutters' routines by state.
constexpr state_table kShutterStates{0x801140FC};
// The four texture layouts, in the module's private data.
constexpr shrink_layouts kLayouts{0x807A0000};
// The faces' slide a frame.
constexpr shrink_slide kSlide{0x80114118};

constexpr auto Obj_state_idle = Obj_nop;

}  // namespace
}  // namespace q5_st08

using namespace q5_st08;

PORT_GAME_FILE(shutter_copies,
    PORT_LIB_FN(0x8010CB78, Obj_state_dispatch, kShutterStates),
    PORT_LIB_FN(0x8010CBB4, Shrink_panel_init, kLayouts),         // Flag_shutter_init
    PORT_FN(0x8010CE6C, Shrink_panel_wait_open),                 // Flag_shutter_wait_open
    PORT_LIB_FN(0x8010CED8, Shrink_panel_open, kSlide),          // Flag_shutter_open
    PORT_FN(0x8010D000, Shrink_panel_wait_close),                // Flag_shutter_wait_close
    PORT_LIB_FN(0x8010D06C, Shrink_panel_close, kSlide),         // Flag_shutter_close
    PORT_FN(0x8010D190, Obj_state_idle),
    PORT_FN(0x8010D198, Obj_state_idle))
