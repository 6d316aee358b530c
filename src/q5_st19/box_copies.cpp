// q5_st19's treasure boxes (Box, Box2), on stage 19's tables.
#include "src/stage_common/field/box.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st19 {
namespace {

using namespace stage_common;

// Box: states (set-up, mode dispatch, break), kinds (closed, lid off,
// lid), modes (wait, open, spin), the talk box, the wobble angles; Box2:
// states (set-up, wait, open, break) and talk box.
constexpr box_tables kBoxes{0x80118290, 0x8011829C, 0x801182A8, 0x801182B4,
                            0x801182C0, 0x801182D0, 0x801182E0};
constexpr state_table kBoxStates{0x80118290};
constexpr state_table kBoxModes{0x801182A8};

// The routines under the names this stage's catalogue gives them.
constexpr auto Box_break = Box_burst;
constexpr auto Box_idle = Box_wait;
constexpr auto Box_open = Box_open_talk;
constexpr auto Box_wobble = Box_open_pose;
constexpr auto Box_lid_run = Box_lid_fly;
constexpr auto Box2_init_parts = Box_init_parts;
constexpr auto Box2_open = Box2_open_talk;

}  // namespace
}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(box_copies,
    PORT_LIB_FN(0x8010D718, Obj_state_dispatch, kBoxStates),
    PORT_LIB_FN(0x8010D754, Box_init, kBoxes),
    PORT_LIB_FN(0x8010D804, Box_main, kBoxes),
    PORT_FN(0x8010D8D4, Box_break),
    PORT_LIB_FN(0x8010D950, Obj_state9_dispatch, kBoxModes),
    PORT_FN(0x8010D98C, Box_idle),
    PORT_FN(0x8010DA30, Box_open),
    PORT_LIB_FN(0x8010DC10, Box_spin, kBoxes),
    PORT_FN(0x8010DDB4, Box_init_with_lid),
    PORT_LIB_FN(0x8010DE8C, Box_wobble, kBoxes),
    PORT_LIB_FN(0x8010DF18, Box_lid_run, kBoxes),
    PORT_FN(0x8010E110, Box_has_content),
    PORT_FN(0x8010E198, Box2_init_parts),
    PORT_LIB_FN(0x8010E260, Box2_main, kBoxes),
    PORT_LIB_FN(0x8010E320, Box2_init, kBoxes),
    PORT_FN(0x8010E3C4, Box2_idle),
    PORT_FN(0x8010E404, Box2_open),
    PORT_FN(0x8010E5F0, Box_break),
    PORT_FN(0x8010E66C, Box2_has_content))
