// Money and life pickups (common class 0x87): they fly out of a drop burst,
// fall and bounce, lie on the ground for 150 frames, blink and disappear,
// unless player 0 touches one first: then it pays its value, hops up
// shrinking and vanishes. Money spins about the vertical axis, life tumbles
// while airborne and carries a glint sprite; the class routine also keeps
// the colour arrays of all pickups cycling once per frame.
#include "src/kapu_vex.exe/code_8002E7A8/drop_work.h"

#include "src/kapu_vex.exe/code_80027678/prim_list.h"
#include "src/kapu_vex.exe/code_8002E7A8/collision.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_setup.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/main/sound_state.h"

namespace kapu {
namespace {

constexpr uint32_t kStateTable = 0x8008A6A8;
constexpr uint32_t kStateTouched = 5;
constexpr uint32_t kLastGlintState = 4;

// Colour arrays and the frame they were last written for.
constexpr uint32_t kFrameCounter = 0x1F800002;
constexpr uint32_t kColourFrame = 0x800986D0;
constexpr uint32_t kMoneyCycles = 0x8008A378;  // four cycles of 32 words
constexpr uint32_t kCycleBytes = 128;
constexpr uint32_t kCycleMask = 31;
constexpr uint32_t kMoneyArrays = 0x8009A6C0;  // four arrays of five words
constexpr uint32_t kMoneyArrayBytes = 20;
constexpr uint32_t kMoneyArrayCount = 4;
constexpr uint32_t kPhases[] = {0, 10, 20, 30, 8};
constexpr uint32_t kLifeColours = 0x8008A578;  // six words
constexpr uint32_t kLifeColourCount = 6;
constexpr uint32_t kLifeArray = 0x8009A710;    // each colour four times
constexpr uint32_t kLifeRepeat = 4;

// Per-pickup tables by subtype and value index.
constexpr uint32_t kCollisionRecs = 0x8008A618;
constexpr uint32_t kCollisionSubtypeBytes = 48;
constexpr uint32_t kCollisionBytes = 12;
constexpr port::field<int16_t> kCollisionHeight{10};  // height above the base
constexpr uint32_t kTouchRadii = 0x80097EEC;
constexpr uint32_t kTouchSubtypeBytes = 8;
constexpr uint32_t kStartSizes = 0x80097EE0;
constexpr uint32_t kLevel = 0x800C1B6B;
constexpr uint32_t kPayMoney = 0x8008A678;  // u16 by level row and value
constexpr uint32_t kPayLife = 0x8008A680;
constexpr uint32_t kPayRowBytes = 16;

// The glint: four texture cells and a half-size by value.
constexpr uint32_t kGlintCells = 0x80097EC0;  // rows of four uv halfwords
constexpr uint32_t kGlintCellBytes = 8;
constexpr uint32_t kGlintCellCount = 4;
constexpr uint32_t kGlintSizes = 0x80097EE8;
constexpr uint32_t kGlintColour = 0x2C808080;  // textured quad, neutral colour
constexpr uint32_t kGlintClut = 0x3D080000;
constexpr uint32_t kGlintTpage = 0x000E0000;
constexpr port::field<uint32_t> kSpriteXY{8};
constexpr port::field<uint32_t> kSpriteZWord{16};
constexpr port::field<uint32_t> kSpriteUv1Tpage{20};
constexpr port::field<uint32_t> kSpriteUv2{28};
constexpr port::field<uint32_t> kSpriteFlagWord{32};
constexpr port::field<uint32_t> kSpriteUv3{36};

// Timers.
constexpr uint32_t kBounceBudget = 255;
constexpr uint32_t kRestFrames = 150;
constexpr uint32_t kBlinkFrames = 30;
constexpr uint32_t kBlinkRandMask = 7;
constexpr int32_t kLandSpeed = 3;

// Tumbling and spinning.
constexpr uint32_t kTumbleRandMask = 0x7F;
constexpr int32_t kTumbleBase = 128;
constexpr uint32_t kSpinRandMask = 0x3F;
constexpr int32_t kSpinBase = 64;
constexpr int32_t kSpinStep = 256;
constexpr uint32_t kTumbleMatrix = 0;
constexpr uint32_t kTumbleAngles = 32;
constexpr uint32_t kTumbleScale = 48;
constexpr uint32_t kTumbleFrameBytes = 64;

// Flight: the old and the new position.
constexpr uint32_t kFlightOld = 0;
constexpr uint32_t kFlightNew = 8;
constexpr uint32_t kFlightFrameBytes = 16;
constexpr uint32_t kRestCopy = 0;
constexpr uint32_t kRestFrameBytes = 8;
constexpr uint32_t kAnyKind = 0xFFFF;

// Touch box: radius e plus 50 across, e below to e + 150 above.
constexpr int32_t kTouchAcross = 50;
constexpr int32_t kTouchHeight = 150;

// The hop.
constexpr int32_t kHopSpeed = -40;
constexpr int32_t kHopAccel = 5;
constexpr uint32_t kHopAngle = 384;
constexpr uint32_t kHopShrinkShift = 3;

constexpr uint32_t kSoundMoneyTaken = 157;
constexpr uint32_t kSoundLifeTaken = 158;

bool is_life(guest_rec& w) { return w.get(kObjSubtype) != 0; }

// QUIRK: the subtype and value index pick table entries without a bound.
uint32_t collision_rec(guest_rec& w) {
  return kCollisionRecs + kCollisionSubtypeBytes * w.get(kObjSubtype) +
         kCollisionBytes * w.get(kDropKind);
}

void diag(guest_rec& w, uint32_t sx, uint32_t sy, uint32_t sz) {
  const uint32_t d[3] = {sx, sy, sz};
  for (uint32_t row = 0; row < 3; ++row)
    for (uint32_t col = 0; col < 3; ++col) w.set(drop_mat(row, col), row == col ? d[row] : 0u);
}

void copy_pos(module_instance* m, uint32_t work, uint32_t to) {
  store_u32(m, to, load_u32(m, work + kDropPos));
  store_u32(m, to + 4, load_u32(m, work + kDropPos + 4));
}

}  // namespace

uint32_t Pickup_colour_update(module_instance* m);
uint32_t Pickup_tumble(module_instance* m, uint32_t work);
uint32_t Pickup_spin(module_instance* m, uint32_t work);
uint32_t Pickup_touch(module_instance* m, uint32_t work);

namespace {

// Money spins, life tumbles.
void turn(module_instance* m, uint32_t work, guest_rec& w) {
  if (is_life(w))
    Pickup_tumble(m, work);
  else
    Pickup_spin(m, work);
}

// Resting and blinking: the timer, falling again when the ground under the
// pickup dropped away, the touch test and the spin of money.
// `copy` is the caller's 8-byte local for the position before the move.
void lie(module_instance* m, uint32_t work, bool blink, uint32_t copy) {
  guest_rec w{m, work};
  if (blink) w.set(kObjFlags, w.get(kObjFlags) ^ kFxVisible);
  const uint32_t t = w.get(kDropTimer) - 1;
  w.set(kDropTimer, t);
  if ((t & 0xFF) == 0) {
    w.set(kObjState, w.get(kObjState) + 1);
    if (!blink) w.set(kDropTimer, (uint32_t(rand(m)) & kBlinkRandMask) + kBlinkFrames);
  }
  const uint32_t rec = collision_rec(w);
  const int32_t ground = sext16(func_80048EA4(m, work + kDropPos, rec, w.get(kDropVelY), kAnyKind));
  const int32_t h = guest_rec{m, rec}.get(kCollisionHeight);
  copy_pos(m, work, copy);
  if (w.get(kDropPosY) < ground - h - 1) {
    const int32_t vy = w.get(kDropVelY) + w.get(kDropAccelY);
    w.set(kDropVelY, uint32_t(vy));
    w.set(kDropPosY, uint32_t(w.get(kDropPosY) + sext16(uint32_t(vy))));
  }
  func_8004B5CC(m, work + kDropPos, copy, 1, rec);
  Pickup_touch(m, work);
  if (!is_life(w)) Pickup_spin(m, work);
}

}  // namespace

// Class routine of the pickups: refreshes the colour arrays once per frame,
// runs the state's routine, then lists the glint of a shown life pickup.
uint32_t Pickup_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (load_u32(m, kColourFrame) != load_u16(m, kFrameCounter)) Pickup_colour_update(m);
  guest_rec w{m, work};
  fx_class_run(m, work, kObjState, kStateTable);
  if (!is_life(w) || (w.get(kObjFlags) & kFxVisible) == 0 || w.get(kObjState) > kLastGlintState)
    return 0;
  uint32_t cell = w.get(kDropGlintFrame) + 1;
  if (cell >= kGlintCellCount) cell = 0;
  w.set(kDropGlintFrame, cell);
  const uint32_t uv = kGlintCells + kGlintCellBytes * cell;
  const uint32_t p = func_8002D464(m);
  if (p == 0) return 0;
  guest_rec s{m, p};
  s.set(kSpriteColour, kGlintColour);
  s.set(kSpriteXY, w.get(kDropPosXY));
  s.set(kSpriteUv0Clut, load_u16(m, uv) + kGlintClut);
  s.set(kSpriteZWord, w.get(kDropPosZScale));
  s.set(kSpriteUv1Tpage, load_u16(m, uv + 2) + kGlintTpage);
  s.set(kSpriteHalfSize, load_u8(m, kGlintSizes + w.get(kDropKind)));
  s.set(kSpriteUv2, load_u16(m, uv + 4));
  s.set(kSpriteFlagWord, 0);
  s.set(kSpriteUv3, load_u16(m, uv + 6));
  return 0;
}

// Writes the pickups' colour arrays for the current frame: the four money
// cycles at their five phases, and the life colours four times each.
uint32_t Pickup_colour_update(module_instance* m) {
  fn_frame f(m);
  const uint32_t k = load_u16(m, kFrameCounter);
  store_u32(m, kColourFrame, k);
  for (uint32_t a = 0; a < kMoneyArrayCount; ++a)
    for (uint32_t j = 0; j < sizeof kPhases / sizeof kPhases[0]; ++j)
      store_u32(m, kMoneyArrays + kMoneyArrayBytes * a + 4 * j,
                load_u32(m, kMoneyCycles + kCycleBytes * a + 4 * ((k + kPhases[j]) & kCycleMask)));
  for (uint32_t i = 0; i < kLifeColourCount; ++i)
    for (uint32_t n = 0; n < kLifeRepeat; ++n)
      store_u32(m, kLifeArray + 4 * (kLifeRepeat * i + n), load_u32(m, kLifeColours + 4 * i));
  return 0;
}

// Tumbles the model: random turns about x and y, scaled by its size.
uint32_t Pickup_tumble(module_instance* m, uint32_t work) {
  fn_frame f(m, kTumbleFrameBytes);
  guest_rec w{m, work};
  const uint32_t r = rand(m);
  w.set(kDropTumble, uint32_t(w.get(kDropTumble) + int32_t(r & kTumbleRandMask) + kTumbleBase));
  w.set(kDropSpin, uint32_t(w.get(kDropSpin) + int32_t(r & kSpinRandMask) + kSpinBase));
  guest_rec angles{m, f.local(kTumbleAngles)};
  angles.set(kSvX, uint32_t(w.get(kDropTumble)));
  angles.set(kSvY, uint32_t(w.get(kDropSpin)));
  angles.set(kSvZ, 0);
  const uint32_t mat = f.local(kTumbleMatrix);
  RotMatrix(m, f.local(kTumbleAngles), mat);
  guest_rec scale{m, f.local(kTumbleScale)};
  const uint32_t s = uint32_t(w.get(kDropScale));
  scale.set(kVecX, s);
  scale.set(kVecY, s);
  scale.set(kVecZ, s);
  ScaleMatrix(m, mat, f.local(kTumbleScale));
  for (uint32_t i = 0; i < kDropMatrix3x3Bytes; i += 2)
    store_u16(m, work + kDropMatrix + i, load_u16(m, mat + i));
  return 0;
}

// Spins the model about the vertical axis, a sixteenth of a turn a frame.
uint32_t Pickup_spin(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t s = uint32_t(w.get(kDropScale));
  diag(w, s, s, s);
  RotMatrixY(m, uint32_t(w.get(kDropSpin)), work + kDropMatrix);
  w.set(kDropSpin, uint32_t(w.get(kDropSpin) + kSpinStep));
  return 0;
}

// Collects the pickup when player 0 stands within its touch box: the hop
// starts next frame and its value is paid, as money or as life, by level.
uint32_t Pickup_touch(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t v = w.get(kDropKind);
  const uint32_t e = load_u16(m, kTouchRadii + kTouchSubtypeBytes * w.get(kObjSubtype) + 2 * v);
  // QUIRK: only player 0 collects pickups; its position is read even when
  // no player 0 work is present.
  const uint32_t dx = uint32_t(load_s16(m, kPl0PosX) - w.get(kDropPosX));
  const uint32_t dy = uint32_t(load_s16(m, kPl0PosX + 2) - w.get(kDropPosY));
  const uint32_t dz = uint32_t(load_s16(m, kPl0PosX + 4) - w.get(kDropPosZ));
  const uint32_t across = 2 * e + 2 * kTouchAcross;
  if (dx + e + kTouchAcross > across || dz + e + kTouchAcross > across ||
      dy + e > 2 * e + kTouchHeight)
    return 0;
  w.set(kObjState, kStateTouched);
  const uint32_t i = 2 * v + kPayRowBytes * load_u8(m, kLevel);
  if (is_life(w))
    func_80043340(m, load_u16(m, kPayLife + i), 0);
  else
    func_80043294(m, load_u16(m, kPayMoney + i), 0, 0);
  return 0;
}

// State 0: shown, bound to its model, sound 155, its first turn and touch
// test, and a budget of 255 wall contacts.
uint32_t Pickup_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kObjFlags, w.get(kObjFlags) | kFxVisible);
  Obj_model_bind(m, work, kCommonResources, work + kObjSubtype.offset);
  w.set(kObjState, w.get(kObjState) + 1);
  Sound_call2(m, kSoundDropAppear, work + kDropPos);
  turn(m, work, w);
  Pickup_touch(m, work);
  w.set(kDropTimer, kBounceBudget);
  return 0;
}

// State 1: flies under its acceleration; a floor contact bounces it at half
// speed, or lands it once it falls at 3 or less; walls turn it away until
// the budget of wall contacts is used up, which lands it like a floor.
uint32_t Pickup_fall(module_instance* m, uint32_t work) {
  fn_frame f(m, kFlightFrameBytes);
  guest_rec w{m, work};
  const uint32_t old_pos = f.local(kFlightOld), new_pos = f.local(kFlightNew);
  copy_pos(m, work, old_pos);
  const port::field<int16_t> pos[3] = {kDropPosX, kDropPosY, kDropPosZ};
  const port::field<int16_t> vel[3] = {kDropVelX, kDropVelY, kDropVelZ};
  const port::field<int16_t> acc[3] = {kDropAccelX, kDropAccelY, kDropAccelZ};
  for (int a = 0; a < 3; ++a) w.set(vel[a], uint32_t(w.get(vel[a]) + w.get(acc[a])));
  for (int a = 0; a < 3; ++a) w.set(pos[a], uint32_t(w.get(pos[a]) + w.get(vel[a])));
  copy_pos(m, work, new_pos);
  turn(m, work, w);
  const uint32_t flags = func_8004B5CC(m, new_pos, old_pos, 1, collision_rec(w));
  if (flags == 0) {
    Pickup_touch(m, work);
    return 0;
  }
  w.set(kDropPosX, load_u16(m, new_pos));
  w.set(kDropPosYZ, load_u32(m, new_pos + 2));
  if ((flags & kDropFloorContact) == 0) {
    const uint32_t left = (w.get(kDropTimer) - 1) & 0xFF;
    w.set(kDropTimer, left);
    if (left != 0) {
      func_8004AC8C(m, work + kDropVel, flags);
      Pickup_touch(m, work);
      return 0;
    }
  }
  const int32_t vy = w.get(kDropVelY);
  if (vy > kLandSpeed) {
    w.set(kDropVelY, uint32_t(vy >> 1));
  } else {
    w.set(kDropTimer, kRestFrames);
    w.set(kDropVelY, 0);
    const uint32_t s = uint32_t(w.get(kDropScale));
    diag(w, s, s, s);
    w.set(kObjState, w.get(kObjState) + 1);
    RotMatrixY(m, uint32_t(w.get(kDropSpin)), work + kDropMatrix);
  }
  func_8004AC8C(m, work + kDropVel, flags);
  Pickup_touch(m, work);
  return 0;
}

// State 2: lies on the ground for its rest time, then starts blinking.
uint32_t Pickup_rest(module_instance* m, uint32_t work) {
  fn_frame f(m, kRestFrameBytes);
  lie(m, work, false, f.local(kRestCopy));
  return 0;
}

// State 3: blinks until its timer runs out.
uint32_t Pickup_blink(module_instance* m, uint32_t work) {
  fn_frame f(m, kRestFrameBytes);
  lie(m, work, true, f.local(kRestCopy));
  return 0;
}

// State 4: gives the work back to its pool.
uint32_t Pickup_release(module_instance* m, uint32_t work) {
  fn_frame f(m);
  func_80031988(m, work);
  return 0;
}

// State 5, collected: starts the hop.
uint32_t Pickup_hop_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kDropVelY, uint32_t(kHopSpeed));
  w.set(kDropAccelY, kHopAccel);
  w.set(kObjState, w.get(kObjState) + 1);
  return 0;
}

// State 6: rises, squashed and turned, shrinking by an eighth of its start
// size a frame, until the top of the hop.
uint32_t Pickup_hop(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t s = w.get(kDropScale);
  diag(w, uint32_t(s >> 1), uint32_t(s), uint32_t(s >> 1));
  RotMatrixY(m, kHopAngle, work + kDropMatrix);
  const int32_t vy = sext16(uint32_t(w.get(kDropVelY) + w.get(kDropAccelY)));
  w.set(kDropVelY, uint32_t(vy));
  w.set(kDropPosY, uint32_t(w.get(kDropPosY) + vy));
  const uint32_t shrink = load_u16(m, kStartSizes + 2 * w.get(kDropKind)) >> kHopShrinkShift;
  w.set(kDropScale, w.get(kDropScaleU) - shrink);
  if (vy >= 0) w.set(kObjState, w.get(kObjState) + 1);
  return 0;
}

// State 7: the collection sound (157 money, 158 life) and the work is given
// back.
uint32_t Pickup_vanish(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  Sound_call2(m, is_life(w) ? kSoundLifeTaken : kSoundMoneyTaken, work + kDropPos);
  func_80031988(m, work);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(pickups,
    PORT_FN(0x8004602C, Pickup_main),
    PORT_FN(0x800461A4, Pickup_init),
    PORT_FN(0x8004622C, Pickup_fall),
    PORT_FN(0x80046438, Pickup_rest),
    PORT_FN(0x800465C8, Pickup_blink),
    PORT_FN(0x8004674C, Pickup_release),
    PORT_FN(0x8004676C, Pickup_hop_start),
    PORT_FN(0x8004678C, Pickup_hop),
    PORT_FN(0x80046848, Pickup_vanish),
    PORT_FN(0x80046890, Pickup_tumble),
    PORT_FN(0x800469A4, Pickup_spin),
    PORT_FN(0x80046A0C, Pickup_touch),
    PORT_FN(0x80046F38, Pickup_colour_update))
