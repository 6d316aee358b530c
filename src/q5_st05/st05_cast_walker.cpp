/*
 * Runs one model actor through a two-state machine. The main routine dispatches on the state byte:
 * the first state binds the model and sets the defaults, then hands over to the second, which
 * carries out the mode held in the sub-state byte. The mode code mostly just writes an animation
 * number, and the main routine afterwards compares it with the number saved before the dispatch to
 * restart, advance or hold the animation. A mode is set up only while the set-up byte is 0, so
 * whoever changes the mode must clear that byte too.
 */
#include "src/q5_st05/prelude.h"
#include "src/q5_st05/st05_cast_walker.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st05 {
namespace {

using kapu::kObjAnimNumber;
using kapu::kObjAnimPrev;
using kapu::kObjHeading;

constexpr uint32_t kStates = 0x80131358;

constexpr field<uint8_t> kMode = kapu::kObjSubState;  // +10
constexpr field<uint8_t> kSetUp = kapu::kObjSubStep;  // +11
constexpr field<int16_t> kSpeed = kapu::kObjVelX;
constexpr field<uint8_t> kPart6Record{272};
constexpr field<uint16_t> kControl{840};
constexpr field<uint16_t> kRandom{842};
constexpr field<int16_t> kCounter{844};
// Overlaps the counter at the same offset; writing it as a word clears the counter and the two
// bytes after it.
constexpr field<uint32_t> kCounterWord{844};
constexpr field<uint8_t> kFrameRecord = kapu::kObjAnimPose;  // +164

constexpr uint32_t kVisible = 0x02, kAnimates = 0x01;
constexpr uint32_t kModelClass = 0, kClass = 12;
constexpr uint32_t kScale = 512, kColourPlain = 0x4210;
constexpr uint32_t kWalkAnim = 9, kStandAnim = 0;
constexpr int32_t kWalkSpeed = 192;
constexpr uint32_t kRecordOpen = 6, kRecordShut = 7;
constexpr uint32_t kSpinStep = 256, kHeadingMask = 0xFFF;
constexpr uint32_t kShadowSize = 48, kShadowScale = 512;
enum : uint32_t { kModeWalk = 0, kModeStand = 1, kModeSpin = 2 };

}  // namespace

// The frame: previous position, a random word, the state's routine, the
// animation (held on its frame record while animating is off) and the
// shadow.
uint32_t St05_cast_walker_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjColour, kColourPlain);
  // Has to be saved before the state routine runs, or a number changed in this call would look
  // unchanged below and the new animation would not be started.
  w.set(kObjAnimPrev, w.get(kObjAnimNumber));
  save_previous_position(m, work);
  w.set(kRandom, rand(m));
  run_state(m, kStates, work, kapu::kObjState.offset);
  const uint32_t anim = w.get(kObjAnimNumber);
  if (anim != w.get(kObjAnimPrev)) {
    func_800322A8(m, work, anim, 0);
  } else if (w.get(kControl) & kAnimates) {
    func_80032488(m, work);
  } else {
    func_800322A8(m, work, anim, w.get(kFrameRecord));
  }
  func_8002C8CC(m, work, kShadowSize, kShadowScale, 0);
  return 0;
}

// State 0: class 0's model bound, then class 12; animating, animation 9.
uint32_t St05_cast_walker_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjClass, kModelClass);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kVisible);
  func_8002F9C4(m, work, 0);
  w.set(kapu::kObjScaleZ, kScale);
  // Class 0 is in place only while the binding call runs; setting 12 any earlier would have that
  // call see the wrong class.
  w.set(kapu::kObjClass, kClass);
  w.set(kCounterWord, 0);
  w.set(kControl, kAnimates);
  w.set(kapu::kObjScaleX, kScale);
  w.set(kapu::kObjScaleY, kScale);
  w.set(kWorkFamilyWord, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjAngleX, 0);
  func_800322A8(m, work, kWalkAnim, 0);
  // The mode and set-up bytes are not written here, so a mode chosen beforehand is taken up by the
  // next call.
  w.set(kapu::kObjState, 1);
  return 0;
}

// State 1: the mode's set-up on the first call, then a frame of it.
uint32_t St05_cast_walker_move(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t mode = w.get(kMode);
  // The set-up uses up a call of its own and returns before the counter moves. A mode outside the
  // three known ones is marked as set up and then does nothing.
  if (w.get(kSetUp) == 0) {
    w.set(kSetUp, 1);
    w.set(kCounter, 0);
    if (mode == kModeSpin) {
      w.set(kPart6Record, kRecordShut);
      w.set(kObjAnimNumber, kWalkAnim);
    } else if (mode == kModeStand) {
      w.set(kPart6Record, kRecordOpen);
      w.set(kObjAnimNumber, kStandAnim);
      w.set(kSpeed, 0);
    } else if (mode == kModeWalk) {
      w.set(kPart6Record, kRecordShut);
      w.set(kObjAnimNumber, kWalkAnim);
      w.set(kSpeed, kWalkSpeed);
      // Walking already takes its first step during set-up, so no call passes without movement.
      func_8002FEA4(m, work, kWalkSpeed, 0, 0);
    }
    return 0;
  }
  const int32_t c = w.get(kCounter);
  w.set(kCounter, uint32_t(c + 1));
  if (mode == kModeSpin) {
    // 4096 divided by 256 makes a full turn in 16 calls; the mask brings 0xF00 plus 0x100 back to
    // 0.
    w.set(kObjHeading, (uint32_t(w.get(kObjHeading)) + kSpinStep) & kHeadingMask);
  } else if (mode == kModeStand) {
    // Here c is the count before this call's increment, so the first call after set-up sees 0. The
    // part starts open, shuts at 4, opens at 9, shuts at 14 and opens at 19, then stays open until
    // the 16-bit counter has wrapped all the way round.
    if (c == 4 || c == 14) w.set(kPart6Record, kRecordShut);
    if (c == 9 || c == 19) w.set(kPart6Record, kRecordOpen);
  } else if (mode == kModeWalk) {
    func_8002FEA4(m, work, uint32_t(w.get(kSpeed)), 0, 0);
  }
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_cast_walker,
    PORT_FN(0x80110850, St05_cast_walker_main),
    PORT_FN(0x80110970, St05_cast_walker_init),
    PORT_FN(0x80110A00, St05_cast_walker_move))
