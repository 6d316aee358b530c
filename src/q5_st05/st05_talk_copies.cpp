// q5_st05's talk scene: its event routine, set-up, actors and script steps.
#include "src/q5_st05/st05_stage.h"
#include "src/q5_st05/st05_talk.h"

namespace q5_st05 {
namespace {

using namespace stage_common::st05;

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

// Pairs each 0x8010 address with the C++ function that answers for it, in rising address order.
// The steps, set-up and run routine are declared in st05_talk.h, but St05_talk_scene_cast_spawn is
// not, so its declaration has to arrive through the other headers.
PORT_GAME_FILE(st05_talk_copies,
    PORT_FN(0x80100B5C, St05_talk_step_cast1_act),
    PORT_FN(0x80100BDC, St05_talk_step_cast1_leave),
    PORT_FN(0x80100C9C, St05_talk_step_turn),
    PORT_FN(0x80100D90, St05_talk_step_approach),
    PORT_FN(0x80100E08, St05_talk_step_speech),
    PORT_FN(0x8010105C, St05_talk_step_face_player),
    PORT_FN(0x801011A0, St05_talk_step_cast0_leave),
    PORT_FN(0x80101228, St05_talk_step_cast1_msg),
    PORT_FN(0x8010127C, St05_talk_step_cast0_msg),
    PORT_FN(0x80101330, St05_talk_scene_setup),
    PORT_FN(0x80101420, St05_talk_scene_run),
    PORT_FN(0x801016F0, St05_talk_scene_cast_spawn))
