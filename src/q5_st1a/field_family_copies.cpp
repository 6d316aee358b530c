// q5_st1a's copies of the field families: the sprite shot with its burst
// set-ups, the aimed shot and the hovering foe, with the releases of their
// tables.
#include "src/stage_common/drifter.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/obj_hit_check.h"
#include "src/stage_common/sprite_shots.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

// The sprite shot's colour rows (flag bit 3 clear, set) and states by +8.
constexpr lob_shot_frames kSpriteShot{0x80133060, 0x8013306C};
constexpr state_table kSpriteShotStates{0x80133078};
// The aimed shot's states by +8 and its frame cells.
constexpr state_table kAimedShotStates{0x80133090};
constexpr enemy_shot_frames kAimedShot{0x801330A4};
// The hovering foe's states (by +8), behaviours (by +9) and map-query record.
constexpr drifter_tables kHoverFoe{0x801330C4, 0x801330B8, 0x801330AC};

// This stage's names of the families' routines.
constexpr auto Sprite_shot_init = Lob_shot_init;
constexpr auto Sprite_shot_run = Lob_shot_fly;
constexpr auto Sprite_shot_end = Lob_shot_burst;
constexpr auto Aimed_shot_init = Enemy_shot_init;
constexpr auto Aimed_shot_fly_vec = Enemy_shot_fly;
constexpr auto Aimed_shot_fly_head = Enemy_shot_fly_facing;
constexpr auto Aimed_shot_release = Obj_work268_release;
constexpr auto Hover_foe_is_hit = Obj_hit_check;
constexpr auto Hover_foe_not_hit = Obj_hit_check_not;
constexpr auto Hover_foe_init = Drifter_init;
constexpr auto Hover_foe_wander = Drifter_drift;
constexpr auto Hover_foe_chase = Drifter_follow;
constexpr auto Hover_foe_die = Drifter_burst;
constexpr auto Hover_foe_mode = Drifter_run;
constexpr auto Hover_foe_release = Obj_work268_release;
constexpr auto Hover_foe_main = Drifter_main;

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(field_family_copies,
    PORT_LIB_FN(0x8011F4DC, Obj_state_main_savepos, kSpriteShotStates),
    PORT_LIB_FN(0x8011F578, Sprite_shot_init, kSpriteShot),
    PORT_LIB_FN(0x8011F73C, Sprite_shot_run, kSpriteShot),
    PORT_FN(0x8011F9A4, Sprite_shot_end),
    PORT_FN(0x8011FA10, Fx_setup_80_42),
    PORT_FN(0x8011FA50, Fx_setup_83),
    PORT_LIB_FN(0x8011FCA4, Obj_state_dispatch, kAimedShotStates),
    PORT_FN(0x8011FCE0, Aimed_shot_init),
    PORT_LIB_FN(0x8011FFAC, Aimed_shot_fly_vec, kAimedShot),
    PORT_LIB_FN(0x80120208, Aimed_shot_fly_head, kAimedShot),
    PORT_LIB_FN(0x80120420, Aimed_shot_fly_head, kAimedShot),
    PORT_FN(0x80120638, Aimed_shot_release),
    PORT_FN(0x80120658, Hover_foe_is_hit),
    PORT_FN(0x8012067C, Hover_foe_not_hit),
    PORT_LIB_FN(0x801206A0, Hover_foe_init, kHoverFoe),
    PORT_FN(0x801207A0, Hover_foe_wander),
    PORT_FN(0x80120950, Hover_foe_chase),
    PORT_FN(0x80120C54, Hover_foe_die),
    PORT_LIB_FN(0x80120D40, Hover_foe_mode, kHoverFoe),
    PORT_FN(0x80120E50, Hover_foe_release),
    PORT_LIB_FN(0x80120E70, Hover_foe_main, kHoverFoe))
