/*
 * Walks one townsman to a fixed point while he says a line, then removes him. The set-up fills the
 * work and runs the main routine at once, so he already acts in his first frame. The main routine
 * calls the current behaviour through a table and afterwards carries out what it asked for: the
 * behaviour does not remove the object itself but sets a request bit. Animation, shadow and solid
 * body come last, so they use the position and animation the behaviour has just chosen.
 */
#include "src/q5_st04/prelude.h"
#include "src/q5_st04/st04_walker.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st04 {

using port::load_u8;

namespace {

using kapu::kObjHeading;

constexpr uint32_t kBehaviours = 0x8010C980;

constexpr field<int8_t> kMessage{12};
constexpr field<int16_t> kSpeed = kapu::kObjVelX;
constexpr uint32_t kVelBlock = 68, kVelBlockBytes = 8;
constexpr field<uint32_t> kSetupClearedWord{876};  // cleared by the set-up
constexpr field<uint8_t> kAnimEvent = kapu::kObjAnimEvent;  // +166
constexpr field<uint8_t> kAnimWanted = kapu::kObjAnimNumber;
constexpr field<uint8_t> kAnimRunning = kapu::kObjAnimPrev;
constexpr field<uint16_t> kRequests{872};
// The remove bit lasts one frame: the behaviour sets it and the main routine clears it. The
// message bit is a latch that stays on until set-up clears the whole field.
constexpr uint16_t kRemove = 0x01, kMessageShown = 0x02;
constexpr field<int16_t> kRandom{874};
constexpr uint32_t kGoal = 884;
// The word covers both halves at +884 and +886, so one store sets x and y, and kGoalX reads x back
// from the low half.
constexpr field<uint32_t> kGoalXYWord{884};
constexpr field<int16_t> kGoalX{884}, kGoalZ{888};
constexpr uint32_t kGoalXYAtInit = 0x0000F204;  // x -3580, y 0
constexpr int32_t kGoalZAtInit = 2960;
constexpr field<uint32_t> kStateWord = kapu::kObjStateWord;
constexpr uint32_t kStateRunning = 1;

constexpr uint32_t kScale = 0x200;
constexpr uint16_t kColourNormal = 0x4210;
constexpr uint32_t kAnimWalk = 2;
constexpr uint32_t kFlagPlaced = 15;
// The arrival limit is a squared distance, which avoids a square root; 2048 is a radius of about
// 45 units.
constexpr int32_t kWalkSpeed = 448, kTurnLimit = 32, kArrivalSquared = 2048;
constexpr uint32_t kTalkFlagsFree = 2, kWindow0 = 0;
constexpr uint32_t kFootstep = 274;
using kapu::kPl0HitDirU;  // its hint bit asks for the walker's message
constexpr uint8_t kPlayerHintBit = 0x80;
constexpr uint32_t kShadowSize = 48, kShadowDepth = 512;
constexpr uint32_t kSolidBody = 1, kSolidBodyMode = 0x1000000;

}  // namespace

// State 0: the walker's model and fields, the walk animation and flag 15;
// then its first frame.
uint32_t St04_walker_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  // A subtype of 0 passes a null address; otherwise the routine gets the address of the subtype
  // field, not its value.
  func_8002F9C4(m, work, w.get(kapu::kObjSubtype) != 0 ? work + kapu::kObjSubtype.offset : 0);
  w.set(kGoalZ, kGoalZAtInit);
  w.set(kSetupClearedWord, 0);
  w.set(kRequests, 0);
  w.set(kapu::kObjScaleX, kScale);
  w.set(kapu::kObjScaleY, kScale);
  w.set(kapu::kObjScaleZ, kScale);
  w.set(kapu::kObjColour, kColourNormal);
  w.set(kGoalXYWord, kGoalXYAtInit);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjAngleX, 0);
  w.set(kWorkStartHitPointsWord, 0);
  w.set(stage_common::kWorkHitPoints, 0);
  port::clear_bytes(m, work + kVelBlock, kVelBlockBytes);
  w.set(kapu::kObjGroundRec, 0);
  w.set(kapu::kObjExamineBox, 0);
  // A four-byte store: the first byte becomes 1 and the next three 0. It must come before the main
  // routine runs below, or it would wipe the progress made in that first frame.
  w.set(kStateWord, kStateRunning);
  func_800322A8(m, work, kAnimWalk, 0);
  Sce_flag_on(m, kFlagPlaced);
  St04_walker_main(m, work);
  return 0;
}

// State 1: the behaviour, the release once arrived, the animation, the
// shadow and the solid body.
uint32_t St04_walker_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjColour, kColourNormal);
  // Copied before the behaviour runs, so that a new animation number set by the behaviour shows up
  // as a difference below. Equal numbers continue the running animation; different ones start the
  // wanted one.
  w.set(kAnimRunning, w.get(kAnimWanted));
  save_previous_position(m, work);
  w.set(kRandom, int32_t(rand(m)));
  run_state(m, kBehaviours, work, kapu::kObjBehaviour.offset);
  if (w.get(kRequests) & kRemove) {
    func_80031824(m, work);
    w.set(kapu::kObjSubStateStep, 0);
    // Clears the remove bit alone, so the message latch survives. The animation, shadow and body
    // steps below still run on this work in the removal frame.
    w.set(kRequests, w.get(kRequests) & ~kRemove);
  }
  if (w.get(kAnimWanted) == w.get(kAnimRunning))
    func_80032488(m, work);
  else
    func_800322A8(m, work, w.get(kAnimWanted), 0);
  if (w.get(kapu::kObjFlags) & kapu::kObjFlagDrawn) func_8002C8CC(m, work, kShadowSize, kShadowDepth, 0);
  return func_80051B68(m, work, kSolidBody, uint32_t(-1), kSolidBodyMode);
}

// Behaviour 0: the line on the first frame, then the walk to the point,
// turning at most 32 a frame; footsteps, and message 0 once on the
// player's hint bit.
uint32_t St04_walker_leave(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  uint32_t s = w.get(kapu::kObjSubState);
  if (s == 0) {
    w.set(kSpeed, kWalkSpeed);
    w.set(kapu::kObjSubState, 1);
    func_80063BC8(m, work + kapu::kObjPos, kTalkFlagsFree, kWindow0, uint32_t(w.get(kMessage)));
    // Updating the local copy as well lets the first frame go on into the walk; otherwise he would
    // lose one frame standing.
    s = 1;
  }
  if (s == 1) {
    // He turns while walking, so his path curves toward the goal. At 32 of 4096 units a frame, a
    // quarter turn of 1024 takes 32 frames.
    const int32_t t = int32_t(func_80031BEC(m, work + kapu::kObjPos, work + kGoal,
                                            uint32_t(w.get(kObjHeading)), kTurnLimit));
    w.set(kObjHeading, (w.get(kObjHeading) + t) & 0xFFF);
    func_8002FEA4(m, work, uint32_t(w.get(kSpeed)), 0, 0);
    const int32_t dz = w.get(kapu::kObjPosZ) - w.get(kGoalZ);
    const int32_t dx = w.get(kapu::kObjPosX) - w.get(kGoalX);
    // Height is ignored and the limit itself does not count: offsets of 32 and 32 give 2048 and he
    // walks on, while 32 and 31 give 1985 and he has arrived.
    if (dz * dz + dx * dx < kArrivalSquared) w.set(kRequests, w.get(kRequests) | kRemove);
  }
  if (w.get(kAnimEvent) == 1) Sound_call(m, kFootstep, 0, 0);
  // The latch is set together with the request, so a hint bit that stays on for many frames opens
  // the window just once.
  if ((load_u8(m, kPl0HitDirU) & kPlayerHintBit) && !(w.get(kRequests) & kMessageShown)) {
    w.set(kRequests, w.get(kRequests) | kMessageShown);
    MojiTaskExec2(m, kWindow0, 0);
  }
  return 0;
}

}  // namespace q5_st04

using namespace q5_st04;

PORT_GAME_FILE(st04_walker,
    PORT_FN(0x80104BA8, St04_walker_init),
    PORT_FN(0x80104CB8, St04_walker_main),
    PORT_FN(0x80104E28, St04_walker_leave))
