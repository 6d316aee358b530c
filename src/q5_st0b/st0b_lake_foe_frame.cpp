// The lake foe's two frame routines (fight and entrance) and its wake.
#include "src/q5_st0b/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/weapon_work.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/stage_common/imports.h"
#include "src/q5_st0b/st0b_lake_foe.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0b {
namespace {

using namespace lake_foe;
using kapu::kObjPos;
using kapu::kObjPos16;

// The aim test that exposes the core: the player within 32 of the heading.
constexpr uint32_t kAimHalfAngle = 32;
constexpr uint32_t kAnyFacing = 2048;
constexpr uint32_t kBobPhases = 64;
constexpr uint32_t kFightTurn = 2;  // the fight's own turn each frame

// Where the model renderer reads the turret angles.
constexpr uint32_t kTurret0Angle = 0x1F80016A;
constexpr uint32_t kTurret1Angle = 0x1F800162;

// Hit volume registration: sizes, flags, hit kinds.
constexpr uint32_t kCoreSize = 96, kOuterSize = 160, kTurretSize = 96;
constexpr uint32_t kVolumeFlags = 0x8000;
constexpr uint32_t kVolumeKind = 0x04080000;
constexpr uint32_t kCoreTargetBits = 0x80;
constexpr int32_t kRaise = 64;  // the core and the turrets are hit 64 above their point
constexpr uint32_t kCoreDrawn = 0x02;

// Text windows: window 4, by phase count.
constexpr uint32_t kTextWindow = 4;
constexpr uint32_t kWindowBusy = 0x80000000;
struct text_row {
  int32_t count;  // phase count; the first row: this or more
  uint32_t bit, bits, message;
};
constexpr text_row kTextRows[] = {{4, 0x8, 0xF, 16}, {3, 0x4, 0x7, 14}, {1, 0x2, 0x3, 10},
                                  {0, 0x1, 0x1, 13}};

// The wake: a 72-byte work of class 16, subtype 1, every 16 frames.
constexpr uint32_t kWakeClass = 0x110;
constexpr uint32_t kWakeFlags = 5;
constexpr port::field<uint8_t> kWakeForm = kapu::kFxParam0;  // by the foe's depth
constexpr uint32_t kWakeDeep = 2, kWakeRisen = 1;
constexpr uint32_t kWakePos = 0x38;
constexpr uint32_t kWater = 0xFFFF;  // y = -1
constexpr uint32_t kWakeCycle = 16;

constexpr uint32_t kBehaviourFight0 = 0, kBehaviourFight2 = 2;
constexpr uint32_t kBehaviourEntrance = 1, kBehaviourRise = 3;

uint32_t control(const guest_rec& w) { return w.get(kControl); }
void set_control(const guest_rec& w, uint32_t v) { w.set(kControl, v); }

// Steps 1 to 3 of both frame routines: the previous position and angles,
// colours, the random word and the HUD mode.
void frame_start(module_instance* m, const guest_rec& w) {
  w.set(kAnimPrev, w.get(kAnim));
  copy8(m, w.at(kObjPos), w.at(kapu::kObjPrevPos));
  copy8(m, w.at(kObjPos16), w.at(kapu::kObjPrevPos16));
  copy8(m, w.at(kapu::kObjAngles), w.at(kapu::kObjPrevAngles));
  copy8(m, w.at(kObjPos16 + 8), w.at(kapu::kObjPrevPos16 + 8));
  if (control(w) & kColourReset) {
    for (uint32_t j = 0; j < kPartCount; ++j) port::store_u16(m, w.at(kPartColour + 8 * j), kColourNormal);
  } else {
    w.set(kBodyColour, kColourNormal);
  }
  guest_rec{m, w.get(kCore)}.set(kBodyColour, kColourNormal);
  w.set(kRandom, rand(m));
  func_8005D4C0(m);
}

// The bob: the signed high byte of sine entry p, plus `offset`; the phase
// wraps at 64.
void bob(module_instance* m, const guest_rec& w, int32_t offset) {
  const uint32_t p = w.get(kBobPhase);
  w.set(kBobPhase, (p + 1) & (kBobPhases - 1));
  const int32_t y = load_s8(m, kapu::kSinTable + 2 * p + 1) + offset;
  w.set(kapu::kObjPosY, uint32_t(y));
  w.set(kapu::kObjPos16Y, uint32_t(y) << 16);
}

void run_channel(module_instance* m, const guest_rec& w, uint32_t table, uint32_t channel) {
  const uint32_t state = port::load_u8(m, w.at(kChannels + kChannelBytes * channel + kChState));
  call_address(m, load_u32(m, table + 4 * state), w.addr);
}

void timers(const guest_rec& w) {
  if (w.get(kTimer) != 0) w.set(kTimer, uint32_t(w.get(kTimer) - 1));
  if (w.get(kKnockBack) != 0) w.set(kKnockBack, uint32_t(w.get(kKnockBack) - 1));
}

// Step 11: animate (or only pose) the model, build its parts and draw it.
void animate(module_instance* m, const guest_rec& w, bool turrets) {
  if (control(w) & kAnimOn) {
    if (w.get(kAnim) == w.get(kAnimPrev)) {
      func_80032538(m, w.addr);
    } else {
      func_80032304(m, w.addr, w.get(kAnim), 0);
    }
    if (turrets) {
      port::store_u16(m, kTurret0Angle, port::load_u16(m, w.at(kChannels + kChAngle)));
      port::store_u16(m, kTurret1Angle, port::load_u16(m, w.at(kChannels + kChannelBytes + kChAngle)));
    }
  } else {
    func_80033A28(m, w.addr);
  }
  func_8003346C(m, w.addr);
  func_80051B68(m, w.addr, 1, 0, 0);
}

void register_volume(module_instance* m, const guest_rec& w, uint32_t k, uint32_t size,
                     uint32_t target_bits) {
  const uint32_t v = w.at(kVolumes[k]);
  func_800341BC(m, v, size, 0, kVolumeFlags, w.get(kapu::kObjSlotId), v + kVolHit, kVolumeKind, 0,
                target_bits);
}

// Volume k placed at part j's record, `raise` above it.
void outer_volume(module_instance* m, const guest_rec& w, uint32_t k, uint32_t j, int32_t raise,
                  uint32_t size) {
  const uint32_t v = w.at(kVolumes[k]);
  copy8(m, w.at(part(j)), v);
  port::store_u16(m, v + 2, uint32_t(port::load_s16(m, v + 2) - raise));
  register_volume(m, w, k, size, 0);
}

// Step 12: the core follows the body (moved to its offset and hit while
// exposed), then the outer volumes.
void volumes(module_instance* m, const guest_rec& w) {
  if ((w.get(kapu::kObjFlags) & 1) == 0) return;
  const uint32_t core = w.get(kCore);
  guest_rec c{m, core};
  if (control(w) & kCoreOpen) {
    c.set(kapu::kObjFlags, c.get(kapu::kObjFlags) | kCoreDrawn);
    copy8(m, w.at(kObjPos), core + kObjPos);
    copy8(m, w.at(kObjPos16), core + kObjPos16);
    store_u32(m, core + kObjPos16 + 8, load_u32(m, w.at(kObjPos16 + 8)));
    c.set(kapu::kObjHeading, uint32_t(w.get(kapu::kObjHeading)));
    func_8002FFC4(m, core + kObjPos, core + kObjPos16, uint32_t(w.get(kapu::kObjHeading)),
                  uint32_t(16 * port::load_s16(m, kCoreOffset)),
                  uint32_t(16 * port::load_s16(m, kCoreOffset + 2)),
                  uint32_t(16 * port::load_s16(m, kCoreOffset + 4)));
    const uint32_t v = w.at(kVolumes[0]);
    copy8(m, core + kObjPos, v);
    port::store_u16(m, v + 2, uint32_t(c.get(kapu::kObjPosY) - kRaise));
    register_volume(m, w, 0, kCoreSize, kCoreTargetBits);
  } else {
    c.set(kapu::kObjFlags, c.get(kapu::kObjFlags) & ~kCoreDrawn);
    copy8(m, w.at(kObjPos), core + kObjPos);
    copy8(m, w.at(kObjPos16), core + kObjPos16);
    store_u32(m, core + kObjPos16 + 8, load_u32(m, w.at(kObjPos16 + 8)));
  }
  if (control(w) & kVol1) outer_volume(m, w, 1, 4, 0, kOuterSize);
  if (control(w) & kVol2) outer_volume(m, w, 2, 6, 0, kOuterSize);
  if (control(w) & kVol3) outer_volume(m, w, 3, 8, kRaise, kTurretSize);
  if (control(w) & kVol4) outer_volume(m, w, 4, 7, kRaise, kTurretSize);
}

// Step 13: the first row whose bit is clear and whose count matches opens
// its message and sets the bits of the rows below it.
void text_windows(module_instance* m, const guest_rec& w) {
  if (w.get(kTextOn) == 0 || (load_u32(m, kapu::kMojiMask) & kWindowBusy) != 0) return;
  const int32_t count = w.get(kPhaseCount);
  for (const text_row& r : kTextRows) {
    const bool match = r.count == 4 ? count >= r.count : count == r.count;
    if (!match || (w.get(kTextFlags) & r.bit) != 0) continue;
    MojiTaskExec2(m, kTextWindow, r.message);
    w.set(kTextFlags, w.get(kTextFlags) | r.bits);
    if (r.count == 4) set_control(w, control(w) & ~kFightStarted);
    return;
  }
}

}  // namespace

// The lake foe's fight frame: it takes blows, opens its core when the
// player is in front of it, turns and bobs, runs its behaviour and the
// channels switched on (the two turrets, the rear core and the volley),
// alternates its two fight behaviours on request, then its timers,
// animation, hit volumes, messages and wake.
uint32_t Lake_foe_fight_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  frame_start(m, w);
  if (control(w) & kDamageOn) Lake_foe_damage(m, work);
  if ((control(w) & kAimTest) &&
      func_80031EF0(m, work + kObjPos, uint32_t(w.get(kapu::kObjHeading)), kAimHalfAngle,
                    kapu::kPl0Pos, uint32_t(port::load_s16(m, kapu::kPl0Heading)), kAnyFacing) != 0)
    set_control(w, (control(w) & 0xEFFD) | kCoreOpen);
  w.set(kapu::kObjHeading, uint32_t(w.get(kapu::kObjHeading) - int32_t(kFightTurn)) & 0xFFF);
  bob(m, w, -1);
  call_address(m, load_u32(m, kBehaviourTable + 4 * w.get(kapu::kObjBehaviour)), work);

  w.set(kChannelNow, 0);
  if (control(w) & kVol3) run_channel(m, w, kTurretTable, 0);
  w.set(kChannelNow, 1);
  if (control(w) & kVol4) run_channel(m, w, kTurretTable, 1);
  if (control(w) & kCoreOpen) run_channel(m, w, kRearTable, 3);
  if (control(w) & kVolleyOn) run_channel(m, w, kVolleyTable, 2);

  if (control(w) & kAskNext) {
    w.set(kapu::kObjSubStateStep, 0);
    set_control(w, control(w) & ~kAskNext);
    w.set(kapu::kObjBehaviour,
          w.get(kapu::kObjBehaviour) == kBehaviourFight0 ? kBehaviourFight2 : kBehaviourFight0);
  }
  timers(w);
  animate(m, w, true);
  volumes(m, w);
  text_windows(m, w);
  Lake_foe_wake_tick(m, work);
  return 0;
}

// The entrance frame: no damage, no aim test, no turn of its own; the body
// bobs at its depth offset and only the volley runs.
uint32_t Lake_foe_entry_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  frame_start(m, w);
  bob(m, w, w.get(kDepth));
  call_address(m, load_u32(m, kBehaviourTable + 4 * w.get(kapu::kObjBehaviour)), work);
  if (control(w) & kVolleyOn) run_channel(m, w, kVolleyTable, 2);
  if (control(w) & kAskNext) {
    const uint32_t b = w.get(kapu::kObjBehaviour);
    if (b == kBehaviourRise) {
      w.set(kapu::kObjSubtype, 1);
      w.set(kapu::kObjState, 0);
    } else if (b == kBehaviourEntrance) {
      w.set(kapu::kObjBehaviour, kBehaviourRise);
    }
    w.set(kapu::kObjSubStateStep, 0);
    set_control(w, control(w) & ~kAskNext);
  }
  timers(w);
  animate(m, w, false);
  Lake_foe_wake_tick(m, work);
  return 0;
}

// Every 16 frames a wake work at the body on the water (kind 2 while the
// body is down at its start depth); none when the pool is full.
uint32_t Lake_foe_wake_tick(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kWakeCount) == 0) {
    const uint32_t wake = func_80031618(m);
    if (wake != 0) {
      guest_rec k{m, wake};
      k.set(kapu::kObjClassSubtype, kWakeClass);
      k.set(kapu::kObjFlags, kWakeFlags);
      k.set(kWakeForm, w.get(kDepth) == -1 ? kWakeDeep : kWakeRisen);
      copy8(m, work + kObjPos, wake + kWakePos);
      port::store_u16(m, wake + kWakePos + 2, kWater);
    }
  }
  w.set(kWakeCount, uint32_t(w.get(kWakeCount) + 1) & (kWakeCycle - 1));
  return 0;
}

}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(st0b_lake_foe_frame,
    PORT_FN(0x801048FC, Lake_foe_fight_main),
    PORT_FN(0x80105118, Lake_foe_entry_main),
    PORT_FN(0x80106E4C, Lake_foe_wake_tick))
