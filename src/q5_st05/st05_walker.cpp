/*
 * Runs an actor that stands and blinks, gestures, is startled or walks to a fixed destination and
 * signals its arrival. Init fills the work and falls straight into main, which then does one frame
 * per call: it runs the current behaviour through a table, handles a request to stand, then
 * updates the animation. Behaviours share the work's sub-state, blink counter and face, and choose
 * an animation only by writing its number, which main compares with the number saved before the
 * behaviour ran. Sub-state 0 is each behaviour's entry step, so a behaviour has to be entered with
 * it at 0.
 */
#include "src/q5_st05/prelude.h"
#include "src/q5_st05/st05_walker.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st05 {
namespace {

using kapu::kObjAnimNumber;
using kapu::kObjAnimPrev;
using kapu::kObjColour;
using kapu::kObjFlags;
using kapu::kObjHeading;

// The stage's tables: behaviours by +9, the ground probe, and one 8-byte
// destination per subtype (x, unused, z, turn step).
constexpr uint32_t kBehaviours = 0x80130B08;
// The 16 bytes between kBehaviours and this address have room for four 4-byte routine addresses,
// matching behaviours 0 to 3.
constexpr uint32_t kGroundProbe = 0x80130B18;
constexpr uint32_t kDestinations = 0x80130B24;
constexpr uint32_t kDestinationBytes = 8;
constexpr field<int16_t> kDestX{0};
constexpr field<int16_t> kDestZ{4};
constexpr field<int16_t> kDestTurn{6};
// The arrival signals: flag 1562 + subtype.
constexpr uint32_t kArrivedFlag = 1562;

// The work.
constexpr field<int16_t> kSpeed = kapu::kObjVelX;
constexpr field<int16_t> kClimb = kapu::kObjVelY;
constexpr field<int16_t> kSide = kapu::kObjVelZ;
constexpr field<int16_t> kTurnStep{100};
constexpr field<uint32_t> kProbe{120};
constexpr field<int16_t> kLifeBefore{178};
constexpr field<uint8_t> kFace{272};
constexpr field<uint16_t> kRequests{872};
constexpr field<uint16_t> kRandom{874};
constexpr field<int16_t> kBlink{876};
// The same offset as kBlink but a full word, so init clears the counter and the two bytes after it
// in one store.
constexpr field<uint32_t> kBlinkWord{876};
constexpr uint32_t kAhead = 884;
constexpr field<uint8_t> kSubtype = kapu::kObjSubtype;
constexpr field<uint8_t> kBehaviour = kapu::kObjBehaviour;
constexpr field<uint8_t> kSubState = kapu::kObjSubState;
constexpr field<uint16_t> kSubStateStep = kapu::kObjSubStateStep;
constexpr field<uint8_t> kFrameSound = kapu::kObjAnimEvent;    // +166
constexpr field<uint8_t> kFrameControl = kapu::kObjAnimControl;  // +167

constexpr uint32_t kVisible = 0x02;
constexpr uint32_t kStandRequest = 0x01;
constexpr uint32_t kHoldFrame = 0x80;
constexpr uint32_t kColourPlain = 0x4210;
constexpr uint32_t kScale = 512;
constexpr uint32_t kLifeValue = 128;
constexpr int32_t kAheadDistance = 256;
constexpr uint32_t kStartState = 1;  // state 1, behaviour, step and +11 all 0
constexpr uint32_t kShadowSize = 48, kShadowScale = 512;

constexpr uint32_t kFaceOpen = 9, kFaceShut = 10, kFaceStartled = 7;
constexpr int32_t kFirstBlink = 10, kShutFrames = 5, kOpenFrames = 16;
constexpr uint32_t kStandJitter = 63, kWalkJitter = 31;

constexpr uint32_t kStandAnim = 0, kWalkAnim = 2, kGestureAnim = 19, kStartleAnim = 33;
constexpr int32_t kWalkSpeed = 128;
// A squared distance, which spares the walk a square root. The test is strict: offsets of 32 and
// 32 give 2048 and do not count as arrived, while 32 and 31 give 1985 and do.
constexpr int32_t kArrivalSquared = 2048;
constexpr uint32_t kHeadingMask = 0xFFF;
constexpr uint32_t kSoundStartle = 218, kSoundStep = 215;

// Counts down first and tests for below zero, so a counter set to n expires on call n + 1:
// kShutFrames of 5 keeps the eyes shut until the sixth call.
bool tick(guest_rec& w) {
  w.set(kBlink, uint32_t(w.get(kBlink) - 1));
  return w.get(kBlink) < 0;
}

}  // namespace

// Set-up: drawn, the point 256 ahead along the start heading, 128 hit
// points, the ground probe, standing in state 1; then its first frame.
uint32_t St05_walker_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kObjFlags, w.get(kObjFlags) | kVisible);
  func_8002F9C4(m, work, 0);
  w.set(kBlinkWord, 0);
  w.set(kRequests, 0);
  w.set(kapu::kObjScaleX, kScale);
  w.set(kapu::kObjScaleY, kScale);
  w.set(kapu::kObjScaleZ, kScale);
  w.set(kObjColour, kColourPlain);
  copy8(m, work + kapu::kObjPos, work + kAhead);
  func_8002FFC4(m, work + kAhead, work + kapu::kObjPos16, uint32_t(w.get(kObjHeading)),
                kAheadDistance, 0, 0);
  w.set(stage_common::kWorkStartHitPoints, kLifeValue);
  w.set(kLifeBefore, kLifeValue);
  w.set(stage_common::kWorkHitPoints, kLifeValue);
  w.set(kProbe, kGroundProbe);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjExamineBox, 0);
  // Zeroes the speeds before the first frame. The walk later sets only kSpeed, so the climb and
  // side values it passes on stay as they are left here.
  port::clear_bytes(m, w.at(kSpeed), 8);
  w.set(kapu::kObjStateWord, kStartState);
  func_800322A8(m, work, kStandAnim, 0);
  return St05_walker_main(m, work);
}

// The frame: the previous position, a random word, the behaviour, the
// request to stand, the animation and the shadow.
uint32_t St05_walker_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kObjColour, kColourPlain);
  // Has to precede the behaviour: saved afterwards, the two numbers would always match and a newly
  // chosen animation would never be started.
  w.set(kObjAnimPrev, w.get(kObjAnimNumber));
  save_previous_position(m, work);
  // Drawn once a frame before the behaviour runs, since the idle and walk blinks take their jitter
  // from this stored word.
  w.set(kRandom, rand(m));
  run_state(m, kBehaviours, work, kBehaviour.offset);
  // Checked after the behaviour, so standing begins on the next frame, when idle's entry step
  // writes the stand animation. The bit is cleared here, so one request resets the behaviour once.
  if (w.get(kRequests) & kStandRequest) {
    w.set(kSubStateStep, 0);
    w.set(kBehaviour, 0);
    w.set(kRequests, w.get(kRequests) & ~kStandRequest);
  }
  if (w.get(kObjAnimNumber) == w.get(kObjAnimPrev)) {
    func_80032488(m, work);
  } else {
    func_800322A8(m, work, w.get(kObjAnimNumber), 0);
  }
  if (w.get(kObjFlags) & kVisible) func_8002C8CC(m, work, kShadowSize, kShadowScale, 0);
  return 0;
}

// Behaviour 0: stands and blinks.
uint32_t St05_walker_idle(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kSubState)) {
    case 0:
      w.set(kFace, kFaceOpen);
      w.set(kSubState, 1);
      w.set(kObjAnimNumber, kStandAnim);
      w.set(kBlink, kFirstBlink);
      break;
    case 1:
      if (tick(w)) {
        w.set(kBlink, kShutFrames);
        w.set(kFace, kFaceShut);
        w.set(kSubState, 2);
      }
      break;
    case 2:
      if (tick(w)) {
        w.set(kFace, kFaceOpen);
        w.set(kSubState, 1);
        // The random low six bits add 0 to 63 to the base of 16, so the eyes stay open for 17 to
        // 80 calls of tick.
        w.set(kBlink, kOpenFrames + (w.get(kRandom) & kStandJitter));
      }
      break;
    default:
      break;
  }
  return 0;
}

// Behaviour 1: the gesture, eyes shut, until its animation reaches a hold
// frame; then it stands without blinking.
uint32_t St05_walker_gesture(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kSubState) == 0) {
    w.set(kObjAnimNumber, kGestureAnim);
    w.set(kSubState, 1);
    w.set(kFace, kFaceShut);
  } else if (w.get(kSubState) == 1 && (w.get(kFrameControl) & kHoldFrame)) {
    w.set(kObjAnimNumber, kStandAnim);
    w.set(kSubState, 2);
    w.set(kFace, kFaceOpen);
  }
  return 0;
}

// Behaviour 2: startled once, with its sound.
uint32_t St05_walker_startle(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // Sub-state 1 has no work of its own, so the sound plays once and the pose stays until the
  // behaviour or sub-state is changed from outside.
  if (w.get(kSubState) != 0) return 0;
  w.set(kObjAnimNumber, kStartleAnim);
  w.set(kSubState, 1);
  Sound_call2(m, kSoundStartle, work + kapu::kObjPos);
  w.set(kFace, kFaceStartled);
  return 0;
}

// Behaviour 3: walks to the subtype's destination, blinking, with
// footsteps, without map collision; within about 45 units (x and z only)
// it stops and raises its arrival signal.
uint32_t St05_walker_walk(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t s = w.get(kSubtype);
  // The subtype picks both the 8-byte destination and the arrival flag, so it must have an entry
  // in the table; subtype 2 reads at offset 16 and raises flag 1564.
  const uint32_t dest = kDestinations + kDestinationBytes * s;
  guest_rec d{m, dest};
  if (w.get(kSubState) == 0) {
    w.set(kObjAnimNumber, kWalkAnim);
    w.set(kSubState, 1);
    w.set(kSpeed, kWalkSpeed);
    w.set(kBlink, kFirstBlink);
    w.set(kFace, kFaceOpen);
    w.set(kTurnStep, uint32_t(d.get(kDestTurn)));
    return 0;
  }
  if (w.get(kSubState) != 1) return 0;
  if (tick(w)) {
    // Sub-state 1 means walking here, so the face itself tells which half of the blink has run
    // out, where idle uses separate sub-states for open and shut.
    if (w.get(kFace) == kFaceOpen) {
      w.set(kFace, kFaceShut);
      w.set(kBlink, kShutFrames);
    } else {
      w.set(kFace, kFaceOpen);
      w.set(kBlink, kOpenFrames + (w.get(kRandom) & kWalkJitter));
    }
  }
  if (w.get(kFrameSound) != 0) Sound_call2(m, kSoundStep, work + kapu::kObjPos);
  const uint32_t heading = uint32_t(w.get(kObjHeading));
  const uint32_t turn =
      func_80031BEC(m, work + kapu::kObjPos, dest, heading, uint32_t(w.get(kTurnStep)));
  // Headings are 12 bits, 4096 to the circle, and the mask wraps them both ways: 4090 plus 10
  // becomes 4, and 5 minus 10 becomes 4091 through the unsigned sum.
  w.set(kObjHeading, (heading + turn) & kHeadingMask);
  func_8002FEA4(m, work, uint32_t(w.get(kSpeed)), uint32_t(w.get(kClimb)), uint32_t(w.get(kSide)));
  // Measured after the move, so arrival is judged on this frame's new position.
  const int32_t dx = w.get(kapu::kObjPosX) - d.get(kDestX);
  const int32_t dz = w.get(kapu::kObjPosZ) - d.get(kDestZ);
  if (dz * dz + dx * dx < kArrivalSquared) {
    w.set(kSpeed, 0);
    w.set(kObjAnimNumber, kStandAnim);
    // Leaving sub-state 1 ends the movement and keeps the flag from being raised again on later
    // frames. Main sees the changed animation number and starts the stand in this same frame.
    w.set(kSubState, 2);
    Sce_flag_on(m, kArrivedFlag + s);
  }
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

// Init calls main by name, but main reaches the four behaviours through the addresses in the
// kBehaviours table, so their entries here have to agree with that table.
PORT_GAME_FILE(st05_walker,
    PORT_FN(0x8010BBFC, St05_walker_init),
    PORT_FN(0x8010BD0C, St05_walker_main),
    PORT_FN(0x8010BE64, St05_walker_idle),
    PORT_FN(0x8010BF3C, St05_walker_gesture),
    PORT_FN(0x8010BFA4, St05_walker_startle),
    PORT_FN(0x8010BFF8, St05_walker_walk))
