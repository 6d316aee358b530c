// The walking ruin enemy's fields of its 960-byte work and the small pieces
// its control, patrol, attack and jump routines share.
#pragma once

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/ruin_walker.h"

namespace stage_common {

constexpr field<uint8_t> kWalkerTurnSide{14};   // not 0: the quarter turn goes up
constexpr field<uint8_t> kWalkerLookMark{15};   // 3 from a look-around on
constexpr field<int16_t> kWalkerSpeed = kapu::kObjVelX;
constexpr field<int16_t> kWalkerVSpeed = kapu::kObjVelY;
constexpr field<uint32_t> kWalkerSpeeds{68};    // speed and vertical speed in one store
constexpr field<int8_t> kWalkerRed{100};
constexpr field<int8_t> kWalkerGreen{101};
constexpr field<int8_t> kWalkerBlue{102};
constexpr field<uint16_t> kWalkerRedGreen{100};
constexpr field<uint8_t> kWalkerShown{103};
constexpr field<int8_t> kWalkerBodyValue{115};
constexpr field<uint8_t> kWalkerCollMode{116};  // 1 while jumping
constexpr field<uint8_t> kWalkerEvent{166};
constexpr field<uint8_t> kWalkerControl = kapu::kObjAnimControl;   // 0xFF: the animation has ended
constexpr field<uint32_t> kWalkerCollision{196};
constexpr field<uint8_t> kWalkerBlockedByte{197};
constexpr field<int16_t> kWalkerPower{200};
constexpr field<uint8_t> kWalkerFlags{202};
constexpr field<uint8_t> kWalkerChaseCount{203};
constexpr uint32_t kWalkerRoot = kapu::kObjPartPos;  // part 0, +384
constexpr field<uint16_t> kWalkerDamageSum{472};
constexpr field<uint16_t> kWalkerRandom{474};
constexpr field<uint8_t> kWalkerQuickHits{476};
constexpr field<uint16_t> kWalkerQuickWord{476};  // counter and window in one store
constexpr field<uint8_t> kWalkerQuickWindow{477};
constexpr field<uint8_t> kWalkerChargeTimer{478};
constexpr uint32_t kWalkerVolume = 840;
constexpr field<uint32_t> kWalkerHitWord{848};
constexpr uint32_t kWalkerContact = 856;
constexpr uint32_t kWalkerAttackRecv = 864;
constexpr uint32_t kWalkerSight = 872;
constexpr field<int16_t> kWalkerTarget{896};
constexpr field<int16_t> kWalkerTurnRate{898};
constexpr field<uint8_t> kWalkerWalkCount{900};
constexpr field<uint16_t> kWalkerWalkWord{900};  // counter and timer in one store
constexpr field<uint8_t> kWalkerTimer{901};
constexpr field<uint8_t> kWalkerCooldown{902};
constexpr field<uint8_t> kWalkerHold{903};
constexpr field<uint8_t> kWalkerStretch{917};  // part 3's second scale byte, 32 full size

// Flags (+202).
constexpr uint32_t kWalkerWoundUp = 0x01;
constexpr uint32_t kWalkerAttacking = 0x02;
constexpr uint32_t kWalkerNoticed = 0x08;
constexpr uint32_t kWalkerThrown = 0x10;
constexpr uint32_t kWalkerLanded = 0x20;
constexpr uint32_t kWalkerRising = 0x40;
constexpr uint32_t kWalkerChasing = 0x80;

// Behaviours (+9).
constexpr uint32_t kWalkerPatrol = 0;
constexpr uint32_t kWalkerCharge = 1;
constexpr uint32_t kWalkerLunge = 2;
constexpr uint32_t kWalkerStrike = 3;
constexpr uint32_t kWalkerWindup = 4;
constexpr uint32_t kWalkerJump = 5;
constexpr uint32_t kWalkerKnock = 6;
constexpr uint32_t kWalkerDie = 7;
constexpr uint32_t kWalkerWithdraw = 8;
// Patrol steps.
constexpr uint32_t kWalkerWalkStep = 0;
constexpr uint32_t kWalkerQuarterStep = 1;
constexpr uint32_t kWalkerPauseStep = 2;
constexpr uint32_t kWalkerLookStep = 3;
constexpr uint32_t kWalkerHalfTurnStep = 5;
constexpr uint32_t kWalkerChaseStep = 6;

constexpr uint32_t kWalkerFadingVariant = 2;
constexpr int32_t kWalkerWalkSpeed = 80;
constexpr int32_t kWalkerRunSpeed = 480;
constexpr uint32_t kWalkerWalkReset = 0x7800;  // counter 0, timer 120
constexpr uint32_t kWalkerAnimEnded = 0xFF;
constexpr uint32_t kWalkerColourHidden = 0x8000;
constexpr uint32_t kWalkerFullColour = 16;
constexpr uint32_t kWalkerFullRedGreen = 0x1010;

// Animations.
constexpr uint32_t kWalkerAnimWalk = 1;
constexpr uint32_t kWalkerAnimHop = 6;
constexpr uint32_t kWalkerAnimTurnUp = 13;
constexpr uint32_t kWalkerAnimTurnDown = 14;

inline guest_rec walker(module_instance* m, uint32_t work) { return guest_rec{m, work}; }
inline bool walker_fading(guest_rec w) { return w.get(kapu::kObjSubtype) == kWalkerFadingVariant; }
inline bool walker_anim_ended(guest_rec w) { return w.get(kWalkerControl) == kWalkerAnimEnded; }
inline bool walker_blocked(guest_rec w) { return (w.get(kWalkerBlockedByte) & 0x0F) != 0; }
inline void walker_flags(guest_rec w, uint32_t clear, uint32_t set) {
  w.set(kWalkerFlags, (w.get(kWalkerFlags) & ~clear) | set);
}
// Behaviour `behaviour` at sub-state `sub_state` (+11 cleared with it).
inline void walker_enter(guest_rec w, uint32_t behaviour, uint32_t sub_state) {
  w.set(kObjBehaviour, behaviour);
  w.set(kObjSubState, sub_state);
  w.set(kObjSubStep, 0);
}
// The halfword +9: behaviour `behaviour` at sub-state 0 (+11 untouched).
inline void walker_half9(guest_rec w, uint32_t behaviour) {
  w.set(kObjBehaviour, behaviour);
  w.set(kObjSubState, 0);
}
inline void walker_step_to(guest_rec w, uint32_t sub_state) { w.set(kObjSubState, sub_state); }
// Requests and starts animation n.
inline void walker_anim(module_instance* m, uint32_t work, uint32_t n) {
  walker(m, work).set(kapu::kObjAnimNumber, n);
  func_800322A8(m, work, n, 0);
}
inline void walker_move(module_instance* m, uint32_t work) {
  func_8002FEA4(m, work, uint32_t(walker(m, work).get(kWalkerSpeed)), 0, 0);
}
// The heading turned toward the player by at most `rate`; the step taken.
inline int32_t walker_turn_to_player(module_instance* m, uint32_t work, uint32_t rate) {
  guest_rec w{m, work};
  const uint32_t heading = uint32_t(w.get(kapu::kObjHeading));
  const uint32_t d = func_80031BEC(m, work + kapu::kObjPos, kapu::kPl00Work + kapu::kObjPos,
                                   heading, rate);
  w.set(kapu::kObjHeading, (heading + d) & port::kAngleMask);
  return int32_t(d);
}
// The half-turn's set-up: the reversed heading as the target, animation 14
// when it lies below the heading, else 13.
inline void walker_aim_about(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  const int32_t target = int32_t((uint32_t(w.get(kapu::kObjHeading)) & port::kAngleMask) ^ 0x800);
  w.set(kWalkerTarget, uint32_t(target));
  walker_anim(m, work, target < w.get(kapu::kObjHeading) ? kWalkerAnimTurnDown : kWalkerAnimTurnUp);
}
// Back to walking: animation 1 and the walking speed (80 in the family),
// the walk counter cleared.
inline void walker_walk_again(module_instance* m, uint32_t work,
                              int32_t speed = kWalkerWalkSpeed) {
  guest_rec w{m, work};
  w.set(kWalkerLookMark, 0);
  w.set(kWalkerSpeed, uint32_t(speed));
  w.set(kWalkerWalkCount, 0);
  walker_flags(w, kWalkerWoundUp, 0);
  walker_anim(m, work, kWalkerAnimWalk);
}

// The facing test: the player within a quarter turn of the walker's heading
// and the player's heading pointing back at it within a quarter turn.
uint32_t walker_facing(module_instance* m, uint32_t work);
// The fading kind's colour steps.
void walker_fade_out(module_instance* m, uint32_t work);
void walker_fade_in(module_instance* m, uint32_t work);
// The class record's byte.
uint32_t walker_class_byte(module_instance* m, uint32_t work, uint32_t byte);

}  // namespace stage_common
