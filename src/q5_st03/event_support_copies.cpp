// q5_st03's copies of the stage library's event support routines.
#include "src/stage_common/event_support.h"

namespace q5_st03 {
namespace {

using namespace stage_common;

// The group slot table: its membership mask and the members' works.
constexpr group_slots kGroupSlots{0x8011536C, 0x8011CB30};

}  // namespace
}  // namespace q5_st03

using namespace q5_st03;

PORT_GAME_FILE(event_support_copies,
    PORT_LIB_FN(0x80103BA0, Obj_group_slots_call_all, kGroupSlots),
    PORT_FN(0x80104B40, Event_step_call),
    PORT_FN(0x80104FB4, Event_step_call),
    PORT_FN(0x80111A50, Obj_collide_flags_sound),
    PORT_FN(0x80113894, Event_wait_flag_1549),
    PORT_FN(0x80113C50, Event_ready_request),
    PORT_FN(0x80113CF8, Event_ready_test),
    PORT_FN(0x80114104, Event_wait_flag_1548))
