// Particles of the 72-byte pool: an emitter that every few frames releases
// a rising, growing, fading sprite beside it, and the spawner class routine
// whose spawners give birth to sprite works, among them the fading sprites.
// Each copy on its overlay's tables.
#pragma once

#include "src/stage_common/state_dispatch.h"

namespace stage_common {

// The emitters' copy: the particles' mode table (start, step, end), run
// through the state dispatcher.
struct particle_tables {
  state_table modes;
};

// A spawner class routine's tables: its children's modes (+8) and its
// spawners' kinds (+3).
struct spawner_tables {
  uint32_t modes;
  uint32_t kinds;
};

// The fading sprites' tint steps (u32 by the tint index).
struct fade_tints {
  uint32_t tints;
};

// How an emitter's particle is born: the class halfword it takes (0: only
// the particle's subtype is written) and whether the emitter's byte +13 is
// taken from its life.
struct particle_birth_form {
  uint32_t class_word = 0;
  bool life_cut = false;
};
// The emitter's count and, on its eighth, the new particle (0: none, also
// when the pool is full); the caller ages it and sets the next count.
uint32_t particle_birth(module_instance* m, uint32_t emitter, const particle_birth_form& form);
void particle_next_count(module_instance* m, uint32_t emitter);

uint32_t Particle_burst_spawn2(module_instance* m, const particle_tables& c, uint32_t pos,
                               uint32_t size, uint32_t growth, uint32_t count, uint32_t word,
                               uint32_t keep);
uint32_t Particle_class_run(module_instance* m, const particle_tables& c, uint32_t work);
uint32_t Particle_emitter_step(module_instance* m, const particle_tables& c, uint32_t emitter);
uint32_t Particle_start(module_instance* m, uint32_t particle);
uint32_t Particle_step(module_instance* m, uint32_t particle);

uint32_t Particle_spawner_run(module_instance* m, const spawner_tables& c, uint32_t work);
uint32_t Particle_fade_emit(module_instance* m, uint32_t spawner);
uint32_t Particle_fade_step(module_instance* m, const fade_tints& c, uint32_t child);

}  // namespace stage_common
