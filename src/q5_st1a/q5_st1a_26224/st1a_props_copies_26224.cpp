// q5_st1a's event-moved panels, lowering prop and static prop.
#include "src/q5_st1a/st1a_props.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

constexpr st1a_panel_tables kPanels{0x801335C0, 0x801335C8};
// The lowering prop's scale vector lies in the module's private data.
constexpr st1a_lowering_tables kLowering{0x801336B8, 0x801336C0, 0x809E0CF8};

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_props_copies_26224,
    PORT_LIB_FN(0x80126224, St1a_panel_main, kPanels),
    PORT_FN(0x80126288, St1a_panel_init),
    PORT_LIB_FN(0x801262EC, St1a_panel_run, kPanels),
    PORT_FN(0x80126328, St1a_panel_rise),
    PORT_FN(0x801263A8, St1a_panel_sink),
    PORT_FN(0x8012642C, St1a_panel_matrix),
    PORT_FN(0x8012814C, St1a_static_prop_main),
    PORT_LIB_FN(0x801281F8, St1a_lowering_prop_main, kLowering),
    PORT_FN(0x80128310, St1a_lowering_prop_init),
    PORT_LIB_FN(0x8012838C, St1a_lowering_prop_run, kLowering),
    PORT_FN(0x801283CC, St1a_lowering_prop_descend),
    PORT_FN(0x80128420, St1a_lowering_prop_ascend))
