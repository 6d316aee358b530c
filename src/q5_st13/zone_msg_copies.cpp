// q5_st13's gimmicks: their kind dispatcher and empty routines.
#include "src/stage_common/event_room_start.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st13 {
namespace {

using namespace stage_common;

// The gimmicks' routines by the variant byte +3.
constexpr state_table kGimmickKinds{0x80117720};
constexpr auto Stage_nop = Event_room_nop;

}  // namespace
}  // namespace q5_st13

using namespace q5_st13;

PORT_GAME_FILE(zone_msg_copies,
    PORT_LIB_FN(0x801059E4, Obj_state3_dispatch, kGimmickKinds),
    PORT_FN(0x80106E10, Stage_nop),
    PORT_FN(0x80107134, Stage_nop))
