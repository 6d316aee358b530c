// q5_st03's room and scenario handlers: the one-shot group triggers, the
// room routines of events 8, 28, 96 and 97, the departure cast's spawn, the
// hand-over routines, the emitters and the phase objects.
#include "src/q5_st03/st03_scene_kit.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/obj_groups.h"
#include "src/stage_common/room_progress.h"
#include "src/stage_common/group_trigger_start.h"

namespace q5_st03 {
namespace {

using namespace stage_common;

// The stage's groups (the scenes' own).
using q5_st03::st03::kGroups;
// The groups the one-shot triggers activate.
constexpr room_group kGroup19{kGroups, 19};
// Bound at three addresses below, 0x80101114, 0x801011AC and 0x80101308, so changing the number
// changes all three triggers.
constexpr room_group kGroup21{kGroups, 21};
constexpr room_group kGroup22{kGroups, 22};
constexpr room_group kGroup23{kGroups, 23};
constexpr room_group kGroup24{kGroups, 24};
constexpr room_group kGroup25{kGroups, 25};
// The numbers jump from 25 to 28; no trigger in this table starts group 26 or 27.
constexpr room_group kGroup28{kGroups, 28};
constexpr room_group kGroup29{kGroups, 29};
constexpr room_group kGroup30{kGroups, 30};
constexpr room_group kGroup31{kGroups, 31};
constexpr room_group kGroup32{kGroups, 32};
constexpr room_group kGroup33{kGroups, 33};
// Groups 34, 35 and 36 are each bound twice, first at 0x8010156C to 0x801015F4 and again at
// 0x80101638 to 0x801016C0.
constexpr room_group kGroup34{kGroups, 34};
constexpr room_group kGroup35{kGroups, 35};
constexpr room_group kGroup36{kGroups, 36};
// Groups 19 then 37.
constexpr room_group_pair kGroups19And37{kGroups, 19, 37};

}  // namespace
}  // namespace q5_st03

using namespace q5_st03;

// The address identifies each entry, and several addresses may share one routine. Room_group_start
// takes its group from the constant at the end of the row, so a new trigger needs a row and a
// constant but no new code. Group 19 is started alone at 0x801012C4, but together with 37 at
// 0x801010C8 and 0x80101160; group 37 has no trigger of its own here. The PORT_ROW entries pair a
// stage name with the shared Progress_ routine that does the work, and St03_room_actor_flags_on2
// stands at two addresses. Group 17 is started through such a row, which is why it has no constant
// above.
PORT_GAME_FILE(st03_rooms_copies,
    PORT_ROW(0x8010093C, St03_group17_trigger, Progress_group17_trigger),
    PORT_ROW(0x80100990, St03_room_event8_a, Progress_room_event8_a),
    PORT_ROW(0x80100BF8, St03_room_event8_b, Progress_room_event8_b),
    PORT_LIB_FN(0x80100ECC, Room_group_start, kGroup22),
    PORT_ROW(0x80100F54, St03_room_event28_watch, Progress_room_event28_watch),
    PORT_ROW(0x80101064, St03_room_class9_spawn, Progress_room_class9_spawn),
    PORT_LIB_FN(0x801010C8, Room_group_pair_start, kGroups19And37),
    PORT_LIB_FN(0x80101114, Room_group_start, kGroup21),
    PORT_FN(0x80101158, Obj_nop),
    PORT_LIB_FN(0x80101160, Room_group_pair_start, kGroups19And37),
    PORT_LIB_FN(0x801011AC, Room_group_start, kGroup21),
    PORT_LIB_FN(0x801011F0, Room_group_start, kGroup23),
    PORT_LIB_FN(0x80101234, Room_group_start, kGroup24),
    PORT_LIB_FN(0x80101278, Room_group_start, kGroup25),
    PORT_FN(0x801012BC, Obj_nop),
    PORT_LIB_FN(0x801012C4, Room_group_start, kGroup19),
    PORT_LIB_FN(0x80101308, Room_group_start, kGroup21),
    PORT_LIB_FN(0x801013D4, Room_group_start, kGroup28),
    PORT_LIB_FN(0x80101418, Room_group_start, kGroup29),
    PORT_LIB_FN(0x8010145C, Room_group_start, kGroup30),
    PORT_LIB_FN(0x801014A0, Room_group_start, kGroup31),
    PORT_LIB_FN(0x801014E4, Room_group_start, kGroup32),
    PORT_LIB_FN(0x80101528, Room_group_start, kGroup33),
    PORT_LIB_FN(0x8010156C, Room_group_start, kGroup34),
    PORT_LIB_FN(0x801015B0, Room_group_start, kGroup35),
    PORT_LIB_FN(0x801015F4, Room_group_start, kGroup36),
    PORT_LIB_FN(0x80101638, Room_group_start, kGroup34),
    PORT_LIB_FN(0x8010167C, Room_group_start, kGroup35),
    PORT_LIB_FN(0x801016C0, Room_group_start, kGroup36),
    PORT_ROW(0x80101704, St03_room_actor_flags_on, Progress_room_actor_flags_on),
    PORT_ROW(0x80101778, St03_room_actor_flags_on2, Progress_room_actor_flags_on2),
    PORT_ROW(0x801017D8, St03_room_actor_flags_on2, Progress_room_actor_flags_on2),
    PORT_FN(0x801018F8, Sce_flag_on_511),
    PORT_ROW(0x80101918, St03_emitters_spawn, Progress_emitters_spawn),
    PORT_ROW(0x80101B70, St03_phase_objects_set, Progress_phase_objects_set))
