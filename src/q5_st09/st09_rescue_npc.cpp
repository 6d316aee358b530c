#include "src/q5_st09/prelude.h"
#include "src/q5_st09/st09_rescue_npc.h"

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"

namespace q5_st09 {
namespace {

using kapu::kObjPos;

// Fields.
constexpr field<int8_t> kNpcMessageBase{12};
constexpr field<uint32_t> kNpcRecord{16};
constexpr field<int16_t> kNpcSpeed = kapu::kObjVelX;
constexpr field<int16_t> kNpcRise = kapu::kObjVelY;
constexpr field<int16_t> kNpcSide = kapu::kObjVelZ;
constexpr field<uint32_t> kNpcSpeeds{68};  // +68 and +70 in one store
constexpr field<int16_t> kNpcRiseStep = kapu::kObjAccelY;
constexpr field<int16_t> kNpcHitPointsBefore{178};
constexpr field<uint16_t> kNpcFlags{840};
constexpr field<uint16_t> kNpcRandom{842};
constexpr field<int16_t> kNpcTimer{844};
constexpr uint32_t kNpcTargetPoint = 852;  // 8 bytes: the position 80 higher
constexpr field<uint32_t> kNpcHitWord{860};
constexpr uint32_t kNpcGoal = 892;  // i16 x, pad, i16 z
constexpr field<int16_t> kNpcGoalX{892};
constexpr field<uint32_t> kNpcGoalWord{892};
constexpr field<int16_t> kNpcGoalZ{896};

// +840 bits.
constexpr uint32_t kNpcDone = 0x0001;
constexpr uint32_t kNpcTargetOn = 0x0002;
constexpr uint32_t kNpcGreeted = 0x0004;
constexpr uint32_t kNpcAreaClear = 0x0008;

// Set-up.
constexpr int32_t kModelScale = 512;
constexpr int32_t kHitPoints = 128;
constexpr int32_t kGoalX = 22789;
constexpr int32_t kGoalZ = 9890;
constexpr uint32_t kAnimWait = 20;

// The frame.
constexpr uint32_t kShadowSize = 48;
constexpr uint32_t kShadowB = 512;
constexpr uint32_t kDrawKind = 3;
constexpr uint32_t kDrawNoKey = 0xFFFFFFFF;
constexpr int32_t kTargetRaise = 80;
constexpr uint32_t kTargetSize = 80;
constexpr uint32_t kTargetSide = 0x8000;
constexpr uint32_t kTargetWord = 0x04000000;
constexpr uint32_t kTargetMask = 128;
constexpr uint32_t kFlagGone = 12;
constexpr uint32_t kWait = 0, kTalk = 1, kLeave = 2;

// Waiting.
constexpr int32_t kFirstCall = 60;
constexpr int32_t kCallInterval = 450;
constexpr uint32_t kMessageWindow = 4;
constexpr int32_t kMessageAddressed = 4;
constexpr int32_t kMessageShot = 5;
constexpr int32_t kMessageTalk = 6;
constexpr uint32_t kEnemyOkClass = 19;  // works of this class do not guard the area
constexpr uint32_t kCellShift = 9;
constexpr uint32_t kFlagRescueReady = 1548;
constexpr uint32_t kFlagAreaA = 1546;
constexpr uint32_t kFlagAreaB = 1547;
constexpr uint32_t kFacingToScene = 1492;
constexpr field<int8_t> kAreaX0{0};
constexpr field<int8_t> kAreaZ0{1};
constexpr field<uint8_t> kAreaWidth{2};
constexpr field<uint8_t> kAreaDepth{3};

// Talking.
constexpr uint32_t kAnimTalk = 21;
constexpr uint32_t kTalkKeyA = 35, kTalkKeyB = 15;
constexpr uint32_t kTalkMode = 2;
constexpr uint32_t kTalkWindow = 0;

// Leaving.
constexpr uint32_t kAnimWalk = 2;
constexpr int32_t kWalkSpeed = 384;
constexpr int32_t kDustDelay = 8;
constexpr int32_t kRiseStep = 192;
constexpr uint32_t kFlagLeaving = 1549;
constexpr uint32_t kTurnLimit = 96;
constexpr uint32_t kFloorContact = 0x1000;
constexpr uint32_t kSoundLanding = 279;
constexpr uint32_t kSoundFootstep = 278;
constexpr uint32_t kFootstepEvent = 1;
constexpr int32_t kArrivedSquared = 2048;
constexpr uint32_t kDustClass = 131;  // halfword +2: class 0x83, subtype 0
constexpr uint32_t kDustFlags = 3;
constexpr field<uint16_t> kDustClassWord{2};
constexpr uint32_t kDustPos = 28;  // the puff's i16 x, y, z
constexpr uint32_t kDustRecBytes = 8;
constexpr field<int16_t> kDustBehind{0};
constexpr field<int16_t> kDustAside{4};
constexpr uint32_t kDustRecMask = 3;
constexpr uint32_t kDustRiseBits = 31;
constexpr int32_t kDustRiseScale = -16;
constexpr uint32_t kBehind = 0x800;
constexpr uint32_t kPosBytes = 8;
constexpr uint32_t kObjFlagRun = 0x01;

void copy8(module_instance* m, uint32_t from, uint32_t to) {
  store_u32(m, to, load_u32(m, from));
  store_u32(m, to + 4, load_u32(m, from + 4));
}

bool window_open(module_instance* m) { return (load_u32(m, kapu::kMojiMask) & kapu::kMaskAnyOpen) != 0; }

uint32_t message(guest_rec w, int32_t offset) {
  return uint32_t(w.get(kNpcMessageBase) + offset);
}

void call_out(module_instance* m, guest_rec w, int32_t offset) {
  w.set(kNpcTimer, uint32_t(kCallInterval));
  MojiTaskExec2(m, kMessageWindow, message(w, offset));
}

// True when an enemy (a live 960-byte work of another class than 19)
// stands in the area. QUIRK: the cell differences are taken in 8 bits.
bool enemy_in_area(module_instance* m, guest_rec area) {
  const kapu::Obj_pool& pool = kapu::kPoolWork960;
  const uint32_t mask = load_u32(m, pool.alloc_mask);
  for (uint32_t slot = 0; slot < pool.count; ++slot) {
    if ((mask & (0x80000000u >> slot)) == 0) continue;
    guest_rec e{m, pool.base + pool.size * slot};
    if (e.get(kapu::kObjClass) == kEnemyOkClass) continue;
    const uint32_t dx = uint32_t((e.get(kapu::kObjPosX) >> kCellShift) - area.get(kAreaX0)) & 0xFF;
    const uint32_t dz = uint32_t((e.get(kapu::kObjPosZ) >> kCellShift) - area.get(kAreaZ0)) & 0xFF;
    if (dx < area.get(kAreaWidth) && dz < area.get(kAreaDepth)) return true;
  }
  return false;
}

bool player_in_area(module_instance* m, guest_rec area) {
  guest_rec pl{m, kapu::kPl00Work};
  const uint32_t dx = uint32_t((pl.get(kapu::kObjPosX) >> kCellShift) - area.get(kAreaX0));
  const uint32_t dz = uint32_t((pl.get(kapu::kObjPosZ) >> kCellShift) - area.get(kAreaZ0));
  return dx < area.get(kAreaWidth) && dz < area.get(kAreaDepth);
}

// One dust puff behind the character: a common effect of class 0x83 at a
// point a dust offset behind and aside and up to 31 units up.
void puff(module_instance* m, const rescue_npc_tables& c, uint32_t work) {
  const uint32_t fx = func_80031618(m);
  if (fx == 0) return;
  guest_rec p{m, fx};
  p.set(kDustClassWord, kDustClass);
  p.set(kapu::kObjFlags, kDustFlags);
  guest_rec w{m, work};
  const uint32_t point = c.scratch, point16 = c.scratch + kPosBytes;
  copy8(m, work + kObjPos, point);
  copy8(m, work + kapu::kObjPos16, point16);
  copy8(m, work + kapu::kObjPos16 + kPosBytes, point16 + kPosBytes);
  guest_rec rec{m, c.dust + kDustRecBytes * (w.get(kNpcRandom) & kDustRecMask)};
  const uint32_t heading = (uint32_t(w.get(kapu::kObjHeading)) & port::kAngleMask) ^ kBehind;
  const int32_t rise = int32_t(rand(m) & kDustRiseBits) * kDustRiseScale;
  func_8002FFC4(m, point, point16, heading, uint32_t(rec.get(kDustBehind)), uint32_t(rise),
                uint32_t(rec.get(kDustAside)));
  guest_rec at{m, point};
  p.set(kapu::kSvX.within(kDustPos), uint32_t(at.get(kapu::kSvX)));
  p.set(kapu::kSvY.within(kDustPos), uint32_t(at.get(kapu::kSvY)));
  p.set(kapu::kSvZ.within(kDustPos), uint32_t(at.get(kapu::kSvZ)));
}

}  // namespace

// Mode 0: shown, its model bound (by its subtype key when it has one),
// size 512, 128 hit points, the walk-off goal, its target point on,
// animation 20; mode 1 runs in the same frame.
uint32_t St09_rescue_npc_init(module_instance* m, const rescue_npc_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, w.get(kapu::kObjSubtype) != 0 ? work + kapu::kObjSubtype.offset : 0);
  store_u32(m, work + kNpcHitWord.offset, 0);
  store_u32(m, work + kNpcHitWord.offset + 4, 0);
  store_u32(m, work + kNpcTimer.offset, 0);
  store_u32(m, work + kNpcTimer.offset + 4, 0);
  w.set(kapu::kObjScaleX, uint32_t(kModelScale));
  w.set(kapu::kObjScaleY, uint32_t(kModelScale));
  w.set(kapu::kObjScaleZ, uint32_t(kModelScale));
  w.set(kWorkColour, kColourNormal);
  w.set(kNpcGoalZ, uint32_t(kGoalZ));
  w.set(kNpcGoalWord, uint32_t(kGoalX));
  w.set(kWorkStartHitPoints, uint32_t(kHitPoints));
  w.set(kNpcHitPointsBefore, uint32_t(kHitPoints));
  w.set(kWorkHitPoints, uint32_t(kHitPoints));
  w.set(kWorkCollRecord, c.collision);
  w.set(kNpcSide, 0);
  w.set(kNpcSpeeds, 0);
  w.set(kNpcRecord, c.record);
  store_u32(m, work + kObjState.offset, 1);  // mode 1, behaviour 0, sub-state 0
  w.set(kNpcFlags, w.get(kNpcFlags) | kNpcTargetOn);
  func_800322A8(m, work, kAnimWait, 0);
  St09_rescue_npc_main(m, c, work);
  return 0;
}

// Mode 1, every frame: its behaviour (wait, talk, leave: the leave's end
// releases it and sets flag 12), the animation, shadow, drawing and its
// target point 80 above it.
uint32_t St09_rescue_npc_main(module_instance* m, const rescue_npc_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kWorkColour, kColourNormal);
  save_frame_start(m, work);
  w.set(kNpcRandom, rand(m));
  // QUIRK: the behaviour byte indexes the table unchecked.
  call_address(m, load_u32(m, c.behaviours + 4 * w.get(kObjBehaviour)), work);

  if ((w.get(kNpcFlags) & kNpcDone) != 0) {
    const uint32_t behaviour = w.get(kObjBehaviour);
    if (behaviour == kWait || behaviour == kTalk) w.set(kObjBehaviour, behaviour + 1);
    if (behaviour == kLeave) {
      func_80031824(m, work);
      Sce_flag_on(m, kFlagGone);
    }
    w.set(kObjSubStateStep, 0);
    w.set(kNpcFlags, w.get(kNpcFlags) & ~kNpcDone);
  }

  const uint32_t anim = w.get(kapu::kObjAnimNumber);
  if (anim == w.get(kapu::kObjAnimPrev))
    func_80032488(m, work);
  else
    func_800322A8(m, work, anim, 0);

  const uint32_t flags = w.get(kapu::kObjFlags);
  if ((flags & kapu::kObjFlagDrawn) != 0) func_8002C8CC(m, work, kShadowSize, kShadowB, 0);
  if ((flags & kObjFlagRun) != 0) {
    func_80051B68(m, work, kDrawKind, kDrawNoKey, 0);
    if ((w.get(kNpcFlags) & kNpcTargetOn) != 0) {
      copy8(m, work + kObjPos, work + kNpcTargetPoint);
      guest_rec t{m, work + kNpcTargetPoint};
      t.set(kapu::kSvY, uint32_t(w.get(kapu::kObjPosY) - kTargetRaise));
      func_800341BC(m, work + kNpcTargetPoint, kTargetSize, 0, kTargetSide, w.get(kapu::kObjSlotId),
                    work + kNpcHitWord.offset, kTargetWord, kVolumeSource, kTargetMask);
    }
  }
  return 0;
}

// Behaviour 0: calls out every 450 frames while the player stays outside
// the area (first after 60), greets the player once per visit of the
// area, answers a shot or being addressed unless a window is open; being
// addressed with no enemy in the area asks for the rescue scene.
uint32_t St09_rescue_npc_wait(module_instance* m, const rescue_npc_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t sub_state = w.get(kObjSubState);
  if (sub_state == 0) {
    w.set(kapu::kObjAnimNumber, kAnimWait);
    w.set(kObjSubState, 1);
    w.set(kNpcTimer, uint32_t(kFirstCall));
  } else if (sub_state != 1) {
    return 0;
  }
  guest_rec area{m, c.area};
  const uint32_t flags = w.get(kNpcFlags) & ~kNpcAreaClear;
  w.set(kNpcFlags, enemy_in_area(m, area) ? flags : flags | kNpcAreaClear);

  bool running = false;
  if (w.get(kNpcTimer) != 0) {
    const int32_t t = w.get(kNpcTimer) - 1;
    w.set(kNpcTimer, uint32_t(t));
    running = int16_t(t) != 0;
  }

  guest_rec pl{m, kapu::kPl00Work};
  if (pl.get(kapu::kPl00ExamineTarget) == work) {
    pl.set(kapu::kPl00ExamineTarget, 0);
    if ((w.get(kNpcFlags) & kNpcAreaClear) != 0) {
      if (!window_open(m)) {
        Sce_flag_on(m, kFlagRescueReady);
        w.set(kapu::kObjHeading, kFacingToScene);
      }
    } else if (!window_open(m)) {
      call_out(m, w, kMessageAddressed);
    }
    return 0;
  }
  if ((w.get(kNpcHitWord) & kHitDamageBits) != 0) {
    if (!window_open(m)) call_out(m, w, kMessageShot);
    return 0;
  }
  if (player_in_area(m, area)) {
    if ((w.get(kNpcFlags) & kNpcGreeted) != 0) return 0;
    w.set(kNpcFlags, w.get(kNpcFlags) | kNpcGreeted);
    Sce_flag_off(m, kFlagAreaA);
    Sce_flag_off(m, kFlagAreaB);
    MojiTaskExec2(m, kMessageWindow, message(w, 0));
    return 0;
  }
  if (running) return 0;
  w.set(kNpcFlags, w.get(kNpcFlags) & ~kNpcGreeted);
  call_out(m, w, 0);
  return 0;
}

// Behaviour 1: on an animation frame whose first byte is 35 or 15 it starts
// animation 21 and asks for its talk in window 0; once no window is open
// it ends. QUIRK: an animation without such a frame waits for ever.
uint32_t St09_rescue_npc_talk(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjSubState)) {
    case 0: {
      const uint32_t key = w.get(kapu::kObjAnimPose);
      if (key != kTalkKeyA && key != kTalkKeyB) break;
      w.set(kapu::kObjAnimNumber, kAnimTalk);
      w.set(kObjSubState, 1);
      func_80063BC8(m, work + kObjPos, kTalkMode, kTalkWindow, message(w, kMessageTalk));
      break;
    }
    case 1:
      if (!window_open(m)) w.set(kNpcFlags, w.get(kNpcFlags) | kNpcDone);
      break;
    default:
      break;
  }
  return 0;
}

// Behaviour 2: walks at 24 a frame toward its goal (turning at most 96),
// falling where the floor drops (a landing sound when it meets the floor
// again), raising a dust puff every frame from the eighth; it ends near the
// goal. Footsteps on marker frames.
uint32_t St09_rescue_npc_leave(module_instance* m, const rescue_npc_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t sub_state = w.get(kObjSubState);
  if (sub_state == 0) {
    w.set(kapu::kObjAnimNumber, kAnimWalk);
    w.set(kObjSubState, 1);
    w.set(kNpcSpeed, uint32_t(kWalkSpeed));
    w.set(kNpcRise, uint32_t(kWalkSpeed));
    w.set(kNpcTimer, uint32_t(kDustDelay));
    w.set(kNpcRiseStep, uint32_t(kRiseStep));
    Sce_flag_on(m, kFlagLeaving);
  }
  if (sub_state == 0 || sub_state == 1) {
    const uint32_t heading = uint32_t(w.get(kapu::kObjHeading));
    const uint32_t d = func_80031BEC(m, work + kObjPos, work + kNpcGoal, heading, kTurnLimit);
    w.set(kapu::kObjHeading, (heading + d) & port::kAngleMask);
    func_8002FEA4(m, work, uint32_t(w.get(kNpcSpeed)), uint32_t(w.get(kNpcRise)), 0);
    const uint32_t hit = func_8004B414(m, work);
    if (w.get(kapu::kObjPosY) != w.get(kapu::kObjPrevPosY))
      w.set(kNpcRise, uint32_t(w.get(kNpcRise) + w.get(kNpcRiseStep)));
    if ((hit & kFloorContact) != 0) {
      if (w.get(kNpcRise) != kWalkSpeed) Sound_call(m, kSoundLanding, 0, 0);
      w.set(kNpcRise, uint32_t(kWalkSpeed));
    }

    bool spawn = true;
    if (w.get(kNpcTimer) != 0) {
      const int32_t t = w.get(kNpcTimer) - 1;
      w.set(kNpcTimer, uint32_t(t));
      spawn = int16_t(t) == 0;
    }
    if (spawn) puff(m, c, work);

    const int32_t dx = w.get(kapu::kObjPosX) - w.get(kNpcGoalX);
    const int32_t dz = w.get(kapu::kObjPosZ) - w.get(kNpcGoalZ);
    if (dx * dx + dz * dz < kArrivedSquared) w.set(kNpcFlags, w.get(kNpcFlags) | kNpcDone);
  }
  if (w.get(kapu::kObjAnimEvent) == kFootstepEvent) Sound_call(m, kSoundFootstep, 0, 0);
  return 0;
}

namespace {

// The behaviour table (+9), collision record, the record kept in +16, the
// area's cell bytes, the dust offsets and the dust's scratch point.
constexpr rescue_npc_tables kRescueNpc{0x8011DF40, 0x8011DF4C, 0x8011DF58,
                                       0x8011DF64, 0x8011DF68, 0x8011E968};

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

PORT_GAME_FILE(st09_rescue_npc,
    PORT_LIB_FN(0x80107D28, St09_rescue_npc_init, kRescueNpc),
    PORT_LIB_FN(0x80107E54, St09_rescue_npc_main, kRescueNpc),
    PORT_LIB_FN(0x801080B8, St09_rescue_npc_wait, kRescueNpc),
    PORT_FN(0x80108384, St09_rescue_npc_talk),
    PORT_LIB_FN(0x80108430, St09_rescue_npc_leave, kRescueNpc))
