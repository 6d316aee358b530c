#include "src/q5_st0e/prelude.h"
#include "src/q5_st0e/st0e_swooper.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0e {
namespace {

// Stage data: the behaviour table, the map shape record, the four swoop
// speeds.
constexpr uint32_t kBehaviours = 0x801103B0;
constexpr uint32_t kShape = 0x801103A4;
constexpr uint32_t kSwoopSpeeds = 0x801103C4;

enum mode : uint32_t { kInit = 0, kActive = 1, kRelease = 2 };
enum swooper_behaviour : uint32_t { kRise = 0, kHover = 1, kSwoop = 2, kAttack = 3, kDeath = 4 };
enum step : uint32_t { kDive = 0, kGlide = 1 };

constexpr field<uint8_t> kAnimPrev = kapu::kObjAnimPrev;
constexpr uint32_t kAttackRecord = 840;
constexpr field<int32_t> kAttackResult{856};
constexpr field<uint32_t> kContact{860};
constexpr uint32_t kVolumePoint = 864;
constexpr uint32_t kHitWord = 872;
constexpr field<uint32_t> kHit{kHitWord};
constexpr field<int32_t> kAttackStrength{880};
constexpr field<int16_t> kSwoopSpeed{884};
constexpr field<int16_t> kHoverCount{886};
constexpr field<int16_t> kGlideCount{888};
constexpr field<uint32_t> kSpeedPair{68};  // forward and vertical in one word
constexpr field<uint8_t> kRunFlags = kapu::kObjRunFlags;

constexpr uint32_t kContactWall = 0x01, kContactGround = 0x02;
constexpr uint32_t kCollideWalls = 0xF00;

constexpr int32_t kCeiling = -812, kFloor = -512;
constexpr int32_t kSize = 512;
constexpr uint32_t kRunFlagStay = 0x80;  // not released far from the player
constexpr uint32_t kFarSquared = 6250000;
constexpr uint32_t kAttackKind = 9;
constexpr int32_t kAttackSize = -96;
constexpr uint32_t kAnimHover = 0, kAnimSwoop = 1, kAnimGlide = 2, kAnimRise = 3, kAnimDie = 4;
constexpr uint32_t kPoseDive = 9;
constexpr int32_t kClimb = -240, kDiveDown = 240;
constexpr int32_t kAttackSpeed = 384;
constexpr uint32_t kRiseWord = 0xFF100100;    // forward 256, vertical -240
constexpr uint32_t kAttackWord = 0xFF100180;  // forward 384, vertical -240
constexpr int32_t kHoverFrames = 128, kGlideFrames = 60;
constexpr int32_t kHoverTurn = 32, kChaseTurn = 96;
constexpr int32_t kDeathFall = -640, kDeathGravity = 64;
constexpr uint32_t kSoundAttack = 344;
constexpr uint32_t kVolumeSize = 64, kVolumeFlags = 0x8000;
constexpr uint32_t kStruckBits = 0x06000000;  // the body's blow has landed
constexpr uint32_t kShadowSize = 64, kShadowScale = 512;
// The death effect: a 72-byte work of the common effect class.
constexpr uint32_t kEffectFlags = 5;
constexpr uint32_t kEffectClass = 0x80;

using kapu::kPl0Pos;

uint32_t class_byte(module_instance* m, uint32_t work, uint32_t offset) {
  const uint32_t records = load_u32(m, kapu::kClassRecords960);
  const uint32_t rec = load_u32(m, records + 4 * port::load_u8(m, work + kapu::kObjClass.offset));
  return port::load_u8(m, rec + offset);
}
constexpr uint32_t kClassHitPoints = 8, kClassStrength = 10;

void set_y(guest_rec& w, int32_t y) {
  w.set(kapu::kObjVelY, 0);
  w.set(kapu::kObjPosY, uint32_t(y));
  w.set(kapu::kObjPos16Y, uint32_t(y) << 16);
}

void move(module_instance* m, guest_rec& w) {
  func_8002FEA4(m, w.addr, uint32_t(w.get(kapu::kObjVelX)), uint32_t(w.get(kapu::kObjVelY)),
                uint32_t(w.get(kapu::kObjVelZ)));
}

void step_by(module_instance* m, uint32_t work, uint32_t glide_routine(module_instance*, uint32_t)) {
  if (port::load_u8(m, work + kObjSubState.offset) == kDive)
    Ruin_swooper_dive_step(m, work);
  else if (port::load_u8(m, work + kObjSubState.offset) == kGlide)
    glide_routine(m, work);
}

}  // namespace

// State 0: sized, coloured and drawn, a random heading of 32, its model,
// attack test and map shape, hit points from its class; starts at y = -512
// and rises.
uint32_t Ruin_swooper_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjScaleX, kSize);
  w.set(kapu::kObjScaleY, kSize);
  w.set(kapu::kObjScaleZ, kSize);
  w.set(kWorkColour, kColourNormal);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  const uint32_t r = rand(m);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjVelZ, 0);
  w.set(kapu::kObjAccelZ, 0);
  w.set(kSpeedPair, 0);
  w.set(kWorkAccelXY, 0);
  w.set(kapu::kObjHeading, (r & 31) * 128);
  func_8002F9C4(m, work, 0);
  func_80036478(m, work + kAttackRecord, kAttackKind, uint32_t(kAttackSize));
  w.set(kapu::kObjGroundRec, kShape);
  const uint32_t v = class_byte(m, work, kClassHitPoints);
  w.set(kAttackStrength, 0);
  store_u32(m, work + kHitWord, 0);
  store_u32(m, work + kHitWord + 4, 0);
  store_u32(m, work + kAttackResult.offset, 0);
  store_u32(m, work + kAttackResult.offset + 4, 0);
  w.set(kWorkAirborne, 1);
  w.set(kapu::kObjPosY, uint32_t(kFloor));
  w.set(kapu::kObjPos16Y, uint32_t(kFloor) << 16);
  w.set(kWorkStartHitPoints, v * 16);
  w.set(kWorkHitPoints, v * 16);
  func_800322A8(m, work, kAnimRise, 0);
  w.set(kObjState, kActive);
  Ruin_swooper_rise_start(m, work);
  return 0;
}

// State 1: released at 2500 units or more from the player (unless +6 bit 7
// keeps it); else hits, the attack test, the behaviour, the animation, the
// map, the body's hit volume while it lives and the shadow while drawn.
uint32_t Ruin_swooper_act(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kWorkColour, kColourNormal);
  save_previous_position(m, work);
  w.set(kAnimPrev, w.get(kapu::kObjAnimNumber));
  if (w.get(kWorkPlayerDist) >= kFarSquared && (w.get(kRunFlags) & kRunFlagStay) == 0) {
    w.set(kObjState, kRelease);
    w.set(kObjBehaviour, 0);
    return 0;
  }
  Ruin_swooper_damage(m, work);
  w.set(kAttackResult, func_8003648C(m, work + kAttackRecord, work));
  run_state(m, kBehaviours, work, kObjBehaviour.offset);
  if (w.get(kObjState) == kRelease) return 0;
  if (w.get(kapu::kObjAnimNumber) == w.get(kAnimPrev))
    func_80032488(m, work);
  else
    func_800322A8(m, work, w.get(kapu::kObjAnimNumber), 0);
  Ruin_swooper_contact(m, work);
  if (w.get(kWorkHitPoints) != 0) Ruin_swooper_hit_volume(m, work);
  if (w.get(kapu::kObjFlags) & kapu::kObjFlagDrawn) func_8002C8CC(m, work, kShadowSize, kShadowScale, 0);
  return 0;
}

// A blow of the player's weapons with damage takes its low 16 bits off the
// hit points (sound 160, white flash); at 0 or below the creature dies.
// QUIRK: the subtraction is 16-bit and compared signed, as the console does.
uint32_t Ruin_swooper_damage(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kWorkHitPoints) == 0) return 0;
  const uint32_t hit = w.get(kHit);
  if ((hit & kAttackWeaponKinds) == 0 || (hit & kHitDamageBits) == 0) return 0;
  const int16_t left = int16_t(uint16_t(w.get(kWorkHitPoints)) - uint16_t(hit));
  w.set(kWorkHitPoints, uint16_t(left));
  Sound_call2(m, kSoundBlowCounts, work + kapu::kObjPos);
  w.set(kWorkColour, kColourHitFlash);
  if (left > 0) return 0;
  w.set(kWorkHitPoints, 0);
  w.set(kapu::kObjAnimNumber, kAnimDie);
  w.set(kWorkAirborne, 1);
  w.set(kWorkGravity, kDeathGravity);
  w.set(kapu::kObjVelX, 0);
  w.set(kapu::kObjVelY, uint32_t(kDeathFall));
  w.set(kObjBehaviour, kDeath);
  w.set(kObjSubState, 0);
  return 0;
}

// The map collision; +860 bit 0 for a wall, bit 1 when resting on ground.
uint32_t Ruin_swooper_contact(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kContact, 0);
  const uint32_t c = func_8004B414(m, work);
  if (c & kCollideWalls) w.set(kContact, w.get(kContact) | kContactWall);
  if (w.get(kWorkAirborne) == 0) w.set(kContact, w.get(kContact) | kContactGround);
  return 0;
}

// The body's hit volume at its position, carrying its attack strength.
uint32_t Ruin_swooper_hit_volume(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kHit, 0);
  copy8(m, work + kapu::kObjPos, work + kVolumePoint);
  func_800341BC(m, work + kVolumePoint, kVolumeSize, 0, kVolumeFlags, w.get(kapu::kObjSlotId),
                work + kHitWord, uint32_t(w.get(kAttackStrength)) | kAttackEnemyBody, 0, 0);
  return 0;
}

// Into the attack when the attack test has reached the player: from the
// hover it climbs first (sound 344), from elsewhere it glides at once with
// its attack strength.
uint32_t Ruin_swooper_attack_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kAttackResult) == 0) return 0;
  uint32_t s;
  if (w.get(kObjBehaviour) == kHover) {
    w.set(kWorkGravity, 0);
    w.set(kSpeedPair, kAttackWord);
    w.set(kapu::kObjAnimNumber, kAnimSwoop);
    Sound_call2(m, kSoundAttack, work + kapu::kObjPos);
    s = kDive;
  } else {
    w.set(kWorkGravity, 0);
    w.set(kapu::kObjVelX, kAttackSpeed);
    w.set(kapu::kObjVelY, 0);
    w.set(kAttackStrength, class_byte(m, work, kClassStrength));
    s = kGlide;
  }
  w.set(kObjSubState, s);
  w.set(kObjBehaviour, kAttack);
  w.set(kGlideCount, kGlideFrames);
  return 0;
}

// Behaviour 0: climbs to the ceiling until the rise animation closes.
uint32_t Ruin_swooper_rise(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  move(m, w);
  Ruin_swooper_ceiling(m, work);
  if (w.get(kapu::kObjAnimControl) != 0) Ruin_swooper_hover_start(m, work);
  return 0;
}

// Behaviour 1: turns on the spot for 128 frames, then swoops; the attack
// test counts in its frames 64 to 127.
uint32_t Ruin_swooper_hover(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t d = w.get(kHoverCount);
  w.set(kHoverCount, uint32_t(d - 1));
  if (d == 1) {
    Ruin_swooper_swoop_start(m, work);
    return 0;
  }
  w.set(kapu::kObjHeading, (w.get(kapu::kObjHeading) + kHoverTurn) & 0xFFF);
  if (d >= 2 && d <= 65) Ruin_swooper_attack_start(m, work);
  return 0;
}

// Behaviour 2: along the heading above the floor, diving then gliding.
uint32_t Ruin_swooper_swoop(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  move(m, w);
  Ruin_swooper_floor(m, work);
  step_by(m, work, Ruin_swooper_swoop_end);
  return 0;
}

// Step 0: dives from pose 9 until the animation closes, then glides (with
// its attack strength in an attack).
uint32_t Ruin_swooper_dive_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kapu::kObjAnimControl) != 0) {
    w.set(kapu::kObjAnimNumber, kAnimGlide);
    if (w.get(kObjBehaviour) == kAttack) w.set(kAttackStrength, class_byte(m, work, kClassStrength));
    w.set(kapu::kObjVelY, 0);
    w.set(kObjSubState, w.get(kObjSubState) + 1);
  } else if (w.get(kapu::kObjAnimPose) == kPoseDive) {
    w.set(kapu::kObjVelY, kDiveDown);
  }
  return 0;
}

// Step 1 of the swoop: a wall or the end of 60 frames rises again; else
// the attack test may start an attack.
uint32_t Ruin_swooper_swoop_end(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kContact) & kContactWall) {
    Ruin_swooper_rise_start(m, work);
    return 0;
  }
  const int32_t d = w.get(kGlideCount);
  w.set(kGlideCount, uint32_t(d - 1));
  if (d == 1)
    Ruin_swooper_rise_start(m, work);
  else
    Ruin_swooper_attack_start(m, work);
  return 0;
}

// Behaviour 3: turns toward the player by at most 96, moves above the
// floor, dives then glides.
uint32_t Ruin_swooper_attack(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t turn = int32_t(func_80031BEC(m, work + kapu::kObjPos, kPl0Pos,
                                             uint32_t(w.get(kapu::kObjHeading)), kChaseTurn));
  w.set(kapu::kObjHeading, uint32_t(w.get(kapu::kObjHeading) + turn) & 0xFFF);
  move(m, w);
  Ruin_swooper_floor(m, work);
  step_by(m, work, Ruin_swooper_attack_end);
  return 0;
}

// Step 1 of the attack: ends after 60 frames, when the body has struck, or
// at a wall.
uint32_t Ruin_swooper_attack_end(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t d = w.get(kGlideCount);
  w.set(kGlideCount, uint32_t(d - 1));
  if (d != 1 && (w.get(kHit) & kStruckBits) == 0 && (w.get(kContact) & kContactWall) == 0) return 0;
  w.set(kAttackStrength, 0);
  Ruin_swooper_rise_start(m, work);
  return 0;
}

// Behaviour 4: falls under gravity until a wall or the ground; then the
// death effect (when a 72-byte work is free), the class's burst, release.
uint32_t Ruin_swooper_death(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kContact) == 0) {
    move(m, w);
    w.set(kapu::kObjVelY, uint32_t(w.get(kapu::kObjVelY) + w.get(kWorkGravity)));
    return 0;
  }
  if (const uint32_t fx = func_80031618(m)) {
    guest_rec e{m, fx};
    e.set(kapu::kObjFlags, kEffectFlags);
    e.set(kapu::kObjClassSubtype, kEffectClass);
    copy8(m, work + kapu::kObjPos, fx + kapu::kSmallPos2);
  }
  func_80047148(m, work, work + kapu::kObjPos);
  w.set(kObjSubState, 0);
  w.set(kObjState, kRelease);
  w.set(kObjBehaviour, 0);
  return 0;
}

// The swooper starts rising, with a random swoop speed.
uint32_t Ruin_swooper_rise_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kWorkGravity, 0);
  w.set(kSpeedPair, kRiseWord);
  w.set(kapu::kObjAnimNumber, kAnimRise);
  const uint32_t r = rand(m);
  w.set(kSwoopSpeed, port::load_u16(m, kSwoopSpeeds + 2 * (r & 3)));
  w.set(kObjBehaviour, kRise);
  w.set(kObjSubState, 0);
  return 0;
}

// The swooper starts hovering.
uint32_t Ruin_swooper_hover_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjAnimNumber, kAnimHover);
  w.set(kObjBehaviour, kHover);
  w.set(kObjSubState, 0);
  w.set(kHoverCount, kHoverFrames);
  return 0;
}

// The swooper starts its swoop.
uint32_t Ruin_swooper_swoop_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjVelY, uint32_t(kClimb));
  w.set(kapu::kObjAnimNumber, kAnimSwoop);
  w.set(kWorkGravity, 0);
  w.set(kObjBehaviour, kSwoop);
  w.set(kObjSubState, 0);
  w.set(kGlideCount, kGlideFrames);
  w.set(kapu::kObjVelX, uint32_t(w.get(kSwoopSpeed)));
  return 0;
}

// Keeps the swooper below the ceiling (y -812).
uint32_t Ruin_swooper_ceiling(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kapu::kObjPosY) < kCeiling) set_y(w, kCeiling);
  return 0;
}

// Keeps the swooper above the floor (y -512).
uint32_t Ruin_swooper_floor(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kapu::kObjPosY) >= kFloor + 1) set_y(w, kFloor);
  return 0;
}

// State 2: one creature fewer for the nests; the work goes back.
uint32_t Ruin_swooper_free(module_instance* m, uint32_t work) {
  fn_frame f(m);
  port::store_u16(m, kRuinNestLiveCount, port::load_u16(m, kRuinNestLiveCount) - 1);
  func_80031824(m, work);
  return 0;
}

}  // namespace q5_st0e

using namespace q5_st0e;

PORT_GAME_FILE(st0e_swooper,
    PORT_FN(0x80104DF8, Ruin_swooper_init),
    PORT_FN(0x80104F10, Ruin_swooper_act),
    PORT_FN(0x801050A0, Ruin_swooper_damage),
    PORT_FN(0x80105148, Ruin_swooper_contact),
    PORT_FN(0x801051B0, Ruin_swooper_hit_volume),
    PORT_FN(0x80105228, Ruin_swooper_attack_start),
    PORT_FN(0x801052EC, Ruin_swooper_rise),
    PORT_FN(0x80105344, Ruin_swooper_hover),
    PORT_FN(0x801053AC, Ruin_swooper_swoop),
    PORT_FN(0x80105414, Ruin_swooper_dive_step),
    PORT_FN(0x80105490, Ruin_swooper_swoop_end),
    PORT_FN(0x801054F0, Ruin_swooper_attack),
    PORT_FN(0x80105580, Ruin_swooper_attack_end),
    PORT_FN(0x801055F8, Ruin_swooper_death),
    PORT_FN(0x801056B8, Ruin_swooper_rise_start),
    PORT_FN(0x8010571C, Ruin_swooper_hover_start),
    PORT_FN(0x80105738, Ruin_swooper_swoop_start),
    PORT_FN(0x8010576C, Ruin_swooper_ceiling),
    PORT_FN(0x80105798, Ruin_swooper_floor),
    PORT_FN(0x801057C4, Ruin_swooper_free))
