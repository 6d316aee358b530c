// q5_st11's lob shot, straight shot and flag model, the two empty routines
// after them, and the VRAM strip animator with its two states.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/panel_obj.h"
#include "src/stage_common/field/shrink_panel.h"
#include "src/stage_common/field/stage_shot.h"
#include "src/stage_common/sprite_shots.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/tex_anim.h"

namespace q5_st11 {
namespace {

using namespace stage_common;

// The lob shot's states (by +8) and its two frame tables (picked by +15
// bit 3).
constexpr state_table kLobShotStates{0x8010A478};
constexpr lob_shot_frames kLobShot{0x8010A460, 0x8010A46C};
// The straight shot's states and the collision record kept in +120.
constexpr state_table kStraightShotStates{0x8010A490};
constexpr stage_shot_data kStraightShot{0x8010A484};
// The flag model's states, its texture words in the module's own data and
// its per-step texture shifts.
constexpr state_table kFlagModelStates{0x8010E14C};
constexpr panel_textures kFlagTextures{0x808C0014};
constexpr shrink_slide kFlagSlide{0x8010E168};
// The strip animator's states and its strip rows by subtype.
constexpr state_table kStripStates{0x8010E26C};
constexpr drawmove_table kStripRows{0x8010E230};

// The stage's names for the library routines it carries.
constexpr auto Lob_shot_end = Lob_shot_burst;
constexpr auto Straight_shot_init = Stage_shot_init;
constexpr auto Straight_shot_fly = Stage_shot_main;
constexpr auto Straight_shot_attack_register = Stage_shot_attack_register;
constexpr auto Straight_shot_fx_spawn = Stage_shot_fx_spawn;
constexpr auto Flag_model_init = Panel_obj_init;
constexpr auto Flag_model_wait_set = Shrink_panel_wait_open;
constexpr auto Flag_model_shrink = Shrink_panel_open;
constexpr auto Flag_model_wait_clear = Shrink_panel_wait_close;
constexpr auto Flag_model_grow = Shrink_panel_close;
constexpr auto Flag_model_routine_none = Obj_nop;

}  // namespace
}  // namespace q5_st11

using namespace q5_st11;

PORT_GAME_FILE(shots_flag_copies,
    PORT_LIB_FN(0x80107104, Obj_state_main_savepos, kLobShotStates),
    PORT_LIB_FN(0x801071A0, Lob_shot_init, kLobShot),
    PORT_LIB_FN(0x80107364, Lob_shot_fly, kLobShot),
    PORT_FN(0x801075CC, Lob_shot_end),
    PORT_FN(0x80107638, Fx_setup_80_42),
    PORT_FN(0x80107678, Fx_setup_83),
    PORT_LIB_FN(0x801076A8, Obj_state_dispatch_draw2, kStraightShotStates),
    PORT_LIB_FN(0x801076F8, Straight_shot_init, kStraightShot),
    PORT_FN(0x80107B00, Straight_shot_fly),
    PORT_FN(0x80107C78, Straight_shot_attack_register),
    PORT_FN(0x80107DBC, Straight_shot_fx_spawn),
    PORT_LIB_FN(0x80108394, Obj_state_dispatch, kFlagModelStates),
    PORT_LIB_FN(0x801083D0, Flag_model_init, kFlagTextures),
    PORT_FN(0x80108688, Flag_model_wait_set),
    PORT_LIB_FN(0x801086F4, Flag_model_shrink, kFlagSlide),
    PORT_FN(0x8010881C, Flag_model_wait_clear),
    PORT_LIB_FN(0x80108888, Flag_model_grow, kFlagSlide),
    PORT_FN(0x801089AC, Flag_model_routine_none),
    PORT_FN(0x801089B4, Flag_model_routine_none),
    PORT_LIB_FN(0x80109050, Obj_state_dispatch, kStripStates),
    PORT_FN(0x8010908C, Obj_drawmove_init),
    PORT_LIB_FN(0x801090A8, Obj_drawmove_set4, kStripRows))
