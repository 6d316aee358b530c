// q5_st1d's sprite projectile (the thrown shot and its burst set-ups) and
// its aimed and straight sprite shot, with their dispatchers and release.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/sprite_shots.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st1d {
namespace {

using namespace stage_common;

// The projectile's states (saving the old positions) and the shot's states.
constexpr state_table kProjStates{0x80114EFC};
constexpr state_table kShotStates{0x80114F08};
// The projectile's two frame tables (plain, and for byte +15 bit 0x08).
constexpr lob_shot_frames kProj{0x80114EE4, 0x80114EF0};
// The shot's frame table.
constexpr enemy_shot_frames kShot{0x80114F1C};

// This stage's names of the family's routines.
constexpr auto Sprite_proj_init = Lob_shot_init;
constexpr auto Sprite_proj_fly = Lob_shot_fly;
constexpr auto Sprite_proj_end = Lob_shot_burst;
constexpr auto Sprite_shot_init = Enemy_shot_init;
constexpr auto Sprite_shot_fly = Enemy_shot_fly;
constexpr auto Sprite_shot_fly_facing = Enemy_shot_fly_facing;

}  // namespace
}  // namespace q5_st1d

using namespace q5_st1d;

PORT_GAME_FILE(sprite_shot_copies,
    PORT_LIB_FN(0x8010F918, Obj_state_main_savepos, kProjStates),
    PORT_LIB_FN(0x8010F9B4, Sprite_proj_init, kProj),
    PORT_LIB_FN(0x8010FB78, Sprite_proj_fly, kProj),
    PORT_FN(0x8010FDE0, Sprite_proj_end),
    PORT_FN(0x8010FE4C, Fx_setup_80_42),
    PORT_FN(0x8010FE8C, Fx_setup_83),
    PORT_LIB_FN(0x8010FEBC, Obj_state_dispatch, kShotStates),
    PORT_FN(0x8010FEF8, Sprite_shot_init),
    PORT_LIB_FN(0x801101C4, Sprite_shot_fly, kShot),
    PORT_LIB_FN(0x80110420, Sprite_shot_fly_facing, kShot),
    PORT_LIB_FN(0x80110638, Sprite_shot_fly_facing, kShot),
    PORT_FN(0x80110850, Obj_work268_release))
