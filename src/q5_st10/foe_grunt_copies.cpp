// q5_st10's copy of the stage library's field grunt: its class entry that
// clears the received hit, its states, release and damage entry.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/foe_grunt.h"
#include "src/stage_common/obj_call_ret1.h"
#include "src/stage_common/field_objects.h"

namespace q5_st10 {
namespace {

using namespace stage_common;

// The behaviours, the animation table, the knock-back frames, its body
// points by step and the break-up body points.
constexpr foe_grunt_tables kGrunt{0x80113E90, 0x80113EA4, 0x80113EB0, 0x80113EB4, 0x80113EC4};
// The states by +8.
constexpr state_table kGruntStates{0x80113E84};

// The stage's names for the library routines it carries.
constexpr auto Obj_state_main_hitclear = Obj_state_dispatch_hitclear;
constexpr auto Foe_grunt_leap = Foe_grunt_jump;
constexpr auto Foe_grunt_hop_back = Foe_grunt_leap_back;
constexpr auto Foe_grunt_knockback = Foe_grunt_fall;
constexpr auto Foe_grunt_approach = Foe_grunt_flee;
constexpr auto Foe_grunt_free = Obj_work960_release;
// The damage step has no entry of its own: calls by address go through
// this one, which reports 1 whatever the step did.
constexpr auto Foe_grunt_damage_entry = Obj_call_lib_body_ret1<foe_grunt_tables, Foe_grunt_damage>;

}  // namespace
}  // namespace q5_st10

using namespace q5_st10;

PORT_GAME_FILE(foe_grunt_copies,
    PORT_LIB_FN(0x80101338, Obj_state_main_hitclear, kGruntStates),
    PORT_LIB_FN(0x80101384, Foe_grunt_init, kGrunt),
    PORT_LIB_FN(0x80101510, Foe_grunt_main, kGrunt),
    PORT_FN(0x80101794, Foe_grunt_free),
    PORT_FN(0x801017B4, Foe_grunt_wait),
    PORT_FN(0x80101820, Foe_grunt_leap),
    PORT_FN(0x801019F0, Foe_grunt_hop_back),
    PORT_LIB_FN(0x80101BE8, Foe_grunt_knockback, kGrunt),
    PORT_FN(0x80101F5C, Foe_grunt_approach),
    PORT_LIB_FN(0x801020E0, Foe_grunt_damage_entry, kGrunt))
