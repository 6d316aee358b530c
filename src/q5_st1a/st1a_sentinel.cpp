#include "src/q5_st1a/prelude.h"
#include "src/q5_st1a/st1a_sentinel.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"

namespace q5_st1a {
namespace st1a_sentinel {
namespace {

// The stage's tables.
constexpr uint32_t kModes = 0x80132DA0;
constexpr uint32_t kActions = 0x80132DAC;
constexpr uint32_t kCollisions = 0x80132DE4;
constexpr uint32_t kAttackWords = 0x80132DF0;
constexpr uint32_t kRowAlternate = 0x80132EBC;
constexpr uint32_t kRowHealthy = 0x80132EC4;
constexpr uint32_t kRowWounded = 0x80132ECC;
constexpr uint32_t kEffectiveWeights = 0x80132ED4;
constexpr uint32_t kCandidates = 0x80132EDC;
constexpr uint32_t kCandidateCount = 5;
constexpr uint32_t kThresholds = 0x80139738;  // five i32, the last -1

// Class records: life unit and knock-back limit.
constexpr field<uint8_t> kClassLifeUnit{8};
constexpr field<uint8_t> kClassKnockLimit{9};
constexpr int32_t kLifePerUnit = 128;

constexpr uint32_t kPartCount = 16;
constexpr uint32_t kPartBytes = 8;
constexpr uint16_t kPlainColour = 0x4210;
constexpr uint16_t kFlashColour = 0x7FFF;
constexpr int16_t kScale = 512;
constexpr uint16_t kInitFlags = kSnAttacking | kSnTakesDamage | kSnAnimated;
constexpr int16_t kReceiverHeight = -96;

// The four detached parts and their 268-byte works.
constexpr uint32_t kDetachedParts[] = {5, 10, 6, 11};
constexpr uint32_t kPartClass = 52;
constexpr field<uint8_t> kPartParentSlot{12};
constexpr field<uint8_t> kPartNumber{13};
constexpr uint32_t kPartListDrawByte = 3;
constexpr uint8_t kNotDrawnHere = 0xFF;
constexpr uint8_t kKeepRunning = 0x20;  // of the part work's run flags

// Thresholds in tenths of the full life: 9, 6, 4, 1, then none.
constexpr int32_t kThresholdTenths[] = {9, 6, 4, 1};
constexpr int32_t kNoThreshold = -1;

// HUD popup for the boss.
constexpr uint32_t kPopupKind = 129;
constexpr uint32_t kPopupColours = 0x00805058;

// Signals kept from one frame to the next.
constexpr uint8_t kSignalAKeep = 0xF8;
constexpr uint8_t kSignalBKeep = 0x11;
constexpr uint8_t kSignalFlash = 0x02;

// Voices and sounds.
constexpr int16_t kVoiceFrames = 60;
constexpr uint32_t kSoundPlayerDown = 489;
constexpr uint32_t kSoundThreshold = 481;
constexpr uint32_t kSoundBlow = 160, kSoundKnock = 162, kSoundIgnored = 163;
constexpr uint32_t kPlayerDownTest = 0x10200;  // flag 0x0200 and the random halfword's bit 0
struct phase_voice {
  int32_t tenths;
  uint16_t flag;
  uint32_t sound;
};
constexpr phase_voice kPhaseVoices[] = {
    {7, kSnPhaseVoice1, 485}, {5, kSnPhaseVoice2, 486}, {2, kSnPhaseVoice3, 487}};

// Hits.
constexpr uint32_t kDamageBits = 0x00FFFFFF;
constexpr uint32_t kWeaponKinds = 0x38000000;
constexpr uint32_t kForcedKnock = 0x20000000;

// Frame: shadow, attack volume.
constexpr uint32_t kShadowSize = 128, kShadowB = 512, kShadowC = 0;
constexpr int16_t kAttackLift = 512;
constexpr uint32_t kAttackRadius = 104, kAttackSide = 0x8000;
constexpr int32_t kVelocityScale = 16;

uint32_t class_record(module_instance* m, guest_rec w) { return sentinel_class_record(m, w.addr); }
void set_colours(module_instance* m, uint32_t work, uint16_t colour) {
  sentinel_colours(m, work, colour);
}


void start_voice(module_instance* m, guest_rec w, int16_t kind, uint32_t id) {
  w.set(kSnVoiceTimer, kVoiceFrames);
  w.set(kSnVoiceKind, kind);
  sound(m, id, w.addr);
}

void set_flag(guest_rec w, uint16_t bits) { w.set(kSnFlags, uint16_t(w.get(kSnFlags) | bits)); }
void clear_flag(guest_rec w, uint16_t bits) {
  w.set(kSnFlags, uint16_t(w.get(kSnFlags) & ~bits));
}

void make_part_works(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t part = kDetachedParts[i];
    const uint32_t p = func_80031518(m);
    store_u32(m, work + kSnPartWorks + 4 * i, p);
    if (p == 0) continue;
    guest_rec pw{m, p};
    pw.set(kapu::kObjFlags, 1);
    pw.set(kapu::kObjClass, kPartClass);
    pw.set(kPartParentSlot, w.get(kapu::kObjSlotId));
    pw.set(kPartNumber, part);
    store_u8(m, work + kSnPartList + 4 * part + kPartListDrawByte, kNotDrawnHere);
    pw.set(kapu::kObjRunFlags, pw.get(kapu::kObjRunFlags) | kKeepRunning);
  }
}

// The next action once the current one has finished.
void next_action(module_instance* m, guest_rec w) {
  const uint32_t n = w.get(kapu::kObjBehaviour);
  const int32_t life = w.get(kSnLife);
  if (n >= kSnDefeat) {
    w.set(kapu::kObjBehaviour, kSnHover);
  } else if (n == kSnCharge) {
    w.set(kapu::kObjBehaviour, kSnWarp);
  } else if (n == kSnLeap && life > 0 && w.get(kSnRepeats) != 1) {
    w.set(kSnRepeats, int16_t(w.get(kSnRepeats) - 1));
  } else {
    if (n == kSnLeap && life > 0) w.set(kSnRepeats, int16_t(w.get(kSnRepeats) - 1));
    if (life < 1)
      w.set(kapu::kObjBehaviour, kSnDefeat);
    else
      St1a_sentinel_pick(m, w.addr);
  }
  w.set(kapu::kObjSubStateStep, 0);
  clear_flag(w, kSnDone);
}

void animate(module_instance* m, guest_rec w) {
  const uint32_t work = w.addr;
  if (w.get(kSnFlags) & kSnAnimated) {
    if (w.get(kapu::kObjAnimNumber) != w.get(kapu::kObjAnimPrev))
      func_800322A8(m, work, w.get(kapu::kObjAnimNumber), 0);
    else
      func_80032488(m, work);
  } else {
    func_80033A28(m, work);
    func_8003346C(m, work);
  }
}

void register_attack(module_instance* m, guest_rec w) {
  const uint32_t work = w.addr;
  const uint32_t offset = work + kSnAttackOffset, rotated = work + kSnAttackRotated;
  port::store_u16(m, offset, 0);
  port::store_u16(m, offset + 2, uint16_t((w.get(kSnFlags) & kSnAttackUp) ? -kAttackLift : kAttackLift));
  port::store_u16(m, offset + 4, 0);
  ApplyMatrix(m, work + kSnPartMatrix0, offset, rotated);
  const uint32_t point = work + kSnAttackPoint;
  for (uint32_t i = 0; i < 3; ++i)
    port::store_u16(m, point + 2 * i,
                    uint16_t(port::load_u16(m, work + kapu::kObjPartPos + 2 * i) +
                             load_u32(m, rotated + 4 * i)));
  const uint32_t kind =
      w.get(kSnPower) | load_u32(m, kAttackWords + 4 * w.get(kSnAttackIndex));
  func_800341BC(m, point, kAttackRadius, 0, kAttackSide, w.get(kapu::kObjSlotId),
                work + kSnHitWord.offset, kind, 0, 0);
}

}  // namespace

uint32_t sentinel_class_record(module_instance* m, uint32_t work) {
  return load_u32(m, load_u32(m, kapu::kClassRecords1444) +
                         4 * guest_rec{m, work}.get(kapu::kObjClass));
}

void sentinel_colours(module_instance* m, uint32_t work, uint16_t colour) {
  for (uint32_t k = 0; k < kPartCount; ++k)
    port::store_u16(m, work + kSnPartColour0 + kPartBytes * k, colour);
}

// Every frame: the mode's routine, the taunt when the player goes down,
// the hit word spent.
uint32_t St1a_sentinel_top(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  call_address(m, load_u32(m, kModes + 4 * w.get(kapu::kObjState)), work);
  if (w.get(kSnVoiceKind) <= kVoiceTaunt) {
    if (port::load_s16(m, kapu::kPl0Life) <= 0) {
      if ((w.get(kSnFlagsWord) & kPlayerDownTest) == 0)
        start_voice(m, w, kVoicePlayerDown, kSoundPlayerDown);
      set_flag(w, kSnPlayerDown);
    } else {
      clear_flag(w, kSnPlayerDown);
    }
  }
  w.set(kSnHitWord, 0);
  return 0;
}

// Mode 0: model, colours and scale, the receiver, the four part works, the
// life and its thresholds, the HUD popup; then the first frame of mode 1.
uint32_t St1a_sentinel_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  set_colours(m, work, kPlainColour);
  w.set(kapu::kObjScaleX, kScale);
  w.set(kapu::kObjScaleY, kScale);
  w.set(kapu::kObjScaleZ, kScale);
  w.set(kapu::kObjColour, 0);
  w.set(kSnSpin, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjAngleX, 0);
  port::clear_bytes(m, work + kSnHitWord.offset, 8);
  port::clear_bytes(m, work + kSnCounter.offset, 8);
  w.set(kSnFlags, kInitFlags);
  port::clear_bytes(m, work + kapu::kObjVel, 8);
  w.set(kSnDashSpeed, 0);  // the first charge starts from rest
  func_80036478(m, work + kSnReceiver, 0, uint32_t(int32_t(kReceiverHeight)));
  w.set(kSnRepeats, 0);
  w.set(kSnTimer, 0);
  w.set(kSnAttackIndex, 0);
  w.set(kSnCollisionIndex, 0);
  w.set(kSnMapResult, 0);
  w.set(kSnVoiceTimer, 0);
  w.set(kSnVoiceKind, kVoiceNone);
  w.set(kSnLastPick, 0);
  w.set(kSnPickRepeats, 0);
  make_part_works(m, work);
  const int16_t life =
      int16_t(guest_rec{m, class_record(m, w)}.get(kClassLifeUnit) * kLifePerUnit);
  w.set(kSnLifeBefore, life);
  w.set(kSnMaxLife, life);
  w.set(kSnLife, life);
  w.set(kSnCollision, 0);
  store_u32(m, work + kapu::kObjExamineBox.offset, 0);
  const int32_t q = life / 10;
  for (uint32_t i = 0; i < 4; ++i) store_u32(m, kThresholds + 4 * i, uint32_t(kThresholdTenths[i] * q));
  store_u32(m, kThresholds + 16, uint32_t(kNoThreshold));
  w.set(kSnNextThreshold, kThresholds);
  w.set(kapu::kObjStateWord, 1);
  func_800322A8(m, work, 0, 0);
  func_8005D620(m, work, 0, 0, kPopupKind, kPopupColours);
  St1a_sentinel_main(m, work);
  return 0;
}

// Mode 1: frame start, damage, the action, map collision, the next action
// when this one is done, timers, animation, velocity, shadow and attack
// volume.
uint32_t St1a_sentinel_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  save_frame_start(m, work);
  set_colours(m, work, kPlainColour);
  w.set(kSnRandom, uint16_t(rand(m)));
  func_8005D4C0(m);
  w.set(kSnSignalA, w.get(kSnSignalA) & kSignalAKeep);
  w.set(kSnSignalB, w.get(kSnSignalB) & kSignalBKeep);
  if (w.get(kSnFlags) & kSnTakesDamage) St1a_sentinel_damage(m, work);
  call_address(m, load_u32(m, kActions + 4 * w.get(kapu::kObjBehaviour)), work);
  const uint32_t collision = load_u32(m, kCollisions + 4 * uint32_t(int32_t(w.get(kSnCollisionIndex))));
  w.set(kSnCollision, collision);
  w.set(kSnMapResult, collision != 0 ? func_8004B414(m, work) : 0);
  if (w.get(kSnFlags) & kSnDone) next_action(m, w);
  if (w.get(kSnKnockSum) != 0) w.set(kSnKnockSum, int16_t(w.get(kSnKnockSum) - 1));
  if (w.get(kSnVoiceTimer) != 0)
    w.set(kSnVoiceTimer, int16_t(w.get(kSnVoiceTimer) - 1));
  else
    w.set(kSnVoiceKind, kVoiceNone);
  animate(m, w);
  for (uint32_t i = 0; i < 3; ++i) {
    const int32_t d = port::load_s16(m, work + kapu::kObjPos + 2 * i) -
                      port::load_s16(m, work + kapu::kObjPrevPos + 2 * i);
    port::store_u16(m, work + kapu::kObjVel + 2 * i, uint16_t(d * kVelocityScale));
  }
  const uint32_t flags = w.get(kapu::kObjFlags);
  if ((flags & kapu::kObjFlagDrawn) && port::load_u16(m, work + kSnPartColour0) == kPlainColour)
    func_8002C8CC(m, work, kShadowSize, kShadowB, kShadowC);
  if ((flags & 1) && (w.get(kSnFlags) & kSnAttacking)) register_attack(m, w);
  return 0;
}

// A hit: life down, the player held for the defeat when it is beaten, the
// threshold and phase voices, the knock-back sum or the plain hit sound,
// and the white flash.
uint32_t St1a_sentinel_damage(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t hit = w.get(kSnHitWord);
  if ((hit & kDamageBits) == 0) return 0;
  if ((hit & kWeaponKinds) == 0) {
    sound(m, kSoundIgnored, work);
    return 0;
  }
  const int32_t d = int16_t(hit & 0xFFFF);
  w.set(kSnLifeBefore, w.get(kSnLife));
  w.set(kSnLife, int16_t(w.get(kSnLife) - d));
  if (w.get(kSnLife) < 1) {
    // QUIRK: while the player's life is negative the hold is refused and
    // the sentinel stays at life 1.
    if (func_80042208(m) != 0) {
      w.set(kSnLife, 0);
      w.set(kSnLifeBefore, 0);
      clear_flag(w, kSnTakesDamage | kSnKnockCounted);
    } else {
      w.set(kSnLife, 1);
    }
  }
  const int32_t life = w.get(kSnLife);
  if (w.get(kSnVoiceKind) != kVoicePhase) {
    const uint32_t next = w.get(kSnNextThreshold);
    if (w.get(kSnVoiceKind) < 0 && life < int32_t(load_u32(m, next))) {
      w.set(kSnNextThreshold, next + 4);
      start_voice(m, w, kVoiceThreshold, kSoundThreshold);
    }
    if (w.get(kSnVoiceKind) <= kVoicePlayerDown) {
      const int16_t q = int16_t(w.get(kSnMaxLife) / 10);
      for (const phase_voice& v : kPhaseVoices) {
        if (life >= int16_t(v.tenths * q) || (w.get(kSnFlags) & v.flag)) continue;
        set_flag(w, v.flag);
        start_voice(m, w, kVoicePhase, v.sound);
        break;
      }
    }
  }
  if (w.get(kSnFlags) & kSnKnockCounted) {
    w.set(kSnKnockSum, int16_t(w.get(kSnKnockSum) + d));
    const int32_t limit = guest_rec{m, class_record(m, w)}.get(kClassKnockLimit);
    if ((hit & kForcedKnock) || w.get(kSnKnockSum) >= limit) {
      sound(m, kSoundKnock, work);
      w.set(kSnKnockSum, 0);
    }
  } else {
    sound(m, kSoundBlow, work);
  }
  set_colours(m, work, kFlashColour);
  w.set(kSnSignalB, w.get(kSnSignalB) | kSignalFlash);
  return 0;
}

// The next action: alternately from the alternate row and from the row of
// its life; a candidate picked three times in a row has no weight.
uint32_t St1a_sentinel_pick(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  uint32_t row;
  if ((w.get(kSnFlags) & kSnPickAlternate) == 0) {
    set_flag(w, kSnPickAlternate);
    row = kRowAlternate;
  } else {
    clear_flag(w, kSnPickAlternate);
    row = w.get(kSnLife) < (w.get(kSnMaxLife) >> 1) ? kRowWounded : kRowHealthy;
  }
  uint32_t total = 0;
  for (uint32_t i = 0; i < kCandidateCount; ++i) {
    const bool barred = port::load_u8(m, kCandidates + i) == w.get(kSnLastPick) &&
                        w.get(kSnPickRepeats) >= 2;
    const uint32_t weight = barred ? 0 : port::load_u8(m, row + i);
    store_u8(m, kEffectiveWeights + i, weight);
    total += weight;
  }
  // Only malformed rows give no weight at all; that division keeps its trap.
  int32_t r = port::rem_s(int32_t(w.get(kSnRandom)), int32_t(total));
  uint32_t choice = 0;
  for (uint32_t i = 0; i < kCandidateCount; ++i) {
    r -= port::load_u8(m, kEffectiveWeights + i);
    if (r < 0) {
      choice = port::load_u8(m, kCandidates + i);
      break;
    }
  }
  w.set(kapu::kObjSubStateStep, 0);
  w.set(kapu::kObjBehaviour, choice);
  if (choice == kSnLeap) w.set(kSnRepeats, 1);
  w.set(kSnPickRepeats, choice == w.get(kSnLastPick) ? uint8_t(w.get(kSnPickRepeats) + 1) : 0);
  w.set(kSnLastPick, choice);
  return 0;
}

// Mode 2: the work goes back to the 1444-byte pool.
uint32_t St1a_sentinel_free(module_instance* m, uint32_t work) {
  fn_frame f(m);
  func_8003187C(m, work);
  return 0;
}

}  // namespace st1a_sentinel
}  // namespace q5_st1a

using namespace q5_st1a::st1a_sentinel;

PORT_GAME_FILE(st1a_sentinel,
    PORT_FN(0x8011925C, St1a_sentinel_top),
    PORT_FN(0x80119320, St1a_sentinel_init),
    PORT_FN(0x80119714, St1a_sentinel_main),
    PORT_FN(0x80119AF8, St1a_sentinel_free),
    PORT_FN(0x8011C080, St1a_sentinel_pick),
    PORT_FN(0x8011C260, St1a_sentinel_damage))
