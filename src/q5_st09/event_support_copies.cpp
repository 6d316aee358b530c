// q5_st09's copies of the stage library's event support routines, and its
// rescue episode's room routine, scene and group routines.
#include "src/stage_common/event_support.h"
#include "src/q5_st09/rescue_event.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st09 {
namespace {

using namespace stage_common;

// The group slot table: its membership mask and the members' works.
constexpr group_slots kGroupSlots{0x8011DD60, 0x8011EA60};
// The rescue episode: the group, the character's spawn record, the scene's
// first script step and its camera path.
constexpr rescue_event_tables kRescue{kGroupSlots, 0x8011DD68, 0x8011DD7C, 0x8011DD8C};
// The routine table by +4 of the work given.
constexpr state_table kRoutines4{0x8011DD64};

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

PORT_GAME_FILE(event_support_copies,
    PORT_LIB_FN(0x80100670, St09_rescue_room_hook, kRescue),
    PORT_LIB_FN(0x8010074C, Obj_state4_dispatch, kRoutines4),
    PORT_LIB_FN(0x80100788, St09_rescue_scene, kRescue),
    PORT_LIB_FN(0x80100B20, St09_rescue_group_spawn, kRescue),
    PORT_LIB_FN(0x80100BF0, Obj_group_slots_call_all, kGroupSlots),
    PORT_LIB_FN(0x80100D14, St09_group_slot_call, kGroupSlots))
