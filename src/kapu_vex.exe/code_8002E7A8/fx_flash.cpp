// Flash (class 0x82) and spark (class 0x84) sprites of the 72-byte pool:
// one six-cell animation played once, then the work releases itself. The
// two members share one body and differ in their tables, colour, size rule
// and start sound.
#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/main/sound_state.h"

namespace kapu {
namespace {

constexpr uint8_t kVisibleTurned = kFxVisible | kFxSpriteTurned;

constexpr port::field<uint8_t> kFrames = kFxBehaviour;   // frames since the start
constexpr port::field<uint8_t> kCell = kFxFrame;  // 0..5
constexpr port::field<uint8_t> kCellLeft = kFxTimer;
// Flash: non-zero plays the start sound.
constexpr port::field<int8_t> kFlashSound{kFxParam0.offset};
constexpr port::field<int8_t> kSparkScale{kFxParam0.offset};  // spark: size scale in sixteenths
constexpr uint32_t kLastCell = 5;
constexpr uint32_t kAngleBits = 0x3F;

struct Member {
  uint32_t cells;      // (u, v) pairs
  uint32_t durations;  // bytes
  uint32_t sizes;      // bytes
  uint32_t colour;
  bool spark;
};
constexpr Member kFlash{0x8008A234, 0x8008A240, 0x8008A248, 0x2E808080, false};
constexpr Member kSpark{0x8008A26C, 0x8008A278, 0x8008A280, 0x2E208080, true};

constexpr uint32_t kSoundFlash = 155;
constexpr int32_t kDefaultSparkScale = 12;
constexpr uint32_t kScaleShift = 4;

// The half size at running frame `i`.
// QUIRK: the table is indexed by the frame count without a bound.
int32_t member_size(module_instance* m, uint32_t work, const Member& k, uint32_t i) {
  int32_t s = load_u8(m, k.sizes + i);
  if (!k.spark) return s;
  return (guest_rec{m, work}.get(kSparkScale) * s) >> kScaleShift;
}

// Shows cell d of the member's (u, v) pairs.
void set_cell(module_instance* m, uint32_t work, const Member& k, uint32_t d) {
  guest_rec w{m, work};
  w.set(kFxSprU, load_u8(m, k.cells + 2 * d));
  w.set(kFxSprV, load_u8(m, k.cells + 2 * d + 1));
}

// The start both members share (state 0).
void member_init(module_instance* m, uint32_t work, const Member& k) {
  guest_rec w{m, work};
  w.set(kFxSprTexture, kSpriteTextureDefault);
  w.set(kFxSprColour, k.colour);
  w.set(kObjFlags, w.get(kObjFlags) | kVisibleTurned);
  set_cell(m, work, k, 0);
  if (k.spark && w.get(kObjSubtype) == 0) w.set(kSparkScale, kDefaultSparkScale);
  w.set(kFxSprHalfSize, member_size(m, work, k, 0));
  w.set(kFxSprTurn, rand(m) & kAngleBits);
  w.set(kCellLeft, load_u8(m, k.durations));
  w.set(kFrames, 0);
  w.set(kCell, 0);
  w.set(kObjState, 1);
  if (!k.spark && w.get(kFlashSound) != 0) Sound_call2(m, kSoundFlash, work + kFxSprPos);
}

// One animation frame both members share (state 1).
void member_step(module_instance* m, uint32_t work, const Member& k) {
  guest_rec w{m, work};
  w.set(kFrames, w.get(kFrames) + 1);
  const uint32_t i = w.get(kFrames);
  const uint32_t left = w.get(kCellLeft);
  w.set(kCellLeft, left - 1);
  if (left != 1) return;  // QUIRK: a duration of 0 holds the cell for 256 frames
  w.set(kCell, w.get(kCell) + 1);
  const uint32_t d = w.get(kCell);
  if (d > kLastCell) {
    func_80031988(m, work);
    return;
  }
  w.set(kCellLeft, load_u8(m, k.durations + d));
  set_cell(m, work, k, d);
  w.set(kFxSprHalfSize, member_size(m, work, k, i));
}

}  // namespace

// Start of the flash: texture, neutral colour, first cell and size, a random
// turn, and sound 155 when its spawner asked for one.
uint32_t Fx_flash_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  member_init(m, work, kFlash);
  return 0;
}

// One frame of the flash's animation; released after its last cell.
uint32_t Fx_flash_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  member_step(m, work, kFlash);
  return 0;
}

// Start of the spark: as the flash in yellow, its size scaled by +12 in
// sixteenths (12 when spawned with subtype 0), without a sound.
uint32_t Fx_spark_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  member_init(m, work, kSpark);
  return 0;
}

// One frame of the spark's animation; released after its last cell.
uint32_t Fx_spark_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  member_step(m, work, kSpark);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(fx_flash,
    PORT_FN(0x80044AEC, Fx_flash_init),
    PORT_FN(0x80044BA0, Fx_flash_step),
    PORT_FN(0x800450B0, Fx_spark_init),
    PORT_FN(0x80045170, Fx_spark_step))
