// The chain shooter: it turns toward the player, shoots its head out in a
// straight line for up to 20 steps of 100 units, laying a link behind it
// each step, holds at full length and pulls the head back at half speed,
// the links going as it passes them. A hit or a wall stops the shot early.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/weapon_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/q5_st06/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st06 {

uint32_t St06_chain_hit_test(module_instance* m, uint32_t work);
uint32_t St06_chain_hit_volume(module_instance* m, uint32_t work);
uint32_t St06_chain_link_spawn(module_instance* m, uint32_t work, uint32_t index);
uint32_t St06_chain_link_clear(module_instance* m, uint32_t work, uint32_t index);

namespace {

using port::field;
using port::fn_frame;
using port::guest_rec;
using stage_common::copy8;

// The work's own fields.
constexpr field<uint8_t> kHold = kapu::kObjSubState;  // frames counted on hold frames
constexpr field<uint8_t> kSteps = kapu::kObjSubStep;  // steps out; doubled for the pull-back
constexpr field<uint8_t> kReleased{12};
constexpr uint32_t kDirection = 68;  // unit vector, 4096 = 1
constexpr uint32_t kMatrix = kapu::kObjRootMatrix;
constexpr uint32_t kVolumePos = 416;
constexpr uint32_t kStart = 712;  // the head's start point
constexpr uint32_t kHitWord = 720;
constexpr field<uint32_t> kHit{kHitWord};
constexpr uint32_t kShotWords = 16;  // hit word, flag word, link mask, length
constexpr field<uint32_t> kLinkMask{728};
constexpr field<int32_t> kLength{732};  // in half steps

// Set-up.
constexpr uint32_t kFlagsSet = 0x06;
constexpr uint32_t kScale = 512;
constexpr uint32_t kColour = 0x4210;
constexpr uint32_t kHeadingMask = 0xFFF;
using kapu::kPl0ModelPoint;  // the player's target point
constexpr uint32_t kTurnLimit = 512;
constexpr uint32_t kPitchBase = 3072;
constexpr uint32_t kPitchLimit = 1024;
constexpr int32_t kForwardZ = -4096;

// The shot.
constexpr int32_t kStepUnits = 100;
constexpr uint32_t kFullSteps = 20;
constexpr uint32_t kHoldFrames = 15;
constexpr int32_t kBackUnits = 25;  // per count, shifted by 11: 50 units
constexpr uint32_t kHoldFrame = 0x80;  // control byte of a hold or jump frame
constexpr uint32_t kAnimShot = 1;
constexpr uint32_t kAnimBack = 2;
constexpr uint32_t kTouched = 0x1000000;

// Sounds.
constexpr uint32_t kSoundShot = 255;
constexpr uint32_t kSoundStop = 320;
constexpr uint32_t kShotVoice = 18;

// The head's hit volume.
constexpr uint32_t kVolumeSize = 32;
constexpr uint32_t kVolumeMask = 0xA000;
constexpr uint32_t kVolumeKind = 0x64000010;

// A link (268-byte work of stage class 22).
constexpr uint32_t kLinkClass = 22;
constexpr field<uint8_t> kLinkIndex = kapu::kObjSubtype;
constexpr uint32_t kLinkAngles = kapu::kObjAngles;
constexpr uint32_t kLinkPos = 172;
constexpr field<uint32_t> kLinkColour{180};
constexpr uint32_t kLinkColourValue = 0x00808080;
constexpr field<uint32_t> kLinkChain{184};

// The head at `units` along the direction from the start, shifted.
void place_head(module_instance* m, uint32_t work, int32_t units, uint32_t shift) {
  guest_rec w{m, work};
  guest_rec dir{m, work + kDirection}, start{m, work + kStart};
  for (const field<int16_t>& axis : {kapu::kSvX, kapu::kSvY, kapu::kSvZ}) {
    const int32_t along = port::sar(uint32_t(dir.get(axis) * units), shift);
    w.sub(kapu::kObjPos).set(axis, uint32_t(start.get(axis) + along));
  }
}

void pose(module_instance* m, uint32_t work, uint32_t animation) {
  func_80032304(m, work, animation, 0);
  func_800334C4(m, work);
}
void animate(module_instance* m, uint32_t work) {
  func_80032538(m, work);
  func_800334C4(m, work);
}

// The pull-back begins (after its stop sound and the head's point): the
// next state, animation 2 and the counter doubled.
void start_back(module_instance* m, uint32_t work, uint32_t states) {
  guest_rec w{m, work};
  w.set(kapu::kObjState, w.get(kapu::kObjState) + states);
  pose(m, work, kAnimBack);
  w.set(kSteps, w.get(kSteps) * 2);
}

}  // namespace

// State 0: aims at the player's target point, keeps the start point and
// takes the model's forward axis as the shot's direction.
uint32_t St06_chain_init(module_instance* m, uint32_t work) {
  fn_frame f(m, 24);
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kFlagsSet);
  func_8002F9C4(m, work, 0);
  w.set(kapu::kObjGroundRec, 0);
  w.set(kapu::kObjScaleX, kScale);
  w.set(kapu::kObjScaleY, kScale);
  w.set(kapu::kObjScaleZ, kScale);
  w.set(kapu::kObjColour, kColour);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjExamineBox, 0);
  w.set(kapu::kObjHeading, uint32_t(w.get(kapu::kObjHeading)) & kHeadingMask);
  w.set(kapu::kObjAngleX, uint32_t(w.get(kapu::kObjAngleX)) & kHeadingMask);
  const uint32_t pos = work + kapu::kObjPos;
  w.set(kapu::kObjHeading, uint32_t(w.get(kapu::kObjHeading)) +
                               func_80031BEC(m, pos, kPl0ModelPoint, uint32_t(w.get(kapu::kObjHeading)),
                                             kTurnLimit));
  const uint32_t pitch = func_80031CA4(m, pos, kPl0ModelPoint, kPitchBase, kPitchLimit);
  port::clear_bytes(m, work + kHitWord, kShotWords);
  w.set(kSteps, 0);
  copy8(m, pos, work + kStart);
  w.set(kapu::kObjAngleX, uint32_t(w.get(kapu::kObjAngleX)) + pitch);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  pose(m, work, 0);
  const uint32_t forward = f.local(0), out = f.local(8);
  guest_rec in{m, forward};
  in.set(kapu::kSvX, 0);
  in.set(kapu::kSvY, 0);
  in.set(kapu::kSvZ, uint32_t(kForwardZ));
  ApplyMatrix(m, work + kMatrix, forward, out);
  VectorNormalS(m, out, work + kDirection);
  return 0;
}

// State 2: the shot's sound; state 3 follows.
uint32_t St06_chain_fire(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  Sound_call2(m, kSoundShot, work + kapu::kObjPos);
  return 0;
}

// State 3: a link where the head was, then the head one step further out;
// a hit or a wall sends it back from its last point, 20 steps hold it.
uint32_t St06_chain_extend(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  copy8(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
  St06_chain_link_spawn(m, work, w.get(kSteps));
  const uint32_t h = (w.get(kSteps) + 1) & 0xFF;
  w.set(kSteps, h);
  place_head(m, work, int32_t(h) * kStepUnits, 12);
  animate(m, work);
  if (St06_chain_hit_test(m, work) != 0) {
    // The stop sound sounds where the step took the head, before the head
    // goes back to its last point.
    Sound_key_off_voice(m, kShotVoice);
    Sound_call2(m, kSoundStop, work + kapu::kObjPos);
    copy8(m, work + kapu::kObjPrevPos, work + kapu::kObjPos);
    start_back(m, work, 2);
    return 0;
  }
  if (w.get(kSteps) >= kFullSteps) {
    Sound_key_off_voice(m, kShotVoice);
    w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
    pose(m, work, kAnimShot);
    w.set(kHold, kHoldFrames);
  }
  St06_chain_hit_volume(m, work);
  w.set(kLength, w.get(kSteps) * 2);
  return 0;
}

// State 4: at full length; 15 hold frames of animation 1 start the
// pull-back.
uint32_t St06_chain_hold(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kapu::kObjAnimControl) & kHoldFrame) {
    const uint32_t left = w.get(kHold);
    w.set(kHold, left - 1);
    if (left == 1) {
      Sound_call2(m, kSoundStop, work + kapu::kObjPos);
      copy8(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
      start_back(m, work, 1);
      return 0;
    }
  }
  animate(m, work);
  St06_chain_hit_volume(m, work);
  return 0;
}

// State 5: once animation 2 holds, the head comes back 50 units a count,
// each link going as the head passes it; at 0 the end follows.
uint32_t St06_chain_retract(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  uint32_t d = w.get(kSteps);
  if (w.get(kapu::kObjAnimControl) & kHoldFrame) {
    copy8(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
    const uint32_t counts = w.get(kSteps);
    St06_chain_link_clear(m, work, counts >> 1);
    d = (counts - 1) & 0xFF;
    w.set(kSteps, d);
    place_head(m, work, int32_t(d) * kBackUnits, 11);
    if (d == 0) w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  }
  w.set(kLength, d);
  animate(m, work);
  return 0;
}

// State 6: marks the shot over and releases the work.
uint32_t St06_chain_end(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec{m, work}.set(kReleased, 1);
  func_80031824(m, work);
  Sound_key_off_voice(m, kShotVoice);
  return 0;
}

// 1 when the head's volume touched something or the head met a wall.
uint32_t St06_chain_hit_test(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (guest_rec{m, work}.get(kHit) >= kTouched) return 1;
  return func_80049C24(m, work) != 0 ? 1 : 0;
}

// Registers the head's hit volume for this frame and clears its hit word.
uint32_t St06_chain_hit_volume(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  func_800341BC(m, work + kVolumePos, kVolumeSize, 0, kVolumeMask, w.get(kapu::kObjSlotId),
                work + kHitWord, kVolumeKind, 0, 0);
  w.set(kHit, 0);
  return 0;
}

// Link `index` at the head's point on the chain's angles; a full pool
// gives no link and no bit.
uint32_t St06_chain_link_spawn(module_instance* m, uint32_t work, uint32_t index) {
  fn_frame f(m);
  const uint32_t link = func_80031518(m);
  if (link == 0) return 0;
  guest_rec l{m, link}, w{m, work};
  l.set(kapu::kObjFlags, 1);
  l.set(kapu::kObjClass, kLinkClass);
  l.set(kLinkIndex, index);
  copy8(m, work + kapu::kObjAngles, link + kLinkAngles);
  copy8(m, work + kapu::kObjPos, link + kLinkPos);
  l.set(kLinkColour, kLinkColourValue);
  l.set(kLinkChain, work);
  w.set(kLinkMask, w.get(kLinkMask) | port::shl(1, index));
  return 0;
}

// Link `index` goes: its bit is cleared and the link releases itself.
uint32_t St06_chain_link_clear(module_instance* m, uint32_t work, uint32_t index) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kLinkMask, w.get(kLinkMask) & ~port::shl(1, index));
  return 0;
}

namespace {
constexpr stage_common::state_table kStates{0x8012551C};
}  // namespace

}  // namespace q5_st06

using namespace q5_st06;
using stage_common::Obj_state_dispatch2;
using stage_common::Obj_state_next;

PORT_GAME_FILE(st06_chain,
    PORT_LIB_FN(0x8011494C, Obj_state_dispatch2, kStates),
    PORT_FN(0x80114988, St06_chain_init),
    PORT_FN(0x80114AE8, Obj_state_next),
    PORT_FN(0x80114AFC, St06_chain_fire),
    PORT_FN(0x80114B30, St06_chain_extend),
    PORT_FN(0x80114CFC, St06_chain_hold),
    PORT_FN(0x80114DC4, St06_chain_retract),
    PORT_FN(0x80114EE4, St06_chain_end),
    PORT_FN(0x80114F10, St06_chain_hit_test),
    PORT_FN(0x80114F48, St06_chain_hit_volume),
    PORT_FN(0x80114FA8, St06_chain_link_spawn),
    PORT_FN(0x8011505C, St06_chain_link_clear))
