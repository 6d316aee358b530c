// The arena boss's charged slam: an orb gathers between its parts 11 and
// 15 amid sparks while the far colour turns red, the orb goes, and ten
// strikes from alternating sides follow, each dropping an object from
// above the player; and the spawner of that overhead object.
#include <cstdint>

#include "src/q5_st1a/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/fx_blast.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/q5_st1a/st1a_boss.h"
#include "src/q5_st1a/st1a_fog_fader.h"
#include "src/q5_st1a/st1a_swell.h"

namespace q5_st1a {
namespace st1a_boss {
namespace {

constexpr field<int16_t> kBsSlamFrame{1292};
constexpr field<uint32_t> kBsOrb{1296};
constexpr uint32_t kKeyHeights = 0x80132F58;  // u8 per key frame
constexpr uint32_t kTurnLimit = 128;
constexpr int32_t kSideOffset = 64;
constexpr int32_t kClimb = -5;
constexpr uint32_t kPartLeft = 11, kPartRight = 15;

// 72-byte effects: swelling clouds (class 29: the orb of kind 3, the
// rising sparks of kind 2, by their row, damage row and half-scale bytes)
// and the ground shock (class 128, subtype 6, by its shock level).
constexpr uint32_t kEffectFlags = 5, kEffectPos = 56;
constexpr field<int16_t> kEffectX{56}, kEffectY{58}, kEffectZ{60};
constexpr uint32_t kOrbClass = 29, kOrbSubtype = 3;
constexpr uint8_t kOrbFull = 128, kOrbFade = 16;
constexpr int32_t kOrbLift = 100, kOrbGrowth = 10, kOrbGrowthMax = 220;
constexpr uint32_t kSparkClass = 29, kSparkSubtype = 34;
constexpr uint32_t kSparkMask = 63, kSparkSecond = 21;
constexpr int32_t kSparkBase = -31;
constexpr uint32_t kBurstClass = 128, kBurstSubtype = 6;
constexpr int16_t kBurstY = -1;
// 268-byte works of class 50.
constexpr uint32_t kDropClass = 50, kTrailSubtype = 0, kDropSubtype = 1;
constexpr int32_t kDropAbove = 1000;

constexpr int16_t kBurstFrame = 80, kChargeFrames = 90;
constexpr uint32_t kRedKey = 43, kBurstKey = 48, kReleaseKey = 8;
constexpr uint32_t kFogSubtype = 252, kFogFrames = 30;
constexpr fog_values kFogRed = {255, 16, 16, 1280};
constexpr fog_values kFogAfter = {0, 16, 16, 1000};
constexpr uint32_t kSoundGather = 510, kSoundGather2 = 503, kSoundRed = 504, kSoundRelease = 524;
constexpr uint32_t kSwingStrength = 30, kSwingAngle = 100, kSwingReach = 4000;

constexpr uint32_t kAnimCharge = 8, kAnimRelease = 9, kAnimStrikeA = 10, kAnimRight = 11,
                   kAnimLeft = 12, kAnimLastStrike = 14;

enum slam_step : uint32_t {
  kFace = 1, kCharge, kRelease, kFirstStrike, kAimAgain = 10, kLastStrike = 14, kRecover,
  kClimbBack
};

uint32_t part(uint32_t work, uint32_t k) { return work + kapu::kObjPartPos + 8 * k; }
// The midpoint of parts 11 and 15, each an arithmetic half of the sum.
void midpoint(module_instance* m, uint32_t work, int32_t out[3]) {
  for (uint32_t i = 0; i < 3; ++i)
    out[i] = (port::load_s16(m, part(work, kPartRight) + 2 * i) +
              port::load_s16(m, part(work, kPartLeft) + 2 * i)) >> 1;
}
uint32_t effect(module_instance* m, uint32_t cls, uint32_t subtype) {
  const uint32_t p = func_80031618(m);
  if (p == 0) return 0;
  guest_rec e{m, p};
  e.set(kapu::kObjFlags, kEffectFlags);
  e.set(kapu::kObjClass, cls);
  e.set(kapu::kObjSubtype, subtype);
  return p;
}
void place(guest_rec e, int32_t x, int32_t y, int32_t z) {
  e.set(kEffectX, int16_t(x));
  e.set(kEffectY, int16_t(y));
  e.set(kEffectZ, int16_t(z));
}
uint32_t make_orb(module_instance* m, uint32_t work) {
  const uint32_t p = effect(m, kOrbClass, kOrbSubtype);
  if (p == 0) return 0;
  guest_rec o{m, p};
  o.set(kSwellRow, kOrbFull);
  o.set(kSwellDamageRow, 1);
  o.set(kSwellHalfScale, 1);
  int32_t c[3];
  midpoint(m, work, c);
  place(o, c[0], c[1], c[2]);
  return p;
}
void orb_follow(module_instance* m, uint32_t work, guest_rec o) {
  int32_t c[3];
  midpoint(m, work, c);
  place(o, c[0], c[1] - kOrbLift, c[2]);
}
bool spark(module_instance* m, guest_rec w, uint32_t n) {
  const uint32_t p = effect(m, kSparkClass, kSparkSubtype);
  if (p == 0) return false;
  guest_rec s{m, p};
  s.set(kSwellRow, 3);
  s.set(kSwellDamageRow, 1);
  const int32_t x = (port::load_s16(m, kapu::kSinTable + 2 * n) >> 4) + w.get(kapu::kObjPosX);
  const int32_t y = -int32_t(rand(m) & kSparkMask) + kSparkBase;
  const int32_t z = (port::load_s16(m, kapu::kCosTable + 2 * n) >> 4) + w.get(kapu::kObjPosZ);
  place(s, x, y, z);
  return true;
}
void ground_burst(module_instance* m, guest_rec w) {
  const uint32_t p = effect(m, kBurstClass, kBurstSubtype);
  if (p == 0) return;
  guest_rec b{m, p};
  b.set(kapu::kBlastShockLevel, 3);
  store_u32(m, p + kEffectPos, load_u32(m, w.addr + kapu::kObjPos));
  store_u32(m, p + kEffectPos + 4, load_u32(m, w.addr + kapu::kObjPos + 4));
  b.set(kEffectY, kBurstY);
}
void trail(module_instance* m, uint32_t orb) {
  const uint32_t p = func_80031518(m);
  if (p == 0) return;
  guest_rec t{m, p};
  t.set(kapu::kObjFlags, 1);
  t.set(kapu::kObjClass, kDropClass);
  t.set(kapu::kObjSubtype, kTrailSubtype);
  store_u32(m, p + kapu::kObjPos, load_u32(m, orb + kEffectPos));
  store_u32(m, p + kapu::kObjPos + 4, load_u32(m, orb + kEffectPos + 4));
}
// Heading toward the player, then `offset` more.
void turn_side(module_instance* m, guest_rec w, int32_t offset) {
  boss_turn_to(m, w, kapu::kPl0Pos, kTurnLimit);
  w.set(kapu::kObjHeading, int16_t(w.get(kapu::kObjHeading) + offset));
}

}  // namespace

// One overhead object of class 50 1000 above the player.
uint32_t St1a_boss_drop_spawn(module_instance* m) {
  fn_frame f(m);
  const uint32_t p = func_80031518(m);
  if (p == 0) return 0;
  guest_rec d{m, p};
  d.set(kapu::kObjFlags, 1);
  d.set(kapu::kObjClass, kDropClass);
  d.set(kapu::kObjSubtype, kDropSubtype);
  store_u32(m, p + kapu::kObjPos, load_u32(m, kapu::kPl0Pos));
  store_u32(m, p + kapu::kObjPos + 4, load_u32(m, kapu::kPl0Pos + 4));
  d.set(kapu::kObjPosY, int16_t(port::load_s16(m, kapu::kPl0Pos + 2) - kDropAbove));
  return p;
}

// State 6, the charged slam: the boss gathers an orb of sparks (the fog
// turns red on its key, ground bursts in the variant), releases it, then
// strikes from each side of the player in turn, each strike dropping rubble
// and swinging the camera, and climbs back.
uint32_t St1a_boss_charge_slam(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t sub_state = w.get(kapu::kObjSubState);
  switch (sub_state) {
    case kFace:
      if (boss_turn_to(m, w, work + kBsTarget, kTurnLimit) != 0) break;
      store_u32(m, work + kBsOrb.offset, make_orb(m, work));
      boss_sound(m, kSoundGather, work);
      boss_sound(m, kSoundGather2, work);
      boss_anim(w, kAnimCharge);
      w.set(kBsSlamFrame, 0);
      w.set(kapu::kObjSubState, kCharge);
      break;
    case kCharge: {
      w.set(kBsSlamFrame, int16_t(w.get(kBsSlamFrame) + 1));
      const uint32_t r = rand(m);
      const bool first = spark(m, w, r & kSparkMask);
      spark(m, w, first ? (r + kSparkSecond) & kSparkMask : r & kSparkMask);
      if (w.get(kBsVariant) != 0 && w.get(kBsSlamFrame) == kBurstFrame) ground_burst(m, w);
      const uint32_t k = w.get(kapu::kObjAnimPose);
      if (k >= kRedKey) {
        if (k == kRedKey) {
          boss_sound(m, kSoundRed, work);
          st1a_fog_fader(m, kFogSubtype, kFogFrames, kFogRed, nullptr);
        }
        if (k == kBurstKey) ground_burst(m, w);
        const uint32_t orb = w.get(kBsOrb);
        if (orb != 0) {
          guest_rec o{m, orb};
          orb_follow(m, work, o);
          const int32_t g = o.get(kSwellHalfScale) + kOrbGrowth;
          o.set(kSwellHalfScale, uint8_t(g >= kOrbGrowthMax ? kOrbGrowthMax : g));
          if ((port::load_u16(m, kapu::kFrameCounter) & 1) != 0) trail(m, orb);
        }
      }
      boss_turn_to(m, w, kapu::kPl0Pos, kTurnLimit);
      boss_key_height(m, w, kKeyHeights);
      if (!boss_anim_ended(w) || w.get(kBsSlamFrame) <= kChargeFrames) break;
      st1a_fog_fader(m, kFogSubtype, kFogFrames, kFogAfter, nullptr);
      Sound_call(m, kSoundRelease, 0, 0);
      boss_anim(w, kAnimRelease);
      w.set(kapu::kObjSubState, kRelease);
      break;
    }
    case kRelease: {
      const uint32_t k = w.get(kapu::kObjAnimPose), orb = w.get(kBsOrb);
      if (orb != 0 && k < kReleaseKey) {
        guest_rec o{m, orb};
        orb_follow(m, work, o);
        o.set(kSwellRow, uint8_t(o.get(kSwellRow) - kOrbFade));
      } else if (orb != 0 && k == kReleaseKey) {
        func_80031988(m, orb);
        w.set(kBsOrb, 0);
      }
      boss_turn_to(m, w, kapu::kPl0Pos, kTurnLimit);
      if (!boss_anim_ended(w)) break;
      St1a_boss_drop_spawn(m);
      boss_anim(w, kAnimStrikeA);
      w.set(kapu::kObjSubState, kFirstStrike);
      break;
    }
    case 4: case 5: case 6: case 7: case 8: case 9: case 11: case 12: case 13: case 14: {
      // Steps 4, 6, 8, 11, 13 strike from the left of the player, the
      // others from the right; each strike swings the camera at its part.
      const bool left = (sub_state < kAimAgain) ? (sub_state % 2 == 0) : (sub_state % 2 == 1);
      turn_side(m, w, left ? -kSideOffset : kSideOffset);
      if (!boss_anim_ended(w)) break;
      if (sub_state != kLastStrike) St1a_boss_drop_spawn(m);
      boss_anim(w, sub_state == kLastStrike ? kAnimLastStrike : left ? kAnimLeft : kAnimRight);
      Swing_Camera2(m, kSwingStrength, kSwingAngle, kSwingReach,
                    part(work, left ? kPartRight : kPartLeft));
      w.set(kapu::kObjSubState, sub_state + 1);
      break;
    }
    case kRecover:
      if (!boss_anim_ended(w)) break;
      w.set(kapu::kObjSubState, kClimbBack);
      w.set(kBsAnimWord, 1);
      break;
    case kClimbBack:
      if (St1a_boss_rise(m, work, uint32_t(kClimb)) != 0) boss_end(w);
      break;
    default:
      boss_aim(m, w);
      break;
  }
  return 0;
}

}  // namespace st1a_boss
}  // namespace q5_st1a

using namespace q5_st1a::st1a_boss;

PORT_GAME_FILE(st1a_boss_slam,
    PORT_FN(0x8011DE9C, St1a_boss_charge_slam),
    PORT_FN(0x8011F208, St1a_boss_drop_spawn))
