// q5_st0c's copy of the stage library's field grunt, and the shadowed
// object main routine that heads the roamers.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/foe_grunt.h"
#include "src/stage_common/field_objects.h"
#include "src/stage_common/obj_call_ret1.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0c {
namespace {

using namespace stage_common;

// The grunt's states by +8; its behaviours (wait, leap, hop back, knocked
// down, walk), collision record, smoke times, smoke part lists and defeat
// part list.
constexpr state_table kGruntStates{0x8010CE74};
constexpr foe_grunt_tables kGrunt{0x8010CE80, 0x8010CE94, 0x8010CEA0, 0x8010CEA4, 0x8010CEB4};
// The shadowed main routine's routines by subtype +3.
constexpr state_table kShadowKinds{0x8010D64C};

// The forest's names of the library routines.
constexpr auto Foe_grunt_top = Obj_state_dispatch_hitclear;
constexpr auto Foe_grunt_leap = Foe_grunt_jump;
constexpr auto Foe_grunt_hop_back = Foe_grunt_leap_back;
constexpr auto Foe_grunt_knocked_down = Foe_grunt_fall;
constexpr auto Foe_grunt_walk = Foe_grunt_flee;
constexpr auto Foe_grunt_damage_ret1 =
    Obj_call_lib_body_ret1<foe_grunt_tables, stage_common::Foe_grunt_damage>;

}  // namespace
}  // namespace q5_st0c

using namespace q5_st0c;

PORT_GAME_FILE(foe_grunt_copies,
    PORT_LIB_FN(0x80101CB8, Foe_grunt_top, kGruntStates),
    PORT_LIB_FN(0x80101D04, Foe_grunt_init, kGrunt),
    PORT_LIB_FN(0x80101E90, Foe_grunt_main, kGrunt),
    PORT_FN(0x80102114, Obj_work960_release),
    PORT_FN(0x80102134, Foe_grunt_wait),
    PORT_FN(0x801021A0, Foe_grunt_leap),
    PORT_FN(0x80102370, Foe_grunt_hop_back),
    PORT_LIB_FN(0x80102568, Foe_grunt_knocked_down, kGrunt),
    PORT_FN(0x801028DC, Foe_grunt_walk),
    PORT_LIB_FN(0x80102A60, Foe_grunt_damage_ret1, kGrunt),
    PORT_LIB_FN(0x801056C8, Obj_state3_main_shadow, kShadowKinds))
