// q5_st11's copy of the stage library's field grunt: its class entry that
// clears the received hit, its set-up, frame, behaviours, release and
// damage entry.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/foe_grunt.h"
#include "src/stage_common/field_objects.h"
#include "src/stage_common/obj_call_ret1.h"

namespace q5_st11 {
namespace {

using namespace stage_common;

// The behaviours, the animation table, the death rhythm, its body points
// by step and the four death effects' body points.
constexpr foe_grunt_tables kGrunt{0x80109C28, 0x80109C3C, 0x80109C48, 0x80109C4C, 0x80109C5C};
// The states by +8.
constexpr state_table kGruntStates{0x80109C1C};

// The stage's names for the library routines it carries.
constexpr auto Foe_grunt_leap_forward = Foe_grunt_jump;
constexpr auto Foe_grunt_death = Foe_grunt_fall;
constexpr auto Foe_grunt_walk_away = Foe_grunt_flee;
constexpr auto Obj_release_self = Obj_work960_release;
// The damage handler reached by address reports 1 whatever it did; its
// row carries the handler's name.
constexpr auto Foe_grunt_damage_entry = Obj_call_lib_body_ret1<foe_grunt_tables, Foe_grunt_damage>;

}  // namespace
}  // namespace q5_st11

using namespace q5_st11;

PORT_GAME_FILE(foe_grunt_copies,
    PORT_LIB_FN(0x801005F4, Obj_state_dispatch_hitclear, kGruntStates),
    PORT_LIB_FN(0x80100640, Foe_grunt_init, kGrunt),
    PORT_LIB_FN(0x801007CC, Foe_grunt_main, kGrunt),
    PORT_FN(0x80100A50, Obj_release_self),
    PORT_FN(0x80100A70, Foe_grunt_wait),
    PORT_FN(0x80100ADC, Foe_grunt_leap_forward),
    PORT_FN(0x80100CAC, Foe_grunt_leap_back),
    PORT_LIB_FN(0x80100EA4, Foe_grunt_death, kGrunt),
    PORT_FN(0x80101218, Foe_grunt_walk_away),
    PORT_LIB_ROW(0x8010139C, Foe_grunt_damage, Foe_grunt_damage_entry, kGrunt))
