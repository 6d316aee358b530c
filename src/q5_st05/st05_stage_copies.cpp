// q5_st05's copies of the stage library among its frame and rooms: the
// object groups and their one-group room handlers, the walk scene's
// dispatcher, the field grunt's damage entries and the small entry forms
// (empty routines, self-releases).
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/foe_grunt.h"
#include "src/q5_st05/st05_stage.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st05 {
namespace {
using stage_common::foe_grunt_tables;
using stage_common::Obj_group_activate;
using stage_common::Obj_group_slot_call;
using stage_common::Obj_nop;
using stage_common::Obj_state4_dispatch;
using stage_common::Obj_work1444_release;
using stage_common::Obj_work960_release;
using stage_common::Room_group_start;
using stage_common::room_group;
using stage_common::state_table;

// The stage library's one-group room handlers on stage 05's groups.
constexpr room_group kRoomGroup18{kGroups, 18};
constexpr room_group kRoomGroup26{kGroups, 26};
constexpr room_group kRoomGroup27{kGroups, 27};

// The walk scene's states: set-up, play, end.
constexpr state_table kWalkSceneStates{0x8012EF08};


}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_stage_copies,
    PORT_FN(0x80101220, Obj_nop),
    PORT_FN(0x801016E8, Obj_nop),
    PORT_LIB_FN(0x80102A6C, Obj_state4_dispatch, kWalkSceneStates),
    PORT_FN(0x80103558, Obj_nop),
    PORT_FN(0x80103734, Obj_nop),
    PORT_FN(0x8010373C, Obj_nop),
    PORT_LIB_FN(0x80105C18, Obj_group_activate, kGroups),
    PORT_LIB_FN(0x80105E2C, Obj_group_slot_call, kGroups),
    PORT_LIB_FN(0x80105F2C, Obj_group_slot_call, kGroups),
    PORT_FN(0x80106514, Obj_nop),
    PORT_FN(0x8010651C, Obj_nop),
    PORT_FN(0x8010689C, Obj_nop),
    PORT_FN(0x8010729C, Obj_nop),
    PORT_LIB_FN(0x801076A4, Room_group_start, kRoomGroup26),
    PORT_LIB_FN(0x80107794, Room_group_start, kRoomGroup18),
    PORT_LIB_FN(0x801077D8, Room_group_start, kRoomGroup26),
    PORT_LIB_FN(0x8010790C, Room_group_start, kRoomGroup27),
    PORT_FN(0x8010AC70, Obj_work960_release),
    PORT_FN(0x8010BE44, Obj_work960_release),
    PORT_FN(0x8010C644, Obj_work960_release),
    PORT_FN(0x801100BC, Obj_work960_release),
    PORT_FN(0x80110B78, Obj_work1444_release))
