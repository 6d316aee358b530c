// q5_st19's copies of the particle emitter and particles, of the smoke
// spawner the walking machine starts, and of the glow sources and glow works.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/particles.h"
#include "src/q5_st19/st19_mech.h"

namespace q5_st19 {
namespace {

using namespace stage_common;

// The particles' states (start, step, release): the record the machine's
// and the turret's smoke spawns share.
constexpr state_table kParticleStates = kSt19Particles.modes;
// The glow works' states (fade, release) and the glow sources' routines
// by subtype.
constexpr spawner_tables kGlows{0x801182F8, 0x80118300};
// The glow works' colour steps.
constexpr fade_tints kGlowSteps{0x80118308};

// The routines under the names this stage's catalogue gives them.
constexpr auto Obj_free_wrapper = Obj_work72_release;
constexpr auto Particle_emitter_run = Particle_class_run;
constexpr auto Particle_glow_run = Particle_spawner_run;
constexpr auto Particle_glow_emit = Particle_fade_emit;
constexpr auto Particle_glow_fade = Particle_fade_step;

}  // namespace
}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(particle_copies,
    PORT_FN(0x8010E6D8, Particle_step),
    PORT_FN(0x8010E764, Particle_start),
    PORT_FN(0x8010E798, Obj_free_wrapper),
    PORT_LIB_FN(0x8010E7B8, Obj_state_dispatch, kParticleStates),
    PORT_LIB_FN(0x8010E7F4, Particle_emitter_step, kSt19Particles),
    PORT_LIB_FN(0x8010E93C, Particle_emitter_run, kSt19Particles),
    PORT_LIB_FN(0x8010E99C, Particle_burst_spawn2, kSt19Particles),
    PORT_LIB_FN(0x8010EAA4, Particle_glow_run, kGlows),
    PORT_FN(0x8010EB10, Particle_glow_emit),
    PORT_LIB_FN(0x8010EC34, Particle_glow_fade, kGlowSteps),
    PORT_FN(0x8010ED08, Obj_free_wrapper))
