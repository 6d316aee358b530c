// q5_st06's copy of the small enemy that flees, leaps away from blows and
// falls smoking: the field grunt's bodies on this stage's data block, with
// the city's own fall.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/foe_grunt.h"
#include "src/stage_common/obj_call_ret1.h"

namespace q5_st06 {
namespace {

using namespace stage_common;

// The data block: the behaviours (wait, leap forward, leap back, down,
// flee), the map-collision record, the smoke clock, the smoke joints' four
// rows and the debris joints.
constexpr foe_grunt_tables kGrunt{0x80124964, 0x80124978, 0x80124984, 0x80124988, 0x80124998};

constexpr auto Foe_grunt_release = Obj_work960_release;
constexpr auto Foe_grunt_leap_forward = Foe_grunt_jump;
// The handler's own entry reports 1; the frame calls the body directly.
constexpr auto Foe_grunt_damage_ret1 =
    Obj_call_lib_body_ret1<foe_grunt_tables, stage_common::Foe_grunt_damage>;

}  // namespace
}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(foe_grunt_copies,
    PORT_LIB_FN(0x80108394, Foe_grunt_init, kGrunt),
    PORT_LIB_FN(0x80108520, Foe_grunt_main, kGrunt),
    PORT_FN(0x801087A4, Foe_grunt_release),
    PORT_FN(0x801087C4, Foe_grunt_wait),
    PORT_FN(0x80108830, Foe_grunt_leap_forward),
    PORT_FN(0x80108A00, Foe_grunt_leap_back),
    PORT_LIB_FN(0x80108BF8, Foe_grunt_down, kGrunt),
    PORT_FN(0x80108F6C, Foe_grunt_flee),
    PORT_LIB_FN(0x801090F0, Foe_grunt_damage_ret1, kGrunt))
