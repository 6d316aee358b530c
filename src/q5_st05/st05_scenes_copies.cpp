// q5_st05's scene dispatcher (both compiled forms), its script tasks'
// start, stop and reset, the notice scene, the conversation scene with its
// eight cue routines, and the townsfolk scene with its four.
#include "src/q5_st05/st05_scenes.h"

namespace q5_st05 {
namespace {

using namespace stage_common::st05;

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_scenes_copies,
    PORT_FN(0x801038C4, St05_scene_notice),
    PORT_FN(0x80103A58, St05_scene_dispatch),
    PORT_FN(0x80103B10, St05_scene_conversation),
    PORT_FN(0x80103E68, St05_cue_player_walk),
    PORT_FN(0x80104000, St05_cue_arrival0),
    PORT_FN(0x80104250, St05_cue_arrival1),
    PORT_FN(0x801044F4, St05_cue_arrival2),
    PORT_FN(0x80104774, St05_cue_player),
    PORT_FN(0x80104BD0, St05_cue_speaker0),
    PORT_FN(0x80104E08, St05_cue_speaker1),
    PORT_FN(0x80104FFC, St05_cue_speaker2),
    PORT_FN(0x80105220, St05_scene_dispatch),
    PORT_FN(0x801052D8, St05_scene_townsfolk),
    PORT_FN(0x8010573C, St05_cue_walker0),
    PORT_FN(0x8010582C, St05_cue_walker1),
    PORT_FN(0x80105944, St05_cue_walker2),
    PORT_FN(0x80105AA8, St05_cue_walker3),
    PORT_FN(0x8010602C, St05_task_start),
    PORT_FN(0x80106074, St05_task_stop),
    PORT_FN(0x80106098, St05_task_reset_all))
