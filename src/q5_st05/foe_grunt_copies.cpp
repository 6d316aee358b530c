// q5_st05's copies of the stage library's field grunt (its two copies'
// damage entries among them), and the grunt's wait among the hopping
// enemy's behaviours.
#include "src/stage_common/obj_call_ret1.h"
#include "src/stage_common/field/foe_grunt.h"

namespace q5_st05 {
namespace {

using namespace stage_common;

// The behaviours (wait, jump, leap back, fall, flee), the animation table,
// the smoke clock, the smoke joints' four rows and the debris joints.
constexpr foe_grunt_tables kGrunt{0x80130AB8, 0x80130ACC, 0x80130AD8, 0x80130ADC, 0x80130AEC};
// The grunt's second copy reads its debris joints from its own bytes.
constexpr foe_grunt_tables kGrunt2{0x80130AB8, 0x80130ACC, 0x80130AD8, 0x80130ADC, 0x80130B88};

// The entries of the damage body, which report 1.
constexpr auto Foe_grunt_damage_ret1 =
    Obj_call_lib_body_ret1<foe_grunt_tables, stage_common::Foe_grunt_damage>;

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(foe_grunt_copies,
    PORT_LIB_FN(0x8010A860, Foe_grunt_init, kGrunt),
    PORT_LIB_FN(0x8010A9EC, Foe_grunt_main, kGrunt),
    PORT_FN(0x8010AC90, Foe_grunt_wait),
    PORT_FN(0x8010ACFC, Foe_grunt_jump),
    PORT_FN(0x8010AECC, Foe_grunt_leap_back),
    PORT_LIB_FN(0x8010B0C4, Foe_grunt_fall, kGrunt),
    PORT_FN(0x8010B438, Foe_grunt_flee),
    PORT_LIB_FN(0x8010B5BC, Foe_grunt_damage_ret1, kGrunt),
    PORT_FN(0x8010C664, Foe_grunt_wait),
    PORT_LIB_FN(0x8010D1A8, Foe_grunt_damage_ret1, kGrunt2))
