// q5_st17's smoke particles: the library's emitter and particles on the
// stage's particle states.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/field_family_names.h"
#include "src/q5_st17/st17_effects.h"

namespace q5_st17 {
namespace {

using namespace stage_common;

// The particles' states (start, step, release), as the dispatcher reads
// them.
constexpr state_table kParticleStates = kSt17Particles.modes;

// The release of a spent particle.
constexpr auto St17_particle_free = Obj_work72_release;

}  // namespace
}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(st17_effects_copies,
    PORT_FN(0x8010526C, Particle_step),
    PORT_FN(0x801052F8, Particle_start),
    PORT_FN(0x8010532C, St17_particle_free),
    PORT_LIB_FN(0x8010534C, Obj_state_dispatch, kParticleStates),
    PORT_LIB_FN(0x80105388, Particle_emitter_step, kSt17Particles),
    PORT_LIB_FN(0x801054D0, Particle_emitter_main, kSt17Particles),
    PORT_LIB_FN(0x80105530, Particle_burst_spawn, kSt17Particles))
