// q5_st0b's lake foe: start-up, class routine, frame routines, behaviours
// and splashes, weapon channels, damage and part loss, removal, and the
// scripted form for scenes.
#include "src/q5_st0b/st0b_lake_foe.h"

namespace q5_st0b {
namespace {

using namespace stage_common;

}  // namespace
}  // namespace q5_st0b

using namespace q5_st0b;

// Pairs fixed game addresses, in ascending order, with the routines that make up one boss object.
// The frame and damage routines load handler addresses from tables in game memory and pass them to
// call_address, so behaviours, channel steps and part-loss handlers are picked by number, not by
// C++ name. Each frame routine runs the current behaviour before the channels, and both
// communicate through control bits in the object's work record. The damage, frame and movement
// entries repeat, with the same addresses, in those files' own lists, so a changed pairing must
// match in both.
PORT_GAME_FILE(st0b_lake_foe_copies,
    PORT_FN(0x80104598, Lake_foe_class_main),
    PORT_FN(0x801045F8, Lake_foe_start),
    PORT_FN(0x801048FC, Lake_foe_fight_main),
    PORT_FN(0x80105118, Lake_foe_entry_main),
    PORT_FN(0x801053B0, Lake_foe_remove),
    PORT_FN(0x801053E4, Obj_anim0_step_start),
    PORT_FN(0x80105404, Lake_foe_watch),
    PORT_FN(0x8010552C, Lake_foe_strike),
    PORT_FN(0x80105790, Lake_foe_chase),
    PORT_FN(0x801058E4, Lake_foe_entrance),
    PORT_FN(0x80105DC8, Lake_foe_channel_next),
    PORT_FN(0x80105DF4, Lake_foe_turret_step),
    PORT_FN(0x801060E0, Lake_foe_volley_next),
    PORT_FN(0x801060F8, Lake_foe_volley_step),
    PORT_FN(0x80106228, Lake_foe_phase_next),
    PORT_FN(0x80106278, Lake_foe_rear_step),
    PORT_FN(0x80106550, Lake_foe_damage),
    PORT_FN(0x80106838, Lake_foe_part_lost_a),
    PORT_FN(0x801068C8, Lake_foe_part_lost_b),
    PORT_FN(0x80106958, Lake_foe_part_lost_c),
    PORT_FN(0x801069E4, Lake_foe_part_lost_d),
    PORT_FN(0x80106A70, Lake_foe_core_lost),
    PORT_FN(0x80106B08, Lake_foe_missile_fire),
    PORT_FN(0x80106C90, Lake_foe_splash_at_player),
    PORT_FN(0x80106E4C, Lake_foe_wake_tick),
    PORT_FN(0x80106F6C, Lake_foe_splash_ahead),
    PORT_FN(0x801070B0, Lake_foe_remove2),
    PORT_FN(0x801070D0, Lake_foe_scene_main),
    PORT_FN(0x80107130, Lake_foe_scene_start),
    PORT_FN(0x801071A0, Lake_foe_scene_drift),
    PORT_FN(0x801071D0, Lake_foe_scene_start2))
