// q5_st00's copies of the particle emitter and particles, the two spawner
// class routines and the fading sprites.
#include "src/stage_common/particles.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

// The particles' modes: start, step, end.
constexpr state_table kParticleModes{0x8011CD54};
constexpr particle_tables kParticles{kParticleModes};
// The spawner class routine's two instances: the stage's own spawners, and
// the fading sprites (two kinds, two child modes).
constexpr spawner_tables kSpawners{0x8011CD60, 0x8011CD68};
constexpr spawner_tables kFadeSpawners{0x8011CDE0, 0x8011CDE8};
// The fading sprites' tint steps.
constexpr fade_tints kFadeTints{0x8011CDF0};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(particle_copies,
    PORT_FN(0x80116A9C, Particle_step),
    PORT_FN(0x80116B28, Particle_start),
    PORT_LIB_FN(0x80116B7C, Obj_state_dispatch, kParticleModes),
    PORT_LIB_FN(0x80116BB8, Particle_emitter_step, kParticles),
    PORT_LIB_FN(0x80116D00, Particle_class_run, kParticles),
    PORT_LIB_FN(0x80116D60, Particle_burst_spawn2, kParticles),
    PORT_LIB_FN(0x80116E68, Particle_spawner_run, kSpawners),
    PORT_LIB_FN(0x80117904, Particle_spawner_run, kFadeSpawners),
    PORT_FN(0x80117970, Particle_fade_emit),
    PORT_LIB_FN(0x80117A94, Particle_fade_step, kFadeTints))
