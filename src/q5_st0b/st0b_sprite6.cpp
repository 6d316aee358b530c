// Stage 0B's six-phase sprite: six texture cells, each for its own frames
// and at its own size, its bottom kept at its starting height, an optional
// sound at the start, freed after the sixth.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"

namespace q5_st0b {

using namespace stage_common;

namespace {

// The overlay's tables: each phase's cell (u, v) and length, the sizes by
// the frame counter.
constexpr uint32_t kCells = 0x8011BE78;
constexpr uint32_t kLengths = 0x8011BE84;
constexpr uint32_t kSizes = 0x8011BE8C;

constexpr field<uint8_t> kFrames{9};
constexpr field<uint8_t> kPhase{10};
constexpr field<uint8_t> kLeft{11};
constexpr field<uint8_t> kSounds{12};
constexpr field<int8_t> kBase{13};
constexpr field<uint32_t> kPaletteWord{20};
constexpr field<uint32_t> kCommandWord{24};
constexpr uint32_t kPos = 28;
constexpr field<int16_t> kPosY{30};
constexpr field<uint8_t> kCellU{34};
constexpr field<uint8_t> kCellV{35};
constexpr field<int16_t> kSize{36};
constexpr uint32_t kPalette = 0x3DC8000A;
constexpr uint32_t kCommand = 0x2E808080;
constexpr uint32_t kDrawn = 2;
constexpr uint32_t kAppearSound = 155;
constexpr uint32_t kLastPhase = 5;

void show_cell(module_instance* m, guest_rec& w, uint32_t phase) {
  w.set(kCellU, port::load_u8(m, kCells + 2 * phase));
  w.set(kCellV, port::load_u8(m, kCells + 2 * phase + 1));
}

}  // namespace

// Phase 0 on, drawn, the sound when asked, the base height kept.
uint32_t Sprite_anim6_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kPaletteWord, kPalette);
  w.set(kCommandWord, kCommand);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kDrawn);
  show_cell(m, w, 0);
  w.set(kSize, port::load_u8(m, kSizes));
  w.set(kLeft, port::load_u8(m, kLengths));
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  w.set(kFrames, 0);
  w.set(kPhase, 0);
  if (w.get(kSounds) != 0) Sound_call2(m, kAppearSound, work + kPos);
  w.set(kBase, uint32_t(w.get(kPosY)) & 0xFF);
  return 0;
}

// Counts the frame; at a phase's end the next cell, its length and the
// size of the frame counter, standing on the base; after phase 5 the work
// is freed.
// QUIRK: the height is rebuilt from one byte, and a phase length of 0
// lasts 256 frames.
uint32_t Sprite_anim6_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t b = (w.get(kFrames) + 1) & 0xFF;
  w.set(kFrames, b);
  const uint32_t c = w.get(kLeft);
  w.set(kLeft, c - 1);
  if (c != 1) return 0;
  const uint32_t e = (w.get(kPhase) + 1) & 0xFF;
  w.set(kPhase, e);
  if (e > kLastPhase) {
    func_80031988(m, work);
    return 0;
  }
  w.set(kLeft, port::load_u8(m, kLengths + e));
  show_cell(m, w, e);
  const uint32_t size = port::load_u8(m, kSizes + b);
  w.set(kSize, size);
  w.set(kPosY, uint32_t(w.get(kBase) - int32_t(size >> 1)));
  return 0;
}

}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(st0b_sprite6,
    PORT_FN(0x80116170, Sprite_anim6_init),
    PORT_FN(0x80116228, Sprite_anim6_step))
