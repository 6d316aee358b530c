// q5_st02's event and small objects: the common rows they use (the puffs
// and their emitters of the particle family, the empty steps, a release
// and the puffs' dispatcher).
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/particles.h"
#include "src/stage_common/ruin_start.h"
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
    PORT_FN(0x801021D0, Obj_nop),
    PORT_FN(0x80102270, Obj_nop),
    PORT_FN(0x80102330, Obj_nop),
    PORT_FN(0x80102450, Obj_nop),
    PORT_FN(0x801026E0, Obj_nop),
    PORT_FN(0x80102970, Obj_work960_release_self),
    PORT_FN(0x80104184, Particle_step),
    PORT_FN(0x80104210, Particle_start),
    PORT_LIB_FN(0x80104264, Obj_state_dispatch, kPuffStates),
    PORT_LIB_FN(0x801042A0, Particle_emitter_step, kPuffs),
    PORT_LIB_FN(0x801043E8, Particle_class_run, kPuffs),
    PORT_LIB_FN(0x80104448, Particle_burst_spawn2, kPuffs))
