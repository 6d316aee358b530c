/*
 * Runs a townsperson who idles through timed animation steps, talks when examined, and can play a
 * scripted sequence, walk off or hold a pose. Each frame the main routine calls the handler for
 * the work's state, then draws the shadow if wanted. The set-up has to run first, since it fills
 * the step, timer, watched work and talk fields. The idle handler drives the conversation, so
 * steps and face changes go on behind the camera moves and messages. Several handlers reuse the
 * step byte and frame count with different meanings, so a change of state must leave them as the
 * next handler expects.
 */
#include "src/q5_st05/prelude.h"
#include "src/q5_st05/st05_pair_talker.h"

#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"
#include "src/q5_st05/st05_hopper.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st05 {
namespace {

using kapu::kObjAnimNumber;
using kapu::kObjAnimPose;
using kapu::kObjHeading;

// Guest addresses of the state handlers, indexed by the state byte. There is room for five words
// before kSteps begins (20 bytes), so a state above 4 would take step data for an address.
constexpr uint32_t kStates = 0x80131A5C;
// Eighteen entries of 8 bytes fit before kFacePairs, which gives steps 0 to 17. Step 3, for
// example, has its animation at +24 and its duration at +28.
constexpr uint32_t kSteps = 0x80131A70;  // {animation (-1 none), duration} by step
// Two pairs of two bytes end exactly where kRecord starts, so the face index must stay 0 or 1.
constexpr uint32_t kFacePairs = 0x80131B00;  // {eye cell, mouth cell} by face pair
constexpr uint32_t kRecord = 0x80131B04;
constexpr int32_t kNoAnim = -1;

constexpr field<uint8_t> kTalking{9};
constexpr field<uint8_t> kTalkSubState = kapu::kObjSubState;
// A row of kSteps for the idle and the sequence, but the walk's own phase, 0 to 4, in the walk
// away.
constexpr field<int8_t> kStepNo{13};
constexpr field<int8_t> kTimer{14};
// Counts frames in the walk and marks the pose as already shown; the talk resets it to 0.
constexpr field<uint8_t> kFrames{15};
constexpr field<uint32_t> kWatched{1312};
constexpr field<uint32_t> kShadowOn{1316};

// The watched family: live 960-byte works of class 42.
constexpr uint32_t kWatchedClass = 42;
constexpr uint32_t kWatchedReacts = 2;  // its state
constexpr uint32_t kAlive = 0x01;
constexpr uint32_t kFacingUnit = 16;
constexpr uint32_t kSize = 0x0200;
constexpr uint32_t kShadowSize = 32, kShadowScale = 512;

// Face cells: part 15 shows part 16's texture at the eye cell, part 17
// part 18's at the mouth cell, on a 51 x 55 grid of 5 columns.
constexpr uint32_t kEyeParts = 0x0010000F, kMouthParts = 0x00120011;
constexpr uint32_t kCellW = 51, kCellH = 55, kCellColumns = 5;

constexpr uint32_t kEventOn = 0xFF01;
constexpr uint32_t kPlayerFree = 0x02, kTalkBit = 0x20;
// The two headings are 2048 apart, half a turn of 4096, so the camera looks at the two speakers
// from opposite sides.
constexpr int32_t kCameraDistance = 256, kCameraOwnHeading = 3072, kCameraPartnerHeading = 1024;
constexpr uint32_t kCameraPartnerPitch = 256;
constexpr int32_t kPointDrop = 16;
constexpr uint32_t kOwnMessage = 1, kPartnerMessage = 11;

// The walk away.
constexpr uint32_t kWalkAnim = 6, kWalkFirstRecord = 4;
constexpr uint32_t kStepPose1 = 4, kStepPose2 = 10;
constexpr uint32_t kSoundStep = 274;
constexpr uint32_t kWalkSpeed = 358;
constexpr uint32_t kStraightFrames = 60, kCurveFrames = 120;
constexpr int32_t kCurveStep = -16;
constexpr uint32_t kHeadingMask = 0xFFF;
constexpr field<uint16_t> kDustClassSubtype{2};
constexpr field<int16_t> kDustX{28};
constexpr field<int16_t> kDustY{30};
constexpr field<int16_t> kDustZ{32};
constexpr uint32_t kDustClass = 0x0083, kDustFlags = 1;

constexpr uint32_t kPoseAnim = 2;

int32_t step_anim(module_instance* m, int32_t s) { return port::load_s32(m, kSteps + 8 * uint32_t(s)); }
int32_t step_ticks(module_instance* m, int32_t s) { return port::load_s32(m, kSteps + 8 * uint32_t(s) + 4); }
// The table's animation is passed on as it stands, -1 included, so the callers decide with their
// own start flags whether a step begins a new one.
void start_step(module_instance* m, uint32_t work, int32_t s) {
  func_800322A8(m, work, uint32_t(step_anim(m, s)), 0);
}
void set_face(module_instance* m, uint32_t pair) { port::store_u16(m, kPairTalkerFace, pair); }
bool camera_moving(module_instance* m) { return func_8003A13C(m) == 1; }
bool window0_open(module_instance* m) { return (load_u32(m, kapu::kMojiMask) & kapu::kMaskWindow0Open) != 0; }
// The step timer: its value before this frame's count.
int32_t tick(const guest_rec& w) {
  // A step of duration d lasts d + 1 frames: with 30 the returned value runs from 0 to 30 and the
  // step ends on the 31st call. The caller zeroes the timer at that point, which overwrites the
  // count stored here.
  const int32_t t = w.get(kTimer);
  w.set(kTimer, uint32_t(t + 1));
  return t;
}

void dust(module_instance* m, const guest_rec& w) {
  const uint32_t fx = func_80031618(m);
  // With no effect work to be had, the dust is simply left out for this frame.
  if (fx == 0) return;
  guest_rec e{m, fx};
  e.set(kDustClassSubtype, kDustClass);
  e.set(kapu::kObjFlags, kDustFlags);
  // Scatters the dust by -31 to +32 in x and z and by -15 to +16 in y around the walker.
  e.set(kDustX, uint32_t(w.get(kapu::kObjPosX) + int32_t(rand(m) & 63) - 31));
  e.set(kDustY, uint32_t(w.get(kapu::kObjPosY) + int32_t(rand(m) & 31) - 15));
  e.set(kDustZ, uint32_t(w.get(kapu::kObjPosZ) + int32_t(rand(m) & 63) - 31));
}
void walk(module_instance* m, const guest_rec& w) {
  // The move comes first so that the dust is placed around the new position.
  func_8002FEA4(m, w.addr, kWalkSpeed, 0, 0);
  dust(m, w);
}

}  // namespace

// The frame: the state routine, then the shadow once it has been switched on.
uint32_t St05_pair_talker_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  call_address(m, load_u32(m, kStates + 4 * w.get(kapu::kObjState)), work, 0, 0);
  // Tested after the handler, so when the sequence ends step 15 the shadow of a drawn actor
  // appears in that same frame.
  if ((w.get(kapu::kObjFlags) & kapu::kObjFlagDrawn) && w.get(kShadowOn) != 0)
    func_8002C8CC(m, work, kShadowSize, kShadowScale, 0);
  return 0;
}

// The set-up: shown on the ground, step 0 about to end, the last live
// class-42 work as the watched one, published in St05_pair_talker_ptr.
uint32_t St05_pair_talker_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  // The placement parameter is a signed byte in units of 16: 64 gives 1024, a quarter turn.
  w.set(kObjHeading, uint32_t(load_s8(m, work + kapu::kObjParam.offset) * int32_t(kFacingUnit)));
  set_face(m, 0);
  func_8002F9C4(m, work, 0);
  w.set(kapu::kObjGroundRec, 0);
  w.set(kapu::kObjScaleX, kSize);
  w.set(kapu::kObjScaleY, kSize);
  w.set(kapu::kObjScaleZ, kSize);
  w.set(kapu::kObjColour, 0x4210);
  w.set(kapu::kObjExamineBox, kRecord);
  const uint32_t g = func_80048E6C(m, work);
  w.set(kapu::kObjPosY, g);
  w.set(kStepNo, 0);
  // The same ground height in 16.16 form; both copies must agree or the actor would jump when the
  // fixed-point one is next used.
  w.set(kapu::kObjPos16Y, g << 16);
  // Preloading the full duration of step 0 makes the first idle frame find it elapsed and go
  // straight on to step 1.
  w.set(kTimer, uint32_t(step_ticks(m, 0)));
  start_step(m, work, 0);
  // MENDED: the console left +1312 as the work's memory held it when no
  // live class-42 work existed; it is 0 here and the idle treats 0 as a
  // work never in state 2 (PairTalkerTest.NoWatchedWorkNeverReacts).
  uint32_t watched = 0;
  // This search is made only at set-up, so a class-42 work that comes alive later is not picked up
  // by the idle.
  for (uint32_t i = 0; i < kapu::kPoolWork960.count; ++i) {
    const uint32_t other = kapu::kPoolWork960.base + kapu::kPoolWork960.size * i;
    const guest_rec o{m, other};
    if ((o.get(kapu::kObjFlags) & kAlive) && o.get(kapu::kObjClass) == kWatchedClass) watched = other;
  }
  w.set(kWatched, watched);
  w.set(kShadowOn, 0);
  w.set(kTalking, 0);
  store_u32(m, kPairTalkerPtr, work);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return 0;
}

// Idle: the timed steps, the reaction to the watched work, the face cells,
// and the talk hand-over.
uint32_t St05_pair_talker_idle(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // Keeps last frame's angles and position before anything below changes them. The 16.16 position
  // takes two copies, x and y first and z at +8.
  copy8(m, work + kapu::kObjAngles, work + kapu::kObjPrevAngles);
  copy8(m, work + kapu::kObjPos16, work + kapu::kObjPrevPos16);
  copy8(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
  copy8(m, work + kapu::kObjPos16 + 8, work + kapu::kObjPrevPos16 + 8);
  const int32_t t = tick(w);
  const int32_t s = w.get(kStepNo);
  // QUIRK: a signed byte: durations above 127 are never reached.
  if (t == step_ticks(m, s)) {
    struct change {
      int32_t next;
      bool start;
      int32_t face;  // -1: unchanged
    };
    // Indexed by the step that ends. The ordinary loop is 0, 1, 2, 9 and back to 0; the reaction
    // runs 3, 4, 5, 6 and rejoins at 0. Face 1 lasts through steps 3 and 4 and goes back to 0 as
    // step 5 starts. Where start is false the new step keeps the animation already showing.
    constexpr change kChanges[] = {{1, true, -1}, {2, true, -1}, {9, false, -1}, {4, false, -1},
                                   {5, true, 0},  {6, false, -1}, {0, true, -1}, {8, true, -1},
                                   {3, true, 1},  {0, true, -1}};
    if (s >= 0 && s <= 9) {
      const change& c = kChanges[s];
      w.set(kStepNo, uint32_t(c.next));
      if (c.face >= 0) set_face(m, uint32_t(c.face));
      if (c.start) start_step(m, work, c.next);
    }
    w.set(kTimer, 0);
  } else {
    const uint32_t watched = w.get(kWatched);
    // The face doubles as the guard: while it is 1 the reaction is under way and is not restarted.
    // Once it is 0 again, a watched work still in state 2 sets it off anew.
    if (watched != 0 && port::load_u8(m, watched + kapu::kObjState.offset) == kWatchedReacts &&
        port::load_s16(m, kPairTalkerFace) != 1) {
      set_face(m, 1);
      w.set(kStepNo, 3);
      w.set(kTimer, 0);
      start_step(m, work, 3);
    } else if (step_anim(m, s) != kNoAnim) {
      func_80032488(m, work);
    }
  }
  const uint32_t h = port::load_u16(m, kPairTalkerFace);
  const uint32_t model = w.get(kapu::kObjModel);
  func_8002D320(m, model, kEyeParts,
                func_8002D404(m, port::load_u8(m, kFacePairs + 2 * h), kCellW, kCellH, kCellColumns));
  func_8002D320(m, model, kMouthParts,
                func_8002D404(m, port::load_u8(m, kFacePairs + 2 * h + 1), kCellW, kCellH, kCellColumns));
  // The request is cleared as it is taken, so one examination starts one talk. The talk's first
  // phase then runs in this same frame, through the call below.
  if (load_u32(m, kapu::kPl0ExamineTarget) == work) {
    w.set(kFrames, 0);
    w.set(kTalking, 1);
    w.set(kTalkSubState, 0);
    store_u32(m, kapu::kPl0ExamineTarget, 0);
    store_u8(m, kapu::kPl0ActionFlags, port::load_u8(m, kapu::kPl0ActionFlags) | kTalkBit);
  }
  if (w.get(kTalking) == 1) St05_pair_talker_talk(m, work);
  return 0;
}

// The conversation: the camera on this actor for message 1, on the hopping
// actor for message 11, then back to the player.
uint32_t St05_pair_talker_talk(module_instance* m, uint32_t work) {
  fn_frame f(m, 16);
  guest_rec w{m, work};
  const uint32_t point = f.local(0);
  // The camera target lives in the guest stack frame and is rebuilt on each call; only phases 0
  // and 2 fill it.
  port::clear_bytes(m, point, 16);
  switch (w.get(kTalkSubState)) {
    case 0: {
      port::store_u16(m, kapu::kEventState, kEventOn);
      // The player stays held from here until phase 5 sets this bit again, so each phase between
      // has to lead on to the next.
      store_u8(m, kapu::kPl0Flags, port::load_u8(m, kapu::kPl0Flags) & ~kPlayerFree);
      const guest_rec part{m, work + kapu::kObjPartPos};
      store_u32(m, point, uint32_t(part.get(kapu::kSvX)));
      store_u32(m, point + 4, uint32_t(part.get(kapu::kSvY) + kPointDrop));
      store_u32(m, point + 8, uint32_t(part.get(kapu::kSvZ)));
      // The pitch is the camera's current one, so this shot changes only target, distance and
      // heading; the partner's shot sets its own pitch.
      func_80039FAC(m, point, kCameraDistance, kCameraOwnHeading,
                    load_u32(m, kapu::kCameraWork + kapu::kCamPitch.offset));
      w.set(kFrames, 0);
      w.set(kTalkSubState, 1);
      break;
    }
    case 1:
      if (camera_moving(m)) break;
      MojiTaskExec2(m, 0, kOwnMessage);
      w.set(kTalkSubState, 2);
      break;
    case 2: {
      if (window0_open(m)) break;
      w.set(kTalkSubState, 3);
      w.set(kFrames, 0);
      // The hopping actor must have published its work in kHopperPtr by the time message 1 closes.
      const guest_rec part{m, load_u32(m, kHopperPtr) + kapu::kObjPartPos};
      store_u32(m, point, uint32_t(part.get(kapu::kSvX)));
      store_u32(m, point + 4, uint32_t(part.get(kapu::kSvY)));
      store_u32(m, point + 8, uint32_t(part.get(kapu::kSvZ)));
      func_80039FAC(m, point, kCameraDistance, kCameraPartnerHeading, kCameraPartnerPitch);
      break;
    }
    case 3:
      if (camera_moving(m)) break;
      MojiTaskExec2(m, 0, kPartnerMessage);
      w.set(kTalkSubState, 4);
      break;
    case 4:
      if (window0_open(m)) break;
      w.set(kTalkSubState, 5);
      func_80039E18(m);
      break;
    case 5:
      if (camera_moving(m)) break;
      // Undoes what the idle and phase 0 set, but only when the camera has finished its way back,
      // so the player cannot move during the return.
      store_u8(m, kapu::kPl0ActionFlags, port::load_u8(m, kapu::kPl0ActionFlags) & ~kTalkBit);
      store_u8(m, kapu::kPl0Flags, port::load_u8(m, kapu::kPl0Flags) | kPlayerFree);
      w.set(kTalking, 0);
      port::store_u16(m, kapu::kEventState, 0);
      break;
    default:
      break;
  }
  return 0;
}

// The scripted steps 9 to 17; the shadow comes on when step 15 ends.
uint32_t St05_pair_talker_sequence(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t t = tick(w);
  const int32_t s = w.get(kStepNo);
  if (t == step_ticks(m, s)) {
    // Step 17 is the last: its timer starts over but the step no longer changes.
    if (s >= 9 && s <= 16) {
      // Entry 0 belongs to the end of step 9. Steps 13, 15 and 17 are entered without starting an
      // animation.
      constexpr bool kStarts[] = {true, true, true, false, true, false, true, false};
      w.set(kStepNo, uint32_t(s + 1));
      if (kStarts[s - 9]) start_step(m, work, s + 1);
      if (s == 15) w.set(kShadowOn, 1);
    }
    w.set(kTimer, 0);
  } else if (step_anim(m, s) == kNoAnim) {
    // Sets the current animation at its current pose again, which holds the picture still for
    // steps without an animation.
    func_800322A8(m, work, w.get(kObjAnimNumber), w.get(kObjAnimPose));
  } else {
    func_80032488(m, work);
  }
  return 0;
}

// Walks away: 60 frames straight, 60 curving left by 16 a frame, with step
// sounds and dust.
uint32_t St05_pair_talker_walk_off(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t pose = w.get(kObjAnimPose);
  if (pose == kStepPose1 || pose == kStepPose2) Sound_call2(m, kSoundStep, work + kapu::kObjPos);
  const int32_t sub = w.get(kStepNo);
  if (sub == 0) {
    func_800322A8(m, work, kWalkAnim, kWalkFirstRecord);
    walk(m, w);
    // The count goes on from whatever kFrames holds, so the walk expects both it and kStepNo to be
    // 0 on entry.
    w.set(kFrames, w.get(kFrames) + 1);
    w.set(kStepNo, 1);
    return 0;
  }
  if (sub < 1 || sub > 3) return 0;
  func_80032488(m, work);
  const uint32_t n = (w.get(kFrames) + 1) & 0xFF;
  w.set(kFrames, n);
  const uint32_t limit = sub == 3 ? kCurveFrames : kStraightFrames;
  // The frame that reaches the limit changes phase without moving or turning. The curve therefore
  // makes 59 turns of 16, or 944 units, a little under a quarter turn.
  if (n == limit) {
    if (sub != 3) w.set(kFrames, 0);
    w.set(kStepNo, sub == 1 ? 2 : 4);
    return 0;
  }
  // The mask keeps the heading within one turn: 8 - 16 = -8 becomes 4088.
  if (sub != 1) w.set(kObjHeading, uint32_t(w.get(kObjHeading) + kCurveStep) & kHeadingMask);
  walk(m, w);
  return 0;
}

// Shows animation 2 once, without advancing it.
uint32_t St05_pair_talker_pose(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // A count left over from another handler would suppress the pose, so kFrames has to be 0 on
  // entry.
  if (w.get(kFrames) != 0) return 0;
  func_800322A8(m, work, kPoseAnim, 0);
  w.set(kFrames, 1);
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_pair_talker,
    PORT_FN(0x8011DDF8, St05_pair_talker_main),
    PORT_FN(0x8011DE74, St05_pair_talker_init),
    PORT_FN(0x8011DFD4, St05_pair_talker_idle),
    PORT_FN(0x8011E334, St05_pair_talker_sequence),
    PORT_FN(0x8011E490, St05_pair_talker_walk_off),
    PORT_FN(0x8011E704, St05_pair_talker_pose),
    PORT_FN(0x8011E750, St05_pair_talker_talk))
