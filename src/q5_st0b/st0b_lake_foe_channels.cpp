// The lake foe's weapon channels: two sweeping turrets, the missile volley
// and the rear guard; and the scripted form of its model for scenes.
#include "src/q5_st0b/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/weapon_work.h"
#include "src/stage_common/field/particle_rows.h"
#include "src/stage_common/imports.h"
#include "src/q5_st0b/st0b_lake_foe.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0b {
namespace {

using namespace lake_foe;
using kapu::kObjPos;
using kapu::kObjPos16;

constexpr uint32_t kVolleyChannel = 2, kRearChannel = 3;

// Turrets: the sweep window (a + 400) & 0xFFF below 800, waits of 16 to
// 47 frames, shots at least 20 frames apart when the player lies -159 to
// -33 from the muzzle's direction.
constexpr uint32_t kSweepWindow = 800, kSweepCentre = 400;
constexpr uint32_t kWaitBase = 16, kWaitMask = 31;
constexpr uint32_t kCooldown = 20;
constexpr int32_t kFireNear = -159;
constexpr uint32_t kFireWidth = 126;
constexpr uint32_t kTurretParts[2] = {8, 7};
constexpr uint32_t kAnyFacing = 2048;
constexpr uint32_t kShotClass = 0x8006;
constexpr uint32_t kShotFlags = 3;
constexpr port::field<uint16_t> kShotHeading{0x64};
constexpr port::field<int32_t> kShotReach{0x9C};
constexpr port::field<int32_t> kShotDrop{0xA0};
constexpr uint32_t kReachDivisor = 24;
constexpr uint32_t kDropScale = 52429;  // x 52429 >> 20: a twentieth
constexpr uint32_t kSoundTurret = 325;

// The volley: a rest of 120 frames between bursts.
constexpr port::field<uint8_t> kVolleyStep{0x435};
constexpr port::field<uint16_t> kVolleyStepHalf{0x435};
constexpr port::field<uint8_t> kShotsLeft{0x437};
constexpr port::field<int16_t> kVolleyTimer{0x438};
constexpr port::field<uint32_t> kVolleyTimerWord{0x438};
constexpr port::field<int16_t> kVolleyInterval{0x43A};
constexpr port::field<uint8_t> kVolleyState{0x434};
constexpr uint32_t kVolleyRest = 120;

// Missiles: homing shots of class 0 subtype 4 at the player's model point,
// launched from part 2 to either side, turned and scaled to a half.
constexpr uint32_t kMissileClass = 0x400;
constexpr uint32_t kMissileFlags = 1;
constexpr port::field<uint32_t> kMissileTarget{0xB8};
constexpr uint32_t kMissileMatrix = 0x8C;
constexpr uint32_t kMissileTilt = 3072;
constexpr uint32_t kMissileScale = 512;
constexpr uint32_t kLaunchPart = 2;
constexpr uint32_t kSoundMissile = 324;

// The rear guard.
constexpr port::field<uint8_t> kRearState{0x43C};
constexpr port::field<uint8_t> kRearStep{0x43D};
constexpr port::field<uint16_t> kRearStepHalf{0x43D};
constexpr port::field<uint32_t> kRearWord{0x440};
constexpr port::field<int16_t> kRearRest{0x442};
constexpr uint32_t kRearHalfAngle = 1024;
constexpr uint32_t kRearClass = 2;
constexpr port::field<uint8_t> kRearAnswer{0x0C};
constexpr port::field<uint8_t> kRearCreated = kapu::kObjParamByte1;  // 1 once the channel made it
constexpr uint32_t kRearAnswered = 0x80;
constexpr uint32_t kCoreDrawn = 0x02;

uint32_t control(const guest_rec& w) { return w.get(kControl); }
void set_control(const guest_rec& w, uint32_t v) { w.set(kControl, v); }

uint32_t class_record(module_instance* m, const guest_rec& w) {
  return load_u32(m, kapu::kClassRecords1444 + 4 * w.get(kapu::kObjClass));
}

void move_by(module_instance* m, uint32_t work, uint32_t heading, uint32_t offset, bool negate_side) {
  const int32_t side = 16 * port::load_s16(m, offset + 4);
  func_8002FFC4(m, work + kObjPos, work + kObjPos16, heading,
                uint32_t(16 * port::load_s16(m, offset)), uint32_t(16 * port::load_s16(m, offset + 2)),
                uint32_t(negate_side ? -side : side));
}

// A work placed at a position record: i16 and 16.16.
void place_at(module_instance* m, uint32_t work, uint32_t pos) {
  copy8(m, pos, work + kObjPos);
  for (uint32_t i = 0; i < 3; ++i)
    store_u32(m, work + kObjPos16 + 4 * i, uint32_t(port::load_s16(m, pos + 2 * i)) << 16);
}

// The rear object follows the body at the rear offset.
void rear_follow(module_instance* m, const guest_rec& w, uint32_t obj) {
  copy8(m, w.at(kObjPos), obj + kObjPos);
  copy8(m, w.at(kObjPos16), obj + kObjPos16);
  store_u32(m, obj + kObjPos16 + 8, load_u32(m, w.at(kObjPos16 + 8)));
  move_by(m, obj, uint32_t(w.get(kapu::kObjHeading)), kRearOffset, false);
}

}  // namespace

// The channel moves to its next state.
uint32_t Lake_foe_channel_next(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t ch = work + kChannels + kChannelBytes * w.get(kChannelNow);
  store_u32(m, ch + kChAngle, 0);
  store_u8(m, ch + kChState, port::load_u8(m, ch + kChState) + 1);
  return 0;
}

// Sweeps the turret of the channel in +0x38E and fires at the player when
// he lines up. QUIRK: the window lies to one side: a player straight ahead
// (d = 0) draws no shot.
uint32_t Lake_foe_turret_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t c = w.get(kChannelNow);
  const uint32_t ch = work + kChannels + kChannelBytes * c;
  if (port::load_u8(m, ch + kChStep) == 0) {
    store_u8(m, ch + kChStep, 1);
    port::store_u16(m, ch + kChSpeed,
                    uint32_t(int32_t(load_s8(m, kSweepSpeeds + (w.get(kRandom) & 7)))));
    store_u8(m, ch + kChCooldown, 0);
    store_u8(m, ch + kChWait, kWaitBase + (rand(m) & kWaitMask));
  }
  if (port::load_u8(m, ch + kChStep) != 1) return 0;
  const uint32_t cooldown = port::load_u8(m, ch + kChCooldown);
  if (cooldown != 0) store_u8(m, ch + kChCooldown, cooldown - 1);
  const uint32_t wait = port::load_u8(m, ch + kChWait);
  if (wait != 0) {
    store_u8(m, ch + kChWait, wait - 1);
    return 0;
  }
  const int32_t a = port::load_s16(m, ch + kChAngle) + port::load_s16(m, ch + kChSpeed);
  if (((uint32_t(a) + kSweepCentre) & 0xFFF) >= kSweepWindow) {
    store_u8(m, ch + kChStep, 0);
    return 0;
  }
  port::store_u16(m, ch + kChAngle, uint32_t(a) & 0xFFF);
  const uint32_t muzzle = work + part(kTurretParts[c]);
  const uint32_t dir = ((uint32_t(a) + uint32_t(w.get(kapu::kObjHeading))) & 0xFFF) ^ 0x800;
  const int32_t d = int32_t(func_80031BEC(m, muzzle, kapu::kPl0Pos, dir, kAnyFacing));
  if (port::load_u8(m, ch + kChCooldown) != 0 || uint16_t(d - kFireNear) > kFireWidth) return 0;
  const uint32_t shot = func_80031518(m);
  if (shot == 0) return 0;
  store_u8(m, ch + kChCooldown, kCooldown);
  guest_rec s{m, shot};
  s.set(kapu::kObjClassSubtype, kShotClass);
  s.set(kapu::kObjFlags, kShotFlags);
  place_at(m, shot, muzzle);
  s.set(kShotHeading, dir);
  move_by(m, shot, dir, kMuzzleOffset, false);
  s.set(kShotReach, func_80030374(m, kapu::kPl0Pos, work + kObjPos) / kReachDivisor);
  const int32_t dy = w.get(kapu::kObjPosY) - port::load_s16(m, kapu::kPl0PosY);
  s.set(kShotDrop, uint32_t((int64_t(dy < 0 ? -dy : dy) * kDropScale) >> 20));
  Sound_call2(m, kSoundTurret, shot + kObjPos);
  return 0;
}

// The volley moves to its next shot.
uint32_t Lake_foe_volley_next(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kVolleyTimerWord, 0);
  w.set(kVolleyState, w.get(kVolleyState) + 1);
  return 0;
}

// Bursts of the volley record's count (one every interval + 1 frames, on
// alternating sides), each followed by a rest of 120 frames.
uint32_t Lake_foe_volley_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kVolleyStep) == 0) w.set(kVolleyStepHalf, 1);
  if (w.get(kVolleyStep) == 1) {
    if (w.get(kTimer) != 0) return 0;
    const uint32_t rec = w.get(kVolleyRec);
    w.set(kVolleyStep, 2);
    w.set(kShotsLeft, port::load_u8(m, rec) + 1);
    const uint32_t interval = port::load_u8(m, rec + 1);
    w.set(kVolleyTimer, interval);
    w.set(kVolleyInterval, interval);
    return 0;
  }
  if (w.get(kVolleyStep) != 2) return 0;
  const int32_t t = w.get(kVolleyTimer) - 1;
  w.set(kVolleyTimer, uint32_t(t));
  if (int16_t(t) >= 0) return 0;
  const uint32_t shots = w.get(kShotsLeft);
  w.set(kShotsLeft, shots - 1);
  if (shots == 1) {
    w.set(kTimer, kVolleyRest);
    w.set(kVolleyStep, 1);
  } else {
    Lake_foe_missile_fire(m, work, (shots & 1) == 0 ? 1 : 0);
  }
  w.set(kVolleyTimer, uint32_t(w.get(kVolleyInterval)));
  return 0;
}

// Fires one missile.
uint32_t Lake_foe_missile_fire(module_instance* m, uint32_t work, uint32_t side) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t missile = func_80031518(m);
  if (missile == 0) return 0;
  guest_rec s{m, missile};
  s.set(kapu::kObjFlags, kMissileFlags);
  s.set(kMissileTarget, kapu::kPl0ModelPoint);
  s.set(kapu::kObjClassSubtype, kMissileClass);
  place_at(m, missile, work + part(kLaunchPart));
  move_by(m, missile, uint32_t(w.get(kapu::kObjHeading)), kLaunchOffset, side == 0);
  const uint32_t angles = work + kPoint, scale = work + kPoint16;
  port::store_u16(m, angles, kMissileTilt);
  port::store_u16(m, angles + 2, uint32_t(w.get(kapu::kObjHeading)));
  port::store_u16(m, angles + 4, 0);
  RotMatrixYXZ(m, angles, missile + kMissileMatrix);
  for (uint32_t i = 0; i < 3; ++i) store_u32(m, scale + 4 * i, kMissileScale);
  ScaleMatrix(m, missile + kMissileMatrix, scale);
  Sound_call2(m, kSoundMissile, work + kObjPos);
  return 0;
}

// The rear channel's next phase: the core shows, the part colours stay.
uint32_t Lake_foe_phase_next(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kRearWord, 0);
  w.set(kBodyColour, kColourNormal);
  w.set(kRearState, w.get(kRearState) + 1);
  w.set(kPhaseCount, uint32_t(w.get(kPhaseCount) + 1));
  set_control(w, control(w) & ~kColourReset);
  guest_rec c{m, w.get(kCore)};
  c.set(kapu::kObjFlags, c.get(kapu::kObjFlags) | kCoreDrawn);
  w.set(kRearHits, 0);
  return 0;
}

// With the player behind the core, places an object behind the foe that
// counts hits; once it answers (or the hit limit takes it) the guard rests.
uint32_t Lake_foe_rear_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec cls{m, class_record(m, w)};
  if (w.get(kRearStep) == 0) w.set(kRearStepHalf, 1);
  switch (w.get(kRearStep)) {
    case 1: {
      const uint32_t core = w.get(kCore);
      const uint32_t back = (uint32_t(w.get(kapu::kObjHeading)) & 0xFFF) ^ 0x800;
      if (func_80031EF0(m, core + kObjPos, back, kRearHalfAngle, kapu::kPl0Pos,
                        uint32_t(port::load_s16(m, kapu::kPl0Heading)), kAnyFacing) == 0)
        break;
      const uint32_t obj = func_80031518(m);
      w.set(kAttached, obj);
      if (obj == 0) break;
      guest_rec o{m, obj};
      o.set(kapu::kObjClassSubtype, kRearClass);
      o.set(kapu::kObjFlags, 1);
      o.set(kapu::kObjRoutine, 0);
      o.set(kRearCreated, 1);
      rear_follow(m, w, obj);
      set_control(w, control(w) | kRearOn);
      w.set(kRearStep, 2);
      break;
    }
    case 2:
      if (control(w) & kRearOn) {
        const uint32_t obj = w.get(kAttached);
        guest_rec o{m, obj};
        if (o.get(kRearAnswer) != 0) {
          w.set(kRearStep, 3);
          o.set(kRearAnswer, o.get(kRearAnswer) + kRearAnswered);
          w.set(kRearRest, cls.get(kClsRearRest));
          set_control(w, control(w) & ~kRearOn);
        }
        rear_follow(m, w, obj);
      } else {
        w.set(kRearStep, 3);
        w.set(kRearRest, cls.get(kClsRearRest));
      }
      break;
    case 3: {
      const int32_t r = w.get(kRearRest) - 1;
      w.set(kRearRest, uint32_t(r));
      if (int16_t(r) < 0) {
        w.set(kRearHits, 0);
        w.set(kRearStepHalf, 0);
      }
      break;
    }
    default:
      break;
  }
  return 0;
}

// ---- the scripted form ------------------------------------------------------

namespace {

constexpr uint32_t kSceneScale = 0x200;
constexpr uint32_t kSceneHold = 0x0D;  // the animation runs while it is 0
constexpr uint32_t kRibbonKind = 3;
constexpr uint32_t kRibbonTag = 7;
constexpr uint32_t kSceneHidden[] = {3, 4, 5, 6, 7, 8};
constexpr port::field<uint16_t> kBehaviourStep{0x09};

void scene_setup(module_instance* m, const guest_rec& w) {
  for (uint32_t i = 0; i < 3; ++i) port::store_u16(m, w.at(kScale + 2 * i), kSceneScale);
  w.set(kBodyColour, kColourNormal);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, w.addr, w.at(kapu::kObjSubtype.offset));
  func_800322A8(m, w.addr, 0, 0);
}

}  // namespace

// The lake foe's scene frame.
uint32_t Lake_foe_scene_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  call_address(m, load_u32(m, kSceneTable + 4 * w.get(kapu::kObjBehaviour)), work,
               work + kControl.offset, 0u);
  if (port::load_u8(m, work + kSceneHold) == 0) func_80032488(m, work);
  return 0;
}

// The lake foe's scene set-up.
uint32_t Lake_foe_scene_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  scene_setup(m, w);
  w.set(kBehaviourStep, 1);
  store_u8(m, work + kSceneHold, 0);
  return 0;
}

// Drifts the drawn position only (the 16.16 position stays) while the
// step is 0.
uint32_t Lake_foe_scene_drift(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kapu::kObjSubState) != 0) return 0;
  w.set(kapu::kObjPosX, uint32_t(w.get(kapu::kObjPosX) + 2));
  w.set(kapu::kObjPosY, uint32_t(w.get(kapu::kObjPosY) - 1));
  return 0;
}

// The form with its lower parts hidden, its animation held, and a ribbon.
uint32_t Lake_foe_scene_start2(module_instance* m, uint32_t work, uint32_t ribbon_out) {
  fn_frame f(m);
  guest_rec w{m, work};
  scene_setup(m, w);
  for (uint32_t j : kSceneHidden) store_u8(m, work + kPartDisplay + 4 * j, kapu::kPartDetached);
  w.set(kBehaviourStep, 3);
  store_u8(m, work + kSceneHold, port::load_u8(m, work + kSceneHold) + 1);
  const uint32_t ribbon = Particle_rows_spawn2(m, work, kRibbonKind, kSceneRibbonColours);
  store_u32(m, ribbon_out, ribbon);
  if (ribbon != 0) store_u8(m, ribbon + 0x0C, kRibbonTag);
  return 0;
}

}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(st0b_lake_foe_channels,
    PORT_FN(0x80105DC8, Lake_foe_channel_next),
    PORT_FN(0x80105DF4, Lake_foe_turret_step),
    PORT_FN(0x801060E0, Lake_foe_volley_next),
    PORT_FN(0x801060F8, Lake_foe_volley_step),
    PORT_FN(0x80106228, Lake_foe_phase_next),
    PORT_FN(0x80106278, Lake_foe_rear_step),
    PORT_FN(0x80106B08, Lake_foe_missile_fire),
    PORT_FN(0x801070D0, Lake_foe_scene_main),
    PORT_FN(0x80107130, Lake_foe_scene_start),
    PORT_FN(0x801071A0, Lake_foe_scene_drift),
    PORT_FN(0x801071D0, Lake_foe_scene_start2))
