// The table-driven sprite (class routine Fx_sprite_main): a kind row gives
// its texture, colour, first cell, size and first state. From there it
// plays a cell sequence laid out as consecutive states, or a small particle
// program: a burst cell, a launch along an angle, and a flight under
// gravity that fades and stops at the map.
#include "src/kapu_vex.exe/code_8002E7A8/collision.h"
#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/main/sound_state.h"

namespace kapu {
namespace {

constexpr uint8_t kVisibleTurned = kFxVisible | kFxSpriteTurned;

// Kind rows (fx_work.h).
constexpr uint32_t kLastSizedKind = 15;  // kinds 16.. are kinds 0.. drawn at size 64
constexpr uint32_t kLargeKindOffset = 16;
constexpr int32_t kLargeKindSize = 64;

// The cell of a cell-sequence state s: u at +4 s, v at +4 s + 2 from here.
constexpr uint32_t kStateCellsU = 0x80097DF4;
constexpr uint32_t kStateCellsV = 0x80097DF6;
constexpr uint32_t kStateCellBytes = 4;
constexpr uint32_t kReleaseState = 4;

// Particle program.
constexpr port::field<uint8_t> kFade = kFxFrame;
constexpr port::field<uint16_t> kHalfSizeU{kFxSprHalfSize.offset};  // read unsigned
constexpr uint32_t kAccel = 40;  // i16 x, y, z
constexpr uint32_t kVel = 48;    // i16 x, y, z
constexpr port::field<uint32_t> kAccelXY{kAccel};    // x and y as one word
constexpr port::field<uint32_t> kAccelZ{kAccel + 4};  // z and the halfword after it
constexpr port::field<int16_t> kVelX = kSvX.within(kVel);
constexpr port::field<int16_t> kVelY = kSvY.within(kVel);
constexpr port::field<int16_t> kVelZ = kSvZ.within(kVel);
constexpr port::field<uint32_t> kLaunchAngle{64};
constexpr uint32_t kNoParticle = 0xFFFF;
constexpr uint32_t kBurstCell = 0x40A0;  // u 0xA0, v 0x40
constexpr uint32_t kBurstOffsetSize = 64;
constexpr int32_t kBurstDivisor = -256;
constexpr uint32_t kFlightFrames = 16;
constexpr uint32_t kAngleBits = 0x3F;
constexpr uint32_t kLaunchShift = 9;
constexpr uint32_t kLiftBits = 3;
constexpr uint32_t kLiftBase = 0xFFEC;  // -20, with the random bits -20 .. -17
constexpr uint32_t kGravityXY = 0x00050000;  // x 0, y 5
constexpr uint32_t kFlightFadeStep = 0x080808;
constexpr uint32_t kFlightColourCode = 0x2E000000;
constexpr int32_t kFlightTurn = 8;

constexpr uint32_t kSoundFrame = 289;

void next_state(guest_rec& w) { w.set(kObjState, w.get(kObjState) + 1); }

// Shows the cell of the work's current cell-sequence state.
uint32_t state_cell(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  const uint32_t s = w.get(kObjState);
  w.set(kFxSprU, load_u8(m, kStateCellsU + kStateCellBytes * s));
  w.set(kFxSprV, load_u8(m, kStateCellsV + kStateCellBytes * s));
  return s;
}

}  // namespace

// State 0: loads the kind row (kinds 16..31 are the first sixteen at size
// 64) and jumps to the row's first state.
uint32_t Fx_sprite_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kObjFlags, w.get(kObjFlags) | kVisibleTurned);
  uint32_t kind = w.get(kObjSubtype);
  // QUIRK: kinds above 31 index rows past the table.
  const bool large = kind > kLastSizedKind;
  if (large) {
    kind -= kLargeKindOffset;
    w.set(kObjSubtype, kind);
  }
  guest_rec row{m, fx_sprite_kind_row(kind)};
  w.set(kFxSprHalfSize, large ? kLargeKindSize : int32_t(row.get(kFxKindHalfSize)));
  w.set(kFxSprTexture, row.get(kFxKindTexture));
  w.set(kFxSprColour, row.get(kFxKindColour));
  w.set(kFxSprU, row.get(kFxKindU));
  w.set(kFxSprV, row.get(kFxKindV));
  w.set(kFade, 0);
  w.set(kObjState, row.get(kFxKindFirstState));
  return 0;
}

// First particle step: a work without a launch angle is released; otherwise
// the burst cell, pushed back along the velocity when the sprite is large,
// and the size halved.
uint32_t Fx_sprite_burst(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kLaunchAngle) == kNoParticle) {
    func_80031988(m, work);
    return 0;
  }
  w.set(kFxSprUv, kBurstCell);
  next_state(w);
  const uint32_t size = w.get(kHalfSizeU);
  if (size >= kBurstOffsetSize) {
    w.set(kFxSprX, w.get(kFxSprX) + w.get(kVelX) / kBurstDivisor);
    w.set(kFxSprY, w.get(kFxSprY) + w.get(kVelY) / kBurstDivisor);
    w.set(kFxSprZ, w.get(kFxSprZ) + w.get(kVelZ) / kBurstDivisor);
  }
  w.set(kHalfSizeU, size >> 1);
  return 0;
}

// Second particle step: a random turn, a launch along the angle with a
// random lift, and gravity.
uint32_t Fx_sprite_launch(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kFade, kFlightFrames);
  w.set(kFxSprTurn, rand(m) & kAngleBits);
  next_state(w);
  const uint32_t angle = w.get(kLaunchAngle);
  w.set(kVelX, sar(0u - rsin(m, angle), kLaunchShift));
  w.set(kVelY, (rand(m) & kLiftBits) | kLiftBase);
  w.set(kVelZ, sar(0u - rcos(m, angle), kLaunchShift));
  w.set(kAccelXY, kGravityXY);
  w.set(kAccelZ, 0);
  return 0;
}

// The particle's flight: stops at a wall or floor, else fades by 8 a
// channel and moves under gravity, turning; after 16 frames it stops.
uint32_t Fx_sprite_fall(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (func_80049C54(m, work + kFxSprPos, work + kFxSprPos, 0, w.get(kObjSlotId)) != 0) {
    next_state(w);
    return 0;
  }
  w.set(kFxSprTexture, kSpriteTextureDefault);
  const uint32_t c = w.get(kFade);
  w.set(kFade, c - 1);
  w.set(kFxSprColour, (c * kFlightFadeStep) | kFlightColourCode);
  if (c == 0) {
    next_state(w);
    return 0;
  }
  for (uint32_t i = 0; i < 3; ++i) {
    const uint32_t v = work + kVel + 2 * i, p = work + kFxSprPos + 2 * i;
    store_u16(m, v, load_s16(m, v) + load_s16(m, work + kAccel + 2 * i));
    store_u16(m, p, load_s16(m, p) + load_s16(m, v));
  }
  w.set(kFxSprTurn, w.get(kFxSprTurn) + kFlightTurn);
  return 0;
}

// A cell-sequence state with sound 289: its cell, then the next state.
uint32_t Fx_sprite_frame_sound(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t s = state_cell(m, work);
  guest_rec{m, work}.set(kObjState, s + 1);
  Sound_call2(m, kSoundFrame, work + kFxSprPos);
  return 0;
}

// A cell-sequence state: its cell, then the next state.
uint32_t Fx_sprite_frame(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t s = state_cell(m, work);
  guest_rec{m, work}.set(kObjState, s + 1);
  return 0;
}

// The last cell of a sequence, then the release state.
uint32_t Fx_sprite_frame_last(module_instance* m, uint32_t work) {
  fn_frame f(m);
  state_cell(m, work);
  guest_rec{m, work}.set(kObjState, kReleaseState);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(fx_sprite,
    PORT_FN(0x80045274, Fx_sprite_init),
    PORT_FN(0x80045338, Fx_sprite_burst),
    PORT_FN(0x80045400, Fx_sprite_launch),
    PORT_FN(0x8004548C, Fx_sprite_fall),
    PORT_FN(0x8004559C, Fx_sprite_frame_sound),
    PORT_FN(0x80045608, Fx_sprite_frame),
    PORT_FN(0x80045650, Fx_sprite_frame_last))
