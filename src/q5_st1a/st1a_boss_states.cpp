// The arena boss's opening, its choice of the next attack, its death and
// the defeat's bursts; the height steps its attacks share.
#include "src/q5_st1a/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/q5_st1a/st1a_fog_fader.h"
#include "src/q5_st1a/st1a_boss.h"

namespace q5_st1a {
namespace st1a_boss {
namespace {

// The fog-colour fader of the opening and the defeat (subtype 252).
constexpr uint32_t kFaderSubtype = 252;
constexpr fog_values kFogDark = {0, 16, 16, 1280};
constexpr fog_values kFogPale = {200, 200, 200, 1792};
constexpr uint32_t kAppearFrames = 30, kDefeatFadeFrames = 32;

enum state : uint32_t { kChoose = 1, kRush = 2, kJump = 3, kShots = 4, kHeld = 5, kSlam = 6 };
enum choice_mode : int16_t { kMoveIn = 0, kHealthy = 1, kWounded = 2 };
constexpr uint32_t kJumpBit = 8;
constexpr uint32_t kDrawBits = 15;
constexpr uint32_t kDraws = 16;
// Draw d of 0..15 to state: mode 1 and mode 2.
constexpr uint8_t kHealthyStates[16] = {2, 2, 3, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5};
constexpr uint8_t kWoundedStates[16] = {2, 2, 2, 4, 4, 4, 4, 4, 5, 5, 6, 6, 6, 6, 6, 6};

constexpr uint32_t kModeDefeated = 2;  // the word +8: mode 2, all else 0

// The defeat: 90 frames of bursts over five groups of three parts; flag
// 108 on the 80th.
constexpr uint32_t kSoundDefeat = 524;
constexpr uint32_t kDefeatFrames = 90;
constexpr uint32_t kFlagDefeated = 108;
constexpr uint32_t kFlagFrameCounter = 11;
constexpr int16_t kGroups = 5;
constexpr uint32_t kPartsPerGroup = 3;
constexpr uint16_t kBurstClass = 0x0280;  // class 128, subtype 2
constexpr uint32_t kBurstFlags = 5;
constexpr uint32_t kBurstPos = 56;
constexpr uint32_t kScatterBits = 255;
constexpr int32_t kScatterHalf = 128;
enum defeat_step : uint32_t { kFirst = 0, kBursts = 1, kLast = 8 };

constexpr int32_t kHoverY = -51, kAboveHover = -50, kFloorY = -1;

// The spawn: class 22 at (0, -51, 1024), kept across room changes; life
// from the class record's unit, in 256ths; the gauge bound to the work.
constexpr uint32_t kBossClass = 22;
constexpr uint8_t kKeepAcrossRooms = 0x20;
constexpr int16_t kSpawnX = 0, kSpawnZ = 1024;
constexpr field<uint8_t> kClassLifeUnit{8};
constexpr uint32_t kLifeShift = 8;
constexpr uint32_t kGaugeKind = 129;
constexpr uint32_t kGaugeColours = 0x806468;

void fog(module_instance* m, const fog_values& colour, uint32_t frames) {
  st1a_fog_fader(m, kFaderSubtype, frames, colour, nullptr);
}

bool wounded(guest_rec w) { return w.get(kBsLife) < w.get(kBsMaxLife) / 2; }

void enter(guest_rec w, uint32_t s) {
  w.set(kBsCounter, 0);
  w.set(kapu::kObjBehaviour, s);
  w.set(kapu::kObjSubState, 0);
  w.set(kBsHistory0, s);
  w.set(kBsChoiceMode, int16_t(s <= kJump ? (wounded(w) ? kWounded : kHealthy) : kMoveIn));
}

void set_height(module_instance* m, guest_rec w, int32_t y) {
  w.set(kapu::kObjPos16X, int32_t(w.get(kapu::kObjPosX)) << 16);
  store_u32(m, w.addr + kapu::kObjPos16 + 8, uint32_t(int32_t(w.get(kapu::kObjPosZ)) << 16));
  w.set(kapu::kObjPosY, int16_t(y));
  w.set(kapu::kObjPos16Y, int32_t(uint32_t(y) << 16));
}

}  // namespace

// Spawns the boss; its work or 0 when the pool is full.
uint32_t St1a_boss_spawn(module_instance* m) {
  fn_frame f(m);
  const uint32_t work = func_80031498(m);
  if (work == 0) return 0;
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, 1);
  w.set(kapu::kObjClass, kBossClass);
  w.set(kapu::kObjRoutine, 0);
  w.set(kapu::kObjRunFlags, w.get(kapu::kObjRunFlags) | kKeepAcrossRooms);
  w.set(kapu::kObjPosX, kSpawnX);
  w.set(kapu::kObjPosY, int16_t(kHoverY));
  w.set(kapu::kObjPosZ, kSpawnZ);
  w.set(kapu::kObjPos16X, int32_t(kSpawnX) << 16);
  w.set(kapu::kObjPos16Y, int32_t(uint32_t(kHoverY) << 16));
  store_u32(m, work + kapu::kObjPos16 + 8, uint32_t(int32_t(kSpawnZ) << 16));
  for (uint32_t i = 0; i < 8; i += 4) {
    store_u32(m, work + kapu::kObjPrevPos + i, load_u32(m, work + kapu::kObjPos + i));
    store_u32(m, work + kapu::kObjPrevPos16 + i, load_u32(m, work + kapu::kObjPos16 + i));
    store_u32(m, work + kapu::kObjPrevPos16 + 8 + i, load_u32(m, work + kapu::kObjPos16 + 8 + i));
  }
  store_u32(m, work + kapu::kObjAngles, 0);
  w.set(kapu::kObjAngleZ, 0);
  for (uint32_t i = 0; i < 8; i += 4)
    store_u32(m, work + kapu::kObjPrevAngles + i, load_u32(m, work + kapu::kObjAngles + i));
  store_u32(m, work + kapu::kObjVel, 0);
  w.set(kapu::kObjVelZ, 0);
  func_8005D7C0(m);
  const uint32_t record =
      load_u32(m, load_u32(m, kapu::kClassRecords1444) + 4 * kBossClass);
  const int16_t life = int16_t(guest_rec{m, record}.get(kClassLifeUnit) << kLifeShift);
  w.set(kBsLifeBefore, life);
  w.set(kBsMaxLife, life);
  w.set(kBsLife, life);
  func_8005D620(m, work, 0, 0, kGaugeKind, kGaugeColours);
  func_8005D4D4(m);
  return work;
}

// State 0: the fog darkens over 30 frames, then the first choice.
uint32_t St1a_boss_appear(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kapu::kObjSubState) == 0) {
    fog(m, kFogDark, kAppearFrames);
    w.set(kBsCounter, kAppearFrames);
    w.set(kapu::kObjSubState, 1);
    return 0;
  }
  const uint32_t c = w.get(kBsCounter);
  w.set(kBsCounter, c - 1);
  if (c != 1) return 0;
  w.set(kBsCounter, 0);
  w.set(kapu::kObjBehaviour, kChoose);
  w.set(kapu::kObjSubState, 0);
  w.set(kBsChoiceMode, kMoveIn);
  return 0;
}

// State 1: a move-in attack (rush or jump) alternates with the others; no
// state is chosen a third time in a row unless sixteen draws say so.
uint32_t St1a_boss_choose(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kBsHistory3, w.get(kBsHistory2));
  w.set(kBsHistory2, w.get(kBsHistory1));
  w.set(kBsHistory1, w.get(kBsHistory0));
  const int32_t mode = w.get(kBsChoiceMode);
  if (mode == kMoveIn) {
    enter(w, (rand(m) & kJumpBit) ? kJump : kRush);
    return 0;
  }
  if (mode != kHealthy && mode != kWounded) return 0;
  const uint8_t* states = mode == kHealthy ? kHealthyStates : kWoundedStates;
  for (uint32_t draw = 0; draw < kDraws; ++draw) {
    const uint32_t s = states[rand(m) & kDrawBits];
    enter(w, s);
    if (s != w.get(kBsHistory1) || s != w.get(kBsHistory2)) break;
  }
  return 0;
}

// State 7: mode 2 from the next frame.
uint32_t St1a_boss_die(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec{m, work}.set(kapu::kObjStateWord, kModeDefeated);
  return 0;
}

// Mode 2: the fog turns pale, the music ends and the HUD closes; 90
// frames of bursts over the parts, flag 108 on the 80th.
uint32_t St1a_boss_defeated(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t step = w.get(kapu::kObjBehaviour);
  if (step == kFirst) {
    fog(m, kFogPale, kDefeatFadeFrames);
    Sound_call(m, kSoundDefeat, 0, 0);
    func_8005D4E8(m);
    w.set(kBsCounter, kDefeatFrames);
    w.set(kBsBurstGroup, 0);
    w.set(kapu::kObjBehaviour, kBursts);
    return 0;
  }
  if (step != kBursts) {
    if (step < kLast) w.set(kapu::kObjBehaviour, step + 1);
    return 0;
  }
  const int32_t g = w.get(kBsBurstGroup);
  for (uint32_t i = 0; i < kPartsPerGroup; ++i) {
    const uint32_t part = kPartsPerGroup * uint32_t(g) + i;
    const uint32_t p = func_80031618(m);
    if (p == 0) continue;
    guest_rec b{m, p};
    b.set(kapu::kObjClassSubtype, kBurstClass);
    b.set(kapu::kObjFlags, kBurstFlags);
    const uint32_t from = work + kapu::kObjPartPos + 8 * part;
    store_u32(m, p + kBurstPos, load_u32(m, from));
    store_u32(m, p + kBurstPos + 4, load_u32(m, from + 4));
    for (uint32_t axis = 0; axis < 3; ++axis) {
      const uint32_t a = p + kBurstPos + 2 * axis;
      const int32_t shift = int32_t(rand(m) & kScatterBits) - kScatterHalf;
      port::store_u16(m, a, uint16_t(port::load_u16(m, a) + uint32_t(shift)));
    }
  }
  const uint32_t c = w.get(kBsCounter);
  w.set(kBsCounter, c - 1);
  w.set(kBsBurstGroup, int16_t(g + 1 == kGroups ? 0 : g + 1));
  if (c == kFlagFrameCounter) Sce_flag_on(m, kFlagDefeated);
  if (c == 1) w.set(kapu::kObjBehaviour, step + 1);
  return 0;
}

// Rises by dy to the hover height: 1 once there.
uint32_t St1a_boss_rise(module_instance* m, uint32_t work, uint32_t dy) {
  fn_frame f(m);
  guest_rec w{m, work};
  int32_t y = w.get(kapu::kObjPosY) + int32_t(dy);
  uint32_t there = 0;
  if (y < kAboveHover) {
    y = kHoverY;
    there = 1;
  }
  set_height(m, w, y);
  return there;
}

// Sinks by dy to the floor: 1 once there.
uint32_t St1a_boss_sink(module_instance* m, uint32_t work, uint32_t dy) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t y = w.get(kapu::kObjPosY) + int32_t(dy);
  set_height(m, w, y < kFloorY ? y : kFloorY);
  return y >= kFloorY ? 1 : 0;
}

}  // namespace st1a_boss
}  // namespace q5_st1a

using namespace q5_st1a::st1a_boss;

PORT_GAME_FILE(st1a_boss_states,
    PORT_FN(0x8011C870, St1a_boss_defeated),
    PORT_FN(0x8011CAB4, St1a_boss_appear),
    PORT_FN(0x8011CB80, St1a_boss_choose),
    PORT_FN(0x8011E9D0, St1a_boss_die),
    PORT_FN(0x8011F150, St1a_boss_rise),
    PORT_FN(0x8011F1AC, St1a_boss_sink),
    PORT_FN(0x8011F27C, St1a_boss_spawn))
