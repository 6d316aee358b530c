// q5_st19's twin-arm turret: its frame, modes, arm damage and wreck steps,
// its charged shots, volleys and tracking; and the empty ends of the
// turret's and the walking machine's step tables.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st19/st19_turret.h"

using namespace stage_common;

namespace q5_st19 {
namespace {

// The wreck tables' last steps, which keep the wreck where it lies.
constexpr auto St19_turret_rest = Obj_nop;
constexpr auto St19_mech_rest = Obj_nop;

}  // namespace
}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(st19_turret_copies,
    PORT_FN(0x80103884, St19_turret_main),
    PORT_FN(0x801039B8, St19_turret_init),
    PORT_FN(0x80103B3C, St19_turret_active),
    PORT_FN(0x80104104, St19_turret_free),
    PORT_FN(0x80104124, St19_turret_charge_shot),
    PORT_FN(0x801044B4, St19_turret_guns_rest),
    PORT_FN(0x80104548, St19_turret_face_carrier),
    PORT_FN(0x8010464C, St19_turret_volley_wait),
    PORT_FN(0x801046A0, St19_turret_volley),
    PORT_FN(0x80104954, St19_turret_follow),
    PORT_FN(0x80104B80, St19_turret_arm_damage),
    PORT_FN(0x80104D38, St19_turret_wreck),
    PORT_FN(0x80104E94, St19_turret_topple),
    PORT_FN(0x80104F04, St19_turret_drop),
    PORT_FN(0x80104F34, St19_turret_fall),
    PORT_FN(0x80104FE8, St19_turret_burn),
    PORT_FN(0x8010514C, St19_turret_rest),
    PORT_FN(0x801073C4, St19_mech_rest))
