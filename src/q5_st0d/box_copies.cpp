// q5_st0d's copies of the boxes (type 1 with its lid, and type 2), the
// pad-moved model's and the boat effects' dispatchers, and the release of
// the effects.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/box.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0d {
namespace {

using namespace stage_common;

// Box: states (set-up, main, vanish), types (closed, open, lid), the closed
// box's behaviours (wait, give, turn), its record, the tilt angles; Box2:
// states and record.
constexpr box_tables kBoxes{0x8011244C, 0x80112458, 0x80112464, 0x80112470,
                            0x8011247C, 0x8011248C, 0x8011249C};
constexpr state_table kBoxStates{0x8011244C};
constexpr state_table kClosedBoxSteps{0x80112464};
// The pad-moved model's states; the boat effects' subtype states.
constexpr state_table kPadModelStates{0x8010E4D4};
constexpr state_table kWakeStates{0x801124CC};
constexpr state_table kRippleStates{0x801124D8};
constexpr state_table kRippleAheadStates{0x801124E4};

// The harbour's names of the library routines.
constexpr auto Box_vanish = Box_burst;
constexpr auto Box2_vanish = Box_burst;
constexpr auto Box_give_content = Box_open_talk;
constexpr auto Box_turn = Box_spin;
constexpr auto Box_turn_pose = Box_open_pose;
constexpr auto Box2_init_parts = Box_init_parts;
constexpr auto Box2_wait = Box2_idle;
constexpr auto Box2_give_content = Box2_open_talk;
constexpr auto Fx72_free_self = Obj_work72_release;

}  // namespace
}  // namespace q5_st0d

using namespace q5_st0d;

PORT_GAME_FILE(box_copies,
    PORT_LIB_FN(0x80109BB0, Obj_state_dispatch, kPadModelStates),
    PORT_LIB_FN(0x80109FD4, Obj_state_dispatch, kBoxStates),
    PORT_LIB_FN(0x8010A010, Box_init, kBoxes),
    PORT_LIB_FN(0x8010A0C0, Box_main, kBoxes),
    PORT_FN(0x8010A190, Box_vanish),
    PORT_LIB_FN(0x8010A20C, Obj_state9_dispatch, kClosedBoxSteps),
    PORT_FN(0x8010A248, Box_wait),
    PORT_FN(0x8010A2EC, Box_give_content),
    PORT_LIB_FN(0x8010A4CC, Box_turn, kBoxes),
    PORT_FN(0x8010A670, Box_init_with_lid),
    PORT_LIB_FN(0x8010A748, Box_turn_pose, kBoxes),
    PORT_LIB_FN(0x8010A7D4, Box_lid_fly, kBoxes),
    PORT_FN(0x8010A9CC, Box_has_content),
    PORT_FN(0x8010AA54, Box2_init_parts),
    PORT_LIB_FN(0x8010AB1C, Box2_main, kBoxes),
    PORT_LIB_FN(0x8010ABDC, Box2_init, kBoxes),
    PORT_FN(0x8010AC80, Box2_wait),
    PORT_FN(0x8010ACC0, Box2_give_content),
    PORT_FN(0x8010AEAC, Box2_vanish),
    PORT_FN(0x8010AF28, Box2_has_content),
    PORT_LIB_FN(0x8010B010, Obj_state_dispatch, kWakeStates),
    PORT_FN(0x8010B27C, Fx72_free_self),
    PORT_LIB_FN(0x8010B508, Obj_state_dispatch, kRippleStates),
    PORT_LIB_FN(0x8010B97C, Obj_state_dispatch, kRippleAheadStates))
