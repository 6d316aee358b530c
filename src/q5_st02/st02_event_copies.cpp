// q5_st02's event and small objects: the event routine and its set-up, the
// model families, the 80-byte drop, the puffs and their emitters (the
// particle family), the empty steps, releases and the puffs' dispatcher.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/particles.h"
#include "src/stage_common/ruin_start.h"
#include "src/q5_st02/st02_event.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st02 {
namespace {

using namespace stage_common;

// The puffs' states by +8: start, fading, release.
constexpr state_table kPuffStates{0x80107AB8};
constexpr particle_tables kPuffs{kPuffStates};

}  // namespace
}  // namespace q5_st02

using namespace q5_st02;

PORT_GAME_FILE(st02_event_copies,
    PORT_FN(0x80101B2C, St02_event_setup),
    PORT_FN(0x80101CC0, St02_event_main),
    PORT_FN(0x80101FD8, St02_model_init),
    PORT_FN(0x80102040, St02_model_pose_step),
    PORT_FN(0x80102080, St02_slide_turn_init),
    PORT_FN(0x801020B0, St02_slide_turn_step),
    PORT_FN(0x801021D0, Obj_nop),
    PORT_FN(0x801021D8, St02_slide_turn_main),
    PORT_FN(0x80102244, St02_substate_advance),
    PORT_FN(0x80102258, Obj_z_drift_step),
    PORT_FN(0x80102270, Obj_nop),
    PORT_FN(0x80102278, St02_z_drift_main),
    PORT_FN(0x801022CC, St02_forward_turn_init),
    PORT_FN(0x801022F0, St02_forward_turn_step),
    PORT_FN(0x80102330, Obj_nop),
    PORT_FN(0x80102338, St02_forward_turn_main),
    PORT_FN(0x80102394, St02_bank_turn_init),
    PORT_FN(0x801023C0, St02_bank_turn_wait),
    PORT_FN(0x801023F4, St02_bank_turn_step),
    PORT_FN(0x80102450, Obj_nop),
    PORT_FN(0x80102458, St02_bank_turn_main),
    PORT_FN(0x80102514, St02_dive_init),
    PORT_FN(0x80102538, St02_dive_drop),
    PORT_FN(0x8010262C, St02_dive_run),
    PORT_FN(0x801026E0, Obj_nop),
    PORT_FN(0x801026E8, St02_dive_main),
    PORT_FN(0x801027A8, St02_bob_step),
    PORT_FN(0x80102830, St02_bob_behaviour_step),
    PORT_FN(0x80102888, St02_bob_main),
    PORT_FN(0x801028C8, St02_variant_model_init),
    PORT_FN(0x80102914, St02_variant_model_step),
    PORT_FN(0x80102970, Obj_work960_release_self),
    PORT_FN(0x80102990, St02_variant_model_main),
    PORT_FN(0x80104184, Particle_step),
    PORT_FN(0x80104210, Particle_start),
    PORT_FN(0x80104244, Obj_work72_release_state),
    PORT_LIB_FN(0x80104264, Obj_state_dispatch, kPuffStates),
    PORT_LIB_FN(0x801042A0, Particle_emitter_step, kPuffs),
    PORT_LIB_FN(0x801043E8, Particle_class_run, kPuffs),
    PORT_LIB_FN(0x80104448, Particle_burst_spawn2, kPuffs),
    PORT_FN(0x80105C28, St02_obj80_spawn_rotated))
