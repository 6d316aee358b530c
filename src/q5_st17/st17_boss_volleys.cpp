// Stage 17's boss volleys: each attack's length and firing frames, its
// shots (268-byte works of class 7) and the muzzle puff.
#include "src/q5_st17/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/weapon_work.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/stage_common/imports.h"
#include "src/q5_st17/st17_boss.h"

namespace q5_st17 {
namespace {

// The extension record.
constexpr field<uint16_t> kFlags{20};
constexpr field<int16_t> kRandom{22};
constexpr field<int16_t> kFrame{24};
constexpr field<int16_t> kBaseY{28};
constexpr field<uint8_t> kShotParam{30};
constexpr uint32_t kPoints = 32;
constexpr uint32_t kStates = 304;
constexpr field<uint8_t> kEntries7{316}, kEntries8{317}, kEntries9{318};
constexpr field<uint8_t> kRequests{320};
constexpr field<int32_t> kShotsFired{324};
constexpr uint32_t kFlagDone = 0x01, kFlagDefeated = 0x40;
constexpr uint8_t kRequestVolley = 0x04;
constexpr uint8_t kIntact = 0xFF;

// The attacks' lengths, firing frames and the bob.
constexpr int32_t kVolleyFrames = 192;
constexpr int32_t kHomingFrames = 256;
constexpr int32_t kHomingFireEnd = 192, kHomingFireEvery = 24;
struct fire_frame {
  int16_t frame;
  uint8_t slot;
};
constexpr fire_frame kVolleyFire[] = {{20, 0}, {40, 1}, {60, 2}, {116, 0}, {136, 1}, {156, 2}};
constexpr uint32_t kBobMask = 63;
constexpr uint32_t kBobShift = 6;

// The shots: 268-byte works of class 7.
constexpr uint8_t kShotClass = 7;
constexpr uint16_t kHomingClass = 0x0207;
constexpr field<uint8_t> kShotDirection{12}, kShotKind{13}, kShotLive{14}, kShotParamField{15};
constexpr field<uint8_t> kHomingIndex{12};
constexpr field<uint32_t> kShotTarget{204};
constexpr uint32_t kFirstOuterPart = 3;
constexpr uint32_t kHomingOffset = 0x8011BEC0;  // i16 x, y, z
constexpr int32_t kHomingSpacing = 200;
constexpr uint32_t kHomingRow = 4;
constexpr uint32_t kSoundShot = 418, kSoundHoming = 417;
// The muzzle puff: class 20, subtype 0 of the 72-byte pool.
constexpr uint16_t kPuffClass = 20;
constexpr field<int16_t> kPuffX{28}, kPuffY{30}, kPuffZ{32};

// The phases of the attacks.
constexpr uint32_t kPhase7 = 7, kPhase8 = 8, kPhase9 = 9;
constexpr uint32_t kOutcome1 = 0x11, kOutcome2 = 0x21, kOutcome3 = 0x09, kOutcome4 = 0x21,
                   kOutcome5 = 0x09, kOutcome6 = 0x11;

void set_flag_bits(guest_rec& e, uint32_t bits) { e.set(kFlags, uint16_t(e.get(kFlags) | bits)); }

// The attack's first frame: entry counted, the counter and base height
// set; a defeated boss ends the phase at once.
bool attack_start(guest_rec& w, guest_rec& e, field<uint8_t> entries) {
  e.set(entries, uint8_t(e.get(entries) + 1));
  e.set(kFrame, 0);
  e.set(kBaseY, w.get(kapu::kObjPosY));
  if (e.get(kFlags) & kFlagDefeated) {
    set_flag_bits(e, kFlagDone);
    return false;
  }
  w.set(kapu::kObjSubState, 1);
  return true;
}

// The bob on the sine table by the counter's low six bits; a defeated
// boss ends the phase on a bob boundary.
void bob(module_instance* m, guest_rec& w, guest_rec& e) {
  const uint32_t k = uint32_t(e.get(kFrame)) & kBobMask;
  if (k == 0 && (e.get(kFlags) & kFlagDefeated)) {
    e.set(kFrame, 0);
    set_flag_bits(e, kFlagDone);
  }
  const int32_t y = e.get(kBaseY) + port::sar(port::load_s16(m, kapu::kSinTable + 2 * k), kBobShift);
  w.set(kapu::kObjPosY, int16_t(y));
  w.set(kapu::kObjPos16Y, int32_t(uint32_t(y) << 16));
}

}  // namespace

// Phases 7 and 8: six shots from the side's outer parts over 193 frames
// while bobbing; announcement 2 when any shot went.
uint32_t St17_boss_volley(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec e{m, ext};
  if (w.get(kapu::kObjSubState) == 0) {
    e.set(kShotsFired, 0);
    if (!attack_start(w, e, w.get(kapu::kObjBehaviour) == kPhase7 ? kEntries7 : kEntries8))
      return 0;
  }
  const int32_t n = e.get(kFrame);
  if (n < kVolleyFrames) {
    e.set(kFrame, int16_t(n + 1));
    for (const fire_frame& fire : kVolleyFire)
      if (fire.frame == n) St17_boss_shot_fire(m, work, ext, fire.slot);
  } else {
    e.set(kFrame, 0);
    St17_boss_volley_outcome(m, work, ext);
  }
  if (e.get(kFrame) == kVolleyFrames && !(e.get(kRequests) & kRequestVolley) &&
      e.get(kShotsFired) != 0)
    e.set(kRequests, uint8_t(e.get(kRequests) | kRequestVolley));
  bob(m, w, e);
  return 0;
}

// Phase 9: eight homing shots, one every 24 frames, over 257 frames while
// bobbing.
uint32_t St17_boss_homing_volley(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec e{m, ext};
  if (w.get(kapu::kObjSubState) == 0 && !attack_start(w, e, kEntries9)) return 0;
  const int32_t n = e.get(kFrame);
  if (n < kHomingFrames) {
    e.set(kFrame, int16_t(n + 1));
    if (n < kHomingFireEnd && n % kHomingFireEvery == 0)
      St17_boss_homing_shot_fire(m, work, ext, uint32_t(n / kHomingFireEvery));
  } else {
    e.set(kFrame, 0);
    St17_boss_volley_outcome(m, work, ext);
  }
  bob(m, w, e);
  return 0;
}

// The attack's outcome: usually the attack entered less often comes next,
// the other one time in eight.
uint32_t St17_boss_volley_outcome(module_instance* m, uint32_t work, uint32_t ext) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec e{m, ext};
  const bool r = ((e.get(kRandom) >> 5) & 7) == 0;
  const uint32_t n7 = e.get(kEntries7), n8 = e.get(kEntries8), n9 = e.get(kEntries9);
  switch (w.get(kapu::kObjBehaviour)) {
    case kPhase9:
      set_flag_bits(e, ((n8 >= n7) == r) ? kOutcome6 : kOutcome5);
      break;
    case kPhase8:
      set_flag_bits(e, ((n9 >= n7) == r) ? kOutcome4 : kOutcome3);
      break;
    case kPhase7:
      set_flag_bits(e, ((n9 >= n8) == r) ? kOutcome2 : kOutcome1);
      break;
    default:
      break;
  }
  return 0;
}

// One straight shot from an intact outer part of the side (parts 6..8 in
// phase 7, 3..5 in phase 8), with its muzzle puff and sound.
uint32_t St17_boss_shot_fire(module_instance* m, uint32_t work, uint32_t ext, uint32_t slot) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec e{m, ext};
  const bool phase8 = w.get(kapu::kObjBehaviour) == kPhase8;
  const uint32_t part = kFirstOuterPart + (phase8 ? slot : slot + 3);
  if (port::load_u8(m, ext + kStates + part) != kIntact) return 0;
  const uint32_t shot = func_80031518(m);
  if (shot == 0) return 0;
  guest_rec s{m, shot};
  const int32_t random = e.get(kRandom);
  s.set(kapu::kObjRoutine, 0);
  s.set(kapu::kObjClass, kShotClass);
  s.set(kapu::kObjFlags, 1);
  s.set(kapu::kObjSubtype, uint8_t(random & 1));
  s.set(kShotDirection, phase8 ? 0 : 1);
  s.set(kShotLive, 1);
  s.set(kShotKind, uint8_t((random >> 4) % 3));
  s.set(kShotParamField, e.get(kShotParam));
  const uint32_t from = ext + kPoints + 8 * part;
  store_u32(m, shot + kapu::kObjPos, load_u32(m, from));
  store_u32(m, shot + kapu::kObjPos + 4, load_u32(m, from + 4));
  s.set(kapu::kObjPos16X, int32_t(uint32_t(int32_t(s.get(kapu::kObjPosX))) << 16));
  s.set(kapu::kObjPos16Y, int32_t(uint32_t(int32_t(s.get(kapu::kObjPosY))) << 16));
  s.set(kapu::kObjPos16Z, int32_t(uint32_t(int32_t(s.get(kapu::kObjPosZ))) << 16));
  const uint32_t puff = func_80031618(m);
  if (puff != 0) {
    guest_rec p{m, puff};
    p.set(kapu::kObjRoutine, 0);
    p.set(kapu::kObjFlags, 1);
    p.set(kapu::kObjClassSubtype, kPuffClass);
    p.set(kPuffX, s.get(kapu::kObjPosX));
    p.set(kPuffY, s.get(kapu::kObjPosY));
    p.set(kPuffZ, s.get(kapu::kObjPosZ));
  }
  Sound_call2(m, kSoundShot, shot + kapu::kObjPos);
  e.set(kShotsFired, e.get(kShotsFired) + 1);
  return 0;
}

// Homing shot n: aimed at the first player's target point, standing in a
// row of four 200 apart at the spawn offset from the boss.
uint32_t St17_boss_homing_shot_fire(module_instance* m, uint32_t work, uint32_t ext, uint32_t n) {
  fn_frame f(m);
  guest_rec w{m, work};
  guest_rec e{m, ext};
  const uint32_t shot = func_80031518(m);
  if (shot == 0) return 0;
  guest_rec s{m, shot};
  s.set(kHomingIndex, uint8_t(n));
  s.set(kapu::kObjClassSubtype, kHomingClass);
  s.set(kapu::kObjFlags, 1);
  s.set(kShotLive, 1);
  s.set(kShotKind, uint8_t((e.get(kRandom) >> 2) & 1));
  s.set(kShotTarget, kapu::kPl0ModelPoint);
  s.set(kShotParamField, e.get(kShotParam));
  s.set(kapu::kObjPosX, int16_t(w.get(kapu::kObjPosX) + port::load_s16(m, kHomingOffset) +
                                int32_t(n % kHomingRow) * kHomingSpacing));
  s.set(kapu::kObjPosY, int16_t(w.get(kapu::kObjPosY) + port::load_s16(m, kHomingOffset + 2)));
  s.set(kapu::kObjPosZ, int16_t(w.get(kapu::kObjPosZ) + port::load_s16(m, kHomingOffset + 4)));
  Sound_call2(m, kSoundHoming, shot + kapu::kObjPos);
  return 0;
}

}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(st17_boss_volleys,
    PORT_FN(0x8010D6EC, St17_boss_volley),
    PORT_FN(0x8010D908, St17_boss_homing_volley),
    PORT_FN(0x8010ECD4, St17_boss_volley_outcome),
    PORT_FN(0x8010EE0C, St17_boss_shot_fire),
    PORT_FN(0x8010EFC8, St17_boss_homing_shot_fire))
