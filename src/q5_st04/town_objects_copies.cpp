// q5_st04's copies of the stage library's town object main: the townsman's,
// the scene townsman's and the approach scene's two actors'.
#include "src/stage_common/town/town_objects.h"

namespace q5_st04 {
namespace {

using namespace stage_common;

// The routines by subtype (+3); shadow 48; the gate byte +9.
constexpr obj_main_anim kSubtypeMain{0x8010C984, 3, 48, 9};
// The scene townsman's routines by subtype (+3); shadow 48; the gate +9.
constexpr obj_main_anim kSceneActorMain{0x8010C9CC, 3, 48, 9};
// The actors' routines by subtype (+3); shadow 48; the gate +9.
constexpr obj_main_anim kLeadMain{0x8010CA2C, 3, 48, 9};
constexpr obj_main_anim kPartnerMain{0x8010CAA8, 3, 48, 9};

}  // namespace
}  // namespace q5_st04

using namespace q5_st04;

PORT_GAME_FILE(town_objects_copies,
    PORT_LIB_FN(0x80104F7C, Obj_state3_main_anim, kSubtypeMain),
    PORT_LIB_FN(0x80105B18, Obj_state3_main_anim, kSceneActorMain),
    PORT_LIB_FN(0x801060E8, Obj_state3_main_anim, kLeadMain),
    PORT_LIB_FN(0x801078A0, Obj_state3_main_anim, kPartnerMain))
