#include "src/stage_common/event_support.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/ingame.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

constexpr uint32_t kNoStep = 255;               // a cut byte with no step to run
constexpr uint32_t kNoStepResult = 0x80000000;
constexpr field<uint32_t> kStepRoutine{4};      // of an event-step record

constexpr uint32_t kGroupState = 2;

// The broken wall: its map cell takes 0x8000 damage, two flags and a sound.
constexpr uint32_t kWallDamage = 0x8000;
constexpr uint32_t kFlagWallBroken = 48;
constexpr uint32_t kFlagWallBroken2 = 796;
constexpr uint32_t kSoundMapPart = 383;

// The checkpoint: not in stage 0x13, flag 532 clear, flags 82 and 1314 set
// and map cells 252 and 288 of stage 6 in state 3.
constexpr uint32_t kStageNotReady = 0x13;
constexpr uint32_t kFlagCheckpointBlocked = 532;
constexpr uint32_t kFlagCheckpointA = 82;
constexpr uint32_t kFlagCheckpointB = 1314;
constexpr int32_t kCellStage = 6;
constexpr int32_t kCellA = 252;
constexpr int32_t kCellB = 288;
constexpr uint32_t kCellDone = 3;
constexpr uint32_t kFlagCheckpointTaken = 565;
constexpr uint32_t kFlagsOnTaking[] = {2021, 2022, 2023, kFlagCheckpointTaken, 530};
// Its prompt: the talk request's point, flags, window and messages.
constexpr uint32_t kPromptFlags = 2;
constexpr uint32_t kMessageNotReady = 34;
constexpr uint32_t kMessageTakenBefore = 2;
constexpr uint32_t kMessageTaking = 1;

constexpr uint32_t kFlagActorWait = 1549;
constexpr uint32_t kFlagRestWait = 1548;
constexpr uint32_t kRestState = 2;

void prompt(module_instance* m, uint32_t message) {
  func_80063BC8(m, 0, kPromptFlags, 0, message);
}

}  // namespace

// A group member's release: a 268-byte work (one-level class table) or a
// 960-byte work (two levels) gets state 2 and one run of its class routine;
// any other work is left alone.
void run_group_member(module_instance* m, uint32_t member) {
  guest_rec w{m, member};
  const uint32_t kind = func_8002FE74(m, w.get(kapu::kObjSlotId));
  if (kind == kapu::kKindWork268) {
    w.set(kapu::kObjState, kGroupState);
    const uint32_t classes = load_u32(m, kapu::kStageClassTable268);
    call_address(m, load_u32(m, classes + 4 * w.get(kapu::kObjClass)), member);
  } else if (kind == kapu::kKindWork960) {
    w.set(kapu::kObjState, kGroupState);
    const uint32_t classes = load_u32(m, kapu::kStageClassTable960);
    const uint32_t routines = load_u32(m, classes + 4 * w.get(kapu::kObjClass));
    call_address(m, load_u32(m, routines + 4 * w.get(kapu::kObjRoutine)), member);
  }
}

// Runs the current step of the work's event script (word +4 of the record
// +164 points at); a cut byte of 255 runs nothing and answers 0x80000000.
uint32_t Event_step_call(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kapu::kEvCut0) == kNoStep) return kNoStepResult;
  return call_address(m, load_u32(m, w.get(kapu::kEvScript) + kStepRoutine.offset), work);
}

// Gives every registered member of the group state 2 and runs one step of
// its class routine at once, slot by slot, emptying the table.
uint32_t Obj_group_slots_call_all(module_instance* m, const group_slots& c) {
  fn_frame f(m);
  uint32_t mask = load_u32(m, c.mask);
  if (mask == 0) return 0;
  // QUIRK: the walk ends only when the mask is empty; a member that sets a
  // bit already passed sends it round again (the bit number wraps at 32).
  for (uint32_t i = 0; mask != 0; ++i) {
    const uint32_t bit = port::shr(kapu::kSlotBit0, i);
    if (!(mask & bit)) continue;
    run_group_member(m, load_u32(m, c.slots + 4 * i));
    // The member's routine may have changed other bits: they stay.
    mask = load_u32(m, c.mask) & ~bit;
    store_u32(m, c.mask, mask);
  }
  return 0;
}

// Moves the work against the map; a struck map part breaks, which the
// scenario flags record, with its sound.
uint32_t Obj_collide_flags_sound(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint32_t hit = func_80049C24(m, work);
  if (hit == 0) return 0;
  func_80037738(m, hit, kWallDamage);
  Sce_flag_on(m, kFlagWallBroken);
  Sce_flag_on(m, kFlagWallBroken2);
  Sound_call2(m, kSoundMapPart, work + kapu::kObjPos);
  return 0;
}

// 1 when the checkpoint can be taken.
uint32_t Event_ready_test(module_instance* m) {
  fn_frame f(m);
  if (port::load_u8(m, kapu::kStageByte) == kStageNotReady) return 0;
  if (Sce_flag_test(m, kFlagCheckpointBlocked)) return 0;
  if (!Sce_flag_test(m, kFlagCheckpointA)) return 0;
  if (!Sce_flag_test(m, kFlagCheckpointB)) return 0;
  if (func_8003B2D4(m, kCellStage, kCellA) != kCellDone) return 0;
  if (func_8003B2D4(m, kCellStage, kCellB) != kCellDone) return 0;
  return 1;
}

// The checkpoint's prompt: not ready, taken before, or taken now (flags set
// and kind-17 spawns off, whether or not the request could be queued).
uint32_t Event_ready_request(module_instance* m) {
  fn_frame f(m);
  if (Event_ready_test(m) == 0) {
    prompt(m, kMessageNotReady);
  } else if (Sce_flag_test(m, kFlagCheckpointTaken)) {
    prompt(m, kMessageTakenBefore);
  } else {
    prompt(m, kMessageTaking);
    for (uint32_t flag : kFlagsOnTaking) Sce_flag_on(m, flag);
    store_u8(m, kapu::kWarpAllowed, 0);
  }
  return 0;
}

// Waits for flag 1549, then the next state from behaviour 0.
uint32_t Event_wait_flag_1549(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (!Sce_flag_test(m, kFlagActorWait)) return 0;
  guest_rec w{m, work};
  w.set(kapu::kObjBehaviour, 0);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return 0;
}

// Waits for flag 1548, then state 2 from behaviour 0.
uint32_t Event_wait_flag_1548(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (Sce_flag_test(m, kFlagRestWait)) guest_rec{m, work}.set(kapu::kObjStateBehaviour, kRestState);
  return 0;
}

}  // namespace stage_common
