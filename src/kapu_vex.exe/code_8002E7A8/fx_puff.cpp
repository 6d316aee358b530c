// The smoke puff (class 0x83 of the 72-byte pool): a grey sprite that plays
// four texture cells over four phases while it rises, grows or shrinks and
// brightens or darkens by its row, then disappears. The skating dust, the
// ring spawner's rings and stage smoke use it.
#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"

namespace kapu {
namespace {

constexpr uint32_t kStartColour = 0x2E404040;
constexpr uint32_t kFirstCellU = 32;  // then 64, 96 and 128 as the phases pass
constexpr uint32_t kCellStep = 32;
constexpr port::field<uint8_t> kPuffRow = kObjSubtype;  // the subtype, replaced by the row
constexpr port::field<uint8_t> kPuffClear = kFxFrame;
constexpr port::field<uint8_t> kPuffFramesLeft = kFxTimer;

// Phase durations (executable data): byte n of a row is the length of
// state n + 1.
constexpr uint32_t kPhaseRows = 0x80097DE4;
constexpr uint32_t kPhaseRowBytes = 4;
uint32_t phase_length(module_instance* m, uint32_t row, uint32_t n) {
  return load_u8(m, kPhaseRows + kPhaseRowBytes * row + n);
}

// Row and half size of a subtype.
struct Puff_start {
  uint32_t row;
  int32_t size;
};
Puff_start puff_start(uint32_t subtype) {
  switch (subtype) {
    case 1: return {1, 32};
    case 2: return {2, 64};
    case 3: return {0, 128};
    default: return {0, 13};
  }
}

// What one frame of a moving phase does to the puff: rise (y grows
// downward), size change, and the colour change as one 32-bit word.
struct Puff_move {
  int32_t dy, dsize;
  uint32_t dcolour;
};
constexpr uint32_t kDarker = 0u - 0x040404u;
constexpr uint32_t kBrighter = 0x040404;
constexpr Puff_move kMoves[3][3] = {
    {{-1, 1, kDarker}, {-1, 1, kDarker}, {-2, 1, kDarker}},     // row 0: rises, grows
    {{0, -1, kDarker}, {0, -1, kDarker}, {0, -1, kDarker}},     // row 1: shrinks in place
    {{-5, 6, kBrighter}, {-5, -2, kDarker}, {-5, -2, kDarker}}, // row 2: flares, then fades
};
constexpr uint32_t kRows = 3;

// One frame of moving phase `state` (1..3): the row's change, then the
// phase's countdown; at its end the next cell and the next phase.
void puff_phase(module_instance* m, uint32_t work, uint32_t state) {
  guest_rec w{m, work};
  const uint32_t row = w.get(kPuffRow);
  if (row < kRows) {
    const Puff_move& d = kMoves[row][state - 1];
    w.set(kFxSprY, w.get(kFxSprY) + d.dy);
    w.set(kFxSprHalfSize, w.get(kFxSprHalfSize) + d.dsize);
    w.set(kFxSprColour, w.get(kFxSprColour) + d.dcolour);
  }
  const uint32_t left = w.get(kPuffFramesLeft);
  w.set(kPuffFramesLeft, left - 1);
  if (left != 1) return;
  w.set(kFxSprU, kFirstCellU + kCellStep * state);
  w.set(kObjState, w.get(kObjState) + 1);
  // QUIRK: a length of 0 wraps the byte counter, a phase of 256 frames.
  w.set(kPuffFramesLeft, phase_length(m, row, state));
}

}  // namespace

// State 0: the sprite's texture, first cell and grey colour; visible and
// kept through room changes; row, size and first phase length by subtype.
uint32_t Fx_puff_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kFxSprUv, kFirstCellU);
  w.set(kFxSprTexture, kSpriteTextureDefault);
  w.set(kFxSprColour, kStartColour);
  w.set(kObjFlags, w.get(kObjFlags) | kFxVisible);
  w.set(kObjRunFlags, w.get(kObjRunFlags) | kFxKeepThroughRooms);
  const Puff_start s = puff_start(w.get(kObjSubtype));
  w.set(kFxSprHalfSize, s.size);
  w.set(kPuffClear, 0);
  w.set(kPuffRow, s.row);
  w.set(kPuffFramesLeft, phase_length(m, s.row, 0));
  w.set(kObjState, 1);
  return 0;
}

// State 1: the first moving phase.
uint32_t Fx_puff_phase1(module_instance* m, uint32_t work) {
  fn_frame f(m);
  puff_phase(m, work, 1);
  return 0;
}

// State 2: the second moving phase.
uint32_t Fx_puff_phase2(module_instance* m, uint32_t work) {
  fn_frame f(m);
  puff_phase(m, work, 2);
  return 0;
}

// State 3: the third moving phase.
uint32_t Fx_puff_phase3(module_instance* m, uint32_t work) {
  fn_frame f(m);
  puff_phase(m, work, 3);
  return 0;
}

// State 4: waits out the last phase, then releases the work.
uint32_t Fx_puff_end(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t left = w.get(kPuffFramesLeft);
  w.set(kPuffFramesLeft, left - 1);
  if (left != 1) return 0;
  w.set(kObjFlags, 0);
  func_80031988(m, work);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(fx_puff,
    PORT_FN(0x80044C94, Fx_puff_init),
    PORT_FN(0x80044D5C, Fx_puff_phase1),
    PORT_FN(0x80044E50, Fx_puff_phase2),
    PORT_FN(0x80044F44, Fx_puff_phase3),
    PORT_FN(0x80045038, Fx_puff_end))
