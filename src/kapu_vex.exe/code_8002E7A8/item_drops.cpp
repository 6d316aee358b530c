// Bouncing item drops (common class 0x86): small models thrown out in a
// burst, tumbling while they fly, bouncing on the map at half speed and half
// size each time they hit the floor, then resting. A player who touches one
// while it flies makes it hop up, shrink and vanish; it pays nothing.
#include "src/kapu_vex.exe/code_8002E7A8/drop_work.h"

#include "src/kapu_vex.exe/code_8002E7A8/collision.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_setup.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/kapu_vex.h"
#include "src/kapu_vex.exe/main/sound_state.h"

namespace kapu {

// The four colour words a drop picks from (0x00606060, 0x00008080,
// 0x00000020, 0x00200000), as the module's data image holds them.
const uint8_t kDropColourBytes[16] = {0x60, 0x60, 0x60, 0x00, 0x80, 0x80, 0x00, 0x00,
                                      0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x00};

namespace {

// Spawn: class 0x86 subtype 0, drawer kind 1; colour set 4 takes subtype 1.
constexpr uint32_t kDropFlags = 5;
constexpr uint32_t kDropClass = 0x0086;
constexpr uint32_t kLastColourSet = 4;
constexpr uint32_t kLastSetSubtype = 1;
constexpr uint32_t kColourArrays = 0x8009A5A0;
constexpr uint32_t kColourArrayBytes = 48;
constexpr uint32_t kColourPick = 3;
constexpr uint32_t kBurstMax = 16;
constexpr uint32_t kAngleSteps = 0x80097E7A;  // u16 by burst size
constexpr uint32_t kThresholdPick = 0xFF;

// Item kinds: kind-choice rows and the per-kind tables.
constexpr uint32_t kKindRows = 0x8008A2B0;
constexpr uint32_t kKindRowBytes = 16;
constexpr uint32_t kKindRowPick = 15;
constexpr uint32_t kLastKindRow = 5;
constexpr uint32_t kKindScales = 0x80097E64;     // i16: start scale, and the hop shrink x 8
constexpr uint32_t kKindHalfWidths = 0x80097E70; // u16: touch half-width
constexpr uint32_t kKindHSpeeds = 0x80097E9C;    // i16
constexpr uint32_t kKindVSpeeds = 0x80097EA8;    // i16

// Launch and tumble: the speed jitter, the spin and tumble angles taken from
// one random number, and the random turns of a tumble.
constexpr uint32_t kSpeedJitter = 3;
constexpr uint32_t kTumbleShift = 4;
constexpr uint32_t kSpinMask = 0xFFF;
constexpr uint32_t kTrigShift = 12;
constexpr uint32_t kTumbleRandMask = 0x7F;
constexpr int32_t kTumbleBase = 128;
constexpr uint32_t kSpinRandMask = 0x3F;
constexpr int32_t kSpinBase = 64;

// A drop lands once it falls at 3 or less; it then rests with a timer of 1.
constexpr int32_t kSettleSpeed = 3;
constexpr uint32_t kRestTimer = 1;

// The touch box: the reach plus 50 across, the reach below to the reach
// plus 150 above.
constexpr int32_t kTouchAcross = 50;
constexpr int32_t kTouchHeight = 150;

// The hop: up at 40, falling back by 5 a frame, turned to a fixed angle.
constexpr int32_t kHopSpeed = -40;
constexpr int32_t kHopAccel = 5;
constexpr uint32_t kHopAngle = 384;
constexpr uint32_t kHopShrinkShift = 3;

constexpr uint32_t kSoundDropTaken = 207;

uint32_t kind_of(guest_rec& w) { return w.get(kDropKind); }

// A resting state: counts the timer down, then moves on `advance` states.
void rest_timer(guest_rec& w, uint32_t advance) {
  const uint32_t t = w.get(kDropTimer);
  // QUIRK: a timer of 0 wraps and rests 256 frames.
  w.set(kDropTimer, t - 1);
  if (t == 1) w.set(kObjState, w.get(kObjState) + advance);
}

}  // namespace

// ---- steps the drops and the pickups share --------------------------------------

void drop_set_diag(guest_rec& w, uint32_t sx, uint32_t sy, uint32_t sz) {
  const uint32_t d[3] = {sx, sy, sz};
  for (uint32_t row = 0; row < 3; ++row)
    for (uint32_t col = 0; col < 3; ++col) w.set(drop_mat(row, col), row == col ? d[row] : 0u);
}

void drop_launch(module_instance* m, guest_rec& w, uint32_t angle, uint32_t r, int32_t hspeed,
                 int32_t vspeed) {
  w.set(kDropTumble, r >> kTumbleShift);
  w.set(kDropSpin, r & kSpinMask);
  const uint32_t speed = uint32_t(int32_t(r & kSpeedJitter) + hspeed);
  w.set(kDropVelX, uint32_t(int32_t(uint32_t(rcos(m, angle)) * speed) >> kTrigShift));
  w.set(kDropVelY, uint32_t(vspeed + int32_t(r & kSpeedJitter)));
  w.set(kDropVelZ, uint32_t(int32_t(uint32_t(rsin(m, angle)) * speed) >> kTrigShift));
}

void drop_tumble(module_instance* m, uint32_t work, uint32_t frame) {
  guest_rec w{m, work};
  const uint32_t q = rand(m);
  w.set(kDropTumble, uint32_t(w.get(kDropTumble) + int32_t(q & kTumbleRandMask) + kTumbleBase));
  w.set(kDropSpin, uint32_t(w.get(kDropSpin) + int32_t(q & kSpinRandMask) + kSpinBase));
  const uint32_t mat = frame + kDropTumbleMatrix;
  guest_rec angles{m, frame + kDropTumbleAngles};
  angles.set(kSvX, uint32_t(w.get(kDropTumble)));
  angles.set(kSvY, uint32_t(w.get(kDropSpin)));
  angles.set(kSvZ, 0);
  RotMatrix(m, frame + kDropTumbleAngles, mat);
  guest_rec scale{m, frame + kDropTumbleScale};
  const uint32_t s = uint32_t(w.get(kDropScale));
  scale.set(kVecX, s);
  scale.set(kVecY, s);
  scale.set(kVecZ, s);
  ScaleMatrix(m, mat, frame + kDropTumbleScale);
  for (uint32_t i = 0; i < kDropMatrix3x3Bytes; i += 2)
    store_u16(m, work + kDropMatrix + i, load_u16(m, mat + i));
}

void drop_copy_pos(module_instance* m, uint32_t work, uint32_t to) {
  guest_rec w{m, work};
  store_u32(m, to, w.get(kDropPosXY));
  store_u32(m, to + 4, w.get(kDropPosZScale));
}

void drop_fly(module_instance* m, uint32_t work, uint32_t old_pos, uint32_t new_pos) {
  guest_rec w{m, work};
  drop_copy_pos(m, work, old_pos);
  const port::field<int16_t> pos[3] = {kDropPosX, kDropPosY, kDropPosZ};
  const port::field<int16_t> vel[3] = {kDropVelX, kDropVelY, kDropVelZ};
  const port::field<int16_t> acc[3] = {kDropAccelX, kDropAccelY, kDropAccelZ};
  for (int a = 0; a < 3; ++a) {
    const int32_t v = w.get(vel[a]) + w.get(acc[a]);
    w.set(vel[a], uint32_t(v));
    w.set(pos[a], uint32_t(w.get(pos[a]) + v));
  }
  drop_copy_pos(m, work, new_pos);
}

uint32_t drop_collide(module_instance* m, uint32_t work, uint32_t new_pos, uint32_t old_pos,
                      uint32_t collision) {
  const uint32_t flags = func_8004B5CC(m, new_pos, old_pos, 1, collision);
  if (flags != 0) {
    guest_rec w{m, work};
    w.set(kDropPosX, load_u16(m, new_pos));
    w.set(kDropPosYZ, load_u32(m, new_pos + 2));
  }
  return flags;
}

void drop_settle(module_instance* m, uint32_t work, uint32_t timer) {
  guest_rec w{m, work};
  w.set(kDropTimer, timer);
  w.set(kDropVelY, 0);
  const uint32_t s = uint32_t(w.get(kDropScale));
  drop_set_diag(w, s, s, s);
  w.set(kObjState, w.get(kObjState) + 1);
  RotMatrixY(m, uint32_t(w.get(kDropSpin)), work + kDropMatrix);
}

bool drop_touched_by(module_instance* m, uint32_t player, guest_rec& w, uint32_t reach) {
  guest_rec pl{m, player};
  const uint32_t dx = uint32_t(pl.get(kObjPosX) - w.get(kDropPosX));
  const uint32_t dy = uint32_t(pl.get(kObjPosY) - w.get(kDropPosY));
  const uint32_t dz = uint32_t(pl.get(kObjPosZ) - w.get(kDropPosZ));
  const uint32_t across = 2 * reach + 2 * kTouchAcross;
  return dx + reach + kTouchAcross <= across && dz + reach + kTouchAcross <= across &&
         dy + reach <= 2 * reach + kTouchHeight;
}

void drop_hop_start(guest_rec& w) {
  w.set(kDropVelY, uint32_t(kHopSpeed));
  w.set(kDropAccelY, kHopAccel);
  w.set(kObjState, w.get(kObjState) + 1);
}

void drop_hop(module_instance* m, uint32_t work, uint32_t start_sizes) {
  guest_rec w{m, work};
  const int32_t s = w.get(kDropScale);
  drop_set_diag(w, uint32_t(s >> 1), uint32_t(s), uint32_t(s >> 1));
  RotMatrixY(m, kHopAngle, work + kDropMatrix);
  const int32_t vy = sext16(uint32_t(w.get(kDropVelY) + w.get(kDropAccelY)));
  w.set(kDropVelY, uint32_t(vy));
  w.set(kDropPosY, uint32_t(w.get(kDropPosY) + vy));
  // QUIRK: the kind indexes the sizes without a bound.
  const uint32_t shrink = load_u16(m, start_sizes + 2 * w.get(kDropKind)) >> kHopShrinkShift;
  w.set(kDropScale, w.get(kDropScaleU) - shrink);
  if (vy >= 0) w.set(kObjState, w.get(kObjState) + 1);
}

// ---- item drops -------------------------------------------------------------------

uint32_t Item_drop_spin(module_instance* m, uint32_t work);
uint32_t Item_drop_touch(module_instance* m, uint32_t work);

// Throws out up to 16 item drops around the point at `pos`, spread evenly
// from a random angle; the thresholds word picks each drop's colour set and
// the kind row its item kinds.
uint32_t Item_drop_burst_spawn(module_instance* m, uint32_t pos, uint32_t count,
                               uint32_t thresholds, uint32_t row) {
  fn_frame f(m);
  const uint32_t n = count < kBurstMax ? count : kBurstMax;
  const uint32_t step = load_u16(m, kAngleSteps + 2 * n);
  const uint32_t kind_row = row < kLastKindRow ? row : kLastKindRow;
  // The colour-set thresholds, from the top byte down, as running sums.
  uint32_t limits[4];
  uint32_t sum = 0;
  for (uint32_t s = 0; s < 4; ++s) {
    sum += (thresholds >> (24 - 8 * s)) & kThresholdPick;
    limits[s] = sum;
  }
  uint32_t g = uint32_t(rand(m)) & kAngleMask;
  for (uint32_t i = 0; i < n; ++i, g += step) {
    const uint32_t work = func_80031618(m);
    if (work == 0) continue;
    guest_rec w{m, work};
    w.set(kObjFlags, kDropFlags);
    w.set(kObjClassSubtype, kDropClass);
    const uint32_t pick = uint32_t(rand(m)) & kThresholdPick;
    uint32_t set = 0;
    while (set < kLastColourSet && pick >= limits[set]) ++set;
    if (set == kLastColourSet) w.set(kObjSubtype, kLastSetSubtype);
    w.set(kDropColourSet, set);
    w.set(kDropColourArray, kColourArrays + kColourArrayBytes * set);
    w.set(kDropPosXY, load_u32(m, pos));
    w.set(kDropPosZScale, load_u32(m, pos + 4));
    const uint32_t u = rand(m);
    const uint32_t k = load_u8(m, kKindRows + kKindRowBytes * kind_row + (u & kKindRowPick));
    w.set(kDropKind, k);
    // QUIRK: the kind indexes its tables without a bound.
    w.set(kDropScale, load_u16(m, kKindScales + 2 * k));
    drop_launch(m, w, g, u, load_s16(m, kKindHSpeeds + 2 * k), load_s16(m, kKindVSpeeds + 2 * k));
    w.set(kDropAccelXY, kDropGravityWord);
    w.set(kDropAccelZ, 0);
    w.set(kDropColour, load_u32(m, kDropColours + 4 * (uint32_t(rand(m)) & kColourPick)));
  }
  return 0;
}

// State 0: shown or not at random, bound to its model, sound 155, the first
// tumble and the touch test.
uint32_t Item_drop_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (rand(m) & 1) w.set(kObjFlags, w.get(kObjFlags) | kFxVisible);
  Obj_model_bind(m, work, kResTableStage, work + kObjSubtype.offset);
  w.set(kObjState, 1);
  Sound_call2(m, kSoundDropAppear, work + kDropPos);
  Item_drop_spin(m, work);
  Item_drop_touch(m, work);
  return 0;
}

// State 1: flies under its acceleration and tumbles; a floor contact halves
// its size and bounces it at half speed, or settles it once it falls at 3 or
// less; walls turn it away.
uint32_t Item_drop_bounce(module_instance* m, uint32_t work) {
  fn_frame f(m, kDropFlightFrameBytes);
  guest_rec w{m, work};
  const uint32_t old_pos = f.local(kDropFlightOld), new_pos = f.local(kDropFlightNew);
  drop_fly(m, work, old_pos, new_pos);
  Item_drop_spin(m, work);
  const uint32_t collision = kDropCollision + kDropCollisionBytes * kind_of(w);
  const uint32_t flags = drop_collide(m, work, new_pos, old_pos, collision);
  if (flags == 0) {
    Item_drop_touch(m, work);
    return 0;
  }
  if (flags & kDropFloorContact) {
    w.set(kDropScale, uint32_t(w.get(kDropScale) >> 1));
    const int32_t vy = w.get(kDropVelY);
    if (vy > kSettleSpeed)
      w.set(kDropVelY, uint32_t(vy >> 1));
    else
      drop_settle(m, work, kRestTimer);
  }
  func_8004AC8C(m, work + kDropVel, flags);
  Item_drop_touch(m, work);
  return 0;
}

// Resting: counts the timer down, then moves on one state.
uint32_t Item_drop_wait_next(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  rest_timer(w, 1);
  return 0;
}

// Resting: counts the timer down, then skips one state.
uint32_t Item_drop_wait_skip(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  rest_timer(w, 2);
  return 0;
}

// Gives the work back to its pool.
uint32_t Item_drop_release(module_instance* m, uint32_t work) {
  fn_frame f(m);
  func_80031988(m, work);
  return 0;
}

// State 5, touched: starts the hop.
uint32_t Item_drop_hop_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  drop_hop_start(w);
  return 0;
}

// State 6: rises, squashed and turned, shrinking by an eighth of its start
// size a frame, until the top of the hop.
uint32_t Item_drop_hop(module_instance* m, uint32_t work) {
  fn_frame f(m);
  drop_hop(m, work, kKindScales);
  return 0;
}

// State 7: sound 207 and the work is given back.
uint32_t Item_drop_vanish(module_instance* m, uint32_t work) {
  fn_frame f(m);
  Sound_call2(m, kSoundDropTaken, work + kDropPos);
  func_80031988(m, work);
  return 0;
}

// Tumbles the model: random turns about x and y, scaled by its size. The
// matrix is first copied whole into the frame, where it is rebuilt.
uint32_t Item_drop_spin(module_instance* m, uint32_t work) {
  fn_frame f(m, kDropTumbleFrameBytes);
  const uint32_t mat = f.local(kDropTumbleMatrix);
  for (uint32_t i = 0; i < kMatrixSize; i += 4)
    store_u32(m, mat + i, load_u32(m, work + kDropMatrix + i));
  drop_tumble(m, work, f.local(0));
  return 0;
}

// Sends the item into its hop when player 0 or player 1 stands within its
// touch box.
uint32_t Item_drop_touch(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t h = load_u16(m, kKindHalfWidths + 2 * kind_of(w));
  // QUIRK: player 1's position is tested even when no second player is
  // present.
  if (drop_touched_by(m, kPl00Work, w, h)) w.set(kObjState, kDropStateTouched);
  if (drop_touched_by(m, kPl01Work, w, h)) w.set(kObjState, kDropStateTouched);
  return 0;
}

// An empty state of the drop's state table: the work stays as it is.
uint32_t Item_drop_none1(module_instance* m, uint32_t work) {
  fn_frame f(m);
  (void)work;
  return 0;
}

// The other empty state of the drop's state table.
uint32_t Item_drop_none2(module_instance* m, uint32_t work) {
  fn_frame f(m);
  (void)work;
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(item_drops,
    PORT_FN(0x800456D8, Item_drop_init),
    PORT_FN(0x80045750, Item_drop_bounce),
    PORT_FN(0x80045918, Item_drop_wait_skip),
    PORT_FN(0x8004594C, Item_drop_wait_next),
    PORT_FN(0x80045980, Item_drop_release),
    PORT_FN(0x800459A0, Item_drop_hop_start),
    PORT_FN(0x800459C0, Item_drop_hop),
    PORT_FN(0x80045A7C, Item_drop_vanish),
    PORT_FN(0x80045AB4, Item_drop_spin),
    PORT_FN(0x80045BC8, Item_drop_touch),
    PORT_FN(0x80045CE8, Item_drop_burst_spawn),
    PORT_FN(0x80045FE4, Item_drop_none1),
    PORT_FN(0x80046008, Item_drop_none2))
