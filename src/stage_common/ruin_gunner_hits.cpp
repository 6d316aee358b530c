// Ruin_gunner's hit reactions: the flinch after a light hit, the bouncing
// knock-back that drives it backward and the forward tumble (also the
// airborne start and a charge off a ledge), which share one bounce.
#include "src/stage_common/imports.h"
#include "src/stage_common/ruin_gunner.h"

namespace stage_common {
namespace {

constexpr uint32_t kAnimFlinch = 6;
constexpr uint32_t kAnimKnockBack = 7;
constexpr uint32_t kAnimTumble = 12;
constexpr uint32_t kAnimGetUp = 17;
constexpr uint32_t kSoundLanding = 222;

// The flinch: its timer and the first press.
constexpr int32_t kFlinchFrames = 9;
constexpr int32_t kFlinchLast = 11;
constexpr uint32_t kFlinchPressScale = 128;

// The bounce: hop speeds (units a frame, the move takes sixteenths), the
// scale of the vertical count, the fifth landing and the getting up.
constexpr int32_t kKnockBackSpeed = -16;
constexpr int32_t kTumbleSpeed = 16;
constexpr int32_t kDropSpeed = 8;
constexpr int32_t kSixteenths = 16;
constexpr int32_t kVerticalScale = 8;
constexpr uint32_t kLastBounceIndex = 9;
constexpr int32_t kGetUpFrames = 18;
constexpr uint32_t kGetUpTurn = 128;
constexpr uint32_t kFloor = 0x1000;
constexpr uint32_t kWalls = 0x0F00;

bool negative16(int32_t v) { return port::sext16(uint32_t(v)) < 0; }

// The first step of both bounces: no body power, no reaction to hits while
// down, and no body volume at all once the hit points are gone.
void go_down(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kGunPower, 0);
  uint32_t flags = gunner_flags(m, work) & ~kRuinReactive;
  if (w.get(kRuinHitPoints) < 1) flags &= ~kRuinVolume;
  gunner_set_flags(m, work, flags);
}

// One frame of a hop on bounce table `table` at count `u`: up or down by
// the count's distance from the hop's top, along at +68 units a frame. A
// wall ends the slide; a landing counts, and the fifth one gets the gunner
// up (or leaves a killed one down); the others start the next hop.
void bounce(module_instance* m, uint32_t work, uint32_t table, int32_t u, int32_t hop_speed) {
  guest_rec w{m, work};
  w.set(kGunTimer, uint32_t(u - 1));
  uint32_t i = w.get(kGunBounceIndex);
  // QUIRK: the bounce index is not checked against the table's ten bytes.
  const int32_t diff = int32_t(port::load_u8(m, table + i + 1)) - (u - 1);
  w.set(kGunFallSpeed, uint32_t(diff * kVerticalScale));
  func_8002FEA4(m, work, uint32_t(w.get(kGunHopSpeed) * kSixteenths), uint32_t(diff * kVerticalScale * kSixteenths), 0);
  const uint32_t r = func_8004B414(m, work);
  w.set(kGunMapResult, r);
  if (r == 0) return;
  if (r & kWalls) w.set(kGunHopSpeed, 0);
  if ((r & kFloor) == 0) return;
  Sound_call2(m, kSoundLanding, work + kapu::kObjPos);
  i += 2;
  w.set(kGunBounceIndex, i);
  if (i > kLastBounceIndex) {
    if (w.get(kRuinHitPoints) < 1) {
      gunner_finish(m, work);
    } else {
      w.set(kGunTimer, kGetUpFrames);
      w.set(kapu::kObjAnimNumber, kAnimGetUp);
      w.set(kapu::kObjSubState, 3);
    }
    return;
  }
  w.set(kapu::kObjSubState, 1);
  w.set(kapu::kObjAnimNumber, w.get(kapu::kObjAnimNumber) + 1);
  w.set(kGunHopSpeed, uint32_t(hop_speed));
  w.set(kGunTimer, port::load_u8(m, table + i));
  gunner_set_flags(m, work, gunner_flags(m, work) | kRuinReactive);
}

// Steps 1 to 3 of both bounces: the hops, then getting up while turning to
// the player.
void bounce_on(module_instance* m, uint32_t work, uint32_t table, int32_t hop_speed) {
  guest_rec w{m, work};
  switch (w.get(kapu::kObjSubState)) {
    case 1: {
      const int32_t u = w.get(kGunTimer);
      if (u < 0) w.set(kapu::kObjSubState, 2);
      bounce(m, work, table, u, hop_speed);
      break;
    }
    case 2:
      bounce(m, work, table, w.get(kGunTimer), hop_speed);
      break;
    case 3: {
      const int32_t t = w.get(kGunTimer) - 1;
      w.set(kGunTimer, uint32_t(t));
      if (negative16(t)) {
        gunner_set_flags(m, work, gunner_flags(m, work) | kRuinFinished | kRuinReactive);
      } else {
        gunner_turn_to_player(m, work, kGetUpTurn);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace

// Behaviour 6: pressed down ever harder for ten frames; finishes on the
// floor once its timer has run out (11 frames on the ground).
uint32_t Ruin_gunner_flinch(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t sub_state = w.get(kapu::kObjSubState);
  if (sub_state == 0) {
    w.set(kapu::kObjAnimNumber, kAnimFlinch);
    w.set(kapu::kObjSubState, 1);
    w.set(kGunPower, 0);
    w.set(kGunTimer, kFlinchFrames);
    w.set(kGunFallSpeed, 1);
  } else if (sub_state == 1) {
    const int32_t l = w.get(kGunTimer);
    w.set(kGunTimer, uint32_t(l - 1));
    if (negative16(l - 1)) {
      w.set(kapu::kObjSubState, 2);
    } else {
      w.set(kGunFallSpeed, uint32_t(kFlinchLast - l));
    }
  } else if (sub_state != 2) {
    return 0;
  }
  func_8002FEA4(m, work, 0, uint32_t(w.get(kGunFallSpeed)) * kFlinchPressScale, 0);
  if ((func_8004B414(m, work) & kFloor) && w.get(kGunTimer) < 0) gunner_finish(m, work);
  return 0;
}

// Behaviour 7: bounces backward over five hops of the knock-back table,
// then gets up.
uint32_t Ruin_gunner_knock_back(module_instance* m, const ruin_gunner_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kapu::kObjSubState) == 0) {
    w.set(kapu::kObjAnimNumber, kAnimKnockBack);
    w.set(kapu::kObjSubState, 1);
    w.set(kGunHopSpeed, uint32_t(kKnockBackSpeed));
    go_down(m, work);
    bounce(m, work, c.knock_bounces, port::load_u8(m, c.knock_bounces), kKnockBackSpeed);
  } else {
    bounce_on(m, work, c.knock_bounces, kKnockBackSpeed);
  }
  return 0;
}

// Behaviour 8: bounces forward over five hops, then gets up; a gunner
// placed airborne drops in slower on its own table, striking with the
// class row's landing power.
uint32_t Ruin_gunner_tumble_forward(module_instance* m, const ruin_gunner_tables& c,
                                    uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const bool airborne = (w.get(kapu::kObjSubtype) & kGunAirborne) != 0;
  const int32_t hop_speed = airborne ? kDropSpeed : kTumbleSpeed;
  if (w.get(kapu::kObjSubState) == 0) {
    w.set(kapu::kObjAnimNumber, kAnimTumble);
    w.set(kapu::kObjSubState, 1);
    go_down(m, work);
    const uint32_t table = airborne ? c.drop_bounces : c.tumble_bounces;
    w.set(kGunBounceTable, table);
    w.set(kGunHopSpeed, uint32_t(hop_speed));
    if (airborne) w.set(kGunPower, guest_rec{m, gunner_row(m, work)}.get(kRowLandingPower));
    bounce(m, work, table, port::load_u8(m, table), hop_speed);
  } else {
    bounce_on(m, work, w.get(kGunBounceTable), hop_speed);
  }
  return 0;
}

}  // namespace stage_common
