// The lake foe's behaviours (entrance along its path, chase, watch, strike)
// and its two splash attacks.
#include "src/q5_st0b/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/weapon_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/stage_common/imports.h"
#include "src/q5_st0b/st0b_burst.h"
#include "src/q5_st0b/st0b_lake_foe.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0b {
namespace {

using namespace lake_foe;
using kapu::kObjPos;
using kapu::kObjPos16;

constexpr uint32_t kTurnStep = 64;
constexpr uint32_t kWatchHalfAngle = 256;
constexpr uint32_t kAnyFacing = 2048;
constexpr uint32_t kAnimSwim = 3;

// Speeds: the chase slows by 32 near the player and speeds up by 16 up to
// 255 and over; the entrance slows by 64 and speeds up by 32 below 768.
constexpr int32_t kNearPlayer = 0x7FFFFF;
constexpr int32_t kNearEnd = 0x20000;
constexpr int32_t kChaseSlow = 32, kChaseFast = 16, kChaseTop = 255;
constexpr int32_t kEntrySlow = 64, kEntryFast = 32, kEntryTop = 768;
constexpr int32_t kChaseStart = 128, kEntryStart = 384;
constexpr uint32_t kChasePace = 32, kEntryPace = 64;
constexpr uint32_t kChaseFrames = 1450;

// The entrance: its depth and rise, path records {x, y, z, w} of 32 bytes a
// room, groups {i16 timer, parts ended by 255}.
constexpr int32_t kEntryDepth = 1119;
constexpr int32_t kRisePerFrame = 32;
constexpr uint32_t kRoomPathBytes = 32;
constexpr uint32_t kWaypointBytes = 8;
constexpr int32_t kReach = 512;
constexpr uint32_t kGroupBytes = 8, kGroupCount = 4, kGroupEnd = 255;
constexpr uint32_t kSplashWaypoint = 2;
constexpr uint32_t kSplashCycle = 64;
constexpr uint32_t kNoSplashAhead = 0x08;  // frame counter bit: splashes 8 frames of 16
constexpr uint32_t kHiddenAtEntry[] = {0, 1, 3, 4, 5, 6, 7, 8};
enum entrance_step : uint32_t { kSetUp = 0, kPath, kRise, kRisen };

// The strike: a 72-byte hit spark of class 15, subtype 3, and the hit.
constexpr uint32_t kSparkClass = 0x30F;
constexpr uint32_t kSparkFlags = 9;
constexpr uint32_t kSparkPos = 0x1C;
constexpr uint32_t kStrikeSize = 96, kStrikeFlags = 0x8000, kStrikeKind = 0x04000000;
constexpr uint32_t kStrikeTargetBits = 0x80;

// Sounds by the animation's cue.
constexpr uint32_t kSoundWatch1 = 323, kSoundWatch2 = 326, kSoundStrike1 = 338,
                   kSoundStrike2 = 339;

// Splashes: two water works (class 16, subtypes 0 and 1) at the point, a
// camera swing and a burst of eight sprites.
constexpr uint32_t kWaterClasses[] = {0x0010, 0x0110};
constexpr uint32_t kWaterFlags = 5;
constexpr uint32_t kWaterPos = 0x38;
constexpr uint32_t kWater = 0xFFFF;
constexpr uint32_t kBurstSubtype = 1, kBurstKind = 0, kBurstCount = 8;
constexpr uint32_t kSwingStrength = 16, kSwingNear = 1024, kSwingFar = 8192;
constexpr int32_t kSplashNear = 4096, kSplashStep = 2048;
constexpr int32_t kAheadDistance = 4096;

uint32_t control(const guest_rec& w) { return w.get(kControl); }
void set_control(const guest_rec& w, uint32_t v) { w.set(kControl, v); }
uint32_t step(const guest_rec& w) { return w.get(kapu::kObjSubState); }
void set_step(const guest_rec& w, uint32_t s) { w.set(kapu::kObjSubState, s); }

void turn_to(module_instance* m, const guest_rec& w, uint32_t target) {
  const int32_t t = int32_t(func_80031BEC(m, w.at(kObjPos), target,
                                          uint32_t(w.get(kapu::kObjHeading)), kTurnStep));
  w.set(kapu::kObjHeading, uint32_t(w.get(kapu::kObjHeading) + t) & 0xFFF);
}

int32_t dist2(module_instance* m, const guest_rec& w, uint32_t target) {
  return int32_t(func_800303CC(m, w.at(kObjPos), target));
}

void move(module_instance* m, const guest_rec& w) {
  func_8002FEA4(m, w.addr, uint32_t(w.get(kSpeed)), 0, 0);
}

// QUIRK: near the target the speed falls by its step without a floor: it
// stops at 0 only from a multiple of the step, else turns negative and the
// body goes backwards.
void speed_rule(const guest_rec& w, bool near, int32_t slow, int32_t fast, int32_t top,
                bool top_inclusive) {
  const int32_t s = w.get(kSpeed);
  if (near) {
    if (s != 0) w.set(kSpeed, uint32_t(s - slow));
  } else if (top_inclusive ? s <= top : s < top) {
    w.set(kSpeed, uint32_t(s + fast));
  }
}

bool player_ahead(module_instance* m, const guest_rec& w, uint32_t half) {
  return func_80031EF0(m, w.at(kObjPos), uint32_t(w.get(kapu::kObjHeading)), half, kapu::kPl0Pos,
                       uint32_t(port::load_s16(m, kapu::kPl0Heading)), kAnyFacing) != 0;
}

uint32_t waypoint(module_instance* m, uint32_t index) {
  const int32_t room = load_s8(m, kapu::kRoomByte);
  return kPathTable + kWaypointBytes * index + uint32_t(int32_t(kRoomPathBytes) * room);
}

int32_t group_timer(module_instance* m, uint32_t g) {
  return port::load_s16(m, kGroups + kGroupBytes * g);
}

void water_works(module_instance* m, const guest_rec& w) {
  for (uint32_t cls : kWaterClasses) {
    const uint32_t fx = func_80031618(m);
    if (fx == 0) continue;
    guest_rec e{m, fx};
    e.set(kapu::kFxParam0, 0);
    e.set(kapu::kObjClassSubtype, cls);
    e.set(kapu::kObjFlags, kWaterFlags);
    copy8(m, w.at(kPoint), fx + kWaterPos);
    port::store_u16(m, fx + kWaterPos + 2, kWater);
  }
}

void burst(module_instance* m, const guest_rec& w) {
  st0b::Burst_sprites_spawn(m, kBurstSubtype, kBurstKind, kBurstCount, w.at(kPoint));
}

}  // namespace

// Up the path to the end point, splashing at the player on the way to
// waypoint 2, then rising while the part groups appear one by one.
// QUIRK: a group timer of 0 waits 65536 frames (decremented before the test).
uint32_t Lake_foe_entrance(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (step(w) == kSetUp) {
    w.set(kAnim, kAnimSwim);
    set_step(w, kPath);
    w.set(kDepth, uint32_t(kEntryDepth));
    w.set(kCounterA, 0);
    w.set(kCounterB, 0);
    w.set(kPace, kEntryPace);
    w.set(kSpeed, uint32_t(kEntryStart));
    w.set(kVolleyRec, w.get(kVolleyRec) + 2);
    set_control(w, (control(w) & 0xF9FF) | kAnimOn);
    const int32_t x = port::load_s16(m, kEntranceStart), y = port::load_s16(m, kEntranceStart + 2),
                  z = port::load_s16(m, kEntranceStart + 4);
    w.set(kapu::kObjPosX, uint32_t(x));
    w.set(kapu::kObjPosY, uint32_t(y));
    w.set(kapu::kObjPosZ, uint32_t(z));
    w.set(kapu::kObjPos16X, uint32_t(x) << 16);
    w.set(kapu::kObjPos16Y, uint32_t(y) << 16);
    w.set(kapu::kObjPos16Z, uint32_t(z) << 16);
    w.set(kapu::kObjHeading, port::load_u16(m, kEntranceStart + 6));
    for (uint32_t j : kHiddenAtEntry) store_u8(m, work + kPartDisplay + 4 * j, kapu::kPartDetached);
  }
  if (step(w) == kPath) {
    const uint32_t i = uint32_t(w.get(kCounterA));
    const uint32_t wp = waypoint(m, i);
    w.set(kWaypoint, wp);
    turn_to(m, w, wp);
    speed_rule(w, dist2(m, w, kapu::kPl0Pos) <= kNearPlayer, kEntrySlow, kEntryFast, kEntryTop,
               false);
    move(m, w);
    const int32_t dx = w.get(kapu::kObjPosX) - port::load_s16(m, wp);
    const int32_t dz = w.get(kapu::kObjPosZ) - port::load_s16(m, wp + 4);
    if (dx >= -kReach && dx < kReach && dz >= -kReach && dz < kReach) {
      w.set(kCounterA, i + 1);
      const uint32_t nwp = waypoint(m, i + 1);
      if (port::load_s16(m, nwp + 6) < 0) {
        w.set(kapu::kObjSubStep, 0);
        w.set(kWaypoint, nwp);
        set_step(w, kRise);
        w.set(kCounterA, uint32_t(group_timer(m, 0)));
      }
    } else if (i == kSplashWaypoint) {
      if (w.get(kCounterB) == 0) Lake_foe_splash_at_player(m, work);
      w.set(kCounterB, uint32_t(w.get(kCounterB) + 1) & (kSplashCycle - 1));
      set_control(w, control(w) | kVolleyOn);
    }
  } else if (step(w) == kRise) {
    const uint32_t end = w.get(kWaypoint);
    turn_to(m, w, end);
    if (dist2(m, w, end) < kNearEnd) {
      if (w.get(kSpeed) != 0) {
        w.set(kSpeed, uint32_t(w.get(kSpeed) - kEntrySlow));
        move(m, w);
      }
    } else {
      if (w.get(kSpeed) < kEntryTop) w.set(kSpeed, uint32_t(w.get(kSpeed) + kEntryFast));
      move(m, w);
    }
    const uint32_t g = w.get(kapu::kObjSubStep);
    if (g < kGroupCount) {
      w.set(kDepth, uint32_t(w.get(kDepth) - kRisePerFrame));
      if ((port::load_u8(m, kapu::kFrameCounter) & kNoSplashAhead) == 0) Lake_foe_splash_ahead(m, work);
      const int32_t t = w.get(kCounterA);
      w.set(kCounterA, uint32_t(t - 1));
      if (t == 1) {
        for (uint32_t at = kGroups + kGroupBytes * g + 2;; ++at) {
          const uint32_t j = port::load_u8(m, at);
          if (j == kGroupEnd) break;
          store_u8(m, work + kPartDisplay + 4 * j, 0);
        }
        w.set(kapu::kObjSubStep, g + 1);
        if (g + 1 < kGroupCount) w.set(kCounterA, uint32_t(group_timer(m, g + 1)));
      }
    } else if (w.get(kSpeed) == 0) {
      set_step(w, kRisen);
      set_control(w, control(w) | kAskNext);
      w.set(kVolleyRec, w.get(kVolleyRec) + 2);
    }
  }
  w.set(kFrames, w.get(kFrames) + 1);
  return 0;
}

// Swims after the player for 1451 frames, then stops the volley and asks
// for the next behaviour. QUIRK: a speed that is no multiple of 32 passes 0
// near the player and the body swims backwards.
uint32_t Lake_foe_chase(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (step(w) == 0) {
    w.set(kAnim, kAnimSwim);
    set_step(w, 1);
    w.set(kFrames, 0);
    w.set(kPace, kChasePace);
    w.set(kSpeed, uint32_t(kChaseStart));
    set_control(w, control(w) | kAnimOn);
  }
  if (step(w) == 1) {
    speed_rule(w, dist2(m, w, kapu::kPl0Pos) <= kNearPlayer, kChaseSlow, kChaseFast, kChaseTop,
               true);
    turn_to(m, w, kapu::kPl0Pos);
    move(m, w);
    if (w.get(kFrames) > kChaseFrames) set_control(w, (control(w) & 0xFBFE) | kAskNext);
  }
  w.set(kFrames, w.get(kFrames) + 1);
  return 0;
}

// Waits for the player in front while an arm lives; with no outer volume
// left it only switches the volley on.
uint32_t Lake_foe_watch(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (step(w) == 0) {
    w.set(kAnim, kAnimSwim);
    set_step(w, 1);
    set_control(w, (control(w) & 0xF9FF) | kAnimOn);
  }
  if (step(w) == 1) {
    if ((control(w) & (kVol1 | kVol2)) != 0 && player_ahead(m, w, kWatchHalfAngle))
      set_control(w, control(w) | kAskNext);
    if ((control(w) & (kVol1 | kVol2 | kVol3 | kVol4)) == 0)
      set_control(w, control(w) | kVolleyOn);
  }
  const uint32_t mark = w.get(kAnimMark);
  if ((control(w) & kVol1) && mark == 1) Sound_call2(m, kSoundWatch1, work + kObjPos);
  if ((control(w) & kVol2) && mark == 2) Sound_call2(m, kSoundWatch2, work + kObjPos);
  return 0;
}

// Strikes (alternating while both arms live) that land where the mark
// names a part, then strikes again while the player stays in front.
// QUIRK: a mark below 16 never lands the strike.
uint32_t Lake_foe_strike(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (step(w) == 0) {
    set_control(w, control(w) | kAnimOn | kVolleyOn);
    set_step(w, 1);
  }
  switch (step(w)) {
    case 1:
      if ((control(w) & (kVol1 | kVol2)) != (kVol1 | kVol2)) {
        w.set(kAnim, (control(w) & kVol1) ? 1 : 2);
      } else {
        w.set(kAnim, w.get(kStrikeBit) + 1);
        w.set(kStrikeBit, w.get(kStrikeBit) ^ 1);
      }
      set_step(w, 2);
      break;
    case 2: {
      const uint32_t mark = w.get(kAnimMark);
      if (mark < 16) break;
      const uint32_t j = mark >> 4;
      const uint32_t fx = func_80031618(m);
      if (fx != 0) {
        guest_rec e{m, fx};
        e.set(kapu::kObjClassSubtype, kSparkClass);
        e.set(kapu::kFxParam0, 0);
        e.set(kapu::kObjFlags, kSparkFlags);
        for (uint32_t i = 0; i < 3; ++i)
          port::store_u16(m, fx + kSparkPos + 2 * i, port::load_u16(m, work + part(j) + 2 * i));
      }
      Lake_foe_splash_at_player(m, work);
      set_step(w, 3);
      const uint32_t cls = load_u32(m, kapu::kClassRecords1444 + 4 * w.get(kapu::kObjClass));
      func_800341BC(m, kapu::kPl0Pos, kStrikeSize, 0, kStrikeFlags, w.get(kapu::kObjSlotId),
                    work + kStrikeHit, kStrikeKind | port::load_u8(m, cls + kClsStrike.offset), 0,
                    kStrikeTargetBits);
      break;
    }
    case 3:
      if ((w.get(kAnimControl) & 0x80) == 0) break;
      if (player_ahead(m, w, kWatchHalfAngle)) {
        w.set(kAnim, 0);
        set_step(w, 1);
      } else {
        set_control(w, control(w) | kAskNext);
      }
      break;
    default:
      break;
  }
  const uint32_t cue = w.get(kAnimMark) & 0x0F;
  if (cue == 1) Sound_call2(m, kSoundStrike1, work + kObjPos);
  if (cue == 2) Sound_call2(m, kSoundStrike2, work + kObjPos);
  return 0;
}

// Water thrown up near the player, at a random side and distance.
uint32_t Lake_foe_splash_at_player(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  copy8(m, kapu::kPl0Pos, w.at(kPoint));
  copy8(m, kapu::kPl0Pos16, w.at(kPoint16));
  copy8(m, kapu::kPl0Pos16 + 8, w.at(kPoint16 + 8));
  const uint32_t r1 = rand(m), r2 = rand(m);
  const uint32_t angle = (func_80031198(m, kapu::kPl0Pos, w.at(kObjPos)) + ((r2 << 5) & 0x60)) & 0xFFF;
  const int32_t distance = kSplashNear + kSplashStep * int32_t(r1 & 3);
  func_8002FFC4(m, w.at(kPoint), w.at(kPoint16), angle, uint32_t(distance), 0, 0);
  water_works(m, w);
  Swing_Camera2(m, kSwingStrength, kSwingNear, kSwingFar, work + kObjPos);
  burst(m, w);
  return 0;
}

// Water thrown up ahead of the rising body.
uint32_t Lake_foe_splash_ahead(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  copy8(m, w.at(kObjPos), w.at(kPoint));
  copy8(m, w.at(kObjPos16), w.at(kPoint16));
  copy8(m, w.at(kObjPos16 + 8), w.at(kPoint16 + 8));
  func_8002FFC4(m, w.at(kPoint), w.at(kPoint16), uint32_t(w.get(kapu::kObjHeading)),
                uint32_t(kAheadDistance), 0, 0);
  water_works(m, w);
  burst(m, w);
  return 0;
}

}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(st0b_lake_foe_moves,
    PORT_FN(0x80105404, Lake_foe_watch),
    PORT_FN(0x8010552C, Lake_foe_strike),
    PORT_FN(0x80105790, Lake_foe_chase),
    PORT_FN(0x801058E4, Lake_foe_entrance),
    PORT_FN(0x80106C90, Lake_foe_splash_at_player),
    PORT_FN(0x80106F6C, Lake_foe_splash_ahead))
