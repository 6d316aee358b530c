// q5_st14's copy of the sprite shot: its dispatcher, set-up, the straight
// flight, the flight along its heading under two entries (states 2 and 3)
// and the release; and the hit predicates.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/obj_hit_check.h"
#include "src/stage_common/sprite_shots.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st14 {
namespace {

using namespace stage_common;

// The shot's states (+8) and its frame bytes.
constexpr state_table kShotStates{0x80115E74};
constexpr enemy_shot_frames kShotFrames{0x80115E88};

constexpr auto Shot_sprite_init = Enemy_shot_init;
constexpr auto Shot_sprite_fly = Enemy_shot_fly;
constexpr auto Shot_sprite_fly_heading = Enemy_shot_fly_facing;
constexpr auto Shot_sprite_free = Obj_work268_release;
constexpr auto Obj_hit_test = Obj_hit_check;
constexpr auto Obj_hit_test_not = Obj_hit_check_not;

}  // namespace
}  // namespace q5_st14

using namespace q5_st14;

PORT_GAME_FILE(sprite_shot_copies,
    PORT_LIB_FN(0x80110934, Obj_state_dispatch, kShotStates),
    PORT_FN(0x80110970, Shot_sprite_init),
    PORT_LIB_FN(0x80110C3C, Shot_sprite_fly, kShotFrames),
    PORT_LIB_FN(0x80110E98, Shot_sprite_fly_heading, kShotFrames),
    PORT_LIB_FN(0x801110B0, Shot_sprite_fly_heading, kShotFrames),
    PORT_FN(0x801112C8, Shot_sprite_free),
    PORT_FN(0x801112E8, Obj_hit_test),
    PORT_FN(0x8011130C, Obj_hit_test_not))
