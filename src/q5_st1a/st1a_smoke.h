// Stage 1A's smoke and screen pieces (72-byte works, class 33) by subtype:
// 0 the emitter, an unseen point that makes a smoke particle every five to
// eight frames; 1 the particle, a darkening grey puff that rises by the
// emitter's step, grows and fades over at most 78 frames; 2 the screen
// piece, a textured square drawn straight into the frame's primitives that
// turns and falls across the screen until it leaves it.
#pragma once

#include "src/q5_st1a/prelude.h"

namespace q5_st1a {

// The emitter's fields (the others as the library's emitter has them).
constexpr field<int32_t> kEmitDrift{24};
constexpr field<uint16_t> kEmitPreRun{38};

// The particle's fields.
constexpr field<uint8_t> kSmokeLife{13};
constexpr field<uint8_t> kSmokeDrift{14};  // the emitter's drift as last read
constexpr field<int8_t> kSmokeGrowth{15};
constexpr field<int16_t> kSmokeRise{40};
constexpr field<uint32_t> kSmokeEmitter{44};

// The screen piece's fields.
constexpr field<uint8_t> kPieceCell{12};
constexpr field<int16_t> kPieceAngle{38};
constexpr field<int16_t> kPieceSpeedX{40};
constexpr field<int32_t> kPieceSpeedY{44};  // sixteenths of a pixel
constexpr field<int32_t> kPieceFall{48};

// The spawners the stage's events use. An emitter at the three halfwords at
// pos, its particles starting at size and growing by growth, pre-run
// pre_run frames at once, rising by rise, kept through room changes when
// keep is set, drifting when drift is; a screen piece at (x, y) with the
// cell, its sideways and downward speeds and its fall. Each returns the new
// work, or 0 when the pool is full.
uint32_t St1a_particle_burst_spawn(module_instance* m, uint32_t pos, uint32_t size,
                                   uint32_t growth, uint32_t pre_run, uint32_t rise,
                                   uint32_t keep, uint32_t drift);
uint32_t St1a_screen_sprite_spawn(module_instance* m, uint32_t x, uint32_t y, uint32_t cell,
                                  uint32_t speed_x, uint32_t speed_y, uint32_t fall);
// The class routine: the routine of the work's subtype (an emitter in
// state 2 is released).
uint32_t St1a_particle_main(module_instance* m, uint32_t work);
// One emitter frame: a particle when the counter held 7, pre-run by the
// emitter's count.
uint32_t Particle_emitter_step2(module_instance* m, uint32_t emitter);
uint32_t St1a_particle_step(module_instance* m, uint32_t particle);
uint32_t St1a_screen_sprite_step(module_instance* m, uint32_t piece);

}  // namespace q5_st1a
