// q5_st04's copies of the stage library's treasure boxes (Box, Box2).
#include "src/stage_common/field/box.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/town/town_stage.h"

namespace q5_st04 {
namespace {

using namespace stage_common;

// Box: states (set-up, behaviours, burst), types (closed, open, lid), the
// closed box's behaviours (wait, talk, spin), the talk block, the wobble
// angles; Box2: states (set-up, idle, talk, burst) and talk block.
constexpr box_tables kBoxes{0x80111C84, 0x80111C90, 0x80111C9C, 0x80111CA8,
                            0x80111CB4, 0x80111CC4, 0x80111CD4};
constexpr state_table kBoxStates{0x80111C84};
constexpr state_table kClosedBoxSteps{0x80111C9C};

}  // namespace
}  // namespace q5_st04

using namespace q5_st04;

PORT_GAME_FILE(box_copies,
    PORT_LIB_FN(0x80108FE0, Obj_state_dispatch2, kBoxStates),
    PORT_LIB_FN(0x8010901C, Box_init, kBoxes),
    PORT_LIB_FN(0x801090CC, Box_main, kBoxes),
    PORT_FN(0x8010919C, Box_burst),
    PORT_LIB_FN(0x80109218, Obj_state9_dispatch2, kClosedBoxSteps),
    PORT_FN(0x80109254, Box_wait),
    PORT_FN(0x801092F8, Box_open_talk),
    PORT_LIB_FN(0x801094D8, Box_spin, kBoxes),
    PORT_FN(0x8010967C, Box_init_with_lid),
    PORT_LIB_FN(0x80109754, Box_open_pose, kBoxes),
    PORT_LIB_FN(0x801097E0, Box_lid_fly, kBoxes),
    PORT_FN(0x801099D8, Box_has_content),
    PORT_FN(0x80109A60, Box_init_parts),
    PORT_LIB_FN(0x80109B28, Box2_main, kBoxes),
    PORT_LIB_FN(0x80109BE8, Box2_init, kBoxes),
    PORT_FN(0x80109C8C, Box2_idle),
    PORT_FN(0x80109CCC, Box2_open_talk),
    PORT_FN(0x80109EB8, Box_burst),
    PORT_FN(0x80109F34, Box2_has_content))
