// q5_st04's copies for the townsmen: the scene townsman's object main and
// the talk start on the stage's talk point.
#include "src/q5_st04/st04_townsmen.h"
#include "src/stage_common/town/town_objects.h"
#include "src/stage_common/walkers.h"

namespace q5_st04 {
namespace {

using namespace stage_common;

// The scene townsman's routines by subtype (+3); shadow 48; the gate +9.
constexpr obj_main_anim kSceneActorMain{0x8010C9CC, 3, 48, 9};

}  // namespace
}  // namespace q5_st04

using namespace q5_st04;

PORT_GAME_FILE(st04_townsmen_copies,
    PORT_LIB_FN(0x8010528C, Npc_talk_face_start2, kTalkPoint),
    PORT_LIB_FN(0x80105B18, Obj_state3_main_anim, kSceneActorMain))
