// The large foe's minion: a 960-byte work sent out of the foe's bay that
// carries a 268-byte work out, turns to the player, throws it and flies
// home, reporting to the foe through the foe's link byte. It hurts the
// player by contact and is knocked back by enough damage within a short
// time; it never loses hit points.
#include "src/q5_st0a/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/q5_st0a/st0a_launches.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0a {
namespace {

using kapu::kObjAnimNumber;
using kapu::kObjBehaviour;
using kapu::kObjHeading;
using kapu::kObjPos;
using kapu::kObjSubState;
using kapu::kObjSubStateStep;

// Stage data: the mode table (+8), the behaviour table (+9) and the
// ground-query record.
constexpr uint32_t kModes = 0x80115970;
constexpr uint32_t kBehaviours = 0x8011597C;
constexpr uint32_t kGroundRecord = 0x80115988;

constexpr field<uint8_t> kLauncherSlot{12};
constexpr field<uint32_t> kTurnWord{100};
constexpr field<int16_t> kHpBefore{178};
constexpr field<uint8_t> kRecoilByte{272};
constexpr field<uint16_t> kFlags{808};
constexpr field<int16_t> kRandom{810};
constexpr field<int16_t> kCounter{812};
constexpr field<int16_t> kDistance{814};
constexpr field<int16_t> kKnockSum{818};
constexpr uint32_t kHitPoint = 820;
constexpr field<int16_t> kHitPointY{822};
constexpr field<uint32_t> kHitWord{828};
constexpr field<uint32_t> kHitBook{832};
constexpr uint32_t kAttack = 844;
constexpr uint32_t kHome = 860;
constexpr field<uint32_t> kCarried{868};
constexpr field<uint32_t> kLauncher{872};
constexpr uint32_t kCounters = 812;  // +812 .. +819, four halfwords
constexpr uint32_t kSpeeds = 68;     // +68 .. +75

// The minion flags (+808).
constexpr uint32_t kMfFinish = 0x01;
constexpr uint32_t kMfTarget = 0x02;
constexpr uint32_t kMfDamage = 0x04;
constexpr uint32_t kMfKnock = 0x08;
constexpr uint32_t kMfTouched = 0x10;
constexpr uint32_t kMfCarrying = 0x20;
constexpr uint32_t kMfStart = kMfTarget | kMfDamage | kMfKnock;

// The class record's hit points and knock-back threshold.
constexpr field<uint8_t> kClassHp{40};
constexpr field<uint8_t> kClassKnock{41};

// The launcher's link byte and its bits.
constexpr field<uint8_t> kLink{15};
constexpr uint32_t kLinkDone = 0x02;
constexpr uint32_t kLinkGaveUp = 0x04;

// Set-up: mode 1, behaviour 2 (carry and throw), sub-state 0.
constexpr uint32_t kStartStateWord = 0x201;
constexpr uint32_t kRecoil = 1, kCarry = 2;
constexpr int32_t kAttackDepth = -96;
constexpr uint32_t kScale = 512;
constexpr uint32_t kShadowSize = 48;
constexpr uint32_t kTargetSize = 40;
constexpr int32_t kTargetLift = 40;
constexpr uint32_t kTargetFlags = 0x8000;
constexpr uint32_t kTargetAttack = 0x4000000, kTargetMask = 0x800000;

// Hits.
constexpr uint32_t kDamageBits = 0xFFFFFF;
constexpr uint32_t kKindBits = 0x38000000;
constexpr uint32_t kKnockNow = 0x20000000;
constexpr uint32_t kSoundNoKind = 163, kSoundHit = 160, kSoundKnock = 162;

// The carry and throw.
constexpr uint32_t kCarriedClass = 6;
constexpr uint32_t kCarriedHeld = 129, kCarriedThrown = 128;
constexpr uint32_t kCarriedHeldState = 4;
constexpr field<uint8_t> kCarriedKind{3};
constexpr field<int16_t> kCarriedAngle{100};
constexpr field<uint32_t> kCarriedPush{156};
constexpr field<uint32_t> kCarriedLift{160};
constexpr uint32_t kPush = 32, kThrowLift = 12, kDropLift = 4;
constexpr int32_t kCarryHeight = 100;
constexpr uint32_t kFlySpeed = 192;
constexpr int32_t kBackSpeed = -176;
constexpr uint32_t kTurnStep = 128;
constexpr int32_t kAimed = 127;
constexpr int16_t kOutFrames = 10, kWindUp = 15, kRecoilFrames = 4;
constexpr uint32_t kAnimIdle = 0, kAnimFly = 9, kAnimThrow = 48, kAnimRecoil = 37, kAnimBack = 38;
constexpr uint32_t kRecoilMark = 7;
constexpr uint32_t kSoundCue = 215, kSoundRecoil = 218;

uint32_t class_record(module_instance* m, uint32_t work) {
  const uint32_t table = load_u32(m, kapu::kClassRecords960);
  return load_u32(m, table + 4 * guest_rec{m, work}.get(kapu::kObjClass));
}

void set_flag(guest_rec& w, uint32_t bits) { w.set(kFlags, w.get(kFlags) | bits); }
void clear_flag(guest_rec& w, uint32_t bits) { w.set(kFlags, w.get(kFlags) & ~bits); }
bool has(const guest_rec& w, uint32_t bits) { return (w.get(kFlags) & bits) != 0; }

// Counts the halfword down; true once it has fallen below 0.
bool count_down(guest_rec& w, field<int16_t> f) {
  const int32_t v = w.get(f) - 1;
  w.set(f, uint32_t(v));
  return int16_t(v) < 0;
}

void link(module_instance* m, const guest_rec& w, uint32_t bits) {
  guest_rec l{m, w.get(kLauncher)};
  l.set(kLink, l.get(kLink) | bits);
}

uint32_t launcher_heading(module_instance* m, const guest_rec& w) {
  return uint32_t(guest_rec{m, w.get(kLauncher)}.get(kObjHeading));
}

// Turns toward the point by at most 128; the turn made.
int32_t turn_to(module_instance* m, guest_rec& w, uint32_t point) {
  const uint32_t heading = uint32_t(w.get(kObjHeading));
  const uint32_t t = func_80031BEC(m, w.at(kObjPos), point, heading, kTurnStep);
  w.set(kObjHeading, (heading + t) & 0xFFF);
  return int32_t(t);
}

// Lets go of the carried work along the angle with the given lift.
void let_go(module_instance* m, const guest_rec& w, uint32_t angle, uint32_t lift) {
  guest_rec c{m, w.get(kCarried)};
  c.set(kapu::kObjState, 0);
  c.set(kCarriedAngle, angle);
  c.set(kCarriedPush, kPush);
  c.set(kCarriedLift, lift);
}

// The carried work rides 100 units above the minion.
void carry(module_instance* m, const guest_rec& w) {
  const uint32_t c = w.get(kCarried);
  copy8(m, w.at(kapu::kObjPos16), c + kapu::kObjPos16);
  copy8(m, w.at(kapu::kObjPos16Z), c + kapu::kObjPos16Z.offset);
  guest_rec{m, c}.set(kapu::kObjPos16Y, uint32_t(w.get(kapu::kObjPosY) - kCarryHeight) << 16);
  func_80030150(m, c + kapu::kObjPos16, c + kObjPos);
}

void flash(guest_rec& w) { w.set(kapu::kObjColour, kColourHitFlash); }

// The minion's damage: a hit without a kind only sounds; below the class
// threshold (summed within the decay) it flashes; past it, or with the
// knock-back bit, the minion recoils facing away from the foe.
void minion_damage(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  const uint32_t h = w.get(kHitWord);
  if ((h & kDamageBits) == 0) return;
  const uint32_t pos = w.at(kObjPos);
  if ((h & kKindBits) == 0) {
    Sound_call2(m, kSoundNoKind, pos);
    return;
  }
  if (!has(w, kMfKnock)) {
    Sound_call2(m, kSoundHit, pos);
    flash(w);
    return;
  }
  w.set(kKnockSum, uint32_t(w.get(kKnockSum)) + h);
  const int32_t threshold = int32_t(guest_rec{m, class_record(m, work)}.get(kClassKnock));
  if ((h & kKnockNow) == 0 && w.get(kKnockSum) < threshold) {
    Sound_call2(m, kSoundHit, pos);
    flash(w);
    return;
  }
  Sound_call2(m, kSoundKnock, pos);
  w.set(kKnockSum, 0);
  w.set(kObjSubStateStep, 0);
  w.set(kObjBehaviour, kRecoil);
  w.set(kObjHeading, (launcher_heading(m, w) & 0xFFF) ^ 0x800);
  flash(w);
}

}  // namespace

// The minion's frame: its mode routine, then its hit word cleared so a hit counts for one frame.
uint32_t Foe_boss_minion_run(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  call_address(m, load_u32(m, kModes + 4 * w.get(kapu::kObjState)), work, 0, 0);
  w.set(kHitWord, 0);
  return 0;
}

// The minion's set-up, then its first frame.
uint32_t Foe_boss_minion_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  w.set(kTurnWord, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjScaleX, kScale);
  w.set(kapu::kObjScaleY, kScale);
  w.set(kapu::kObjScaleZ, kScale);
  w.set(kapu::kObjColour, kColourNormal);
  w.set(kHitWord, 0);
  w.set(kHitBook, 0);
  port::clear_bytes(m, work + kCounters, 8);
  w.set(kFlags, kMfStart);
  port::clear_bytes(m, work + kSpeeds, 8);
  func_80036478(m, work + kAttack, 0, uint32_t(kAttackDepth));
  w.set(kCarried, 0);
  copy8(m, work + kObjPos, work + kHome);
  w.set(kLauncher, func_80036294(m, uint32_t(sext8(w.get(kLauncherSlot)))));
  const uint32_t hp = guest_rec{m, class_record(m, work)}.get(kClassHp);
  w.set(kapu::kObjGroundRec, kGroundRecord);
  w.set(kapu::kObjExamineBox, 0);
  w.set(kHpBefore, hp);
  w.set(stage_common::kWorkStartHitPoints, hp);
  w.set(stage_common::kWorkHitPoints, hp);
  w.set(kapu::kObjStateWord, kStartStateWord);
  func_800322A8(m, work, 0, 0);
  Foe_boss_minion_main(m, work);
  return 0;
}

// The minion's frame routine (mode 1).
uint32_t Foe_boss_minion_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjColour, kColourNormal);
  save_frame_start(m, work);
  w.set(kRandom, rand(m));
  const uint32_t touched = func_8003648C(m, work + kAttack, work);
  w.set(kFlags, (w.get(kFlags) & ~kMfTouched) | (touched != 0 ? kMfTouched : 0));
  if (has(w, kMfDamage)) minion_damage(m, work);
  call_address(m, load_u32(m, kBehaviours + 4 * w.get(kObjBehaviour)), work, 0, 0);
  if (has(w, kMfFinish)) {
    const uint32_t behaviour = w.get(kObjBehaviour);
    if (behaviour == kRecoil || behaviour == kCarry) func_80031824(m, work);
    w.set(kObjSubStateStep, 0);
    clear_flag(w, kMfFinish);
  }
  if (w.get(kKnockSum) != 0) w.set(kKnockSum, uint32_t(w.get(kKnockSum) - 1));
  if (w.get(kObjAnimNumber) == w.get(kapu::kObjAnimPrev))
    func_80032488(m, work);
  else
    func_800322A8(m, work, w.get(kObjAnimNumber), 0);
  const uint32_t flags = w.get(kapu::kObjFlags);
  if ((flags & kapu::kObjFlagDrawn) != 0) func_8002C8CC(m, work, kShadowSize, kScale, 0);
  if ((flags & 1) != 0 && has(w, kMfTarget)) {
    copy8(m, work + kObjPos, work + kHitPoint);
    w.set(kHitPointY, uint32_t(w.get(kapu::kObjPosY) - kTargetLift));
    func_800341BC(m, work + kHitPoint, kTargetSize, 0, kTargetFlags, w.get(kapu::kObjSlotId),
                  work + kHitWord.offset, kTargetAttack, kTargetMask, 0);
  }
  return 0;
}

// Frees the minion's work (mode 2).
uint32_t Foe_boss_minion_free(module_instance* m, uint32_t work) {
  fn_frame f(m);
  func_80031824(m, work);
  return 0;
}

// A blow on the minion: its damage, then 1.
uint32_t Foe_boss_minion_hit_call(module_instance* m, uint32_t work) {
  fn_frame f(m);
  minion_damage(m, work);
  return 1;
}

// Starts animation 0 once.
uint32_t Step_anim0_once(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kObjSubState) != 0) return 0;
  w.set(kObjAnimNumber, kAnimIdle);
  w.set(kObjSubState, 1);
  return 0;
}

// Ruling: without a load (a full 268-byte pool) the minion flies its
// course and skips every carry, the throw and the drop.
uint32_t Foe_boss_minion_throw(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjSubState)) {
    case 0: {
      w.set(kObjSubState, 1);
      w.set(kObjAnimNumber, kAnimFly);
      w.set(kCounter, uint32_t(kOutFrames));
      w.set(kDistance, 0);
      const uint32_t c = func_80031518(m);
      w.set(kCarried, c);
      if (c != 0) {
        guest_rec l{m, c};
        l.set(kapu::kObjFlags, 1);
        l.set(kapu::kObjClass, kCarriedClass);
        l.set(kCarriedKind, kCarriedHeld);
        l.set(kapu::kObjState, kCarriedHeldState);
        set_flag(w, kMfCarrying);
      }
    }
      [[fallthrough]];
    case 1:
      if (count_down(w, kCounter)) w.set(kObjSubState, w.get(kObjSubState) + 1);
      w.set(kDistance, uint32_t(w.get(kDistance) + 1));
      func_8002FEA4(m, work, kFlySpeed, 0, 0);
      if (has(w, kMfCarrying)) carry(m, w);
      break;
    case 2: {
      const int32_t t = turn_to(m, w, kapu::kPl0Pos);
      if (t >= -kAimed && t <= kAimed) {
        w.set(kObjAnimNumber, kAnimThrow);
        w.set(kCounter, uint32_t(kWindUp));
        w.set(kObjSubState, 3);
      }
      break;
    }
    case 3: {
      const int16_t before = int16_t(w.get(kCounter));
      w.set(kCounter, uint32_t(before - 1));
      if (before != 1) break;
      if (has(w, kMfCarrying)) {
        guest_rec{m, w.get(kCarried)}.set(kCarriedKind, kCarriedThrown);
        let_go(m, w, uint32_t(w.get(kObjHeading)), kThrowLift);
        clear_flag(w, kMfCarrying);
      }
      w.set(kObjSubState, 4);
      w.set(kObjAnimNumber, kAnimFly);
      break;
    }
    case 4:
      if (turn_to(m, w, work + kHome) == 0) {
        w.set(kCounter, uint32_t(kOutFrames));
        w.set(kObjSubState, 5);
      }
      break;
    case 5:
      w.set(kDistance, uint32_t(w.get(kDistance) - 1));
      if (count_down(w, kCounter)) w.set(kObjSubState, 6);
      func_8002FEA4(m, work, kFlySpeed, 0, 0);
      break;
    case 6:
      set_flag(w, kMfFinish);
      link(m, w, kLinkDone);
      break;
    default:
      break;
  }
  if (w.get(kapu::kObjAnimEvent) != 0) Sound_call2(m, kSoundCue, work + kObjPos);
  return 0;
}

// The minion recoils from a hit (behaviour 1).
uint32_t Foe_boss_minion_recoil(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjSubState)) {
    case 0:
      w.set(kObjAnimNumber, kAnimRecoil);
      w.set(kObjSubState, 1);
      w.set(kRecoilByte, kRecoilMark);
      clear_flag(w, kMfKnock);
      w.set(kCounter, uint32_t(kRecoilFrames));
      w.set(kObjHeading, (launcher_heading(m, w) & 0xFFF) ^ 0x800);
      Sound_call2(m, kSoundRecoil, work + kObjPos);
      break;
    case 1:
      if (!count_down(w, kCounter)) break;
      w.set(kObjSubState, 2);
      w.set(kObjAnimNumber, kAnimBack);
      if (has(w, kMfCarrying)) let_go(m, w, launcher_heading(m, w), kDropLift);
      break;
    case 2:
      if (count_down(w, kDistance)) {
        w.set(kObjSubState, 3);
        if (has(w, kMfCarrying)) {
          func_800318D8(m, w.get(kCarried));
          clear_flag(w, kMfCarrying);
          link(m, w, kLinkGaveUp);
        }
      }
      func_8002FEA4(m, work, uint32_t(kBackSpeed), 0, 0);
      break;
    case 3:
      set_flag(w, kMfFinish | kMfKnock);
      link(m, w, kLinkDone);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace q5_st0a

using namespace q5_st0a;

PORT_GAME_FILE(st0a_minion,
    PORT_FN(0x80103FE4, Foe_boss_minion_run),
    PORT_FN(0x80104030, Foe_boss_minion_init),
    PORT_FN(0x80104154, Foe_boss_minion_main),
    PORT_FN(0x801043B8, Foe_boss_minion_free),
    PORT_FN(0x801043D8, Step_anim0_once),
    PORT_FN(0x801043F8, Foe_boss_minion_throw),
    PORT_FN(0x80104740, Foe_boss_minion_recoil),
    PORT_FN(0x8010490C, Foe_boss_minion_hit_call))
