// Stage 17's boss parts: the hit points shared by the parts, their colours
// and flashes when hit, the kinds of hit that damage them and the ribbon
// cells each part marks.
#include <cstring>

#include "src/q5_st17/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"
#include "src/q5_st17/st17_boss.h"

namespace q5_st17 {
namespace {

constexpr uint32_t kParts = 12;
constexpr uint32_t kBodyPoints = 16;
constexpr uint32_t kPointOffsets = 0x8011BE40;  // {dx, dy, dz, hit size} by point
constexpr uint32_t kMessages = 0x8011BED0;      // signed message byte by announcement

// The work: total hit points and its copy, the colour words of the model's
// part records, the outer parts' marks.
constexpr field<int16_t> kTotalHitPoints{110};
constexpr field<int16_t> kTotalBefore{178};
constexpr uint32_t kColourWords = 390;
constexpr uint32_t kColourStride = 8;
constexpr uint32_t kOuterMarks = 255;
constexpr uint32_t kOuterMarkStride = 4;
constexpr field<uint8_t> kAnnounceState{11};

// The extension record.
constexpr field<uint32_t> kRibbon9{12};
constexpr field<uint32_t> kRibbon6{16};
constexpr field<uint16_t> kFlags{20};
constexpr field<uint8_t> kGlow{31};
constexpr uint32_t kPoints = 32;
constexpr uint32_t kHitPoints = 160;
constexpr uint32_t kStartHitPoints = 184;
constexpr uint32_t kHitRecords = 208;
constexpr uint32_t kStates = 304;
constexpr field<uint8_t> kChosen{319};
constexpr field<uint8_t> kRequests{320};
constexpr field<uint8_t> kShown{321};
constexpr field<int16_t> kBossFrame{322};

constexpr uint8_t kIntact = 0xFF, kDestroyed = 0, kHandled = 1;
constexpr uint32_t kFlagDefeated = 0x040, kFlagPart9Open = 0x080, kFlagPart9Lost = 0x100;

// Colours: the normal and flash words, the main parts' glow.
constexpr uint32_t kAllParts = 12, kAllWhite = 9;
constexpr uint32_t kWhite = 0x7FFF;
constexpr uint32_t kGlowBase = 0x4210, kGlowTop = 0x422F, kGlowHalf = 16;

// Hits: the damage bits and the kinds that deal it.
constexpr uint32_t kDamageMask = 0x00FFFFFF;
constexpr uint32_t kDamageKinds = 0x18000000;
constexpr uint32_t kSoundNoHarm = 155, kSoundHurt = 160, kSoundBurst = 161;

// The ribbon cells each part marks: the ribbon's byte and bit.
struct ribbon_cell {
  bool nine;
  uint32_t byte, bit;
};
constexpr ribbon_cell kCells[] = {{true, 12, 1},  {true, 12, 2},  {true, 12, 0},
                                  {false, 12, 0}, {false, 12, 1}, {false, 12, 2},
                                  {false, 13, 0}, {false, 13, 1}, {false, 13, 2}};

// The effects of destroyed parts: the stage's emitters by main part, the
// common burst for the outer parts.
constexpr uint8_t kEmitterClass = 20;
constexpr uint8_t kEmitterSubtypes[] = {2, 3, 1};
constexpr uint8_t kPart9Subtype = 4;
constexpr uint32_t kSourceField = 68;
constexpr field<uint8_t> kEmitterAge{14};
constexpr uint16_t kBurstClass = 0x4180;
constexpr uint8_t kBurstFlags = 5;
constexpr field<uint8_t> kBurstMode{13};
constexpr uint32_t kBurstPos = 56;

// Hit volumes.
constexpr uint32_t kVolumeMask = 0x8000;
constexpr uint32_t kVolumeAttack = 0x4880000;
constexpr uint32_t kVolumeHeight = 128;

// Announcements: window 4, seven of them.
constexpr uint32_t kWindow = 4;
constexpr uint32_t kAnnouncements = 7;
constexpr uint8_t kAllShown = 127;
constexpr uint8_t kNoneChosen = 7;
constexpr uint32_t kAnnounceFirstLost = 3, kAnnounceAllLost = 4;
constexpr uint8_t kShownAtDefeat = 0x0F, kShownAtPart9 = 0x70;
constexpr uint8_t kShown0Not1 = 1, kShownMask01 = 3, kShown2 = 4, kRequest1 = 2;
constexpr uint32_t kCdArgA = 0, kCdArgB = 1, kCdArgC = 0;
enum announce_state : uint32_t { kIdle = 0, kChosenState = 1, kShowing = 2, kFinished = 3 };

uint32_t point(uint32_t ext, uint32_t p) { return ext + kPoints + 8 * p; }
uint32_t hp_at(uint32_t ext, uint32_t p) { return ext + kHitPoints + 2 * p; }
uint32_t state_at(uint32_t ext, uint32_t p) { return ext + kStates + p; }
uint32_t colour_at(uint32_t work, uint32_t k) { return work + kColourWords + kColourStride * k; }

// Sets or clears a part's cell bit in its ribbon, when the ribbon exists.
void ribbon_bit(module_instance* m, uint32_t ext, uint32_t p, bool on) {
  const ribbon_cell& c = kCells[p];
  const uint32_t ribbon = guest_rec{m, ext}.get(c.nine ? kRibbon9 : kRibbon6);
  if (ribbon == 0) return;
  const uint32_t a = ribbon + c.byte;
  const uint8_t v = port::load_u8(m, a);
  store_u8(m, a, uint8_t(on ? (v | (1u << c.bit)) : (v & ~(1u << c.bit))));
}

// The hit points of part p less `damage` (16-bit); true when it is lost.
bool hurt(module_instance* m, uint32_t ext, uint32_t p, uint32_t damage) {
  const int16_t hp = int16_t(port::load_u16(m, hp_at(ext, p)) - damage);
  if (hp < 1) {
    port::store_u16(m, hp_at(ext, p), 0);
    return true;
  }
  port::store_u16(m, hp_at(ext, p), uint16_t(hp));
  return false;
}

// Parts 0 and 1 share their points 10 and 11.
void hurt_main(module_instance* m, uint32_t work, uint32_t ext, uint32_t p, uint32_t damage) {
  const uint32_t twin = p + 10;
  if (hurt(m, ext, p, damage)) {
    store_u8(m, state_at(ext, p), kDestroyed);
    store_u8(m, state_at(ext, twin), kDestroyed);
    ribbon_bit(m, ext, p, true);
  }
  port::store_u16(m, hp_at(ext, twin), port::load_u16(m, hp_at(ext, p)));
  Sound_call2(m, kSoundHurt, point(ext, twin));
  port::store_u16(m, colour_at(work, p + 1), uint16_t(kWhite));
}

int32_t total_of(module_instance* m, uint32_t ext) {
  int32_t total = 0;
  for (uint32_t p : {0u, 9u, 1u, 2u}) total += port::load_s16(m, hp_at(ext, p));
  return total;
}

}  // namespace

// The model's part colours: with c = 12 all get the colour but the lost
// main parts, which glow blue on the pulse while the boss lives; with c = 9
// all get it; otherwise only part c's word.
uint32_t St17_boss_part_colours(module_instance* m, uint32_t work, uint32_t ext, uint32_t c,
                                uint32_t colour) {
  fn_frame f(m);
  if (c == kAllParts) {
    const bool alive = guest_rec{m, work}.get(kTotalHitPoints) > 0;
    const uint32_t g = guest_rec{m, ext}.get(kGlow);
    const uint32_t glow = g < kGlowHalf ? (kGlowBase | g) : (kGlowTop - g);
    for (uint32_t k = 0; k < kParts; ++k) {
      const bool main_part = k >= 1 && k <= 3;
      const bool lost = main_part && port::load_s16(m, hp_at(ext, k - 1)) < 1;
      port::store_u16(m, colour_at(work, k), uint16_t(alive && lost ? glow : colour));
    }
  } else if (c == kAllWhite) {
    for (uint32_t k = 0; k < kParts; ++k) port::store_u16(m, colour_at(work, k), uint16_t(colour));
  } else {
    port::store_u16(m, colour_at(work, c + 1), uint16_t(colour));
  }
  return 0;
}

// The frame's hits: damage by part (points 10 and 11 feed parts 0 and 1,
// part 9 only once opened), lost parts marked in the ribbons, the totals,
// and the defeat once parts 0, 1 and 2 are all handled.
uint32_t St17_boss_damage(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec e{m, ext};
  bool got[3] = {false, false, false};
  uint32_t held[3] = {0, 0, 0};  // parts 0, 1 and 9
  for (uint32_t p = 0; p < kParts; ++p) {
    const uint32_t r = load_u32(m, ext + kHitRecords + 8 * p);
    const uint32_t damage = r & kDamageMask;
    if (damage == 0) continue;
    if ((r & kDamageKinds) == 0 || port::load_u8(m, state_at(ext, p)) != kIntact) {
      Sound_call2(m, kSoundNoHarm, point(ext, p));
      continue;
    }
    const int slot = (p == 0 || p == 10) ? 0 : (p == 1 || p == 11) ? 1 : p == 9 ? 2 : -1;
    if (slot >= 0) {
      got[slot] = true;
      held[slot] = damage;
      continue;
    }
    if (hurt(m, ext, p, damage)) {
      store_u8(m, state_at(ext, p), kDestroyed);
      ribbon_bit(m, ext, p, true);
    }
    Sound_call2(m, kSoundHurt, point(ext, p));
    St17_boss_part_colours(m, work, ext, p, kWhite);
  }
  if (got[0]) hurt_main(m, work, ext, 0, held[0]);
  if (got[1]) hurt_main(m, work, ext, 1, held[1]);
  if (got[2]) {
    if (e.get(kFlags) & kFlagPart9Open) {
      if (hurt(m, ext, 9, held[2])) {
        store_u8(m, state_at(ext, 9), kDestroyed);
        e.set(kFlags, uint16_t(e.get(kFlags) | kFlagPart9Lost));
        e.set(kShown, uint8_t(e.get(kShown) | kShownAtPart9));
      }
      St17_boss_part_colours(m, work, ext, kAllWhite, kWhite);
      Sound_call2(m, kSoundHurt, point(ext, 9));
    } else {
      Sound_call2(m, kSoundNoHarm, point(ext, 9));
    }
  }
  const int16_t before = w.get(kTotalHitPoints);
  w.set(kTotalBefore, before);
  const int16_t total = int16_t(total_of(m, ext));
  w.set(kTotalHitPoints, total);
  if (total != before && (e.get(kShown) & kShownMask01) == kShown0Not1) {
    e.set(kShown, uint8_t(e.get(kShown) | kShown2));
    e.set(kRequests, uint8_t(e.get(kRequests) | kRequest1));
  }
  if ((e.get(kFlags) & kFlagDefeated) == 0 && port::load_u8(m, state_at(ext, 0)) == kHandled &&
      port::load_u8(m, state_at(ext, 1)) == kHandled &&
      port::load_u8(m, state_at(ext, 2)) == kHandled) {
    e.set(kFlags, uint16_t(e.get(kFlags) | kFlagDefeated));
    e.set(kShown, uint8_t(e.get(kShown) | kShownAtDefeat));
  }
  return 0;
}

// Destroyed parts throw off their effects; losing the first and the third
// main part asks for announcements 3 and 4; outer parts count back to
// intact on odd frames and regrow.
uint32_t St17_boss_parts_update(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec e{m, ext};
  uint32_t lost = 0;
  for (uint32_t p = 0; p < 10; ++p) {
    const uint8_t state = port::load_u8(m, state_at(ext, p));
    if (state == kHandled && p < 3) ++lost;
    if (state != kDestroyed) continue;
    const uint32_t fx = func_80031618(m);
    // A full pool gives no effect; the part is handled all the same.
    if (fx != 0) {
      guest_rec x{m, fx};
      if (p < 3 || p == 9) {
        x.set(kapu::kObjFlags, 1);
        x.set(kapu::kObjClass, kEmitterClass);
        x.set(kapu::kObjSubtype, p == 9 ? kPart9Subtype : kEmitterSubtypes[p]);
        x.set(kapu::kObjRoutine, 0);
        x.set(kEmitterAge, 0);
        x.set(field<uint32_t>{kSourceField}, point(ext, p));
      } else {
        x.set(kapu::kObjFlags, kBurstFlags);
        x.set(kapu::kObjClassSubtype, kBurstClass);
        x.set(kapu::kObjRoutine, 0);
        x.set(kBurstMode, 1);
        store_u32(m, fx + kBurstPos, load_u32(m, point(ext, p)));
        store_u32(m, fx + kBurstPos + 4, load_u32(m, point(ext, p) + 4));
        store_u8(m, work + kOuterMarks + kOuterMarkStride * p, 0xFF);
        Sound_call2(m, kSoundBurst, point(ext, p));
      }
    }
    store_u8(m, state_at(ext, p), kHandled);
  }
  const auto request = [&](uint32_t n) {
    if ((e.get(kShown) & (1u << n)) == 0) e.set(kRequests, uint8_t(e.get(kRequests) | (1u << n)));
  };
  if (lost == 1) request(kAnnounceFirstLost);
  if (lost == 3) request(kAnnounceAllLost);
  if (e.get(kBossFrame) & 1) {
    for (uint32_t p = 3; p <= 8; ++p) {
      const uint8_t state = port::load_u8(m, state_at(ext, p));
      if (state == kIntact) continue;
      store_u8(m, state_at(ext, p), uint8_t(state + 1));
      if (uint8_t(state + 1) != kIntact) continue;
      store_u8(m, work + kOuterMarks + kOuterMarkStride * p, 0);
      port::store_u16(m, hp_at(ext, p), port::load_u16(m, ext + kStartHitPoints + 2 * p));
      ribbon_bit(m, ext, p, false);
    }
  }
  return 0;
}

// The body points rebuilt on the boss, the frame's hit results cleared,
// a hit volume for each part and the work on the draw list.
uint32_t St17_boss_hit_volumes(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work};
  for (uint32_t k = 0; k < kBodyPoints; ++k) {
    const uint32_t offset = kPointOffsets + 8 * k;
    port::store_u16(m, point(ext, k), uint16_t(w.get(kapu::kObjPosX) + port::load_s16(m, offset)));
    port::store_u16(m, point(ext, k) + 2,
                    uint16_t(w.get(kapu::kObjPosY) + port::load_s16(m, offset + 2)));
    port::store_u16(m, point(ext, k) + 4,
                    uint16_t(w.get(kapu::kObjPosZ) + port::load_s16(m, offset + 4)));
  }
  for (uint32_t p = 0; p < kParts; ++p) store_u32(m, ext + kHitRecords + 8 * p, 0);
  for (uint32_t p = 0; p < kParts; ++p)
    func_800341BC(m, point(ext, p), uint32_t(port::load_s16(m, kPointOffsets + 8 * p + 6)), 0,
                  kVolumeMask, w.get(kapu::kObjSlotId), ext + kHitRecords + 8 * p, kVolumeAttack,
                  0, kVolumeHeight);
  func_80051B68(m, work, 1, uint32_t(-1), 0);
  return 0;
}

// The announcement sequencer: the lowest pending announcement waits for
// text window 4, shows once, and the sequencer stops after all seven.
uint32_t St17_boss_announce(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec e{m, ext};
  const bool window_open = (load_u32(m, kapu::kMojiMask) & (kapu::kMaskWindow0Open >> kWindow)) != 0;
  switch (w.get(kAnnounceState)) {
    case kIdle: {
      if (e.get(kShown) == kAllShown) {
        w.set(kAnnounceState, kFinished);
        break;
      }
      e.set(kChosen, kNoneChosen);
      for (uint32_t n = 0; n < kAnnouncements; ++n) {
        if ((e.get(kRequests) & (1u << n)) && !(e.get(kShown) & (1u << n))) {
          e.set(kChosen, uint8_t(n));
          w.set(kAnnounceState, kChosenState);
          break;
        }
      }
      break;
    }
    case kChosenState: {
      const uint32_t n = e.get(kChosen);
      if (window_open) {
        if (e.get(kShown) & (1u << n)) {
          func_80053AA4(m, kWindow);
          func_8001D494(m, kCdArgA, kCdArgB, kCdArgC);
          w.set(kAnnounceState, kIdle);
        }
        break;
      }
      MojiTaskExec2(m, kWindow, uint32_t(int32_t(port::load_s8(m, kMessages + n))));
      e.set(kShown, uint8_t(e.get(kShown) | (1u << n)));
      w.set(kAnnounceState, kShowing);
      break;
    }
    case kShowing:
      if (!window_open) w.set(kAnnounceState, kIdle);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(st17_boss_parts,
    PORT_FN(0x8010DD10, St17_boss_damage),
    PORT_FN(0x8010E164, St17_boss_parts_update),
    PORT_FN(0x8010E514, St17_boss_hit_volumes),
    PORT_FN(0x8010E660, St17_boss_announce),
    PORT_FN(0x8010EBC0, St17_boss_part_colours))
