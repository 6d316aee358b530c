// q5_st05's copies of the stage library's event support routines.
#include "src/stage_common/event_support.h"

namespace q5_st05 {
namespace {

using namespace stage_common;

// The group slot table: its membership mask and the members' works.
constexpr group_slots kGroupSlots{0x8012F454, 0x80138038};

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(event_support_copies,
    PORT_FN(0x801013E0, Event_step_call),
    PORT_FN(0x80101BE4, Event_step_call),
    PORT_LIB_FN(0x80105D08, Obj_group_slots_call_all, kGroupSlots),
    PORT_FN(0x80106524, Event_step_call),
    PORT_FN(0x801068F4, Event_step_call),
    PORT_FN(0x80123F4C, Obj_collide_flags_sound))
