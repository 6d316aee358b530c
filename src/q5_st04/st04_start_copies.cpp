// q5_st04's start-up and object groups: the room's set-up, the room
// routines' start, the group activation, the release of one slot or all,
// and the one-shot group triggers of the rooms.
#include "src/q5_st04/st04_rooms.h"
#include "src/stage_common/event_support.h"
#include "src/stage_common/field/obj_groups.h"
#include "src/stage_common/group_trigger_start.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st04 {
namespace {

using namespace stage_common;

// The stage's groups (the rooms' own).
using q5_st04::kGroups;
using q5_st04::kSlots;
// The groups the plain one-shot triggers activate.
constexpr room_group kGroup8{kGroups, 8};
// Serves two kinds of start: the plain one at 0x80100B84 and the counted one at 0x80100D1C. A
// change to this constant reaches both.
constexpr room_group kGroup9{kGroups, 9};
// Opens a run of six triggers that the table holds twice, from 0x80100EBC and from 0x8010105C: 10,
// the pair 15 and 55, 26, 17, 20, 49.
constexpr room_group kGroup10{kGroups, 10};
constexpr room_group kGroup11{kGroups, 11};
// Bound at two addresses, 0x801009D0 and 0x80100B40, so two separate triggers activate the same
// group.
constexpr room_group kGroup12{kGroups, 12};
constexpr room_group kGroup13{kGroups, 13};
// Second in a run that also appears twice: 9, 14, 25, 16, 19, 48. The two runs differ only in how
// group 9 is started, plain in the first and counted in the second.
constexpr room_group kGroup14{kGroups, 14};
constexpr room_group kGroup16{kGroups, 16};
constexpr room_group kGroup17{kGroups, 17};
constexpr room_group kGroup18{kGroups, 18};
constexpr room_group kGroup19{kGroups, 19};
constexpr room_group kGroup20{kGroups, 20};
// Opens the third doubled run: 21, 23, 27, 18, 22, 50. Its six plain rows lie 0x44 apart, so the
// second run begins 6 * 0x44 = 0x198 after the first, at 0x80101394.
constexpr room_group kGroup21{kGroups, 21};
constexpr room_group kGroup22{kGroups, 22};
constexpr room_group kGroup23{kGroups, 23};
constexpr room_group kGroup24{kGroups, 24};
constexpr room_group kGroup25{kGroups, 25};
constexpr room_group kGroup26{kGroups, 26};
constexpr room_group kGroup27{kGroups, 27};
// The plain constants skip 29 to 31 because those groups start through the release variant and
// need its flag and slot as well.
constexpr room_group kGroup32{kGroups, 32};
// From here the numbers come in threes: 35 to 37, 38 to 40, 41 to 43, 44 to 46 and 51 to 53. The
// table takes one of each three per run, so the run led by group 29 continues with 35, 38, 41, 44
// and 51.
constexpr room_group kGroup35{kGroups, 35};
// Belongs to the run led by group 30, where each number is one higher than in the run of 29: 36,
// 39, 42, 45, 52.
constexpr room_group kGroup36{kGroups, 36};
// Belongs to the run led by group 31, two higher than the run of 29: 37, 40, 43, 46, 53.
constexpr room_group kGroup37{kGroups, 37};
constexpr room_group kGroup38{kGroups, 38};
constexpr room_group kGroup39{kGroups, 39};
constexpr room_group kGroup40{kGroups, 40};
constexpr room_group kGroup41{kGroups, 41};
constexpr room_group kGroup42{kGroups, 42};
constexpr room_group kGroup43{kGroups, 43};
constexpr room_group kGroup44{kGroups, 44};
constexpr room_group kGroup45{kGroups, 45};
constexpr room_group kGroup46{kGroups, 46};
constexpr room_group kGroup47{kGroups, 47};
// Groups 48, 49 and 50 close the three doubled runs, those opened by 9, 10 and 21 in turn, so each
// is bound at two addresses.
constexpr room_group kGroup48{kGroups, 48};
constexpr room_group kGroup49{kGroups, 49};
constexpr room_group kGroup50{kGroups, 50};
constexpr room_group kGroup51{kGroups, 51};
constexpr room_group kGroup52{kGroups, 52};
constexpr room_group kGroup53{kGroups, 53};
// Group 55 has no plain constant, as it is started together with 15 by the pair below.
constexpr room_group kGroup56{kGroups, 56};
constexpr room_group kGroup57{kGroups, 57};
// Groups 15 then 55.
constexpr room_group_pair kGroups15And55{kGroups, 15, 55};
// Groups 29 to 31, slot 3 released at once while flag 558 is set.
constexpr room_group_release kGroup29Released{kGroups, 29, 558, 3};
// Differs from the entry for 29 in the group number alone; flag 558 and slot 3 are repeated in all
// three, so a change to either has to be made three times.
constexpr room_group_release kGroup30Released{kGroups, 30, 558, 3};
constexpr room_group_release kGroup31Released{kGroups, 31, 558, 3};
// The stage's objects' states by +8.
constexpr state_table kObjectStates{0x8010C73C};

}  // namespace
}  // namespace q5_st04

using namespace q5_st04;

// The shared routines carry no group of their own: the constant in each row is what sets one
// address apart from another with the same routine. The rows go by address, not by group number,
// so a constant's place in the list above says nothing about its place here. The activation and
// release rows near the end use kGroups and kSlots; kGroups is built on kSlots, so they work on
// the same mask and slots as the triggers.
PORT_GAME_FILE(st04_start_copies,
    PORT_ROW(0x80100268, st04::Stage_room_init, group_trigger::Stage_room_init),
    PORT_ROW(0x8010044C, St04_room_event_init, Group_trigger_room_event_init),
    PORT_LIB_FN(0x80100948, Room_group_start, kGroup24),
    PORT_LIB_FN(0x8010098C, Room_group_start, kGroup11),
    PORT_LIB_FN(0x801009D0, Room_group_start, kGroup12),
    PORT_LIB_FN(0x80100A14, Room_group_start, kGroup47),
    PORT_LIB_FN(0x80100A58, Room_group_start, kGroup8),
    PORT_LIB_FN(0x80100A9C, Room_group_start, kGroup13),
    PORT_LIB_FN(0x80100AFC, Room_group_start, kGroup32),
    PORT_LIB_FN(0x80100B40, Room_group_start, kGroup12),
    PORT_LIB_FN(0x80100B84, Room_group_start, kGroup9),
    PORT_LIB_FN(0x80100BC8, Room_group_start, kGroup14),
    PORT_LIB_FN(0x80100C0C, Room_group_start, kGroup25),
    PORT_LIB_FN(0x80100C50, Room_group_start, kGroup16),
    PORT_LIB_FN(0x80100C94, Room_group_start, kGroup19),
    PORT_LIB_FN(0x80100CD8, Room_group_start, kGroup48),
    PORT_LIB_FN(0x80100D1C, Room_group_start_counted, kGroup9),
    PORT_LIB_FN(0x80100D68, Room_group_start, kGroup14),
    PORT_LIB_FN(0x80100DAC, Room_group_start, kGroup25),
    PORT_LIB_FN(0x80100DF0, Room_group_start, kGroup16),
    PORT_LIB_FN(0x80100E34, Room_group_start, kGroup19),
    PORT_LIB_FN(0x80100E78, Room_group_start, kGroup48),
    PORT_LIB_FN(0x80100EBC, Room_group_start, kGroup10),
    PORT_LIB_FN(0x80100F00, Room_group_pair_start, kGroups15And55),
    PORT_LIB_FN(0x80100F4C, Room_group_start, kGroup26),
    PORT_LIB_FN(0x80100F90, Room_group_start, kGroup17),
    PORT_LIB_FN(0x80100FD4, Room_group_start, kGroup20),
    PORT_LIB_FN(0x80101018, Room_group_start, kGroup49),
    PORT_LIB_FN(0x8010105C, Room_group_start, kGroup10),
    PORT_LIB_FN(0x801010A0, Room_group_pair_start, kGroups15And55),
    PORT_LIB_FN(0x801010EC, Room_group_start, kGroup26),
    PORT_LIB_FN(0x80101130, Room_group_start, kGroup17),
    PORT_LIB_FN(0x80101174, Room_group_start, kGroup20),
    PORT_LIB_FN(0x801011B8, Room_group_start, kGroup49),
    PORT_LIB_FN(0x801011FC, Room_group_start, kGroup21),
    PORT_LIB_FN(0x80101240, Room_group_start, kGroup23),
    PORT_LIB_FN(0x80101284, Room_group_start, kGroup27),
    PORT_LIB_FN(0x801012C8, Room_group_start, kGroup18),
    PORT_LIB_FN(0x8010130C, Room_group_start, kGroup22),
    PORT_LIB_FN(0x80101350, Room_group_start, kGroup50),
    PORT_LIB_FN(0x80101394, Room_group_start, kGroup21),
    PORT_LIB_FN(0x801013D8, Room_group_start, kGroup23),
    PORT_LIB_FN(0x8010141C, Room_group_start, kGroup27),
    PORT_LIB_FN(0x80101460, Room_group_start, kGroup18),
    PORT_LIB_FN(0x801014A4, Room_group_start, kGroup22),
    PORT_LIB_FN(0x801014E8, Room_group_start, kGroup50),
    PORT_LIB_FN(0x8010152C, Room_group_start_release, kGroup29Released),
    PORT_LIB_FN(0x80101588, Room_group_start, kGroup35),
    PORT_LIB_FN(0x801015CC, Room_group_start, kGroup38),
    PORT_LIB_FN(0x80101610, Room_group_start, kGroup41),
    PORT_LIB_FN(0x80101654, Room_group_start, kGroup44),
    PORT_LIB_FN(0x80101698, Room_group_start, kGroup51),
    PORT_LIB_FN(0x801016DC, Room_group_start_release, kGroup30Released),
    PORT_LIB_FN(0x80101738, Room_group_start, kGroup36),
    PORT_LIB_FN(0x8010177C, Room_group_start, kGroup39),
    PORT_LIB_FN(0x801017C0, Room_group_start, kGroup42),
    PORT_LIB_FN(0x80101804, Room_group_start, kGroup45),
    PORT_LIB_FN(0x80101848, Room_group_start, kGroup52),
    PORT_LIB_FN(0x8010188C, Room_group_start_release, kGroup31Released),
    PORT_LIB_FN(0x801018E8, Room_group_start, kGroup37),
    PORT_LIB_FN(0x8010192C, Room_group_start, kGroup40),
    PORT_LIB_FN(0x80101970, Room_group_start, kGroup43),
    PORT_LIB_FN(0x801019B4, Room_group_start, kGroup46),
    PORT_LIB_FN(0x801019F8, Room_group_start, kGroup53),
    PORT_LIB_FN(0x80101A3C, Room_group_start, kGroup56),
    PORT_LIB_FN(0x80101A80, Room_group_start, kGroup57),
    PORT_LIB_FN(0x80101E68, Obj_group_activate, kGroups),
    PORT_LIB_FN(0x80101F58, Obj_group_slots_call_all, kSlots),
    PORT_LIB_FN(0x8010207C, Obj_group_slot_call, kGroups),
    PORT_LIB_FN(0x8010215C, Obj_state_dispatch, kObjectStates))
