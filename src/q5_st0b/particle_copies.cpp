// q5_st0b's copies of the particle emitter and particles, the spawner
// class routine and the fading sprites.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/particles.h"

namespace q5_st0b {
namespace {

using namespace stage_common;

// The particles' modes: start, step.
constexpr state_table kParticleModes{0x8011BC60};
constexpr particle_tables kParticles{kParticleModes};
// The spawner class routine: its children's modes (+8) and kinds (+3).
constexpr spawner_tables kSpawners{0x8011BC6C, 0x8011BC74};
// The fading sprites' tint steps.
constexpr fade_tints kFadeTints{0x8011BC7C};

}  // namespace
}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(particle_copies,
    PORT_FN(0x80113410, Particle_step),
    PORT_FN(0x8011349C, Particle_start),
    PORT_FN(0x801134D0, Obj_work960_release),
    PORT_LIB_FN(0x801134F0, Obj_state_dispatch, kParticleModes),
    PORT_LIB_FN(0x8011352C, Particle_emitter_step, kParticles),
    PORT_LIB_FN(0x80113674, Particle_class_run, kParticles),
    PORT_LIB_FN(0x801136D4, Particle_burst_spawn2, kParticles),
    PORT_LIB_FN(0x801137DC, Particle_spawner_run, kSpawners),
    PORT_FN(0x80113848, Particle_fade_emit),
    PORT_LIB_FN(0x8011396C, Particle_fade_step, kFadeTints),
    PORT_FN(0x80113A40, Obj_work72_release))
