// q5_st08's treasure boxes (Box, Box2), on stage 08's tables.
#include "src/stage_common/field/box.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st08 {
namespace {

using namespace stage_common;

// Box: states (set-up, main, burst), types (closed, open, lid), the closed
// box's behaviours (wait, talk, spin), the talk block, the wobble angles;
// Box2: states (set-up, idle, talk, burst) and talk block.
constexpr box_tables kBoxes{0x80114160, 0x8011416C, 0x80114178, 0x80114184,
                            0x80114190, 0x801141A0, 0x801141B0};
constexpr state_table kBoxStates{0x80114160};
constexpr state_table kClosedBoxSteps{0x80114178};

// The routines under the names this stage's tables give them.
constexpr auto Box_frame = Box_main;
constexpr auto Box_vanish_effect = Box_burst;
constexpr auto Box_idle = Box_wait;
constexpr auto Box_give_content = Box_open_talk;
constexpr auto Box_turn_step = Box_spin;
constexpr auto Box_turn_pose = Box_open_pose;
constexpr auto Box2_init_parts = Box_init_parts;
constexpr auto Box2_frame = Box2_main;
constexpr auto Box2_give_content = Box2_open_talk;

}  // namespace
}  // namespace q5_st08

using namespace q5_st08;

PORT_GAME_FILE(box_copies,
    PORT_LIB_FN(0x8010E028, Obj_state_dispatch, kBoxStates),
    PORT_LIB_FN(0x8010E064, Box_init, kBoxes),
    PORT_LIB_FN(0x8010E114, Box_frame, kBoxes),
    PORT_FN(0x8010E1E4, Box_vanish_effect),
    PORT_LIB_FN(0x8010E260, Obj_state9_dispatch, kClosedBoxSteps),
    PORT_FN(0x8010E29C, Box_idle),
    PORT_FN(0x8010E340, Box_give_content),
    PORT_LIB_FN(0x8010E520, Box_turn_step, kBoxes),
    PORT_FN(0x8010E6C4, Box_init_with_lid),
    PORT_LIB_FN(0x8010E79C, Box_turn_pose, kBoxes),
    PORT_LIB_FN(0x8010E828, Box_lid_fly, kBoxes),
    PORT_FN(0x8010EA20, Box_has_content),
    PORT_FN(0x8010EAA8, Box2_init_parts),
    PORT_LIB_FN(0x8010EB70, Box2_frame, kBoxes),
    PORT_LIB_FN(0x8010EC30, Box2_init, kBoxes),
    PORT_FN(0x8010ECD4, Box2_idle),
    PORT_FN(0x8010ED14, Box2_give_content),
    PORT_FN(0x8010EF00, Box_vanish_effect),
    PORT_FN(0x8010EF7C, Box2_has_content))
