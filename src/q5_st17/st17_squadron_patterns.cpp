// The squadron's four flight patterns: the formation's fly-in, the
// corkscrew, the weave the whole group waits on, and the dives with their
// strafing runs. The patterns move the craft directly, steer its firing and
// reposition flags and play the fly-by sound.
#include <cstdint>
#include <iterator>

#include "src/q5_st17/prelude.h"
#include "src/stage_common/imports.h"
#include "src/q5_st17/st17_data.h"
#include "src/q5_st17/st17_squadron.h"

namespace q5_st17 {
namespace {

using kapu::kObjPosX;
using kapu::kObjPosY;
using kapu::kObjPosZ;
using kapu::kObjVelX;
using kapu::kObjVelY;
using kapu::kObjVelZ;

// The owner's states the fly-in waits for, and the shortcut's release.
constexpr uint32_t kOwnerFormed = 2, kOwnerSpread = 3;
// Any value above zero parks a craft that is still forming up; only exactly 2 lets it go on.
constexpr int32_t kShortcutRelease = 2;

// The fly-in.
enum entry_step : uint32_t {
  // The order matters: the shortcut test in St17_squadron_entry compares against the range
  // kEntryWait to kEntryHold, so a new step placed inside it becomes one that the shortcut can cut
  // off.
  kEntryStart = 0, kEntryWait, kEntryApproach, kEntryRiseDelay, kEntryRise, kEntryHold,
  kEntryShortcut, kEntryPlace, kEntrySpreadWait, kEntrySpread, kEntryBackOffStart, kEntryBackOff,
};
constexpr int32_t kApproachStep = 128;
constexpr int32_t kApproachFrames = 96;
constexpr int32_t kRiseStep = 16;
// The rise starts at y 0 and takes 16 a frame, so the 128th call finds the old y at -2032 and
// lands on -2048, the formation height. The low bound keeps y - 16 from passing -32768, the least
// a 16-bit field holds.
constexpr int32_t kRiseLow = -32752, kRiseHigh = -2032;  // the old y that ends the rise
constexpr int32_t kFormationY = -2048;
// Bounds every read of the formation tables; a craft with a higher index takes fixed values or
// keeps what it has.
constexpr uint32_t kFormationCount = 5;
constexpr uint32_t kBeyondTableDelay = 16;  // rise delay of an index past the tables
constexpr int32_t kSpreadFrames = 128;
// 128 frames at 4 add 512 to y, from -2048 to -1536, which is the corkscrew's axis height.
constexpr int32_t kSpreadClimb = 4;
// Index 3, for example, backs off for 192 frames at -8, which is 1536 in z, while index 0 leaves
// for the corkscrew at once.
constexpr int32_t kBackOffPerIndex = 64;
constexpr int32_t kBackOffSpeed = -8;
constexpr uint32_t kSoundFormationBreak = 416;
constexpr uint32_t kSpiralStartAngleBits = 0xF00;

// The corkscrew: a 320-frame loop about the axis (0, -1536).
constexpr int32_t kSpiralFrames = 320;
constexpr int32_t kSpiralAxisY = -1536;
constexpr int32_t kSpiralFarZ = 2048;
// The cue on frame 160 asks for the jump, and the count has already been raised to 161 when the
// jump is made. The jump at the loop's end finds 320 instead, and so goes to the positive end.
constexpr int32_t kSpiralHalfFrame = 161;  // the count after the half-way jump
constexpr int32_t kSpiralFireZ = 768;
constexpr int32_t kSpiralFireY = -1537;
constexpr int32_t kSmallGroup = 2;
struct spiral_cue {
  int16_t frame;
  enum : uint8_t { kAccelZ, kRadiusSpeed, kReposition } what;
  int8_t value;
};
// The cues balance out over a loop. The radius grows to 1280 by frame 63, shrinks through 0 at
// frame 159 to -1280, and is back at 0 after frame 319. The z speed runs to -32, then to 32, then
// to 0, so a craft starting at rest at z 2048 reaches -2048 by frame 159. Changing one cue alone
// leaves a drift that carries into the next loop.
constexpr spiral_cue kSpiralCues[] = {
    {0, spiral_cue::kAccelZ, -1},         {0, spiral_cue::kRadiusSpeed, 20},
    {32, spiral_cue::kAccelZ, 0},         {64, spiral_cue::kRadiusSpeed, 0},
    {96, spiral_cue::kRadiusSpeed, -20},  {128, spiral_cue::kAccelZ, 1},
    {160, spiral_cue::kReposition, 0},    {192, spiral_cue::kAccelZ, 0},
    {224, spiral_cue::kRadiusSpeed, 0},   {256, spiral_cue::kRadiusSpeed, 20},
    {288, spiral_cue::kAccelZ, -1},
};

// The weave: two timed legs with a wait for the whole group between them.
constexpr int32_t kWeaveFirstLeg = 64, kWeaveSecondLeg = 40;

// The dives: home points 768 to the side and 512 up or down.
constexpr int32_t kHomeX = 768, kHomeDy = 512;
constexpr int32_t kStrafeFrames = 80;
constexpr int32_t kDiveScriptFrames = 138;
enum dive_step : uint32_t { kDiveStart = 0, kDiveScript, kDiveStrafe };

// A dive script's cues: what each sets on its frame.
struct dive_cue {
  uint8_t frame;
  enum : uint8_t {
    kAccelZ,     // +798 = value
    kStopXY,     // +794 = +796 = 0
    kFireOn,
    kFireOff,
    kAccelXIn,   // +794 = value when x < 0, else -value
    kAccelXInLe, // the same with x <= 0
    kAccelX,     // +794 = value
    kAccelYIn,   // +796 = value when x < 0, else -value
    kAccelY,     // +796 = value
  } what;
  int8_t value;
};
// Run from x -768 with no x speed, the cues at 49 and 65 bring x to 288 by frame 73; the side test
// then turns the push round, and the craft stops at 768, its home x. In z, 21 frames of -4, 42 of
// 4 and 21 of -4 add up to no change of speed.
constexpr dive_cue kDiveScriptA[] = {
    {0, dive_cue::kAccelZ, -4},   {0, dive_cue::kStopXY, 0},     {21, dive_cue::kAccelZ, 0},
    {48, dive_cue::kAccelZ, 4},   {48, dive_cue::kFireOn, 0},    {49, dive_cue::kAccelXIn, 4},
    {65, dive_cue::kAccelX, 0},   {73, dive_cue::kAccelXInLe, 4}, {89, dive_cue::kAccelX, 0},
    {90, dive_cue::kAccelZ, 0},   {90, dive_cue::kFireOff, 0},   {90, dive_cue::kAccelYIn, 1},
    {106, dive_cue::kAccelY, 0},  {117, dive_cue::kAccelZ, -4},  {122, dive_cue::kAccelYIn, -1},
};
// The x cues match script A; the z push is gentler and longer, 32 frames of -3, 64 of 3 and 32 of
// -3, again adding up to zero. Firing lasts from frame 37 to 100 instead of 48 to 89.
constexpr dive_cue kDiveScriptB[] = {
    {0, dive_cue::kAccelZ, -3},   {0, dive_cue::kStopXY, 0},     {32, dive_cue::kAccelZ, 0},
    {37, dive_cue::kAccelZ, 3},   {37, dive_cue::kFireOn, 0},    {49, dive_cue::kAccelXIn, 4},
    {65, dive_cue::kAccelX, 0},   {73, dive_cue::kAccelXInLe, 4}, {89, dive_cue::kAccelX, 0},
    {90, dive_cue::kAccelYIn, 1}, {101, dive_cue::kAccelZ, 0},   {101, dive_cue::kFireOff, 0},
    {106, dive_cue::kAccelY, 0},  {106, dive_cue::kAccelZ, -3},  {122, dive_cue::kAccelYIn, -1},
};

// Fly-by: once per approach within about 768, armed again beyond 1536.
constexpr uint32_t kFlyByNear = 0x8FFFF, kFlyByFar = 0x240000;
constexpr uint32_t kSoundFlyBy = 336;

// The sum is made in 32 bits and kept in the field's 16, so a result beyond that range wraps.
void add(guest_rec& w, field<int16_t> f, int32_t d) { w.set(f, uint32_t(w.get(f) + d)); }
int32_t pick(bool left, int32_t v) { return left ? v : -v; }

// Rebuilds the 16.16 position from the whole-number one, dropping any fraction. Each pattern calls
// it after its last position write, jumps included; otherwise the two forms would disagree for a
// frame.
void rewrite_pos16(guest_rec& w) {
  w.set(kapu::kObjPos16X, uint32_t(w.get(kObjPosX)) << 16);
  w.set(kapu::kObjPos16Y, uint32_t(w.get(kObjPosY)) << 16);
  w.set(kapu::kObjPos16Z, uint32_t(w.get(kObjPosZ)) << 16);
}

// The tables hold signed halfwords, hence two bytes an index. There is no range check here, so
// callers test the index against kFormationCount first.
int32_t formation_value(module_instance* m, uint32_t table, uint32_t index) {
  return port::load_s16(m, table + 2 * index);
}

void fly_by(module_instance* m, guest_rec& w) {
  // The limits are squared distances: 768 times 768 is 0x90000 and 1536 times 1536 is 0x240000.
  // Between the two the flag stays as it is, so a craft hovering near the inner limit does not
  // repeat the sound.
  const uint32_t dist = w.get(kapu::kObjDistPl0);
  if (dist <= kFlyByNear) {
    if (w.get(kSqFlags) & kSqFlyBySounded) return;
    sq_set_flags(w, kSqFlyBySounded);
    Sound_call2(m, kSoundFlyBy, w.addr + kapu::kObjPos);
  }
  if (dist > kFlyByFar) sq_clear_flags(w, kSqFlyBySounded);
}

// Velocity from the accelerations, position from the velocity.
void integrate(guest_rec& w) {
  // Speed changes before position, so an acceleration already moves the craft on the frame it is
  // set: 1 held for 4 frames moves it 1 + 2 + 3 + 4 = 10.
  add(w, kObjVelX, w.get(kSqAccelX));
  add(w, kObjVelY, w.get(kSqAccelY));
  add(w, kObjPosX, w.get(kObjVelX));
  add(w, kObjPosY, w.get(kObjVelY));
  add(w, kObjVelZ, w.get(kSqAccelZ));
  add(w, kObjPosZ, w.get(kObjVelZ));
}

// Leaves the velocities alone, so a craft that still has speed keeps coasting.
void stop_accel(guest_rec& w) {
  w.set(kSqAccelZ, 0);
  w.set(kSqAccelX, 0);
  w.set(kSqAccelY, 0);
}

void next_pattern(guest_rec& w) {
  // The following pattern does its setup on sub-step 0, so the step has to go back to zero along
  // with the change of pattern.
  w.set(kapu::kObjSubStep, 0);
  w.set(kapu::kObjSubState, w.get(kapu::kObjSubState) + 1);
}

// The dive's home point: 768 to the other side, 512 up (left) or down.
void set_home(guest_rec& w) {
  // The y offset flips with the side, so two jumps in a row cancel: from (-768, y) home is (768, y
  // - 512), and from there it is (-768, y) again. The z is the one held at the time of the call.
  const bool left = w.get(kObjPosX) < 0;
  w.set(kSqHomeX, uint32_t(pick(left, kHomeX)));
  w.set(kSqHomeY, uint32_t(w.get(kObjPosY) + pick(!left, kHomeDy)));
  w.set(kSqHomeZ, uint32_t(w.get(kObjPosZ)));
}

uint32_t dive_script(module_instance* m, uint32_t work, const dive_cue* cues, size_t n) {
  guest_rec w{m, work};
  const int32_t c = w.get(kSqCount);
  // The call after the last scripted frame only closes the script. The count is cleared because
  // the strafing run counts with the same field, and adding one to the step relies on kDiveStrafe
  // following kDiveScript.
  if (c >= kDiveScriptFrames) {
    stop_accel(w);
    w.set(kSqCount, 0);
    sq_set_flags(w, kSqReposition);
    w.set(kapu::kObjSubStep, w.get(kapu::kObjSubStep) + 1);
    return 0;
  }
  // The side is read before this frame's movement, and the two tests differ only at x 0, where
  // kAccelXInLe pushes to positive x and kAccelXIn to negative.
  const bool left = w.get(kObjPosX) < 0, left_or_0 = w.get(kObjPosX) <= 0;
  for (size_t i = 0; i < n; ++i) {
    const dive_cue& q = cues[i];
    // The whole table is scanned, since several cues may share a frame, such as the three on frame
    // 90 of script A.
    if (q.frame != c) continue;
    switch (q.what) {
      case dive_cue::kAccelZ: w.set(kSqAccelZ, uint32_t(q.value)); break;
      case dive_cue::kStopXY:
        w.set(kSqAccelX, 0);
        w.set(kSqAccelY, 0);
        break;
      case dive_cue::kFireOn: sq_set_flags(w, kSqFiring); break;
      case dive_cue::kFireOff: sq_clear_flags(w, kSqFiring); break;
      case dive_cue::kAccelXIn: w.set(kSqAccelX, uint32_t(pick(left, q.value))); break;
      case dive_cue::kAccelXInLe: w.set(kSqAccelX, uint32_t(pick(left_or_0, q.value))); break;
      case dive_cue::kAccelX: w.set(kSqAccelX, uint32_t(q.value)); break;
      case dive_cue::kAccelYIn: w.set(kSqAccelY, uint32_t(pick(left, q.value))); break;
      case dive_cue::kAccelY: w.set(kSqAccelY, uint32_t(q.value)); break;
    }
  }
  w.set(kSqCount, uint32_t(c + 1));
  return 0;
}

}  // namespace

// Pattern 0, the fly-in: the approach, the rise into the V by formation
// index, the owner's signals, the spread and the staggered back-off; then
// the corkscrew.
uint32_t St17_squadron_entry(module_instance* m, uint32_t work, uint32_t ctrl) {
  fn_frame f(m);
  (void)ctrl;
  guest_rec w{m, work};
  guest_rec owner{m, w.get(kSqOwner)};
  const uint32_t i = w.get(kSqFormation);
  const bool in_table = i < kFormationCount;
  uint32_t step = w.get(kapu::kObjSubStep);
  // Checked on each call while the craft is forming up. Changing the local step too makes the
  // switch below run the shortcut at once, so a value already at 2 reaches kEntryPlace in this
  // same call.
  if (step >= kEntryWait && step <= kEntryHold && owner.get(kSqOwnerShortcut) > 0) {
    step = kEntryShortcut;
    w.set(kapu::kObjSubStep, step);
  }
  switch (step) {
    case kEntryStart:
      w.set(kObjVelX, 0);
      w.set(kSqCount, 0);
      w.set(kSqCount2, 0);
      w.set(kapu::kObjSubStep,
            owner.get(kSqOwnerState) == kOwnerFormed ? kEntryApproach : kEntryWait);
      break;
    case kEntryWait:
      if (owner.get(kSqOwnerState) == kOwnerFormed) w.set(kapu::kObjSubStep, kEntryApproach);
      break;
    case kEntryApproach: {
      add(w, kObjPosZ, -kApproachStep);
      const int32_t c = w.get(kSqCount);
      w.set(kSqCount, uint32_t(c + 1));
      // The test uses the count from before the increment, so the craft makes 96 moves of 128, or
      // 12288 in z, before it is set on its formation place.
      if (c != kApproachFrames - 1) break;
      w.set(kObjPosY, 0);
      if (in_table) {
        w.set(kObjPosZ, uint32_t(formation_value(m, st17::kFormationZ, i)));
        // From here the two counters are reused as this craft's rise delay and its hold at the
        // top, so both must be loaded before the step changes.
        w.set(kSqCount, uint32_t(formation_value(m, st17::kFormationRiseDelay, i)));
        w.set(kSqCount2, uint32_t(formation_value(m, st17::kFormationHold, i)));
      } else {
        w.set(kSqCount, kBeyondTableDelay);
        w.set(kSqCount2, 0);
      }
      w.set(kapu::kObjSubStep, kEntryRiseDelay);
      break;
    }
    case kEntryRiseDelay:
      // The call that finds zero only changes the step, so a delay of n takes n + 1 calls.
      if (w.get(kSqCount) != 0)
        add(w, kSqCount, -1);
      else
        w.set(kapu::kObjSubStep, kEntryRise);
      break;
    case kEntryRise: {
      const int32_t y = w.get(kObjPosY);
      w.set(kObjPosY, uint32_t(y - kRiseStep));
      if (y >= kRiseLow && y <= kRiseHigh) {
        w.set(kapu::kObjSubStep, kEntryHold);
        w.set(kObjPosY, uint32_t(kFormationY));
      }
      break;
    }
    case kEntryHold:
      if (w.get(kSqCount2) != 0)
        add(w, kSqCount2, -1);
      else
        w.set(kapu::kObjSubStep, kEntrySpreadWait);
      break;
    case kEntryShortcut:
      if (owner.get(kSqOwnerShortcut) == kShortcutRelease) w.set(kapu::kObjSubStep, kEntryPlace);
      break;
    case kEntryPlace:
      // Puts a craft that was cut off at any stage where a full rise would have left it in y and
      // z, skipping its delay and hold.
      if (in_table) w.set(kObjPosZ, uint32_t(formation_value(m, st17::kFormationZ, i)));
      w.set(kapu::kObjSubStep, kEntrySpreadWait);
      w.set(kObjPosY, uint32_t(kFormationY));
      break;
    case kEntrySpreadWait:
      if (owner.get(kSqOwnerState) != kOwnerSpread) break;
      w.set(kSqCount, kSpreadFrames);
      w.set(kObjVelY, kSpreadClimb);
      // Past the tables, the craft spreads with whatever x and z velocity it already has.
      if (in_table) {
        w.set(kObjVelZ, uint32_t(formation_value(m, st17::kFormationSpreadZ, i)));
        w.set(kObjVelX, uint32_t(formation_value(m, st17::kFormationSpreadX, i)));
      }
      w.set(kapu::kObjSubStep, kEntrySpread);
      break;
    case kEntrySpread:
      if (w.get(kSqCount) != 0) {
        add(w, kObjPosX, w.get(kObjVelX));
        add(w, kObjPosY, w.get(kObjVelY));
        add(w, kObjPosZ, w.get(kObjVelZ));
        add(w, kSqCount, -1);
      } else {
        w.set(kObjVelZ, 0);
        w.set(kObjVelX, 0);
        w.set(kObjVelY, 0);
        w.set(kapu::kObjSubStep, kEntryBackOffStart);
      }
      break;
    case kEntryBackOffStart:
      sq_set_flags(w, kSqVulnerable);
      w.set(kObjVelZ, 0);
      w.set(kObjVelX, 0);
      w.set(kObjVelY, 0);
      stop_accel(w);
      w.set(kSqCount, 0);
      w.set(kSqCount2, i * kBackOffPerIndex);
      w.set(kapu::kObjSubStep, kEntryBackOff);
      break;
    case kEntryBackOff:
      if (w.get(kSqCount2) != 0) {
        w.set(kObjVelZ, uint32_t(kBackOffSpeed));
        add(w, kSqCount2, -1);
      } else {
        Sound_call2(m, kSoundFormationBreak, work + kapu::kObjPos);
        w.set(kObjVelZ, 0);
        // Gives one of sixteen starting angles, 256 apart. It is set here because the corkscrew's
        // own setup leaves the angle alone, which also lets each later loop carry on from where
        // the last one ended.
        w.set(kSqAngle, w.get(kSqRandom) & kSpiralStartAngleBits);
        next_pattern(w);
      }
      add(w, kObjPosZ, w.get(kObjVelZ));
      break;
    default:
      break;
  }
  rewrite_pos16(w);
  return 0;
}

// Pattern 1, the corkscrew: 320-frame loops about the axis with a jump to
// the far end half way; fires when far and high on odd random words; ends
// once the owner has put the craft in a small group.
uint32_t St17_squadron_spiral(module_instance* m, uint32_t work, uint32_t ctrl) {
  fn_frame f(m);
  (void)ctrl;
  guest_rec w{m, work};
  if (w.get(kapu::kObjSubStep) == 0) {
    const uint32_t r = w.get(kSqRandom);
    w.set(kSqRadius, 0);
    w.set(kSqCount, 0);
    w.set(kSqCount2, 0);
    w.set(kSqAccelZ, 0);
    w.set(kSqRadiusSpeed, 0);
    // An odd word gives a turn of 0 to 7 a frame from bits 2 to 4, an even one 0 to -7 from bits 4
    // to 6. For example 29 gives 7 and 0x50 gives -5; with 0 the craft sweeps in and out along a
    // fixed angle.
    w.set(kSqAngleSpeed, (r & 1) ? (r >> 2) & 7 : uint32_t(-int32_t((r >> 4) & 7)));
    w.set(kapu::kObjSubStep, 1);
  }
  const int32_t c = w.get(kSqCount);
  if (c < kSpiralFrames) {
    for (const spiral_cue& q : kSpiralCues) {
      if (q.frame != c) continue;
      if (q.what == spiral_cue::kAccelZ) w.set(kSqAccelZ, uint32_t(q.value));
      if (q.what == spiral_cue::kRadiusSpeed) w.set(kSqRadiusSpeed, uint32_t(q.value));
      if (q.what == spiral_cue::kReposition) sq_set_flags(w, kSqReposition);
    }
    w.set(kSqCount, uint32_t(c + 1));
    add(w, kSqAngle, w.get(kSqAngleSpeed));
  } else {
    w.set(kSqAccelZ, 0);
    w.set(kSqRadiusSpeed, 0);
    sq_set_flags(w, kSqReposition);
    // Tested only when a loop closes, so a craft never leaves in the middle of one. Otherwise
    // sub-step 0 starts another loop with a fresh turn speed.
    if (w.get(kSqGroupSize) <= kSmallGroup && w.get(kSqAssigned) != 0)
      w.set(kapu::kObjSubState, w.get(kapu::kObjSubState) + 1);
    w.set(kapu::kObjSubStep, 0);
  }
  add(w, kObjVelZ, w.get(kSqAccelZ));
  add(w, kObjPosZ, w.get(kObjVelZ));
  add(w, kSqRadius, w.get(kSqRadiusSpeed));
  const int32_t radius = w.get(kSqRadius), angle = w.get(kSqAngle);
  // Sine and cosine are scaled by 4096, which the shift by 12 takes out: radius 1280 with a sine
  // of 2048 gives x 640. A negative radius puts the craft on the opposite side of the axis.
  const int32_t x = port::sar(uint32_t(int32_t(rsin(m, uint32_t(angle))) * radius), 12);
  w.set(kObjPosX, uint32_t(x));
  w.set(kObjPosY,
        uint32_t(port::sar(uint32_t(radius * int32_t(rcos(m, uint32_t(angle)))), 12) + kSpiralAxisY));
  // Only the direction of the sideways movement, 1 or -1, with no change counting as -1; x itself
  // comes from the angle and radius. It is taken before the jump below, so the jump does not
  // affect it.
  w.set(kObjVelX, w.get(kapu::kObjPrevPosX) < w.get(kObjPosX) ? 1u : uint32_t(-1));
  if (w.get(kSqFlags) & kSqReposition) {
    w.set(kObjPosX, 0);
    w.set(kObjPosY, uint32_t(kSpiralAxisY));
    w.set(kObjPosZ, uint32_t(w.get(kSqCount) == kSpiralHalfFrame ? -kSpiralFarZ : kSpiralFarZ));
    sq_clear_flags(w, kSqReposition);
  }
  rewrite_pos16(w);
  // Nearer than z 768 firing stops. Farther out, a low craft or an even random word leaves the
  // flag as it was, so firing once begun lasts until z drops under 768 again.
  if (w.get(kObjPosZ) < kSpiralFireZ)
    sq_clear_flags(w, kSqFiring);
  else if (w.get(kObjPosY) <= kSpiralFireY && (w.get(kSqRandom) & 1))
    sq_set_flags(w, kSqFiring);
  fly_by(m, w);
  return 0;
}

// Pattern 2, the weave: a first leg, a wait until every member has done
// its own, a second leg; then the dives.
uint32_t St17_squadron_weave(module_instance* m, uint32_t work, uint32_t ctrl) {
  fn_frame f(m);
  (void)ctrl;
  guest_rec w{m, work};
  guest_rec owner{m, w.get(kSqOwner)};
  const int32_t d = w.get(kSqSide) != 0 ? 1 : -1;
  uint32_t step = w.get(kapu::kObjSubStep);
  if (step == 0) {
    w.set(kSqCount, 0);
    w.set(kSqCount2, 0);
    sq_clear_flags(w, kSqFiring);
    w.set(kObjVelZ, 0);
    w.set(kObjVelX, 0);
    w.set(kObjVelY, 0);
    step = 1;
    w.set(kapu::kObjSubStep, step);
  }
  // Read after the setup above, so the first call already runs frame 0 of the first leg.
  const int32_t e = w.get(kSqCount);
  switch (step) {
    case 1:
      // Over its 64 frames the leg moves the craft 768 to its side, -512 in y and 1248 in z, and
      // the opposing pushes bring all three speeds back to 0. That rest matters, because the
      // movement below goes on running during the wait.
      if (e >= kWeaveFirstLeg) {
        stop_accel(w);
        // Each craft takes one off the shared count, and the step change in the same call keeps it
        // from doing so twice. The wait ends when the count is zero or less.
        owner.set(kSqOwnerSync, uint32_t(owner.get(kSqOwnerSync) - 1));
        w.set(kapu::kObjSubStep, 2);
        break;
      }
      if (e == 0) {
        w.set(kSqAccelY, uint32_t(-1));
        w.set(kSqAccelZ, 2);
        w.set(kSqAccelX, uint32_t(d));
      } else if (e == 12) {
        w.set(kSqAccelZ, 0);
      } else if (e == 16) {
        w.set(kSqAccelX, 0);
        w.set(kSqAccelY, 0);
      } else if (e == 32) {
        w.set(kSqAccelY, 1);
      } else if (e == 48) {
        w.set(kSqAccelY, 0);
        w.set(kSqAccelX, uint32_t(-d));
      } else if (e == 52) {
        w.set(kSqAccelZ, uint32_t(-2));
      }
      w.set(kSqCount, uint32_t(e + 1));
      break;
    case 2:
      if (owner.get(kSqOwnerSync) > 0) break;  // QUIRK: waits with no limit for the group
      w.set(kSqCount, 0);
      w.set(kapu::kObjSubStep, 3);
      break;
    case 3:
      // Eight frames of push, a coast and eight frames of the opposite push move y by 256 against
      // the sign of d and end at rest, ready for the dive.
      if (e >= kWeaveSecondLeg) {
        w.set(kSqAccelY, 0);
        w.set(kapu::kObjSubStep, 4);
        break;
      }
      if (e == 0) w.set(kSqAccelY, uint32_t(-d));
      if (e == 8) w.set(kSqAccelY, 0);
      if (e == 32) w.set(kSqAccelY, uint32_t(d));
      w.set(kSqCount, uint32_t(e + 1));
      break;
    case 4:
      next_pattern(w);
      break;
    default:
      break;
  }
  integrate(w);
  rewrite_pos16(w);
  return 0;
}

// Pattern 3, the dives: a scripted dive, a jump to the home point on the
// other side, a strafing run, and again.
uint32_t St17_squadron_dive(module_instance* m, uint32_t work, uint32_t ctrl) {
  fn_frame f(m);
  guest_rec w{m, work};
  uint32_t step = w.get(kapu::kObjSubStep);
  if (step == kDiveStart) {
    stop_accel(w);
    w.set(kSqCount, 0);
    set_home(w);
    // The dive has no use for a radius, so the field holds the script choice, drawn again at each
    // dive start: 1 runs script B, 0 script A.
    w.set(kSqRadius, w.get(kSqRandom) & 1);
    step = kDiveScript;
    w.set(kapu::kObjSubStep, step);
  }
  if (step == kDiveScript) {
    if (w.get(kSqRadius) != 0)
      St17_squadron_dive_script_b(m, work, ctrl);
    else
      St17_squadron_dive_script_a(m, work, ctrl);
  } else if (step == kDiveStrafe) {
    const int32_t h = w.get(kSqCount);
    // Taken afresh each frame, so the same formula first speeds the craft up and, once it has
    // crossed x 0, slows it down.
    const bool left = w.get(kObjPosX) < 0;
    if (h < kStrafeFrames) {
      // From x 768 at rest, the push of -1 brings x to 240 by frame 32 and the coast to -272 by
      // frame 48, where the sign flips and the craft stops at -768. The y pushes add 512 likewise,
      // so the run ends on the home point set here and the closing jump is not seen.
      if (h == 0) {
        w.set(kSqAccelY, 0);
        set_home(w);
        w.set(kSqAccelX, uint32_t(pick(left, 1)));
      } else if (h == 8) {
        sq_set_flags(w, kSqFiring);
      } else if (h == 32) {
        w.set(kSqAccelX, 0);
        w.set(kSqAccelY, uint32_t(pick(!left, 1)));
      } else if (h == 48) {
        w.set(kSqAccelY, 0);
        w.set(kSqAccelX, uint32_t(pick(left, 1)));
      } else if (h == 64) {
        w.set(kSqAccelY, uint32_t(pick(!left, 1)));
      } else if (h == 72) {
        sq_clear_flags(w, kSqFiring);
      }
      w.set(kSqCount, uint32_t(h + 1));
    } else {
      stop_accel(w);
      w.set(kSqCount, 0);
      sq_set_flags(w, kSqReposition);
      w.set(kapu::kObjSubStep, kDiveStart);
    }
  }
  // QUIRK: the velocities are never cleared here; each run starts with what
  // the last one left.
  integrate(w);
  // Has to follow the movement, so that the craft lands exactly on the home point, and come before
  // the 16.16 copy is rebuilt. Both the end of a script and the end of a strafing run arrive here
  // with the flag set.
  if (w.get(kSqFlags) & kSqReposition) {
    w.set(kObjPosX, uint32_t(w.get(kSqHomeX)));
    w.set(kObjPosY, uint32_t(w.get(kSqHomeY)));
    w.set(kObjPosZ, uint32_t(w.get(kSqHomeZ)));
    sq_clear_flags(w, kSqReposition);
  }
  rewrite_pos16(w);
  fly_by(m, w);
  return 0;
}

// The two dive scripts: timed accelerations and firing over 138 frames;
// then the dive's step moves on to the strafing run.
uint32_t St17_squadron_dive_script_a(module_instance* m, uint32_t work, uint32_t ctrl) {
  fn_frame f(m);
  (void)ctrl;
  return dive_script(m, work, kDiveScriptA, std::size(kDiveScriptA));
}

// The squadron's second dive script.
uint32_t St17_squadron_dive_script_b(module_instance* m, uint32_t work, uint32_t ctrl) {
  fn_frame f(m);
  (void)ctrl;
  return dive_script(m, work, kDiveScriptB, std::size(kDiveScriptB));
}

}  // namespace q5_st17

using namespace q5_st17;

// The same six functions are listed at the same addresses in the st17_squadron_copies table, so a
// changed name or address has to be carried to both.
PORT_GAME_FILE(st17_squadron_patterns,
    PORT_FN(0x801039E0, St17_squadron_entry),
    PORT_FN(0x80103E6C, St17_squadron_spiral),
    PORT_FN(0x8010421C, St17_squadron_weave),
    PORT_FN(0x80104498, St17_squadron_dive),
    PORT_FN(0x80104BBC, St17_squadron_dive_script_a),
    PORT_FN(0x80104D78, St17_squadron_dive_script_b))
