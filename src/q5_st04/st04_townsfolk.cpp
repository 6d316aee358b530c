#include "src/q5_st04/prelude.h"
#include "src/q5_st04/st04_townsfolk.h"

#include <cstdlib>

#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st04 {

using port::load_u8;
using port::store_u16;

namespace {

using kapu::kObjBehaviour;
using kapu::kObjHeading;
using kapu::kObjState;
using kapu::kObjSubState;
using kapu::kObjSubStateStep;

// The family's tables and records in the stage's data.
constexpr uint32_t kStates = 0x8010CA34;
constexpr uint32_t kBehaviours = 0x8010CA4C;
constexpr uint32_t kCollision = 0x8010CA64;
constexpr uint32_t kRecord16 = 0x8010CA70;
constexpr uint32_t kSpots = 0x8010CA7C;    // 8-byte rectangles {x, z, width, depth}
constexpr uint32_t kWeights = 0x8010CA9C;  // 3-byte rows {act, wander d, wander not d}
constexpr uint32_t kWeightRowBytes = 3;
constexpr uint32_t kSavedBlend = 0x80111D60, kSavedSpan = 0x80111D64;
constexpr uint32_t kStartAnims = 0x80720000;  // word per subtype

// Work fields.
constexpr field<uint8_t> kParamFacing{12};  // bits 0-2: eighths of a turn
constexpr field<int8_t> kParamMessage{13};
constexpr field<uint32_t> kRecordWord{16};
constexpr field<int16_t> kSpeed = kapu::kObjVelX;  // +68
constexpr field<uint32_t> kTurnLimitWord{100};     // +100 and +102
constexpr field<int16_t> kTurnLimit{100};
constexpr field<int16_t> kHp = kWorkHitPoints;
constexpr field<uint32_t> kCollisionRec = kapu::kObjGroundRec;  // +120
constexpr field<uint8_t> kAnimWanted = kapu::kObjAnimNumber;    // +172
constexpr field<uint8_t> kAnimRunning = kapu::kObjAnimPrev;     // +173
constexpr field<int16_t> kHpAtSpawn = kWorkStartHitPoints;
constexpr field<int16_t> kHpBefore{178};
constexpr field<uint16_t> kFlags{840};
constexpr field<int16_t> kRandom{842};
constexpr field<uint16_t> kRandomU{842};
constexpr field<int16_t> kTimer{844};
constexpr field<uint16_t> kOwnerBits{848};
constexpr uint32_t kClearedFrom = 844, kClearedBytes = 8;  // +844..+851
constexpr uint32_t kVolumeCentre = 852;
constexpr field<uint32_t> kHitWord{860};
constexpr uint32_t kReceiver = 876;
constexpr uint32_t kTarget = 892;
constexpr field<int16_t> kTargetX{892};
constexpr field<int16_t> kTargetY{894};
constexpr field<int16_t> kTargetZ{896};
constexpr field<uint32_t> kSpotWord{900};  // +900 and +902
constexpr field<uint16_t> kSpot{900};      // walker's spot, loiterer's weight row
constexpr field<int16_t> kLookYaw{902};

// Flags +840.
constexpr uint16_t kDone = 0x01;
constexpr uint16_t kModeBits = 0x06, kModeDown = 0x04;
constexpr uint16_t kHitVolume = 0x08;
constexpr uint16_t kAddressable = 0x10;
constexpr uint16_t kWanderLeft = 0x40;
constexpr uint16_t kFlagsAtSpawn = 30;

// Spot rectangles.
constexpr field<int16_t> kSpotX{0}, kSpotZ{2}, kSpotW{4}, kSpotD{6};
constexpr uint32_t kSpotBytes = 8, kSpotCount = 4;

enum subtype : uint32_t { kWalker = 0, kStander = 1, kLoiterer = 2 };
enum state : uint32_t { kStateInit = 0, kStateWalker = 1, kStateLoiter = 4, kStateIdle = 5 };
enum behaviour : uint32_t { kWait = 0, kTalk = 1, kWalk = 2, kAct = 3, kTurnBack = 4, kWander = 5 };

constexpr uint32_t kScale = 0x200;
constexpr uint16_t kColourNormal16 = kColourNormal;
constexpr uint32_t kScratchSlot1Yaw = 0x1F800132;
constexpr uint32_t kShadowSize = 48, kShadowDepth = 512;
constexpr int32_t kReceiverSize = -96;
constexpr uint32_t kVolumeRadius = 32, kVolumeSide = 0x8000;
constexpr uint32_t kVolumeKind = 0x04880000, kVolumeMask = 0x800000, kVolumeWeight = 128;
constexpr uint32_t kSolidBody = 1;
constexpr uint32_t kHitKinds = 0x18000000;

// The talk and its camera.
using kapu::kPl0ExamineTarget;  // what the player talks to
constexpr uint8_t kPlayerHeld = 0x80;
constexpr uint8_t kDrawn = kapu::kObjFlagDrawn;
constexpr int32_t kFullTurn = 2048;
constexpr uint32_t kBlendStart = 16, kBlendSpan = 240, kTalkDistance = 256;
constexpr uint32_t kTalkWindow = 0;
constexpr int16_t kTalkLoop = 120;

// Animations.
constexpr uint8_t kAnimStand = 0, kAnimWalk = 1, kAnimTalk = 8, kAnimAct = 16, kAnimActMid = 17,
                  kAnimActEnd = 23, kAnimLookLeft = 18, kAnimLookRight = 19, kAnimStroll = 20;

constexpr int16_t kWalkSpeed = 49, kWanderSpeed = 38;
constexpr int32_t kStepLimit = 32;
constexpr uint32_t kWallBits = 0xF00;
constexpr int32_t kLookStep = 11;

guest_rec cam(module_instance* m) { return guest_rec{m, kapu::kCameraWork}; }

void set_anim(guest_rec& w, uint8_t n) { w.set(kAnimWanted, n); }
void done(guest_rec& w) { w.set(kFlags, w.get(kFlags) | kDone); }
void flip(guest_rec& w) { w.set(kObjHeading, (w.get(kObjHeading) & 0xFFF) ^ 0x800); }

// Turns the heading toward a point by at most `limit`; the step taken.
int32_t turn_toward(module_instance* m, uint32_t work, uint32_t point, int32_t limit) {
  guest_rec w{m, work};
  const int32_t s = int32_t(func_80031BEC(m, work + kapu::kObjPos, point, uint32_t(w.get(kObjHeading)),
                                          uint32_t(limit)));
  w.set(kObjHeading, (w.get(kObjHeading) + s) & 0xFFF);
  return s;
}

// The target: the centre of the walker's current spot.
uint32_t aim_at_spot(module_instance* m, guest_rec& w) {
  const uint32_t r = kSpots + kSpotBytes * w.get(kSpot);
  guest_rec s{m, r};
  w.set(kTargetX, s.get(kSpotX) + (s.get(kSpotW) >> 1));
  w.set(kTargetY, 0);
  w.set(kTargetZ, s.get(kSpotZ) + (s.get(kSpotD) >> 1));
  return r;
}

// The frame the three state routines share: the talk check, the
// behaviour, and on "done" the next behaviour.
template <typename Next>
void state_frame(module_instance* m, uint32_t work, Next next) {
  guest_rec w{m, work};
  if (w.get(kFlags) & kAddressable) St04_townsfolk_talk_check(m, work);
  run_state(m, kBehaviours, work, kObjBehaviour.offset);
  if (w.get(kFlags) & kDone) {
    next(w);
    w.set(kObjSubStateStep, 0);
    w.set(kFlags, w.get(kFlags) & ~kDone);
  }
}

// The wander's walk frame: forward at +68; at the end of its time or at a
// wall it stops to look back (weight row by the way it ended).
void wander_walk(module_instance* m, guest_rec& w, bool left) {
  func_8002FEA4(m, w.addr, uint32_t(w.get(kSpeed)), 0, 0);
  const uint32_t c = func_8004B414(m, w.addr);
  w.set(kTimer, w.get(kTimer) - 1);
  if (w.get(kTimer) < 0) {
    w.set(kObjSubState, 3);
    w.set(kTimer, 39);
    w.set(kSpot, 0);
    set_anim(w, left ? kAnimLookRight : kAnimLookLeft);
  }
  if (c & kWallBits) {
    w.set(kObjSubState, 3);
    w.set(kTimer, 39);
    w.set(kSpot, left ? 1 : 2);
    set_anim(w, left ? kAnimLookRight : kAnimLookLeft);
  }
}

}  // namespace

// Class routine: the frame's state, animation, part matrices, hit volume,
// shadow and solid body; the hit word is used up.
uint32_t St04_townsfolk_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kWorkColour, kColourNormal16);
  w.set(kAnimRunning, w.get(kAnimWanted));
  save_previous_position(m, work);
  w.set(kRandom, int32_t(rand(m)));
  run_state(m, kStates, work, kObjState.offset);
  if (w.get(kAnimWanted) == w.get(kAnimRunning))
    func_80032538(m, work);
  else
    func_80032304(m, work, uint32_t(sext8(w.get(kAnimWanted))), 0);
  store_u16(m, kScratchSlot1Yaw, uint16_t(w.get(kLookYaw)));
  func_8003346C(m, work);
  if (w.get(kFlags) & kHitVolume) {
    copy8(m, work + kapu::kObjPartPos, work + kVolumeCentre);
    func_800341BC(m, work + kVolumeCentre, kVolumeRadius, 0, kVolumeSide, w.get(kapu::kObjSlotId),
                  work + kHitWord.offset, kVolumeKind | w.get(kOwnerBits), kVolumeMask, kVolumeWeight);
  }
  func_8002C8CC(m, work, kShadowSize, kShadowDepth, 0);
  func_80051B68(m, work, kSolidBody, uint32_t(-1), 0);
  w.set(kHitWord, 0);
  return 0;
}

// State 0: the model, hit receiver, HP and records; subtypes 0-2 go to
// their state with their first behaviour and animation.
uint32_t St04_townsfolk_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kTurnLimitWord, 0);
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kDrawn);
  w.set(kObjHeading, (w.get(kParamFacing) & 7) << 9);
  func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
  w.set(kHitWord, 0);
  for (uint32_t i = 0; i < kClearedBytes; i += 4) store_u32(m, work + kClearedFrom + i, 0);
  w.set(kFlags, kFlagsAtSpawn);
  w.set(kapu::kObjScaleX, kScale);
  w.set(kapu::kObjScaleY, kScale);
  w.set(kapu::kObjScaleZ, kScale);
  w.set(kWorkColour, 0);
  func_80036478(m, work + kReceiver, 0, uint32_t(kReceiverSize));
  w.set(kSpotWord, 0);
  const uint32_t rec = load_u32(m, load_u32(m, kapu::kClassRecords960) + 4 * w.get(kapu::kObjClass));
  const int32_t hp = load_u8(m, rec + 8);
  w.set(kHpBefore, hp);
  w.set(kHpAtSpawn, hp);
  w.set(kHp, hp);
  w.set(kCollisionRec, kCollision);
  w.set(kRecordWord, kRecord16);
  // QUIRK: a subtype of 3 or more is left in state 0, so the set-up runs
  // again every frame and the person never moves; the spawn data decides.
  static constexpr uint8_t kBehaviourOf[] = {kWalk, kWait, kAct};
  static constexpr uint8_t kStateOf[] = {kStateWalker, kStateIdle, kStateLoiter};
  const uint32_t t = w.get(kapu::kObjSubtype);
  if (t <= kLoiterer) {
    w.set(kObjSubStateStep, 0);
    w.set(kObjBehaviour, kBehaviourOf[t]);
    w.set(kObjState, kStateOf[t]);
    func_800322A8(m, work, load_u32(m, kStartAnims + 4 * t), 0);
  }
  w.set(kWorkColour, kColourNormal16);
  return 0;
}

// State 1: after a talk the walker turns back, then walks on.
uint32_t St04_townsfolk_walker_state(module_instance* m, uint32_t work) {
  fn_frame f(m);
  state_frame(m, work, [](guest_rec& w) {
    const uint32_t b = w.get(kObjBehaviour);
    if (b == kTalk) w.set(kObjBehaviour, kTurnBack);
    else if (b == kTurnBack) w.set(kObjBehaviour, kWalk);
  });
  return 0;
}

// State 4: acts and wanders by the weight row; after a talk it turns back.
uint32_t St04_townsfolk_loiter_state(module_instance* m, uint32_t work) {
  fn_frame f(m);
  state_frame(m, work, [m](guest_rec& w) {
    const uint32_t b = w.get(kObjBehaviour);
    if (b == kTalk) w.set(kObjBehaviour, kTurnBack);
    else if (b == kAct || b == kTurnBack) St04_townsfolk_pick(m, w.addr);
    else if (b == kWander) w.set(kObjBehaviour, kAct);
  });
  return 0;
}

// State 5: the stander only ever waits.
uint32_t St04_townsfolk_idle_state(module_instance* m, uint32_t work) {
  fn_frame f(m);
  state_frame(m, work, [](guest_rec& w) { w.set(kObjBehaviour, kWait); });
  return 0;
}

// The loiterer's next behaviour by its weight row and this frame's random
// value: act, wander one way, wander the other, or (past the row's sum)
// the last behaviour again.
uint32_t St04_townsfolk_pick(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t row = kWeights + kWeightRowBytes * w.get(kSpot);
  const uint32_t w0 = load_u8(m, row), w1 = load_u8(m, row + 1), w2 = load_u8(m, row + 2);
  const uint32_t n = w.get(kRandomU) & 15;
  // QUIRK: a row summing to less than 16 leaves the behaviour as it was.
  if (n < w0) {
    w.set(kObjBehaviour, kAct);
  } else if (n < w0 + w1) {
    w.set(kObjBehaviour, kWander);
    w.set(kFlags, w.get(kFlags) | kWanderLeft);
  } else if (n < w0 + w1 + w2) {
    w.set(kObjBehaviour, kWander);
    w.set(kFlags, w.get(kFlags) & ~kWanderLeft);
  }
  return 0;
}

// Behaviour 0: stands for 30 frames.
uint32_t St04_townsfolk_wait(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kObjSubState) == 0) {
    set_anim(w, kAnimStand);
    w.set(kObjSubState, 1);
    w.set(kOwnerBits, 0);
    w.set(kTimer, 29);
  } else if (w.get(kObjSubState) == 1) {
    w.set(kTimer, w.get(kTimer) - 1);
    if (w.get(kTimer) < 0) done(w);
  }
  return 0;
}

// Behaviour 2: walks to the current spot's rectangle, turning about at
// walls and at drops or rises of more than 32; then the next spot.
uint32_t St04_townsfolk_walk(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t r = kSpots + kSpotBytes * w.get(kSpot);
  if (w.get(kObjSubState) == 0) {
    set_anim(w, kAnimWalk);
    w.set(kObjSubState, 1);
    w.set(kSpeed, kWalkSpeed);
    aim_at_spot(m, w);
    w.set(kOwnerBits, 0);
  }
  if (w.get(kObjSubState) != 1) return 0;
  turn_toward(m, work, work + kTarget, 8);
  func_8002FEA4(m, work, uint32_t(w.get(kSpeed)), 0, 0);
  const uint32_t c = func_8004B414(m, work);
  const int32_t g = int16_t(func_80048E6C(m, work));
  w.set(kapu::kObjPosY, g);
  w.set(kapu::kObjPos16Y, g << 16);
  if (std::abs(w.get(kapu::kObjPrevPosY) - g) > kStepLimit) {
    w.set(kapu::kObjPosY, w.get(kapu::kObjPrevPosY));
    w.set(kapu::kObjPos16Y, w.get(kapu::kObjPrevPos16Y));
    flip(w);
    return 0;
  }
  if (c & kWallBits) flip(w);
  guest_rec s{m, r};
  if (uint32_t(w.get(kapu::kObjPosX) - s.get(kSpotX)) < uint32_t(s.get(kSpotW)) &&
      uint32_t(w.get(kapu::kObjPosZ) - s.get(kSpotZ)) < uint32_t(s.get(kSpotD))) {
    done(w);
    const uint32_t next = w.get(kSpot) + 1;
    w.set(kSpot, next == kSpotCount ? 0 : next);
  }
  return 0;
}

// Behaviour 3: an idle act (16, then 17 for a random while, then 23).
uint32_t St04_townsfolk_act(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  auto finish = [&] {
    set_anim(w, kAnimActEnd);
    w.set(kObjSubState, 3);
    w.set(kTimer, 19);
  };
  switch (w.get(kObjSubState)) {
    case 0:
      set_anim(w, kAnimAct);
      w.set(kObjSubState, 1);
      w.set(kOwnerBits, 0);
      w.set(kTimer, 19);
      break;
    case 1:
      w.set(kTimer, w.get(kTimer) - 1);
      if (w.get(kTimer) < 0) {
        set_anim(w, kAnimActMid);
        w.set(kObjSubState, 2);
        w.set(kTimer, (w.get(kRandom) & 3) * 23 - 1);
        if (w.get(kTimer) < 0) finish();
      }
      break;
    case 2:
      w.set(kTimer, w.get(kTimer) - 1);
      if (w.get(kTimer) < 0) finish();
      break;
    case 3:
      w.set(kTimer, w.get(kTimer) - 1);
      if (w.get(kTimer) < 0) done(w);
      break;
    default:
      break;
  }
  return 0;
}

// Behaviour 5: looks about, strolls a random while (or to a wall), looks
// back and turns away.
uint32_t St04_townsfolk_wander(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const bool left = (w.get(kFlags) & kWanderLeft) != 0;
  switch (w.get(kObjSubState)) {
    case 0:
      w.set(kObjSubState, 1);
      w.set(kOwnerBits, 0);
      w.set(kTimer, 38);
      set_anim(w, left ? kAnimLookLeft : kAnimLookRight);
      w.set(kObjHeading, (w.get(kObjHeading) + 16) & 0xF00);
      w.set(kLookYaw, w.get(kLookYaw) + (left ? -kLookStep : kLookStep));
      break;
    case 1:
      w.set(kLookYaw, w.get(kLookYaw) + (left ? -kLookStep : kLookStep));
      w.set(kTimer, w.get(kTimer) - 1);
      if (w.get(kTimer) < 0) {
        set_anim(w, kAnimStroll);
        w.set(kObjSubState, 2);
        w.set(kSpeed, kWanderSpeed);
        w.set(kLookYaw, left ? 3667 : 429);
        w.set(kObjHeading, (w.get(kObjHeading) + 1024 + (left ? 0 : 2048)) & 0xFFF);
        w.set(kTimer, (w.get(kRandomU) & 3) * 32 + 32);
        wander_walk(m, w, left);
      }
      break;
    case 2:
      wander_walk(m, w, left);
      break;
    case 3:
      w.set(kTimer, w.get(kTimer) - 1);
      if (w.get(kTimer) >= 0) {
        w.set(kLookYaw, w.get(kLookYaw) + (left ? kLookStep : -kLookStep));
      } else {
        set_anim(w, kAnimStand);
        w.set(kLookYaw, 0);
        done(w);
        w.set(kObjHeading, (w.get(kObjHeading) + 1024 + (left ? 2048 : 0)) & 0xFFF);
      }
      break;
    default:
      break;
  }
  return 0;
}

// Behaviour 1: turns to the player under the talk camera, speaks its line
// and hands the camera and the player back once the window closes.
uint32_t St04_townsfolk_talk(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec c = cam(m);
  switch (w.get(kObjSubState)) {
    case 0: {
      set_anim(w, kAnimWalk);
      w.set(kObjSubState, 1);
      const int32_t a = int32_t(func_80031BEC(m, work + kapu::kObjPos, kapu::kPl0Pos,
                                              uint32_t(w.get(kObjHeading)), kFullTurn));
      w.set(kTurnLimit, std::abs(a) >> 3);
      w.set(kLookYaw, 0);
      store_u8(m, kSavedBlend, uint8_t(c.get(kapu::kCamBlendWeight)));
      store_u8(m, kSavedSpan, uint8_t(c.get(kapu::kCamBlendComplement)));
      store_u8(m, kapu::kPl00Work, load_u8(m, kapu::kPl00Work) & ~kDrawn);
      c.set(kapu::kCamBlendWeight, kBlendStart);
      c.set(kapu::kCamBlendComplement, kBlendSpan);
      for (uint32_t i = 0; i < 3; ++i)
        store_u32(m, kapu::kCameraWork + kapu::kCamBlendTarget + 4 * i,
                  uint32_t(int32_t(port::load_s16(m, work + kapu::kObjPartPos + 2 * i))));
      c.set(kapu::kCamBlendDist, int32_t(kTalkDistance));
      c.set(kapu::kCamBlendYaw, int32_t(func_80031198(m, kapu::kPl0Pos, work + kapu::kObjPos)) + kFullTurn);
      c.set(kapu::kCamBlendPitch, c.get(kapu::kCamPitch));
      break;
    }
    case 1: {
      if (c.get(kapu::kCamBlendWeight) != 0) c.set(kapu::kCamBlendWeight, c.get(kapu::kCamBlendWeight) - 1);
      const int32_t s = turn_toward(m, work, kapu::kPl0Pos, w.get(kTurnLimit));
      if (s == 0 && c.get(kapu::kCamBlendWeight) == 1) {
        set_anim(w, kAnimTalk);
        w.set(kObjSubState, 2);
        MojiTaskExec2(m, kTalkWindow, uint32_t(w.get(kParamMessage)));
        w.set(kTimer, kTalkLoop);
      }
      break;
    }
    case 2:
      w.set(kTimer, w.get(kTimer) - 1);
      if (w.get(kTimer) < 0) {
        w.set(kTimer, kTalkLoop);
        w.set(kAnimRunning, 255);
      }
      if ((load_u32(m, kapu::kMojiMask) & kapu::kMaskWindow0Open) == 0) w.set(kObjSubState, 3);
      break;
    case 3:
      if (c.get(kapu::kCamBlendWeight) < kBlendStart) {
        c.set(kapu::kCamBlendWeight, c.get(kapu::kCamBlendWeight) + 1);
      } else {
        store_u32(m, kPl0ExamineTarget, 0);
        c.set(kapu::kCamBlendWeight, load_u8(m, kSavedBlend));
        c.set(kapu::kCamBlendComplement, load_u8(m, kSavedSpan));
        c.set(kapu::kCamBlendDist, c.get(kapu::kCamDist));
        store_u8(m, kapu::kPl0ActionFlags, load_u8(m, kapu::kPl0ActionFlags) & ~kPlayerHeld);
        store_u8(m, kapu::kPl00Work, load_u8(m, kapu::kPl00Work) | kDrawn);
        w.set(kFlags, w.get(kFlags) | kDone | kAddressable);
      }
      break;
    default:
      break;
  }
  return 0;
}

// Behaviour 4: turns in seven frames toward its spot's centre (walker) or
// a point 256 behind it (others).
uint32_t St04_townsfolk_turn_back(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t s = w.get(kObjSubState);
  if (s == 0) {
    set_anim(w, kAnimWalk);
    w.set(kObjSubState, 1);
    if (w.get(kapu::kObjSubtype) == kWalker) {
      aim_at_spot(m, w);
    } else {
      w.set(kTargetX, w.get(kapu::kObjPosX));
      w.set(kTargetY, 0);
      w.set(kTargetZ, w.get(kapu::kObjPosZ) - 256);
    }
    const int32_t a = int32_t(func_80031BEC(m, work + kapu::kObjPos, work + kTarget,
                                            uint32_t(w.get(kObjHeading)), kFullTurn));
    w.set(kOwnerBits, 0);
    w.set(kTimer, 7);
    w.set(kTurnLimit, std::abs(a) >> 3);
  }
  if (s > 1) return 0;
  turn_toward(m, work, work + kTarget, w.get(kTurnLimit));
  if (s == 1) {
    w.set(kTimer, w.get(kTimer) - 1);
    if (w.get(kTimer) == 0) done(w);
  }
  return 0;
}

// Damage step: a hit with damage and kind bits 0x18000000 takes HP (the
// mode drops to 2 at 0) and flashes the model; returns 1.
uint32_t St04_townsfolk_damage(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t h = w.get(kHitWord);
  if ((h & kHitDamageBits) == 0 || (h & kHitKinds) == 0) return 1;
  w.set(kHpBefore, w.get(kHp));
  w.set(kHp, int16_t(w.get(kHp) - int32_t(h)));
  if (w.get(kHp) <= 0) w.set(kFlags, (w.get(kFlags) & ~kModeBits) | kModeDown);
  w.set(kWorkColour, kColourHitFlash);
  return 1;
}

// Addressed by the player: the talk starts this frame and the player is
// held.
uint32_t St04_townsfolk_talk_check(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (load_u32(m, kPl0ExamineTarget) != work) return 0;
  guest_rec w{m, work};
  w.set(kObjSubStateStep, 0);
  w.set(kObjBehaviour, kTalk);
  store_u8(m, kapu::kPl0ActionFlags, load_u8(m, kapu::kPl0ActionFlags) | kPlayerHeld);
  w.set(kFlags, w.get(kFlags) & ~kAddressable);
  return 0;
}

}  // namespace q5_st04

using namespace q5_st04;

PORT_GAME_FILE(st04_townsfolk,
    PORT_FN(0x801065FC, St04_townsfolk_main),
    PORT_FN(0x801067A8, St04_townsfolk_init),
    PORT_FN(0x80106918, St04_townsfolk_walker_state),
    PORT_FN(0x80106A24, St04_townsfolk_loiter_state),
    PORT_FN(0x80106B28, St04_townsfolk_idle_state),
    PORT_FN(0x80106BEC, St04_townsfolk_wait),
    PORT_FN(0x80106C5C, St04_townsfolk_walk),
    PORT_FN(0x80106E84, St04_townsfolk_act),
    PORT_FN(0x80106F90, St04_townsfolk_wander),
    PORT_FN(0x80107264, St04_townsfolk_talk),
    PORT_FN(0x8010754C, St04_townsfolk_turn_back),
    PORT_FN(0x801076F0, St04_townsfolk_pick),
    PORT_FN(0x801077E8, St04_townsfolk_damage),
    PORT_FN(0x80107850, St04_townsfolk_talk_check))
