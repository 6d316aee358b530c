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
#include "src/kapu_vex.exe/main/game_modes.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/kapu_vex.exe/main/sound_state.h"

namespace kapu {
namespace {

constexpr uint32_t kStateTable = 0x8008A6A8;
constexpr uint32_t kLastGlintState = 4;

// The frame number (counted in the scratchpad), and the frame the colour
// arrays were last written for.
constexpr uint32_t kColourFrame = 0x800986D0;
constexpr uint32_t kMoneyCycles = 0x8008A378;  // four cycles of 32 words
constexpr uint32_t kCycleBytes = 128;
constexpr uint32_t kCycleMask = 31;
constexpr uint32_t kMoneyArrayCount = 4;
constexpr uint32_t kPhases[] = {0, 10, 20, 30, 8};
constexpr uint32_t kLifeColours = 0x8008A578;  // six words
constexpr uint32_t kLifeColourCount = 6;
constexpr uint32_t kLifeRepeat = 4;             // each colour four times

// Per-pickup tables by subtype and value index.
constexpr uint32_t kCollisionRecs = 0x8008A618;
constexpr uint32_t kCollisionSubtypeBytes = 48;
constexpr uint32_t kTouchRadii = 0x80097EEC;
constexpr uint32_t kTouchSubtypeBytes = 8;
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

// Timers.
constexpr uint32_t kBounceBudget = 255;
constexpr uint32_t kRestFrames = 150;
constexpr uint32_t kBlinkFrames = 30;
constexpr uint32_t kBlinkRandMask = 7;
constexpr int32_t kLandSpeed = 3;

// Spinning: a sixteenth of a turn a frame.
constexpr int32_t kSpinStep = 256;

// Resting: an 8-byte copy of the position before the ground step.
constexpr uint32_t kRestCopy = 0;
constexpr uint32_t kRestFrameBytes = 8;
constexpr uint32_t kAnyKind = 0xFFFF;

// A tumble asks for more locals than it fills.
constexpr uint32_t kPickupTumbleFrameBytes = 64;
static_assert(kPickupTumbleFrameBytes >= kDropTumbleFrameBytes);

constexpr uint32_t kSoundMoneyTaken = 157;
constexpr uint32_t kSoundLifeTaken = 158;

bool is_life(guest_rec& w) { return w.get(kObjSubtype) != 0; }

// QUIRK: the subtype and value index pick table entries without a bound.
uint32_t collision_rec(guest_rec& w) {
  return kCollisionRecs + kCollisionSubtypeBytes * w.get(kObjSubtype) +
         kCollExtentSize * w.get(kDropKind);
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
  // The record's bottom offset is the pickup's height above its base.
  const int32_t h = guest_rec{m, rec}.get(kExtYHi);
  drop_copy_pos(m, work, copy);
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
      store_u32(m, kPickupMoneyColours + kPickupMoneyColoursBytes * a + 4 * j,
                load_u32(m, kMoneyCycles + kCycleBytes * a + 4 * ((k + kPhases[j]) & kCycleMask)));
  for (uint32_t i = 0; i < kLifeColourCount; ++i)
    for (uint32_t n = 0; n < kLifeRepeat; ++n)
      store_u32(m, kPickupLifeColours + 4 * (kLifeRepeat * i + n), load_u32(m, kLifeColours + 4 * i));
  return 0;
}

// Tumbles the model: random turns about x and y, scaled by its size.
uint32_t Pickup_tumble(module_instance* m, uint32_t work) {
  fn_frame f(m, kPickupTumbleFrameBytes);
  drop_tumble(m, work, f.local(0));
  return 0;
}

// Spins the model about the vertical axis, a sixteenth of a turn a frame.
uint32_t Pickup_spin(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t s = uint32_t(w.get(kDropScale));
  drop_set_diag(w, s, s, s);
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
  if (!drop_touched_by(m, kPl00Work, w, e)) return 0;
  w.set(kObjState, kDropStateTouched);
  const uint32_t i = 2 * v + kPayRowBytes * game_status(m).get(kStatusDifficulty);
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
  Obj_model_bind(m, work, kResTableStage, work + kObjSubtype.offset);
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
  fn_frame f(m, kDropFlightFrameBytes);
  guest_rec w{m, work};
  const uint32_t old_pos = f.local(kDropFlightOld), new_pos = f.local(kDropFlightNew);
  drop_fly(m, work, old_pos, new_pos);
  turn(m, work, w);
  const uint32_t flags = drop_collide(m, work, new_pos, old_pos, collision_rec(w));
  if (flags == 0) {
    Pickup_touch(m, work);
    return 0;
  }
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
  if (vy > kLandSpeed)
    w.set(kDropVelY, uint32_t(vy >> 1));
  else
    drop_settle(m, work, kRestFrames);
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
  drop_hop_start(w);
  return 0;
}

// State 6: rises, squashed and turned, shrinking by an eighth of its start
// size a frame, until the top of the hop.
uint32_t Pickup_hop(module_instance* m, uint32_t work) {
  fn_frame f(m);
  drop_hop(m, work, kPickupSizes);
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
