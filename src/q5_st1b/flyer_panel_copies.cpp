// q5_st1b's town flyers and fold panels: the flyer's main, set-up, cruise,
// home check and move, its release, and the panels' dispatcher, set-up and
// fold steps; with the empty routines between them.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/panel_obj.h"
#include "src/stage_common/flyer_tint_vectors.h"
#include "src/stage_common/event_room_start.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/town/town_objects.h"
#include "src/stage_common/town/town_props.h"

namespace q5_st1b {
namespace {

using namespace stage_common;

// The flyer's routines by state (+8), shadow 12 and gate +11.
constexpr obj_main_anim kFlyerMain{0x8010E7C0, 8, 12, 11};
// The flyer's movement step and randomiser.
constexpr town_flyer kFlyer{0x8010758C, 0x80107668};
// The height wobble, eight i16 by the frame counter's low bits.
constexpr flyer_tables kWobble{0x8010E7D0};

// The panels' states by +8, their texture words in the module's data and
// the v steps of their four polygon entries.
constexpr state_table kPanelStates{0x8010EB24};
constexpr panel_textures kPanelTextures{0x80A00010};
constexpr fold_steps kPanelSteps{0x8010EB40};

// The stage's names for the library routines it carries.
constexpr auto Flyer_town_main = Obj_state_main_anim2;
constexpr auto Flyer_town_init = Town_flyer_init;
constexpr auto Flyer_cruise = Flyer_turn_fly;
constexpr auto Flyer_town_home_check = Town_flyer_leash;
constexpr auto Fold_panel_init = Panel_obj_init2;
constexpr auto Fold_panel_wait_fold = Panel_fold_wait;
constexpr auto Fold_panel_fold = Panel_fold_step;
constexpr auto Fold_panel_wait_unfold = Panel_unfold_wait;
constexpr auto Fold_panel_unfold = Panel_unfold_step;
constexpr auto Stage_nop = Event_room_nop;

}  // namespace
}  // namespace q5_st1b

using namespace q5_st1b;

PORT_GAME_FILE(flyer_panel_copies,
    PORT_LIB_FN(0x80107244, Flyer_town_main, kFlyerMain),
    PORT_LIB_FN(0x80107334, Flyer_town_init, kFlyer),
    PORT_LIB_FN(0x80107434, Flyer_cruise, kWobble),
    PORT_LIB_FN(0x8010748C, Flyer_town_home_check, kFlyer),
    PORT_FN(0x8010756C, Obj_work960_release),
    PORT_LIB_FN(0x8010758C, Flyer_move_step, kWobble),
    PORT_LIB_FN(0x8010B278, Obj_state_dispatch2, kPanelStates),
    PORT_LIB_FN(0x8010B2B4, Fold_panel_init, kPanelTextures),
    PORT_FN(0x8010B56C, Fold_panel_wait_fold),
    PORT_LIB_FN(0x8010B5D8, Fold_panel_fold, kPanelSteps),
    PORT_FN(0x8010B700, Fold_panel_wait_unfold),
    PORT_LIB_FN(0x8010B76C, Fold_panel_unfold, kPanelSteps),
    PORT_FN(0x8010B890, Stage_nop),
    PORT_FN(0x8010B898, Stage_nop))
