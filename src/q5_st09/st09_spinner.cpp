/*
 * Moves a spinning hazard back and forth between two points and registers its attack volume each
 * frame. The top routine dispatches on the mode byte: set-up fills the work's counters from the
 * placement bytes and falls straight into the run routine, which calls the shuttle behaviour
 * before it poses, shadows and registers the object. Hits arrive through the hit word, which has
 * to survive until the run routine and the shuttle have read it. The heading field does two jobs
 * in a frame, first the direction of travel and then the visible spin, so the real travel heading
 * is kept in a field of its own.
 */
#include "src/q5_st09/prelude.h"
#include "src/q5_st09/st09_spinner.h"

#include <cstdlib>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st09 {
namespace {

// The spinner's fields past the header.
constexpr field<uint8_t> kSpinnerDelayByte{12};
constexpr field<int8_t> kSpinnerLegByte{13};
// The unsigned reading reloads the leg counter, while the signed one above serves the turn-back
// sum; they agree for lengths 0 to 127.
constexpr field<uint8_t> kSpinnerLegByteU{13};
constexpr field<uint8_t> kSpinnerPauseByte{14};
constexpr field<uint8_t> kSpinnerSpeedByte{15};
constexpr field<uint32_t> kSpinnerAnimTable{120};
constexpr uint32_t kSpinnerMatrix = 140;
constexpr uint32_t kSpinnerDrawPos = 172;
constexpr field<uint32_t> kSpinnerColour{180};
constexpr field<uint32_t> kSpinnerHitWord{188};
// Top byte of the little-endian word at 188, hence offset 191.
constexpr field<uint8_t> kSpinnerHitTop{191};
constexpr field<int16_t> kSpinnerSpare{204};  // cleared at set-up, read by none
constexpr field<uint16_t> kSpinnerRandom{206};
constexpr field<int16_t> kSpinnerDelay{208};
constexpr field<int16_t> kSpinnerLeg{210};
constexpr field<int16_t> kSpinnerPause{212};
constexpr field<int16_t> kSpinnerSpeed{214};
constexpr field<int16_t> kSpinnerSpin{216};
constexpr field<int16_t> kSpinnerTravelHeading{218};

constexpr uint32_t kSpinnerColourNormal = 0x808080;
constexpr uint32_t kSpinnerHitPointsAtSetUp = 1024;
constexpr uint32_t kSpinnerSetUpFlags = 6;
constexpr uint32_t kSpinnerModeOneWord = 1;
constexpr int32_t kSpinnerScale = 512;  // 1/8
// Bits 0, 3, 4 and 5. The reverse bit 0x04 is not among them, so a hit carrying that bit alone
// turns the spinner without a sound.
constexpr uint32_t kSpinnerHitBits = 0x39;  // of the hit word's top byte
constexpr uint32_t kSpinnerReverseBit = 0x04;
constexpr uint32_t kSpinnerSoundClink = 163;
constexpr uint32_t kSpinnerDamageMask = 0x7F;
constexpr uint32_t kSpinnerSpinPerStep = 16;
constexpr uint32_t kSpinnerAngleMask = 0xFFF;
constexpr uint32_t kSpinnerMoveScale = 16;
constexpr uint32_t kSpinnerShadowSize = 80, kSpinnerShadowB = 512;
constexpr uint32_t kSpinnerVolumeSize = 80, kSpinnerVolumeSide = 0xE000;
constexpr uint32_t kSpinnerAttackWord = 0x29000000;
constexpr uint32_t kSpinnerTargetFlags = 128;
constexpr uint32_t kSpinnerStepDelay = 0, kSpinnerStepLeg = 1, kSpinnerStepPause = 2;
constexpr uint32_t kSpinnerObjFlagRun = 0x01;

// The model matrix: the angles' rotation scaled to 1/8 by the vector at
// `scale`.
void pose(module_instance* m, uint32_t work, uint32_t scale) {
  RotMatrix(m, work + kapu::kObjAngles, work + kSpinnerMatrix);
  guest_rec s{m, scale};
  s.set(kapu::kVecX, kSpinnerScale);
  s.set(kapu::kVecY, kSpinnerScale);
  s.set(kapu::kVecZ, kSpinnerScale);
  // Scales the matrix in place, so it has to follow RotMatrix, which would overwrite the scaling.
  // With 4096 as one, 512 gives 1/8.
  ScaleMatrix(m, work + kSpinnerMatrix, scale);
}

}  // namespace

// The spinner's frame: its mode routine, then its hit word cleared.
uint32_t St09_spinner_top(module_instance* m, const st09_spinner_tables& c, uint32_t work) {
  fn_frame f(m);
  run_state(m, c.modes, work, kapu::kObjState.offset);
  // Cleared after the mode routine, because clearing it first would drop a hit before the run
  // routine and the shuttle test it.
  guest_rec{m, work}.set(kSpinnerHitWord, 0);
  return 0;
}

// The spinner's set-up (mode 0).
uint32_t St09_spinner_init(module_instance* m, const st09_spinner_tables& c, uint32_t work) {
  // The 16 local bytes hold the variant byte at 0 and the three scale words at 4 to 15.
  fn_frame f(m, 16);
  guest_rec w{m, work};
  port::clear_bytes(m, work + kapu::kObjGroundBlock, 8);
  w.set(stage_common::kWorkFamilyWord, 0);
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjAngleZ, 0);
  copy8(m, work + kapu::kObjPos, work + kSpinnerDrawPos);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kSpinnerSetUpFlags);
  store_u8(m, f.local(0), 0);  // variant 0 of the pool's and class's model
  func_8002F9C4(m, work, f.local(0));
  w.set(kSpinnerColour, kSpinnerColourNormal);
  w.set(kWorkHitPoints, kSpinnerHitPointsAtSetUp);
  w.set(kSpinnerSpin, 0);
  w.set(kSpinnerSpare, 0);
  w.set(kSpinnerAnimTable, 0);
  w.set(kSpinnerHitWord, 0);
  w.set(kapu::kObjStateWord, kSpinnerModeOneWord);
  // The counters are working copies; the placement bytes stay intact so that later legs and pauses
  // can be reloaded from them.
  w.set(kSpinnerDelay, w.get(kSpinnerDelayByte));
  w.set(kSpinnerLeg, w.get(kSpinnerLegByteU));
  w.set(kSpinnerPause, w.get(kSpinnerPauseByte));
  w.set(kSpinnerSpeed, w.get(kSpinnerSpeedByte));
  w.set(kSpinnerTravelHeading, w.get(kapu::kObjHeading));
  pose(m, work, f.local(4));
  // The set-up frame is also the first run frame, so the start delay already counts down here.
  return St09_spinner_main(m, c, work);
}

// The spinner's run (mode 1).
uint32_t St09_spinner_main(module_instance* m, const st09_spinner_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kSpinnerColour, kSpinnerColourNormal);
  // Has to come before the behaviour, which may move the object.
  save_previous_position(m, work);
  w.set(kSpinnerRandom, rand(m));
  if (w.get(kSpinnerHitTop) & kSpinnerHitBits) Sound_call2(m, kSpinnerSoundClink, work + kapu::kObjPos);
  run_state(m, c.behaviours, work, kObjBehaviour.offset);
  // Copied after the behaviour, so the draw position includes this frame's move.
  copy8(m, work + kapu::kObjPos, work + kSpinnerDrawPos);
  pose(m, work, c.scale);
  const uint32_t flags = w.get(kapu::kObjFlags);
  if (flags & kapu::kObjFlagDrawn) func_8002C8CC(m, work, kSpinnerShadowSize, kSpinnerShadowB, 0);
  if (flags & kSpinnerObjFlagRun)
    func_800341BC(m, work + kapu::kObjPos, kSpinnerVolumeSize, 0, kSpinnerVolumeSide, w.get(kapu::kObjSlotId),
                  work + kSpinnerHitWord.offset,
                  kSpinnerAttackWord + 2 * (w.get(kapu::kObjSubtype) & kSpinnerDamageMask), 0, kSpinnerTargetFlags);
  return 0;
}

// The start delay, then legs of the travel frames and pauses, the speed
// reversed at each pause's end; a reverse hit during a leg turns back for
// the frames already travelled. The model turns by its spin step whatever
// the step.
uint32_t St09_spinner_shuttle(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjHeading, w.get(kSpinnerTravelHeading));
  uint32_t sub_state = w.get(kObjSubState);
  // The three steps are tested in turn rather than as alternatives, so a step that ends hands over
  // in the same frame. A delay byte of 3 counts 2, 1, 0, -1 and the first move comes on the fourth
  // frame; 0 moves at once.
  if (sub_state == kSpinnerStepDelay) {
    const int32_t d = int16_t(w.get(kSpinnerDelay) - 1);
    w.set(kSpinnerDelay, d);
    if (d < 0) {
      sub_state = kSpinnerStepLeg;
      w.set(kObjSubState, sub_state);
    }
  }
  if (sub_state == kSpinnerStepLeg) {
    int32_t count = w.get(kSpinnerLeg);
    if (w.get(kSpinnerHitTop) & kSpinnerReverseBit) {
      w.set(kSpinnerSpeed, -w.get(kSpinnerSpeed));
      // Converts frames left into frames travelled. With a leg of 60 and 45 left, 15 were
      // travelled, so 15 moves lead back to the leg's start. A hit before the first move gives 0
      // and goes straight to the pause.
      count = std::abs(w.get(kSpinnerLegByte) - count);
    }
    const int32_t left = int16_t(count - 1);
    w.set(kSpinnerLeg, left);
    // A count of N gives N moves, with left running from N-1 to 0; the frame that reaches -1
    // starts the pause instead.
    if (left >= 0) {
      // Relies on the heading set at the top of the routine. A speed of 5 passes 80, and -80 after
      // a reversal.
      func_8002FEA4(m, work, uint32_t(w.get(kSpinnerSpeed) * int32_t(kSpinnerMoveScale)), 0, 0);
    } else {
      sub_state = kSpinnerStepPause;
      w.set(kObjSubState, sub_state);
    }
  }
  if (sub_state == kSpinnerStepPause) {
    const int32_t p = int16_t(w.get(kSpinnerPause) - 1);
    w.set(kSpinnerPause, p);
    // The frame that ends the leg already counts, so a pause byte of 2 holds the spinner still for
    // three frames, and the next leg moves from the frame after.
    if (p < 0) {
      w.set(kObjSubState, kSpinnerStepLeg);
      w.set(kSpinnerLeg, w.get(kSpinnerLegByteU));
      w.set(kSpinnerPause, w.get(kSpinnerPauseByte));
      w.set(kSpinnerSpeed, -w.get(kSpinnerSpeed));
    }
  }
  // Replaces the travel heading only after the move, so the pose built later in the frame shows
  // the spin.
  w.set(kapu::kObjHeading, w.get(kSpinnerSpin));
  // A subtype of 4 adds 64 a frame, a full 4096 turn in 64 frames; 0 does not spin. The mask wraps
  // the angle and drops the subtype's top bit.
  w.set(kSpinnerSpin, (w.get(kSpinnerSpin) + kSpinnerSpinPerStep * (w.get(kapu::kObjSubtype) & kSpinnerDamageMask)) & kSpinnerAngleMask);
  return 0;
}

namespace {

// Modes, the one behaviour, the scale vector in the overlay's scratch.
constexpr st09_spinner_tables kSpinner{0x8011E304, 0x8011E310, 0x8011E9B8};

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

PORT_GAME_FILE(st09_spinner,
    PORT_LIB_FN(0x80115898, St09_spinner_top, kSpinner),
    PORT_LIB_FN(0x801158E4, St09_spinner_init, kSpinner),
    PORT_LIB_FN(0x80115A0C, St09_spinner_main, kSpinner),
    PORT_FN(0x80115BF0, St09_spinner_shuttle))
