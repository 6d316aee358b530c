// q5_st13's zone-message object and its four handlers, and the gimmicks'
// kind dispatcher and empty routines.
#include "src/stage_common/event_room_start.h"
#include "src/stage_common/state_dispatch.h"
#include "src/q5_st13/zone_msg.h"

namespace q5_st13 {
namespace {

using namespace stage_common;

// The zone lists by room and the handlers by zone kind.
constexpr zone_msg_tables kZones{0x801177FC, 0x80117828};
// The gimmicks' routines by the variant byte +3.
constexpr state_table kGimmickKinds{0x80117720};

constexpr auto Stage_nop = St07_nop;

}  // namespace
}  // namespace q5_st13

using namespace q5_st13;

PORT_GAME_FILE(zone_msg_copies,
    PORT_LIB_FN(0x801059E4, Obj_state3_dispatch, kGimmickKinds),
    PORT_FN(0x80106E10, Stage_nop),
    PORT_FN(0x80107134, Stage_nop),
    PORT_LIB_FN(0x801078D4, Zone_msg_watch, kZones),
    PORT_FN(0x801079DC, Zone_msg_once),
    PORT_FN(0x80107A38, Zone_msg_landing),
    PORT_FN(0x80107B1C, Zone_msg_hold),
    PORT_FN(0x80107C48, Zone_msg_large_foes_gone),
    PORT_LIB_FN(0x80107D40, Zone_msg_run, kZones))
