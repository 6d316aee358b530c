// q5_st05's copies of the stage library's boxes (Box, Box2) and the
// hit-clearing dispatcher of its other 80-byte objects.
#include "src/stage_common/field/box.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st05 {
namespace {

using namespace stage_common;

// Box: states (set-up, main, burst), types (closed, open, lid), the closed
// box's behaviours (wait, talk, spin), the talk block, the wobble angles;
// Box2: states (set-up, idle, talk, burst) and talk block.
constexpr box_tables kBoxes{0x80137690, 0x8013769C, 0x801376A8, 0x801376B4,
                            0x801376C0, 0x801376D0, 0x801376E0};
constexpr state_table kBoxStates{0x80137690};
constexpr state_table kClosedBoxSteps{0x801376A8};
constexpr hitclear_table kHitClearStates{0x80137754};

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(box_copies,
    PORT_LIB_FN(0x80128AD0, Obj_state_dispatch, kBoxStates),
    PORT_LIB_FN(0x80128B0C, Box_init, kBoxes),
    PORT_LIB_FN(0x80128BBC, Box_main, kBoxes),
    PORT_FN(0x80128C8C, Box_burst),
    PORT_LIB_FN(0x80128D08, Obj_state9_dispatch, kClosedBoxSteps),
    PORT_FN(0x80128D44, Box_wait),
    PORT_FN(0x80128DE8, Box_open_talk),
    PORT_LIB_FN(0x80128FC8, Box_spin, kBoxes),
    PORT_FN(0x8012916C, Box_init_with_lid),
    PORT_LIB_FN(0x80129244, Box_open_pose, kBoxes),
    PORT_LIB_FN(0x801292D0, Box_lid_fly, kBoxes),
    PORT_FN(0x801294C8, Box_has_content),
    PORT_FN(0x80129550, Box_init_parts),
    PORT_LIB_FN(0x80129618, Box2_main, kBoxes),
    PORT_LIB_FN(0x801296D8, Box2_init, kBoxes),
    PORT_FN(0x8012977C, Box2_idle),
    PORT_FN(0x801297BC, Box2_open_talk),
    PORT_FN(0x80129A24, Box2_has_content),
    PORT_LIB_FN(0x8012A920, Obj_state_dispatch_hitclear, kHitClearStates))
