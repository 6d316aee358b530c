// Two texture animators that touch no geometry.
//
// The strip slider, an event work: finds data item 0x50000 of the stage
// and every frame slides the u coordinates of two 8-word polygon blocks by
// one texel, back to 0x80 (and 0xBF) every 64 frames.
//
// The VRAM block rotator: while its row's scenario flag is set, it queues
// VRAM-to-VRAM moves that copy a 16 x 64 and an 8 x 32 block, each rotated
// by its phase, into the block just above it, and steps the phase.
//
// Both are state routines of their work (state 0 the first, state 1 the
// second), run through a state dispatcher on +8.
#pragma once

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/prelude.h"

namespace stage_common {

// Where the strip slider keeps the item's two record addresses.
struct strip_slide_words {
  uint32_t records;  // two u32
};

// The rotator's block table: 12-byte rows by +3.
struct drawmove_table {
  uint32_t rows;
};

// The strip slider's fields: the two blocks.
constexpr field<uint32_t> kStripBlockA{28};
constexpr field<uint32_t> kStripBlockB{32};

// The rotator's fields: +9 cleared at start, +10 the phase, +11 the
// direction (0: the phase falls), +12 the mode (1: only the 16 x 64 block,
// 2: only the 8 x 32 block, other: both).
constexpr field<uint8_t> kMoveBehaviour = kapu::kObjBehaviour;
constexpr field<uint8_t> kMovePhase{10};
constexpr field<uint8_t> kMoveRising{11};
constexpr field<uint8_t> kMoveMode{12};

uint32_t Tex_strip_slide_init(module_instance* m, const strip_slide_words& c, uint32_t work);
uint32_t Tex_strip_slide_step(module_instance* m, uint32_t work);
uint32_t Obj_drawmove_init(module_instance* m, uint32_t work);
uint32_t Obj_drawmove_set4(module_instance* m, const drawmove_table& c, uint32_t work);

}  // namespace stage_common
