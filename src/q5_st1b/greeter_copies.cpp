// q5_st1b's copies of the stage library's routines its greeter and question
// NPC run on: the release, the state main with a shadow and the facing talk
// start.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st1b/st1b_people.h"
#include "src/stage_common/town/town_objects.h"
#include "src/stage_common/walkers.h"

namespace q5_st1b {
namespace {

using namespace stage_common;

// The question NPC's routine by state (+8): shadow 48 and gate +10.
constexpr obj_main_anim kQuestionMain{0x8010E7B0, 8, 48, 10};

// The stage's name for the library routine it carries.
constexpr auto Obj_state_main_shadow_anim = Obj_state_main_anim;

}  // namespace
}  // namespace q5_st1b

using namespace q5_st1b;

PORT_GAME_FILE(greeter_copies,
    PORT_FN(0x80106A34, Obj_work960_release),
    PORT_LIB_FN(0x80106E14, Obj_state_main_shadow_anim, kQuestionMain),
    PORT_LIB_FN(0x80107114, Npc_talk_face_start2, kSt1bQuestionTalkPoint))
