// q5_st0e's copies of the stage library's dispatchers that name the
// stage's object tables, the texture-band object, and the small routines
// of its floaters.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/obj_hit_check.h"
#include "src/q5_st0e/st0e_pillar.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/tex_anim.h"

namespace q5_st0e {
namespace {

using namespace stage_common;

// State tables by +8: the swooping creature, the pillar, the nest, the
// switch lamp, the shimmering curtain, the texture-band object and the
// area-message object.
constexpr state_table kSwooperStates{0x80110398};
using q5_st0e::kPillarStates;
constexpr state_table kNestStates{0x80110508};
constexpr state_table kLampStates{0x801106B0};
constexpr state_table kCurtainStates{0x801106C4};
constexpr state_table kBandStates{0x80110C58};
constexpr state_table kAreaMsgStates{0x80110C60};
// Routine tables by +3 of the lift family's 80-byte objects and of the
// stage's other 80-byte objects; the area-message object's behaviours.
constexpr state_table kLiftObjects{0x80110604};
constexpr state_table kObjects80{0x801106A0};
constexpr state_table kAreaMsgBehaviours{0x80110C6C};
// The texture bands' 12-byte records by +3.
constexpr drawmove_table kBands{0x80110C1C};

// The stage's names for the library routines it carries.
constexpr auto Floater_free = Obj_work268_release;
constexpr auto Obj_hit204_is_hit = Obj_hit_check;
constexpr auto Obj_hit204_not_hit = Obj_hit_check_not;

}  // namespace
}  // namespace q5_st0e

using namespace q5_st0e;

PORT_GAME_FILE(small_routines_copies,
    PORT_LIB_FN(0x80104DBC, Obj_state_dispatch, kSwooperStates),
    PORT_FN(0x80106E34, Floater_free),
    PORT_FN(0x80106E54, Obj_hit204_is_hit),
    PORT_FN(0x80106E78, Obj_hit204_not_hit),
    PORT_LIB_FN(0x80107C58, Obj_state_dispatch, kPillarStates),
    PORT_LIB_FN(0x801085D4, Obj_state_dispatch, kNestStates),
    PORT_LIB_FN(0x80109D74, Obj_state3_dispatch, kLiftObjects),
    PORT_LIB_FN(0x8010BC64, Obj_state3_dispatch, kObjects80),
    PORT_LIB_FN(0x8010BCA0, Obj_state_dispatch, kLampStates),
    PORT_LIB_FN(0x8010BF78, Obj_state_dispatch, kCurtainStates),
    PORT_LIB_FN(0x8010E3CC, Obj_state_dispatch, kBandStates),
    PORT_FN(0x8010E408, Obj_drawmove_init),
    PORT_LIB_FN(0x8010E424, Obj_drawmove_set4, kBands),
    PORT_LIB_FN(0x8010E7BC, Obj_state_dispatch, kAreaMsgStates),
    PORT_LIB_FN(0x8010E844, Obj_state9_dispatch, kAreaMsgBehaviours))
