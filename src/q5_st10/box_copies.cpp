// q5_st10's copies of the stage library's box: its states, parts and lid.
#include "src/stage_common/field/box.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st10 {
namespace {

using namespace stage_common;

// States (set-up, main, burst), parts (box, open box, lid), the closed
// box's behaviours, the talk block and the lid's wobble angles; the stage
// carries no second box form.
constexpr uint32_t kNoBox2 = 0;
constexpr box_tables kBoxes{0x8011494C, 0x80114958, 0x80114964, 0x80114970,
                            0x8011497C, kNoBox2, kNoBox2};
constexpr state_table kBoxStates{0x8011494C};
constexpr state_table kClosedBoxSteps{0x80114964};

// The stage's names for the library routines it carries.
constexpr auto Box_burst_release = Box_burst;
constexpr auto Box_idle = Box_wait;
constexpr auto Box_examine_run = Box_open_talk;
constexpr auto Box_open_run = Box_spin;
constexpr auto Box_lid_pose = Box_open_pose;

}  // namespace
}  // namespace q5_st10

using namespace q5_st10;

PORT_GAME_FILE(box_copies,
    PORT_LIB_FN(0x8010CC10, Obj_state_dispatch, kBoxStates),
    PORT_LIB_FN(0x8010CC4C, Box_init, kBoxes),
    PORT_LIB_FN(0x8010CCFC, Box_main, kBoxes),
    PORT_FN(0x8010CDCC, Box_burst_release),
    PORT_LIB_FN(0x8010CE48, Obj_state9_dispatch, kClosedBoxSteps),
    PORT_FN(0x8010CE84, Box_idle),
    PORT_FN(0x8010CF28, Box_examine_run),
    PORT_LIB_FN(0x8010D108, Box_open_run, kBoxes),
    PORT_FN(0x8010D2AC, Box_init_with_lid),
    PORT_LIB_FN(0x8010D384, Box_lid_pose, kBoxes),
    PORT_LIB_FN(0x8010D410, Box_lid_fly, kBoxes),
    PORT_FN(0x8010D608, Box_has_content))
