// q5_st10's lob shot, straight shot and flag model, the second position-
// saving dispatcher and the two empty routines that close the stretch.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/shrink_panel.h"
#include "src/stage_common/field/stage_shot.h"
#include "src/stage_common/sprite_shots.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st10 {
namespace {

using namespace stage_common;

// The lob shot's states (by +8) and its two frame tables (picked by +15
// bit 3); the states of the stage's emitting model object.
constexpr state_table kLobShotStates{0x801148C0};
constexpr lob_shot_frames kLobShot{0x801148A8, 0x801148B4};
constexpr state_table kEmitterStates{0x801148CC};
// The straight shot's states and the collision record kept in +120.
constexpr state_table kStraightShotStates{0x801148E0};
constexpr stage_shot_data kStraightShot{0x801148D4};
// The flag model's states and its per-step texture shifts.
constexpr state_table kFlagModelStates{0x801148E8};
constexpr shrink_slide kFlagSlide{0x80114904};

// The stage's names for the library routines it carries.
constexpr auto Lob_shot_end = Lob_shot_burst;
constexpr auto Straight_shot_init = Stage_shot_init;
constexpr auto Straight_shot_fly = Stage_shot_main;
constexpr auto Straight_shot_attack_register = Stage_shot_attack_register;
constexpr auto Straight_shot_fx_spawn = Stage_shot_fx_spawn;
constexpr auto Flag_model_wait_set = Shrink_panel_wait_open;
constexpr auto Flag_model_shrink = Shrink_panel_open;
constexpr auto Flag_model_wait_clear = Shrink_panel_wait_close;
constexpr auto Flag_model_grow = Shrink_panel_close;
constexpr auto Flag_model_routine_none = Obj_nop;

}  // namespace
}  // namespace q5_st10

using namespace q5_st10;

PORT_GAME_FILE(shots_flag_copies,
    PORT_LIB_FN(0x8010A664, Obj_state_main_savepos, kLobShotStates),
    PORT_LIB_FN(0x8010A700, Lob_shot_init, kLobShot),
    PORT_LIB_FN(0x8010A8C4, Lob_shot_fly, kLobShot),
    PORT_FN(0x8010AB2C, Lob_shot_end),
    PORT_FN(0x8010AB98, Fx_setup_80_42),
    PORT_FN(0x8010ABD8, Fx_setup_83),
    PORT_LIB_FN(0x8010AC08, Obj_state_main_savepos, kEmitterStates),
    PORT_LIB_FN(0x8010AF4C, Obj_state_dispatch_draw2, kStraightShotStates),
    PORT_LIB_FN(0x8010AF9C, Straight_shot_init, kStraightShot),
    PORT_FN(0x8010B3A4, Straight_shot_fly),
    PORT_FN(0x8010B51C, Straight_shot_attack_register),
    PORT_FN(0x8010B660, Straight_shot_fx_spawn),
    PORT_LIB_FN(0x8010B760, Obj_state_dispatch, kFlagModelStates),
    PORT_FN(0x8010BA54, Flag_model_wait_set),
    PORT_LIB_FN(0x8010BAC0, Flag_model_shrink, kFlagSlide),
    PORT_FN(0x8010BBE8, Flag_model_wait_clear),
    PORT_LIB_FN(0x8010BC54, Flag_model_grow, kFlagSlide),
    PORT_FN(0x8010BD78, Flag_model_routine_none),
    PORT_FN(0x8010BD80, Flag_model_routine_none))
