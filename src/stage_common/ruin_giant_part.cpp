/*
 * Moves and draws one of the ruins giant's detachable parts, which rides on a joint of the giant,
 * hops, drops, pulses, or leaps out and flies back. Ruin_giant_part_top runs the mode routine, and
 * in mode 1 Ruin_giant_part_main places the part, runs its behaviour, then builds matrix, shadow
 * and hit segment from the result. The behaviours are state machines stepped by kObjSubState and
 * kPartTimer; they end by raising kPartFinished, which the main routine turns into behaviour 0.
 * func_8002FEA4 moves a work in place, so code that only needs a point nearby saves the position,
 * moves, reads and restores.
 */
#include "src/stage_common/ruin_giant_part.h"

#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/ruin_members.h"
#include "src/stage_common/state_dispatch.h"

namespace stage_common {
namespace {

using kapu::kObjBehaviour;
using kapu::kObjFlags;
using kapu::kObjHeading;
using kapu::kObjSubState;
using kapu::kObjSubStateStep;


constexpr uint32_t kColourFlash = 0xFFFFFF;
constexpr uint32_t kGiantParts = kRuinModelCentre;  // +384 + 8k
constexpr uint32_t kGiantMatrices = kapu::kObjPartMatrix;  // +576 + 32k
constexpr uint32_t kMatrixBytes = 32;
constexpr int32_t kDrawScale = 512;                 // one eighth, like the giant
constexpr uint32_t kPositionBytes = 24;             // +20..+43

// Distances given to func_8002FEA4 are sixteenths of a unit: 4096 is 256 units, so 6144 here is
// 384.
constexpr int32_t kAhead = 6144;
constexpr uint32_t kShadowSize = 48, kShadowB = 512, kShadowC = 0;
constexpr uint32_t kFrontSize = 80, kBackSize = 64, kSegmentB = 512, kSegmentSide = 0xA000;
constexpr uint32_t kSegmentWord = 0x09880000;
constexpr uint32_t kSegmentExtra = 0x800000;

constexpr uint32_t kReachedPlayer = 0x02;  // of the hit word's top byte
constexpr uint32_t kContactBits = 0x3F00;
// With 4096 to a full turn, as RotMatrix counts angles, this is three quarters of a turn.
constexpr int16_t kDownward = 3072;

// The landing dust: common effect class 0x80, subtype 0.
constexpr field<uint16_t> kFxClassSub{2};
constexpr uint32_t kFxLandDust = 0x0080;
constexpr uint32_t kFxLandFlags = 7;
constexpr uint32_t kFxPos = 56;
constexpr int32_t kLandSlide = 4096;

// The leap's trail: the stage's effect class 15, 48 units behind.
constexpr uint32_t kTrailClass = 15;
constexpr uint32_t kTrailFlags = 9;
constexpr int32_t kTrailBehind = -768;
constexpr uint32_t kTrailPos = 28;

constexpr uint32_t kSoundLeap = 197, kSoundLand = 198, kSoundBack = 199;
constexpr int32_t kLandSwing = 10;

// Covers the whole-unit and the 16.16 position in one go, so a save and restore cannot leave the
// two forms disagreeing.
void copy24(module_instance* m, uint32_t from, uint32_t to) {
  for (uint32_t k = 0; k < kPositionBytes; k += 8) copy8(m, from + k, to + k);
}
// Writes both forms of the position from whole units and drops any 16.16 fraction. Each coordinate
// is cut to 16 bits before the shift, so -3 becomes 0xFFFD0000; the shift is done unsigned to keep
// negative values well defined.
void set_whole(guest_rec w, int32_t x, int32_t y, int32_t z) {
  w.set(kapu::kObjPosX, int16_t(x));
  w.set(kapu::kObjPosY, int16_t(y));
  w.set(kapu::kObjPosZ, int16_t(z));
  w.set(kapu::kObjPos16X, int32_t(uint32_t(int32_t(int16_t(x))) << 16));
  w.set(kapu::kObjPos16Y, int32_t(uint32_t(int32_t(int16_t(y))) << 16));
  w.set(kapu::kObjPos16Z, int32_t(uint32_t(int32_t(int16_t(z))) << 16));
}
// The mask names the bits that survive, not those to clear: 0xFFAF drops 0x50, 0xFFA0 drops 0x5F.
// The set bits are added afterwards, so a bit may be both dropped and set.
void behaviour(guest_rec w, uint32_t keep, uint32_t set) {
  w.set(kPartBehaviour, int16_t((uint32_t(uint16_t(w.get(kPartBehaviour))) & keep) | set));
}
// True for a collision reported in r or for a hit on the player recorded in the hit word; the
// flight of the leap also checks the raw bits alone where the player should not count.
bool contact(guest_rec w, uint32_t r) {
  return (r & kContactBits) || (w.get(kPartHitKinds) & kReachedPlayer);
}
// Returns the value after the decrement. A timer set to N gives N calls with a result of zero or
// more, then -1; callers that also act in the frame that sets it get N + 1 steps, such as 20 dive
// moves from 19.
int16_t countdown(guest_rec w) {
  const int16_t t = int16_t(w.get(kPartTimer) - 1);
  w.set(kPartTimer, t);
  return t;
}
uint32_t joint_of(guest_rec w) {
  return w.get(kPartGiant) + kGiantParts + 8 * uint32_t(int32_t(w.get(kPartJoint)));
}

// The hop's and drop's landing: dust (the hop's slid 256 units along its
// facing), the part hidden and done.
void land_done(module_instance* m, uint32_t work, bool slide) {
  guest_rec w{m, work};
  // Zero means no effect was available; the dust and its slide are then skipped, but the part must
  // still be hidden and finished below.
  const uint32_t e = func_80031618(m);
  if (e != 0) {
    guest_rec fx{m, e};
    fx.set(kFxClassSub, kFxLandDust);
    fx.set(kObjFlags, kFxLandFlags);
    if (slide) func_8002FEA4(m, work, uint32_t(kLandSlide), 0, 0);
    copy8(m, work + kapu::kObjPos, e + kFxPos);
  }
  w.set(kObjFlags, w.get(kObjFlags) & ~kapu::kObjFlagDrawn);
  w.set(kPartFlags, w.get(kPartFlags) | kPartDone);
  behaviour(w, 0xFFA0, kPartFinished);
}

// f is both timer and place on the arc. It starts at 21, giving dy -8, -6, -4, -2, 0, then 2, 4
// and so on: y grows downward, so the part rises 20 units before falling. f may run below zero,
// and the fall simply keeps speeding up until contact.
void hop_flight(module_instance* m, uint32_t work, int32_t f) {
  guest_rec w{m, work};
  w.set(kPartTimer, int16_t(f - 1));
  const int32_t dy = 34 - 2 * f;
  w.set(kPartVelY, int16_t(dy));
  set_whole(w, w.get(kapu::kObjPosX) + w.get(kPartVelX), w.get(kapu::kObjPosY) + dy,
            w.get(kapu::kObjPosZ) + w.get(kPartVelZ));
  if (!contact(w, func_8004B414(m, work))) return;
  w.set(kObjSubState, 2);
  land_done(m, work, true);
}

// One frame of the drop's fall, landing on contact.
void drop_fall(module_instance* m, uint32_t work, int32_t n) {
  guest_rec w{m, work};
  const int32_t dy = 66 - 2 * n;
  w.set(kPartVelY, int16_t(dy));
  // Only y is rewritten, in both forms; x and z keep their 16.16 fractions, which set_whole would
  // lose.
  const int32_t y = int16_t(w.get(kapu::kObjPosY) + dy);
  w.set(kapu::kObjPosY, int16_t(y));
  w.set(kapu::kObjPos16Y, int32_t(uint32_t(y) << 16));
  if (!contact(w, func_8004B414(m, work))) return;
  w.set(kObjSubState, 2);
  land_done(m, work, false);
}

// Landing by contact: sub-state 5 waits for the call back. The slow-down in sub-state 4 can also
// end in 5 by itself, and then neither the swing nor the sound is played.
void leap_land(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kObjSubState, 5);
  w.set(kPartFlags, w.get(kPartFlags) | kPartLanded);
  func_800398E0(m, uint32_t(kLandSwing));
  Sound_call2(m, kSoundLand, work + kapu::kObjPos);
}

// Halves the speed before using it. From 256 the steps are 128, 64, 32 and so on, which is 136,
// 72, 40 units forward, settling at 8 units a frame once the speed reaches 0. The second distance
// stays at 10 units.
void dive_move(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  const int32_t s = w.get(kPartVelX) >> 1;
  w.set(kPartVelX, int16_t(s));
  func_8002FEA4(m, work, uint32_t(s * 16 + 128), 160, 0);
}

// Odd ticks go 4 units forward and even ticks 4 back, so a run such as 3, 2, 1, 0 ends where it
// began.
void shake(module_instance* m, uint32_t work, int16_t t) {
  func_8002FEA4(m, work, uint32_t((t & 1) ? 64 : -64), 0, 0);
}

void return_move(guest_rec w) {
  set_whole(w, w.get(kapu::kObjPosX) + w.get(kPartVelX), w.get(kapu::kObjPosY) + w.get(kPartVelY),
            w.get(kapu::kObjPosZ) + w.get(kPartVelZ));
}

// Division truncates toward zero, so up to frames - 1 units per axis stay uncovered: 100 units
// over 16 frames gives 6 a frame and ends 4 short. frames must not be zero.
void aim(guest_rec w, guest_rec to, int32_t frames) {
  w.set(kPartVelX, int16_t((to.get(kapu::kSvX) - w.get(kapu::kObjPosX)) / frames));
  w.set(kPartVelY, int16_t((to.get(kapu::kSvY) - w.get(kapu::kObjPosY)) / frames));
  w.set(kPartVelZ, int16_t((to.get(kapu::kSvZ) - w.get(kapu::kObjPosZ)) / frames));
}

}  // namespace

// The part's frame: its mode routine, then the hit word cleared.
uint32_t Ruin_giant_part_top(module_instance* m, const giant_part_tables& c, uint32_t work) {
  fn_frame f(m);
  run_state(m, c.modes, work, kObjState.offset);
  // Cleared only after the mode routine, which reads the hits gathered since the previous frame;
  // clearing first would lose them.
  guest_rec{m, work}.set(kPartHitWord, 0);
  return 0;
}

// Mode 1: the flash, riding on the giant's model part (while visible), the
// behaviour, its own matrix when loose, the shadow and hit segment from the
// point 6144 ahead.
uint32_t Ruin_giant_part_main(module_instance* m, const giant_part_tables& c, uint32_t work) {
  fn_frame fr(m);
  guest_rec w{m, work};
  // The previous place and angles must be taken before riding or a behaviour changes the current
  // ones.
  copy8(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
  copy8(m, work + kapu::kObjPos16, work + kapu::kObjPrevPos16);
  copy8(m, work + kapu::kObjAngles, work + kapu::kObjPrevAngles);
  copy8(m, work + kapu::kObjPos16 + 8, work + kapu::kObjPrevPos16 + 8);
  // The flash request lasts one frame: it is consumed here and the normal colour returns unless it
  // is raised again.
  if (w.get(kPartFlags) & kPartFlash) {
    w.set(kPartFlags, w.get(kPartFlags) & ~kPartFlash);
    w.set(kPartColour, kColourFlash);
  } else {
    w.set(kPartColour, kColour268Normal);
  }
  w.set(kPartRandom, uint16_t(rand(m)));
  const int32_t k = w.get(kPartJoint);
  // These flags are from before the behaviour and steer riding and damage. They are read again
  // afterwards, so a change of the riding bit made by the behaviour already decides this frame's
  // matrix.
  const uint32_t f = uint16_t(w.get(kPartBehaviour));
  if ((w.get(kObjFlags) & kapu::kObjFlagDrawn) && (f & kPartRiding)) {
    const uint32_t giant = w.get(kPartGiant);
    const uint32_t joint = giant + kGiantParts + 8 * uint32_t(k);
    copy8(m, joint, work + kPartDrawPos);
    copy8(m, joint, work + kapu::kObjPos);
    // The joint supplies whole units only, so the 16.16 position is rebuilt from them.
    set_whole(w, w.get(kapu::kObjPosX), w.get(kapu::kObjPosY), w.get(kapu::kObjPosZ));
    // The matrix is copied afresh before the behaviour runs. The pulse scales it in place, and
    // without a new copy the scaling would pile up from frame to frame.
    for (uint32_t b = 0; b < kMatrixBytes; b += 8)
      copy8(m, giant + kGiantMatrices + kMatrixBytes * uint32_t(k) + b, work + kPartMatrix + b);
    w.set(kPartDrawJoint, int16_t(k));
  }
  if (f & kPartDamageable) Ruin_giant_part_damage(m, work);
  run_state(m, c.behaviours, work, kObjBehaviour.offset);
  // Handled right after the behaviour, so a finished one is not run again; the bit is cleared so
  // that it does not end the next behaviour at once.
  if (uint16_t(w.get(kPartBehaviour)) & kPartFinished) {
    w.set(kObjSubStateStep, 0);
    w.set(kObjBehaviour, 0);
    behaviour(w, ~kPartFinished, 0);
  }
  if (w.get(kPartCountdown) != 0) w.set(kPartCountdown, int16_t(w.get(kPartCountdown) - 1));
  const uint32_t now = uint16_t(w.get(kPartBehaviour));
  if (!(now & kPartRiding)) {
    copy8(m, work + kapu::kObjPos, work + kPartDrawPos);
    w.set(kPartDrawJoint, int16_t(k));
    guest_rec angles{m, c.scratch}, scale{m, c.scratch + kapu::kSvectorSize};
    // The order is not the field order: the work's Z angle goes in as x, its X angle as y and the
    // heading as z.
    angles.set(kapu::kSvX, w.get(kapu::kObjAngleZ));
    angles.set(kapu::kSvY, w.get(kapu::kObjAngleX));
    angles.set(kapu::kSvZ, w.get(kObjHeading));
    RotMatrix(m, c.scratch, work + kPartMatrix);
    scale.set(kapu::kVecX, kDrawScale);
    scale.set(kapu::kVecY, kDrawScale);
    scale.set(kapu::kVecZ, kDrawScale);
    ScaleMatrix(m, work + kPartMatrix, scale.addr);
  }
  if (now & kPartShadowAhead) {
    // The matrix inputs in the scratch are no longer needed here, so it can hold the position
    // while the shadow is cast from the point ahead.
    copy24(m, work + kapu::kObjPos, c.scratch);
    func_8002FEA4(m, work, uint32_t(kAhead), 0, 0);
    func_8002C8CC(m, work, kShadowSize, kShadowB, kShadowC);
    copy24(m, c.scratch, work + kapu::kObjPos);
  }
  if ((w.get(kObjFlags) & kapu::kFxAlive) && (now & kPartSegment)) {
    copy24(m, work + kapu::kObjPos, c.scratch);
    func_8002FEA4(m, work, uint32_t(kAhead), 0, 0);
    // The front point goes into the work itself because the segment call takes its address, and
    // the scratch is about to give the old position back.
    copy8(m, work + kapu::kObjPos, work + kPartFront);
    copy24(m, c.scratch, work + kapu::kObjPos);
    // The segment runs from the front point back to the part's own position. The power is read
    // after the behaviour, so a change made there counts in this frame.
    func_8003430C(m, work + kPartFront, kFrontSize, work + kapu::kObjPos, kBackSize, kSegmentB,
                  kSegmentSide, w.get(kapu::kObjSlotId), work + kPartHitWord.offset,
                  w.get(kPartPower) | kSegmentWord, kSegmentExtra, 0);
  }
  return 0;
}

// Behaviour 1: a hop to a spot 128 units beside the player, landing on any
// contact, then done.
// QUIRK: the flight has no time limit, as on the console.
// QUIRK: the aim borrows the player's position and facing for the call and
// puts them back before it returns, as the console does.
uint32_t Ruin_giant_part_hop(module_instance* m, const giant_part_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t sub_state = w.get(kObjSubState);
  if (sub_state == 0) {
    w.set(kObjSubState, 1);
    // 8 + 8 + 8 bytes: the player's whole position, then the two halves of the 16.16 one. All of
    // it and the facing must be put back before the flight begins.
    copy8(m, kapu::kPl0Pos, c.hop_scratch);
    copy8(m, player_pos16(), c.hop_scratch + 8);
    copy8(m, player_pos16() + 8, c.hop_scratch + 16);
    const uint32_t facing = port::load_u16(m, kapu::kPl0Facing);
    w.set(kapu::kObjAngleZ, kDownward);
    w.set(kapu::kObjAngleX, 0);
    // The player is turned toward the part for the moment, so the sideways step below is measured
    // across the line between them and not from where the player really faces.
    port::store_u16(m, kapu::kPl0Facing, func_80031198(m, kapu::kPl0Pos, work + kapu::kObjPos));
    const int32_t side = (w.get(kPartFlags) & kPartSideBit) ? 2048 : -2048;
    func_8002FEA4(m, kapu::kPl00Work, 0, 0, uint32_t(side));
    w.set(kObjHeading, int16_t(func_80031198(m, work + kapu::kObjPos, kapu::kPl0Pos)));
    guest_rec target{m, kapu::kPl0Pos};
    // The speed would reach the spot in 32 frames: 320 units away gives 10 a frame. The landing
    // comes from contact, so the hop may end short of the spot or beyond it.
    w.set(kPartVelX, int16_t((target.get(kapu::kSvX) - w.get(kapu::kObjPosX)) / 32));
    w.set(kPartVelZ, int16_t((target.get(kapu::kSvZ) - w.get(kapu::kObjPosZ)) / 32));
    copy8(m, c.hop_scratch, kapu::kPl0Pos);
    copy8(m, c.hop_scratch + 8, player_pos16());
    copy8(m, c.hop_scratch + 16, player_pos16() + 8);
    port::store_u16(m, kapu::kPl0Facing, facing);
    w.set(kPartPower, 0);
    behaviour(w, 0xFFAF, kPartShadowAhead);
    hop_flight(m, work, 21);
  } else if (sub_state == 1) {
    hop_flight(m, work, w.get(kPartTimer));
  } else if (sub_state == 2) {
    land_done(m, work, true);
  }
  return 0;
}

// Behaviour 2: straight down, 2, 4 .. 64 units a frame, landing on contact
// or in the 33rd frame at the latest, then done.
uint32_t Ruin_giant_part_drop(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t sub_state = w.get(kObjSubState);
  if (sub_state == 0) {
    w.set(kapu::kObjAngleX, 0);
    w.set(kObjSubState, 1);
    w.set(kPartVelZ, 0);
    w.set(kPartPower, 0);
    w.set(kapu::kObjAngleZ, kDownward);
    w.set(kObjHeading, guest_rec{m, w.get(kPartGiant)}.get(kObjHeading));
    behaviour(w, 0xFFAF, kPartShadowAhead);
    // The first fall uses 32 directly and the timer resumes at 31, so dy runs 2, 4, up to 64 at n
    // = 1. At n = 0 the part lands without contact, after 1056 units.
    w.set(kPartTimer, 31);
    drop_fall(m, work, 32);
  } else if (sub_state == 1) {
    const int16_t n = w.get(kPartTimer);
    w.set(kPartTimer, int16_t(n - 1));
    if (n - 1 < 0) {
      w.set(kObjSubState, 2);
      land_done(m, work, false);
    } else {
      drop_fall(m, work, n);
    }
  } else if (sub_state == 2) {
    land_done(m, work, false);
  }
  return 0;
}

// Behaviour 3: the y scale grows to 8186 over 10 frames, holds 8192 for
// 30, shrinks to 4097 over 15 and is reset; applied on the ridden matrix.
uint32_t Ruin_giant_part_pulse(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec s{m, work + kPartScale};
  switch (w.get(kObjSubState)) {
    case 0:
      w.set(kObjSubState, 1);
      s.set(kapu::kVecX, kapu::kFixedOne);
      s.set(kapu::kVecY, kapu::kFixedOne);
      s.set(kapu::kVecZ, kapu::kFixedOne);
      w.set(kPartPower, 0);
      w.set(kPartTimer, 9);
      // This frame is the first of the ten growth steps: 4096 + 10 * 409 = 8186, after which the
      // hold rounds it up to 8192.
      w.set(kPartScaleY, w.get(kPartScaleY) + 409);
      break;
    case 1:
      if (countdown(w) >= 0) {
        w.set(kPartScaleY, w.get(kPartScaleY) + 409);
      } else {
        w.set(kObjSubState, 2);
        w.set(kPartScaleY, 8192);
        w.set(kPartTimer, 29);
      }
      break;
    case 2:
      if (countdown(w) < 0) {
        w.set(kObjSubState, 3);
        w.set(kPartTimer, 14);
        // First of fifteen shrink steps: 8192 - 15 * 273 = 4097, one above normal, which the last
        // frame corrects.
        w.set(kPartScaleY, w.get(kPartScaleY) - 273);
      }
      break;
    case 3:
      if (countdown(w) >= 0) {
        w.set(kPartScaleY, w.get(kPartScaleY) - 273);
      } else {
        w.set(kPartScaleY, kapu::kFixedOne);
        behaviour(w, 0xFFFF, kPartFinished);
      }
      break;
    default:
      break;
  }
  ScaleMatrix(m, work + kPartMatrix, work + kPartScale);
  return 0;
}

// Behaviour 4: leave and shake, dive, fly on (landing on contact from the
// eighth flight frame, or slowing down once past the player), wait to be
// called back, then fly back to the joint and settle.
// QUIRK: the flight and the wait have no time limit, as on the console.
uint32_t Ruin_giant_part_leap(module_instance* m, uint32_t work) {
  // One frame buffer serves the trail and the aim for the way back; the two lie in different
  // sub-states, so they do not overwrite each other.
  fn_frame f(m, kPositionBytes + 8);  // saved position and angles
  guest_rec w{m, work};
  // One hit per leap: once the player is reached the power drops to 0, and the segment set up
  // later in the frame already carries it.
  if (w.get(kPartHitKinds) & kReachedPlayer) w.set(kPartPower, 0);
  const guest_rec giant{m, w.get(kPartGiant)};
  uint32_t sub_state = w.get(kObjSubState);
  if (sub_state == 0) {
    w.set(kapu::kObjAngleX, 0);
    w.set(kObjSubState, 1);
    w.set(kObjHeading, giant.get(kObjHeading));
    w.set(kapu::kObjAngleZ, kDownward);
    w.set(kPartFlags, w.get(kPartFlags) | kPartInFlight);
    w.set(kPartTimerWord, 10);
    behaviour(w, 0xFFA7, kPartSegment | kPartShadowAhead);
    Sound_call2(m, kSoundLeap, work + kapu::kObjPos);
    // Changing the local copy as well lets the first shake run in this same frame.
    sub_state = 1;
  }
  if (sub_state == 1) {
    const int16_t t = countdown(w);
    if (t >= 0) {
      shake(m, work, t);
    } else {
      w.set(kPartVelX, 256);
      w.set(kObjSubState, 2);
      w.set(kPartPower, 32);
      w.set(kPartTimer, 19);
      dive_move(m, work);
    }
  } else if (sub_state == 2) {
    if (countdown(w) >= 0) {
      dive_move(m, work);
    } else {
      w.set(kObjSubState, 3);
      w.set(kPartAccelWord, 16u | 4u << 16);
      w.set(kPartSpeedWord, 48u | 12u << 16);
      // Eight frames of acceleration. Contact is ignored until this reaches 0, so the part can get
      // clear of its starting place first.
      w.set(kPartTimer, 8);
      sub_state = 3;
    }
  } else if (sub_state == 4) {
    func_8002FEA4(m, work, uint32_t(w.get(kPartVelX) * 16 + 128), 0, 0);
    const uint32_t r = func_8004B414(m, work);
    // Halved after the move, so a speed of 48 goes 24, 12, 6, 3, 1, 0 and the part stops after six
    // frames if nothing is hit.
    w.set(kPartVelX, int16_t(w.get(kPartVelX) >> 1));
    // Only the collision bits count here; having reached the player does not stop the slow-down.
    if (r & kContactBits) leap_land(m, work);
    if (w.get(kPartVelX) == 0) {
      w.set(kObjSubState, 5);
      w.set(kPartFlags, w.get(kPartFlags) | kPartLanded);
    }
  }
  if (sub_state == 3) {
    const int16_t c = w.get(kPartTimer);
    if (c != 0) {
      w.set(kPartTimer, int16_t(c - 1));
      w.set(kPartVelX, int16_t(w.get(kPartVelX) + w.get(kPartAccel)));
    }
    func_8002FEA4(m, work, uint32_t(w.get(kPartVelX) * 16), 0, 0);
    const uint32_t r = func_8004B414(m, work);
    if (contact(w, r) && w.get(kPartTimer) == 0) leap_land(m, work);
    // Tested after the contact, so when both hold in one frame sub-state 4 replaces the 5 just
    // set.
    if (func_80031E60(m, player_pos16(), port::load_u16(m, kapu::kPl0Facing), 2048,
                      work + kapu::kObjPos16, uint32_t(w.get(kObjHeading)), 1024) != 0)
      w.set(kObjSubState, 4);
  }
  if (sub_state >= 1 && sub_state <= 4) {
    // The stored sub-state is checked, not the local one, so the frame in which the part comes to
    // rest leaves no trail.
    if (w.get(kObjSubState) <= 4) {
      const int16_t old = w.get(kPartTrail);
      w.set(kPartTrail, int16_t(old + 1));
      // An effect on every second frame; the counter advances even when no effect is available.
      if ((old & 1) == 0) {
        const uint32_t e = func_80031618(m);
        if (e != 0) {
          copy24(m, work + kapu::kObjPos, f.base());
          func_8002FEA4(m, work, uint32_t(kTrailBehind), 0, 0);
          guest_rec fx{m, e};
          fx.set(kFxClassSub, kTrailClass);
          fx.set(kObjFlags, kTrailFlags);
          // MENDED: the trail takes the part's x, y and z only; the whole
          // 8-byte place also carried the part's +26 over the effect's +34.
          guest_rec from{m, work + kapu::kObjPos}, to{m, e + kTrailPos};
          to.set(kapu::kSvX, from.get(kapu::kSvX));
          to.set(kapu::kSvY, from.get(kapu::kSvY));
          to.set(kapu::kSvZ, from.get(kapu::kSvZ));
          copy24(m, f.base(), work + kapu::kObjPos);
        }
      }
    }
    return 0;
  }
  const uint32_t joint = joint_of(w);
  if (sub_state == 5) {
    // The part rests here until the called bit is set from outside this behaviour.
    if (!(w.get(kPartFlags) & kPartCalled)) return 0;
    const uint32_t h = uint32_t(int32_t(w.get(kObjHeading)));
    // The turn is repeated until nothing is left to correct, and only then is the flight back
    // planned.
    const uint32_t t = func_80031BEC(m, joint, work + kapu::kObjPos, h, 32);
    w.set(kObjHeading, int16_t((h + t) & port::kAngleMask));
    if (t != 0) return 0;
    const uint32_t saved = f.base();
    copy24(m, work + kapu::kObjPos, saved);
    // The part borrows the joint's place and the giant's angles so that func_8002FEA4 can find a
    // point 64 units ahead of the joint. The way back passes through that point first.
    copy8(m, work + kapu::kObjAngles, saved + kPositionBytes);
    copy8(m, giant.addr + kapu::kObjAngles, work + kapu::kObjAngles);
    copy8(m, joint, work + kapu::kObjPos);
    set_whole(w, w.get(kapu::kObjPosX), w.get(kapu::kObjPosY), w.get(kapu::kObjPosZ));
    func_8002FEA4(m, work, 1024, 0, 0);
    const int16_t tx = w.get(kapu::kObjPosX), ty = w.get(kapu::kObjPosY),
                  tz = w.get(kapu::kObjPosZ);
    copy24(m, saved, work + kapu::kObjPos);
    copy8(m, saved + kPositionBytes, work + kapu::kObjAngles);
    // One move now and 31 from sub-state 6 make the 32 steps the speed was divided for.
    w.set(kPartTimer, 31);
    w.set(kObjSubState, 6);
    w.set(kPartVelX, int16_t((tx - w.get(kapu::kObjPosX)) / 32));
    w.set(kPartVelY, int16_t((ty - w.get(kapu::kObjPosY)) / 32));
    w.set(kPartVelZ, int16_t((tz - w.get(kapu::kObjPosZ)) / 32));
    return_move(w);
    return 0;
  }
  if (sub_state == 6) {
    if (countdown(w) >= 0) {
      return_move(w);
      return 0;
    }
    w.set(kObjSubState, 7);
    // The speed is worked out anew from the actual place to the joint as it is now, which takes up
    // the rounding of the first stretch and any movement of the giant. One move now and 15 more
    // make 16.
    aim(w, guest_rec{m, joint}, 16);
    w.set(kPartTimer, 15);
    return_move(w);
    return 0;
  }
  if (sub_state == 7) {
    if (countdown(w) >= 0) {
      return_move(w);
      return 0;
    }
    // Four shakes follow, t = 3 to 0, the first of them in this frame; they cancel out.
    w.set(kPartTimer, 4);
    w.set(kObjSubState, 8);
    Sound_call2(m, kSoundBack, work + kapu::kObjPos);
    sub_state = 8;
  }
  if (sub_state == 8) {
    const int16_t t = countdown(w);
    if (t >= 0) {
      shake(m, work, t);
      return 0;
    }
    // Riding is restored together with the end of the behaviour; from the next frame a drawn part
    // is copied onto the joint, which closes any gap left by the rounding.
    behaviour(w, 0xFFA6, kPartFinished | kPartRiding);
    // 0xE5 drops the on-joint, called and in-flight bits before on-joint is set again. The landed
    // bit survives this mask.
    w.set(kPartFlags, (w.get(kPartFlags) & 0xE5) | kPartOnJoint);
  }
  return 0;
}

}  // namespace stage_common
