#include "src/q5_st07/prelude.h"
#include "src/q5_st07/st07_smoke.h"

#include <cmath>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"

namespace q5_st07 {
namespace {

// The routine tables: smoke by (piece, subtype), wisps by (piece, state).
constexpr uint32_t kSmokeRoutines = 0x80106C14;
constexpr uint32_t kSmokeRowBytes = 8;
constexpr uint32_t kWispRoutines = 0x80106C24;
constexpr uint32_t kWispRowBytes = 12;

// The 72-byte work as these effects use it.
constexpr field<uint8_t> kFxFlags{0};
constexpr field<uint16_t> kFxClassSubtype{2};  // class low, subtype high
constexpr field<uint8_t> kFxSubtype{3};
constexpr field<uint8_t> kFxRunFlags{6};
constexpr field<uint8_t> kFxCounter{9};     // smoke emitter's frames; wisp dimming
constexpr field<uint16_t> kFxKindWord{12};  // +12 and +13 in one store
constexpr field<uint8_t> kFxKind{12};
constexpr field<uint8_t> kFxPiece{13};  // smoke: 1 a puff; wisp emitter countdown; wisp brightness
constexpr field<uint8_t> kFxLife{14};
constexpr field<uint32_t> kFxTexture{20};
constexpr field<uint32_t> kFxColour{24};
constexpr field<int16_t> kFxX{28};
constexpr field<int16_t> kFxY{30};
constexpr field<int16_t> kFxZ{32};
constexpr field<uint16_t> kFxRowWord{34};  // texture row and the zero byte after it
constexpr field<uint8_t> kFxRow{34};
constexpr field<uint8_t> kFxRowPad{35};
constexpr field<int16_t> kFxSize{36};
constexpr field<int16_t> kWispDrift{38};
constexpr field<uint32_t> kWispEmitter{40};
constexpr field<int32_t> kWispX16{44};
constexpr field<int32_t> kWispY16{48};
constexpr field<int32_t> kWispZ16{52};
constexpr field<int32_t> kWispSize16{56};
constexpr field<uint32_t> kWispPhases{60};
constexpr field<int16_t> kWispPhaseA{60};
constexpr field<int16_t> kWispPhaseB{62};

constexpr uint8_t kFxAliveDrawn = 3;
constexpr uint8_t kFxAlive = 1;
constexpr uint8_t kFxDrawn = 0x02;
constexpr uint8_t kFxKeep = 0x20;  // wisps: bit 5 of +0 and of +6
constexpr uint16_t kPuffKind = 0x0100;  // +12 = 0, +13 = 1
constexpr uint8_t kEmitEvery = 7;       // a piece when the counter's low 3 bits are 0

// Rising puffs (subtype 0): shown in cut 1, 20 frames of life, rows moving
// down the sheet at lives 15, 10 and 5.
constexpr uint16_t kPuffClass = 8;
constexpr uint8_t kPuffLife = 20;
constexpr uint8_t kPuffCut = 1;
constexpr uint32_t kPuffTexture = 0x3D48000E;
constexpr uint32_t kPuffColour = 0x2E808080;
constexpr uint16_t kFirstRow = 32;
constexpr uint8_t kRowStep = 32;

// Fading puffs (subtype 1): shown in cut 3 after the step's first frame,
// 32 frames of life, 2 darker a frame, rising 1 a frame then 2.
constexpr uint16_t kFadeClass = 8 | 1 << 8;
constexpr uint8_t kFadeLife = 32;
constexpr uint8_t kFadeCut = 3;
constexpr uint32_t kFadeTexture = 0x3D4E002E;
constexpr uint32_t kFadeColour = 0x2E404040;
constexpr uint32_t kFadeStep = 0x020202;
constexpr int32_t kFadeSlowAbove = 16;

// Wisps: class 13 subtype 1, every 30 to 37 frames; 32 steps of
// brightness; the rise and growth per frame in 16.16.
constexpr uint8_t kWispKind = 13;
constexpr uint16_t kWispClass = 13 | 1 << 8;
constexpr uint32_t kWispTexture = 0x3D48002E;
constexpr int32_t kWispStartSize = 0x00080000;
constexpr uint8_t kWispBright = 32;
constexpr double kWispRise = 9830.4, kWispGrowth = 6553.6;
constexpr int16_t kPhaseAStep = 128, kPhaseBStep = 137;
constexpr uint32_t kWispCode = 0x2E000000;
constexpr uint32_t kGrey = 0x010101;
constexpr uint32_t kWispWaitBase = 30;

uint32_t cut_byte(module_instance* m) { return port::load_u8(m, kapu::kEventState + kapu::kEvCut0.offset); }

void set_drawn(guest_rec& w, bool drawn) {
  w.set(kFxFlags, (w.get(kFxFlags) & ~kFxDrawn) | (drawn ? kFxDrawn : 0));
}

void release(module_instance* m, uint32_t work) { func_80031988(m, work); }

uint32_t wisp_wait(module_instance* m) { return (rand(m) & 7) + kWispWaitBase; }

}  // namespace

// Class 8: the emitter (+13 = 0) or the puff routine of the subtype.
// QUIRK: the subtype indexes the table unchecked.
uint32_t St07_smoke_class(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t row = w.get(kFxPiece) != 0 ? 1 : 0;
  call_address(m, load_u32(m, kSmokeRoutines + kSmokeRowBytes * row + 4 * w.get(kFxSubtype)), work);
  return 0;
}

// Every 8th frame of its counter, a rising puff at the emitter (none when
// the pool is full).
uint32_t St07_smoke_puff_emit(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec e{m, work};
  if ((e.get(kFxCounter) & kEmitEvery) == 0) {
    if (const uint32_t p = func_80031618(m)) {
      guest_rec w{m, p};
      w.set(kFxFlags, kFxAliveDrawn);
      w.set(kFxLife, kPuffLife);
      w.set(kFxKindWord, kPuffKind);
      w.set(kFxClassSubtype, kPuffClass);
      w.set(kFxX, e.get(kFxX));
      w.set(kFxY, e.get(kFxY));
      w.set(kFxZ, e.get(kFxZ));
      w.set(kFxRowWord, kFirstRow);
      w.set(kFxTexture, kPuffTexture);
      w.set(kFxColour, kPuffColour);
      w.set(kFxSize, (rand(m) & 7) | 16);
    }
  }
  e.set(kFxCounter, e.get(kFxCounter) + 1);
  return 0;
}

// A rising puff: shown in cut 1; rises and grows less as its life runs
// out, moving down the sheet's rows at lives 15, 10 and 5; released after
// life 0.
uint32_t St07_smoke_puff_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  set_drawn(w, cut_byte(m) == kPuffCut);
  const int32_t e = sext8(w.get(kFxLife));
  if (e < 1) {
    release(m, work);
    return 0;
  }
  if (e == 15 || e == 10 || e == 5) w.set(kFxRow, w.get(kFxRow) + kRowStep);
  w.set(kFxLife, e - 1);
  w.set(kFxY, w.get(kFxY) - (e / 3 + 1));
  w.set(kFxSize, w.get(kFxSize) + (e / 6 + 1));
  return 0;
}

// Every 8th frame of its counter, a fading puff near the emitter (none
// when the pool is full); z, x and size each draw a random number, in
// that order.
uint32_t St07_smoke_fade_emit(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec e{m, work};
  if ((e.get(kFxCounter) & kEmitEvery) == 0) {
    if (const uint32_t p = func_80031618(m)) {
      guest_rec w{m, p};
      w.set(kFxLife, kFadeLife);
      w.set(kFxKindWord, kPuffKind);
      w.set(kFxClassSubtype, kFadeClass);
      w.set(kFxFlags, kFxAliveDrawn);
      w.set(kFxZ, e.get(kFxZ) + int32_t(rand(m) & 3));
      w.set(kFxX, e.get(kFxX) + int32_t(rand(m) & 3));
      w.set(kFxRowWord, kFirstRow);
      w.set(kFxTexture, kFadeTexture);
      w.set(kFxColour, kFadeColour);
      w.set(kFxY, e.get(kFxY));
      w.set(kFxSize, int32_t(rand(m) & 3) + 18);
    }
  }
  e.set(kFxCounter, e.get(kFxCounter) + 1);
  return 0;
}

// A fading puff: shown in cut 3 except in a step's first frame; darkens
// and rises (faster in its last 16 frames); released after life 0.
uint32_t St07_smoke_fade_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  set_drawn(w, cut_byte(m) == kFadeCut && port::load_s32(m, kapu::kEventStepCount) > 0);
  const int32_t l = sext8(w.get(kFxLife));
  if (l <= 0) {
    release(m, work);
    return 0;
  }
  w.set(kFxLife, l - 1);
  w.set(kFxColour, w.get(kFxColour) - kFadeStep);
  w.set(kFxY, w.get(kFxY) - (l > kFadeSlowAbove ? 1 : 2));
  return 0;
}

// A wisp's start: dark, drawn and kept, a random sheet row, size 8; its
// first frame at once.
uint32_t St07_wisp_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kFxTexture, kWispTexture);
  w.set(kFxPiece, 0);
  w.set(kFxFlags, w.get(kFxFlags) | kFxDrawn | kFxKeep);
  const uint32_t r = rand(m);
  w.set(kWispDrift, 0);
  w.set(kFxRowPad, 0);
  w.set(kWispSize16, kWispStartSize);
  w.set(kWispPhases, 0);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  w.set(kFxRow, ((r << 5) & 0x60) + kFirstRow);
  St07_wisp_step(m, work);
  return 0;
}

// A wisp's frame: 32 frames brighter, 32 darker, then its release; it
// rises 0.15 and grows 0.1 a frame and sways one unit either side of its x.
uint32_t St07_wisp_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kFxCounter) == 0) {
    w.set(kFxPiece, w.get(kFxPiece) + 1);
    if (w.get(kFxPiece) == kWispBright) w.set(kFxCounter, 1);
  } else {
    w.set(kFxPiece, w.get(kFxPiece) - 1);
    if (w.get(kFxPiece) == 0) w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  }
  w.set(kWispPhaseA, w.get(kWispPhaseA) + kPhaseAStep);
  w.set(kWispPhaseB, w.get(kWispPhaseB) + kPhaseBStep);
  const int32_t t = w.get(kWispPhaseB);
  w.set(kWispY16, int32_t(std::trunc(double(w.get(kWispY16)) - kWispRise)));
  w.set(kWispSize16, int32_t(std::trunc(double(w.get(kWispSize16)) + kWispGrowth)));
  const uint32_t sway = uint32_t(int32_t(rsin(m, uint32_t(t)))) * 16;
  w.set(kFxX, port::sar(uint32_t(w.get(kWispX16)) + sway, 16));
  w.set(kFxY, uint32_t(w.get(kWispY16)) >> 16);
  w.set(kFxZ, uint32_t(w.get(kWispZ16)) >> 16);
  w.set(kFxSize, uint32_t(w.get(kWispSize16)) >> 16);
  w.set(kWispDrift, sext8(uint32_t(w.get(kWispPhaseA)) >> 8));
  w.set(kFxColour, uint32_t(sext8(w.get(kFxPiece))) * kGrey + kWispCode);
  return 0;
}

// A wisp emitter's start: its first wait of 30 to 37 frames.
uint32_t St07_wisp_emit_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kFxPiece, wisp_wait(m));
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return 0;
}

// A wisp emitter's frame: when its wait runs out, a wisp at its position
// (none when the pool is full) and the next wait of 30 to 37 frames.
uint32_t St07_wisp_emit(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec e{m, work};
  const uint32_t wait = e.get(kFxPiece);
  e.set(kFxPiece, wait - 1);
  if (wait != 1) return 0;
  if (const uint32_t p = func_80031618(m)) {
    guest_rec w{m, p};
    w.set(kWispEmitter, work);
    w.set(kFxKind, kWispKind);
    w.set(kFxClassSubtype, kWispClass);
    w.set(kFxFlags, kFxAlive);
    w.set(kFxRunFlags, w.get(kFxRunFlags) | kFxKeep);
    w.set(kWispX16, uint32_t(e.get(kFxX)) << 16);
    w.set(kWispY16, uint32_t(e.get(kFxY)) << 16);
    w.set(kWispZ16, uint32_t(e.get(kFxZ)) << 16);
  }
  e.set(kFxPiece, wisp_wait(m));
  return 0;
}

// Class 13: the emitter's (subtype 0) or the wisp's routine of its state.
// QUIRK: the state indexes the table unchecked.
uint32_t St07_wisp_class(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t row = w.get(kFxSubtype) != 0 ? 1 : 0;
  call_address(m, load_u32(m, kWispRoutines + kWispRowBytes * row + 4 * w.get(kapu::kObjState)), work);
  return 0;
}

}  // namespace q5_st07

using namespace q5_st07;

PORT_GAME_FILE(st07_smoke,
    PORT_FN(0x801046A0, St07_smoke_class),
    PORT_FN(0x8010470C, St07_smoke_puff_emit),
    PORT_FN(0x801047E0, St07_smoke_puff_step),
    PORT_FN(0x80104904, St07_smoke_fade_emit),
    PORT_FN(0x801049F4, St07_smoke_fade_step),
    PORT_FN(0x80104AB4, St07_wisp_init),
    PORT_FN(0x80104B34, St07_wisp_step),
    PORT_FN(0x80104CF4, St07_wisp_emit_init),
    PORT_FN(0x80104D34, St07_wisp_emit),
    PORT_FN(0x80104E10, St07_wisp_class))
