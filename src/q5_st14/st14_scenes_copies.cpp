// q5_st14's scenes: the face scene's play and end, the boss-intro scene's
// routine table dispatcher, director, play, end, cues and the boss's
// spawn, and the intro actor's sub-states.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st14/st14_scenes.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st14 {
namespace {

using namespace stage_common;

// The boss-intro's routines by the event's routine byte.
constexpr state_table kIntroRoutines{0x80115244};
// The actor's spawn record, the two camera paths and script lists, and
// the scene's file.
constexpr st14_intro_tables kIntro{0x80115250, 0x80115264, 0x801152B4,
                                   0x801153E4, 0x801153F4, 0x2000001B};

}  // namespace
}  // namespace q5_st14

using namespace q5_st14;

PORT_GAME_FILE(st14_scenes_copies,
    PORT_FN(0x8010098C, St14_face_scene_play),
    PORT_FN(0x80100A54, St14_face_scene_end),
    PORT_LIB_FN(0x80100CC4, Obj_state4_dispatch, kIntroRoutines),
    PORT_LIB_FN(0x80100D00, St14_boss_intro_director, kIntro),
    PORT_FN(0x80100EF0, St14_boss_intro_play),
    PORT_FN(0x80100F7C, St14_boss_intro_end),
    PORT_FN(0x80101024, St14_boss_intro_cue_b),
    PORT_FN(0x801010A0, Obj_nop),
    PORT_FN(0x801010A8, St14_boss_intro_cue_a),
    PORT_FN(0x801010F4, St14_boss_spawn),
    PORT_FN(0x8010E800, St14_intro_actor_pose),
    PORT_FN(0x8010E8A0, St14_intro_actor_rise),
    PORT_FN(0x8010E8C8, St14_intro_actor_anim1),
    PORT_FN(0x8010E934, St14_intro_actor_sink),
    PORT_FN(0x8010E95C, St14_intro_actor_path))
