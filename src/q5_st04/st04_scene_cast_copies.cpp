// q5_st04's approach scene cast: the two actors' object mains, routines
// and set-ups.
#include "src/q5_st04/st04_scene_cast.h"
#include "src/q5_st04/st04_townsmen.h"
#include "src/stage_common/town/town_objects.h"

namespace q5_st04 {
namespace {

using namespace stage_common;

// The actors' routines by subtype (+3); shadow 48; the gate +9.
constexpr obj_main_anim kLeadMain{0x8010CA2C, 3, 48, 9};
constexpr obj_main_anim kPartnerMain{0x8010CAA8, 3, 48, 9};

}  // namespace
}  // namespace q5_st04

using namespace q5_st04;

PORT_GAME_FILE(st04_scene_cast_copies,
    PORT_LIB_FN(0x801060E8, Obj_state3_main_anim, kLeadMain),
    PORT_FN(0x801061D8, St04_scene_lead),
    PORT_FN(0x80106568, St04_scene_cast_init),
    PORT_LIB_FN(0x801078A0, Obj_state3_main_anim, kPartnerMain),
    PORT_FN(0x80107990, St04_scene_partner),
    PORT_FN(0x80107C24, St04_scene_cast_init))
