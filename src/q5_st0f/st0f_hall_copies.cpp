// q5_st0f's talking actors of the city hall: their main routines and talk
// starts.
#include "src/q5_st0f/st0f_hall.h"
#include "src/stage_common/town/town_objects.h"
#include "src/stage_common/walkers.h"

using namespace stage_common;

namespace q5_st0f {
namespace {

// The talker's routine by +8, gate +10; the story talker's routines by the
// subtype +3, gate +9; both with shadow 48.
constexpr obj_main_anim kTalkerMain{0x801060F4, 8, 48, 10};
constexpr obj_main_anim kStoryMain{0x8010612C, 3, 48, 9};
// The talk camera points.
using q5_st0f::kTalkerPoint;
using q5_st0f::kStoryPoint;

// The stage's names for the library's main routines.
constexpr auto Obj_state_main_shadow_anim = Obj_state_main_anim;
constexpr auto Obj_state3_main_shadow_anim = Obj_state3_main_anim;

}  // namespace
}  // namespace q5_st0f

using namespace q5_st0f;

PORT_GAME_FILE(st0f_hall_copies,
    PORT_LIB_FN(0x80103984, Obj_state_main_shadow_anim, kTalkerMain),
    PORT_LIB_FN(0x80103CD8, Npc_talk_face_start, kTalkerPoint),
    PORT_LIB_FN(0x80103E70, Obj_state3_main_shadow_anim, kStoryMain),
    PORT_LIB_FN(0x80104490, Npc_talk_face_start, kStoryPoint))
