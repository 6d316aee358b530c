// q5_st05's frame and rooms: the room start-up, the object groups, the room
// hook with its group triggers and room handlers, and the small entry forms
// (empty routines, self-releases, entries that run a body and report 1).
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/foe_grunt.h"
#include "src/q5_st05/st05_stage.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st05 {
namespace {

using namespace stage_common::st05;
using stage_common::foe_grunt_tables;
using stage_common::Obj_call_lib_body_ret1;
using stage_common::Obj_group_activate;
using stage_common::Obj_group_slot_call;
using stage_common::Obj_nop;
using stage_common::Obj_state4_dispatch;
using stage_common::Obj_work1444_release;
using stage_common::Obj_work960_release;
using stage_common::Room_group_start;
using stage_common::room_group;
using stage_common::state_table;

// The group triggers: one group, two groups, yielding (group and slot),
// yielding with the story's slots.
constexpr group_trigger one(uint32_t g) { return {g, kNoGroup, false, 0, false}; }
constexpr group_trigger two(uint32_t g, uint32_t h) { return {g, h, false, 0, false}; }
constexpr group_trigger yielding(uint32_t g, uint32_t s) { return {g, kNoGroup, true, s, false}; }
constexpr group_trigger story(uint32_t g, uint32_t s) { return {g, kNoGroup, true, s, true}; }

constexpr group_trigger kTrigger7 = one(7);
constexpr group_trigger kTrigger8 = yielding(8, 3);
constexpr group_trigger kTrigger7And24 = two(7, 24);
constexpr group_trigger kTrigger9 = yielding(9, 7);
constexpr group_trigger kTrigger11 = one(11);
constexpr group_trigger kTrigger10 = yielding(10, 8);
constexpr group_trigger kTrigger12 = one(12);
constexpr group_trigger kTrigger12And25 = two(12, 25);
constexpr group_trigger kTrigger13 = yielding(13, 0);
constexpr group_trigger kTrigger14And25 = two(14, 25);
constexpr group_trigger kTrigger14 = one(14);
constexpr group_trigger kTrigger15 = story(15, 0);
constexpr group_trigger kTrigger16 = one(16);
constexpr group_trigger kTrigger17 = story(17, 0);
constexpr group_trigger kTrigger19 = story(19, 0);
constexpr group_trigger kTrigger20 = one(20);

// The stage library's one-group room handlers on stage 05's groups.
constexpr room_group kRoomGroup18{kGroups, 18};
constexpr room_group kRoomGroup26{kGroups, 26};
constexpr room_group kRoomGroup27{kGroups, 27};

// The walk scene's states: set-up, play, end.
constexpr state_table kWalkSceneStates{0x8012EF08};

// The field grunt's tables, for the entries of its damage body; the
// grunt's second copy reads its debris joints from its own bytes.
constexpr foe_grunt_tables kGrunt{0x80130AB8, 0x80130ACC, 0x80130AD8, 0x80130ADC, 0x80130AEC};
constexpr foe_grunt_tables kGrunt2{0x80130AB8, 0x80130ACC, 0x80130AD8, 0x80130ADC, 0x80130B88};

constexpr auto Foe_grunt_damage_ret1 =
    Obj_call_lib_body_ret1<foe_grunt_tables, stage_common::Foe_grunt_damage>;

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_stage_copies,
    PORT_FN(0x801008F4, Stage_room_init),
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
    PORT_FN(0x80106B28, St05_room_event_init),
    PORT_FN(0x80106C08, St05_room_hook),
    PORT_FN(0x80106CCC, St05_group_event_handler),
    PORT_FN(0x80106E38, St05_cell_event_handler),
    PORT_LIB_FN(0x80107010, St05_group_trigger, kTrigger7),
    PORT_LIB_FN(0x80107054, St05_group_trigger, kTrigger8),
    PORT_LIB_FN(0x801070D0, St05_group_trigger, kTrigger7And24),
    PORT_LIB_FN(0x8010711C, St05_group_trigger, kTrigger9),
    PORT_LIB_FN(0x80107198, St05_group_trigger, kTrigger11),
    PORT_LIB_FN(0x801071DC, St05_group_trigger, kTrigger9),
    PORT_LIB_FN(0x80107258, St05_group_trigger, kTrigger11),
    PORT_FN(0x8010729C, Obj_nop),
    PORT_LIB_FN(0x801072A4, St05_group_trigger, kTrigger10),
    PORT_LIB_FN(0x80107320, St05_group_trigger, kTrigger12),
    PORT_LIB_FN(0x80107364, St05_group_trigger, kTrigger10),
    PORT_LIB_FN(0x801073E0, St05_group_trigger, kTrigger12And25),
    PORT_LIB_FN(0x8010742C, St05_group_trigger, kTrigger13),
    PORT_LIB_FN(0x801074A8, St05_group_trigger, kTrigger14And25),
    PORT_LIB_FN(0x801074F4, St05_group_trigger, kTrigger13),
    PORT_LIB_FN(0x80107570, St05_group_trigger, kTrigger14),
    PORT_LIB_FN(0x801075B4, St05_group_trigger, kTrigger15),
    PORT_LIB_FN(0x80107660, St05_group_trigger, kTrigger16),
    PORT_LIB_FN(0x801076A4, Room_group_start, kRoomGroup26),
    PORT_LIB_FN(0x801076E8, St05_group_trigger, kTrigger17),
    PORT_LIB_FN(0x80107794, Room_group_start, kRoomGroup18),
    PORT_LIB_FN(0x801077D8, Room_group_start, kRoomGroup26),
    PORT_LIB_FN(0x8010781C, St05_group_trigger, kTrigger19),
    PORT_LIB_FN(0x801078C8, St05_group_trigger, kTrigger20),
    PORT_LIB_FN(0x8010790C, Room_group_start, kRoomGroup27),
    PORT_FN(0x80107950, St05_group_trigger_story),
    PORT_FN(0x801079D0, St05_choice_handler),
    PORT_FN(0x80107CC8, St05_room_handler_end),
    PORT_FN(0x80107CEC, St05_actor_pair_spawn),
    PORT_FN(0x80107D68, St05_event_work_spawn),
    PORT_FN(0x8010AC70, Obj_work960_release),
    PORT_LIB_FN(0x8010B5BC, Foe_grunt_damage_ret1, kGrunt),
    PORT_FN(0x8010BE44, Obj_work960_release),
    PORT_FN(0x8010C644, Obj_work960_release),
    PORT_LIB_FN(0x8010D1A8, Foe_grunt_damage_ret1, kGrunt2),
    PORT_FN(0x801100BC, Obj_work960_release),
    PORT_FN(0x80110B78, Obj_work1444_release))
