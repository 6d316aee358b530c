// The watch over the square's destructible structure: it reads the hit
// points of the structure's seven map cells every frame, switches its six
// smoke columns on as the lowest fallen value passes their thresholds,
// asks for the damage scenes, the destruction scene and the closing scene
// by scenario flags, and at the end fades the music out.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/q5_st06/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st06 {

uint32_t St06_damage_watch_drop(module_instance* m);
uint32_t St06_damage_watch_smoke(module_instance* m, uint32_t h);

namespace {

using kapu::kEventActive;
using port::field;
using port::fn_frame;
using port::guest_rec;
using port::load_u32;
using port::store_u32;

constexpr uint32_t kColumns = 0x8012BB20;   // six 72-byte work addresses
constexpr uint32_t kLastPoints = 0x8012BB3C;  // seven i32 hit points
constexpr uint32_t kCellPoints = 0x80125A80;  // seven i16 x, y, z, pad
constexpr uint32_t kColumnCount = 6, kCellCount = 7;

constexpr field<uint8_t> kState = kapu::kObjState;
constexpr field<uint8_t> kPhase = kapu::kObjBehaviour;
constexpr field<uint32_t> kHelper{28};

// The helper works made once: an 80-byte class 19 and a 268-byte class 15.
constexpr uint16_t kHelperClass = 19, kPartnerClass = 15;
// A smoke column: class 12 subtype 0, its frame counter's start phase.
constexpr uint16_t kColumnClass = 12;
constexpr uint8_t kColumnPhase[kColumnCount] = {6, 4, 2, 0, 0xFE, 0xFC};
constexpr field<uint8_t> kColumnFrame{9};
constexpr field<uint8_t> kColumnHalf{10};
constexpr field<uint32_t> kColumnWord{12};  // +14 index, +15 on
constexpr field<uint8_t> kColumnOn{15};
constexpr field<int16_t> kColumnLowered{38};

constexpr int32_t kNoDrop = 187;
constexpr int32_t kThresholds[kColumnCount - 1] = {155, 124, 93, 61, 30};
constexpr int32_t kFirstDamage = 125, kSecondDamage = 62;

constexpr uint32_t kSceneRequest = 1569;
constexpr uint32_t kTrioScene = 1570, kDamage1 = 1571, kDamage2 = 1572, kDestroyed = 1573,
                   kClosing = 1574, kTrioOutcome = 1575, kTrioEnd = 1576, kRuined = 1577,
                   kDone = 1600;
constexpr uint32_t kFadeSpeed = 16;
constexpr uint8_t kIdle = 2;

int32_t cell_points(module_instance* m, uint32_t k) {
  return int32_t(func_80037C14(m, func_80048C60(m, kCellPoints + 8 * k)));
}

uint32_t column(module_instance* m, uint32_t k) { return load_u32(m, kColumns + 4 * k); }

bool flag(module_instance* m, uint32_t n) { return Sce_flag_test(m, n) != 0; }

// A scene by its flag, asked for with the scene request.
void request(module_instance* m, uint32_t scene) {
  Sce_flag_on(m, kSceneRequest);
  Sce_flag_on(m, scene);
}

}  // namespace

// State 0: the helper works, the six columns off and the cells' hit
// points; straight to idle once the structure's story is over.
uint32_t St06_damage_watch_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (flag(m, kDone)) {
    w.set(kState, kIdle);
    return 0;
  }
  if (const uint32_t a = func_80031734(m); a != 0) {
    guest_rec h{m, a};
    h.set(kapu::kObjRoutine, 0);
    h.set(kapu::kObjFlags, 1);
    h.set(kapu::kObjParam, 0);
    h.set(kapu::kObjClassSubtype, kHelperClass);
    w.set(kHelper, a);
  }
  if (const uint32_t a = func_80031518(m); a != 0) {
    guest_rec p{m, a};
    p.set(kapu::kObjParam, 0);
    p.set(kapu::kObjClassSubtype, kPartnerClass);
    p.set(kapu::kObjFlags, 1);
  }
  for (uint32_t k = 0; k < kColumnCount; ++k) {
    const uint32_t a = func_80031618(m);
    // MENDED: the console kept the word of an earlier watch when the pool
    // had no work, so thresholds and the release reached a stale address;
    // the word now holds 0 and is skipped
    // (St06DamageWatchTest.AColumnThePoolCouldNotGiveIsSkipped).
    store_u32(m, kColumns + 4 * k, a);
    if (a == 0) continue;
    guest_rec c{m, a};
    c.set(kapu::kObjFlags, 1);
    c.set(kapu::kObjClassSubtype, kColumnClass);
    c.set(kColumnFrame, kColumnPhase[k]);
    c.set(kColumnHalf, 0);
    c.set(kColumnWord, k << 16);
  }
  for (uint32_t k = 0; k < kCellCount; ++k)
    store_u32(m, kLastPoints + 4 * k, uint32_t(cell_points(m, k)));
  w.set(kPhase, 0);
  w.set(kState, 1);
  return 0;
}

// State 1: smoke by the frame's drop; the scenes by flags while no event
// runs; after the closing scene, the ruin flag and the end.
uint32_t St06_damage_watch_run(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t c = int32_t(St06_damage_watch_drop(m));
  St06_damage_watch_smoke(m, uint32_t(c));
  if (w.get(kPhase) != 0) {
    if (c == 0 && !flag(m, kRuined)) Sce_flag_on(m, kRuined);
    if (flag(m, kDone)) {
      func_8001D854(m, kFadeSpeed);
      w.set(kPhase, 0);
      w.set(kState, kIdle);
    }
    return 0;
  }
  if (port::load_u8(m, kEventActive) != 0) return 0;
  auto hold = [m] { return func_80042208(m) != 0; };
  if (flag(m, kTrioOutcome) && !flag(m, kTrioScene) && hold()) {
    request(m, kTrioScene);
    return 0;
  }
  if (c <= kFirstDamage) {
    const bool d1 = flag(m, kDamage1), d2 = flag(m, kDamage2), d3 = flag(m, kDestroyed);
    if (!d1 && !d2 && !d3 && hold()) {
      request(m, kDamage1);
      return 0;
    }
    if (c <= kSecondDamage && d1 && !d2 && !d3 && hold()) {
      request(m, kDamage2);
      return 0;
    }
    if (c == 0 && d1 && d2 && !d3 && hold()) {
      request(m, kDestroyed);
      if (!flag(m, kRuined)) Sce_flag_on(m, kRuined);
      return 0;
    }
  }
  if (flag(m, kTrioEnd) && !flag(m, kClosing) && hold()) {
    request(m, kClosing);
    w.set(kPhase, 1);
  }
  return 0;
}

// The lowest hit point that fell since the last frame (187 when none).
uint32_t St06_damage_watch_drop(module_instance* m) {
  fn_frame f(m);
  int32_t low = kNoDrop;
  for (uint32_t k = 0; k < kCellCount; ++k) {
    const int32_t n = cell_points(m, k);
    const int32_t before = port::load_s32(m, kLastPoints + 4 * k);
    if (n < before && n < low) low = n;
    store_u32(m, kLastPoints + 4 * k, uint32_t(n));
  }
  return uint32_t(low);
}

// Switches the columns on down to the threshold `h` has passed; at 0 the
// last one too, and all take their lowered base.
uint32_t St06_damage_watch_smoke(module_instance* m, uint32_t value) {
  fn_frame f(m);
  const int32_t h = int32_t(value);
  auto on = [m](uint32_t k) {
    if (const uint32_t a = column(m, k); a != 0) guest_rec{m, a}.set(kColumnOn, 1);
  };
  for (uint32_t k = 0; k < kColumnCount - 1; ++k) {
    if (h > kThresholds[k]) return 0;
    on(k);
  }
  if (h != 0) return 0;
  on(kColumnCount - 1);
  for (uint32_t k = 0; k < kColumnCount; ++k)
    if (const uint32_t a = column(m, k); a != 0) guest_rec{m, a}.set(kColumnLowered, 1);
  return 0;
}

// Frees the six columns and the watch.
uint32_t St06_damage_watch_release(module_instance* m, uint32_t work) {
  fn_frame f(m);
  for (uint32_t k = 0; k < kColumnCount; ++k)
    if (const uint32_t a = column(m, k); a != 0) func_80031988(m, a);
  Close_EVE_WORK(m, work);
  return 0;
}

namespace {

using namespace stage_common;

// The watch's states: set-up, watch, idle.
constexpr state_table kWatchStates{0x80125A74};

}  // namespace
}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(st06_damage_watch,
    PORT_LIB_FN(0x8011AFD0, Obj_state_dispatch2, kWatchStates),
    PORT_FN(0x8011B00C, St06_damage_watch_init),
    PORT_FN(0x8011B164, St06_damage_watch_run),
    PORT_FN(0x8011B3E0, St06_damage_watch_release),
    PORT_FN(0x8011B444, St06_damage_watch_drop),
    PORT_FN(0x8011B4E0, St06_damage_watch_smoke))
