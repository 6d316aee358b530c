// The walking machine's two guns, taking turns to aim and fire, and the
// scrap it sheds from its flanks.
#include "src/q5_st19/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/weapon_work.h"
#include "src/stage_common/imports.h"
#include "src/q5_st19/st19_mech.h"

namespace q5_st19 {

using namespace st19_mech;

namespace {

using port::load_s16;
using port::load_u16;
using port::store_u16;

constexpr uint32_t kPlayerY = kapu::kPl0Pos + 2;
constexpr uint32_t kGunDelayNext = 20;  // the next gun's delay, its step 0
// The facing and line reaches go into the same argument of func_80031DCC: 1024 is the loose test
// before a gun turns, 16 the tight one before it fires.
constexpr int32_t kFacingReach = 1024, kLineReach = 16, kPlayerReach = 2048;
constexpr int32_t kGunTurn = 12;

// Shots.
constexpr uint32_t kShotSound = 433;
constexpr int32_t kShotDrop = 32;
constexpr int32_t kShotAhead = 1904;
constexpr uint32_t kShotSpeed = 98;

// Debris.
constexpr uint32_t kDebrisSound = 434;
// The count drops once per finished animation that reaches St19_mech_debris_timer, not once per
// frame.
constexpr int16_t kDebrisEvery = 180;
// Stored as one halfword, so +172 gets 1 and +173 gets 0xFF.
constexpr uint16_t kBurstAnimPair = 0xFF01;  // animation 1, forced start
constexpr uint32_t kBurstAnim = 1;
struct scrap {
  uint32_t part;
  int32_t side;
};
constexpr scrap kScraps[] = {{2, 176}, {5, -176}};
constexpr int32_t kScrapDrop = 80;
constexpr int32_t kScrapAhead = 2608;
constexpr uint32_t kScrapClass = 0x0500;  // class 0, subtype 5
constexpr field<uint32_t> kScrapAnchor{184};
constexpr uint32_t kScrapMatrix = 140;
constexpr uint32_t kPitchMask = 0x3FF, kYawMask = 0xFFF;
constexpr int32_t kScrapScale = 512;

// A gun's angle is kept relative to the body, so the gun swings with the machine as it turns. The
// mask wraps the sum into 0 to 4095: heading 4000 with gun angle 200 gives 104.
int32_t gun_heading(guest_rec& w, uint32_t g) {
  return (w.get(kapu::kObjHeading) + load_s16(w.m, w.at(kGunAngle0) + 2 * g)) & 0xFFF;
}

// Places a new work at the point (x, y, z) and its 16.16 mirror.
void place(module_instance* m, uint32_t s, int32_t x, int32_t y, int32_t z) {
  store_u16(m, s + kapu::kObjPos, uint32_t(x));
  store_u16(m, s + kapu::kObjPosY.offset, uint32_t(y));
  store_u16(m, s + kapu::kObjPosZ.offset, uint32_t(z));
  set_pos16(m, s + kapu::kObjPos16, x, y, z);
}

// One halfword store sets both bytes: 20 is 0x0014, so the delay at +868 becomes 20 and the step
// at +869 becomes 0. The exclusive or swaps guns 0 and 1.
void next_gun(guest_rec& w, uint32_t g) {
  w.set(kGunDelayStep, kGunDelayNext);
  w.set(kGun, g ^ 1);
}

void debris_pair(module_instance* m, guest_rec& w) {
  for (const scrap& pc : kScraps) {
    const uint32_t d = func_80031518(m);
    // A piece that gets no work is skipped, and the other flank still sheds its own.
    if (d == 0) continue;
    const uint32_t p = part(w.addr, pc.part);
    store_u32(m, d + kScrapAnchor.offset, kapu::kPl0ModelPoint);
    store_u8(m, d + kapu::kObjFlags.offset, 1);
    store_u16(m, d + kapu::kObjClassSubtype.offset, kScrapClass);
    place(m, d, load_s16(m, p), load_s16(m, p + 2) - kScrapDrop, load_s16(m, p + 4));
    // Moves the piece from its part's point 2608 ahead along the body's heading and 176 to one
    // side. Both copies of the position are passed, so place must have filled them first.
    func_8002FFC4(m, d + kapu::kObjPos, d + kapu::kObjPos16, uint32_t(w.get(kapu::kObjHeading)) & 0xFFF, kScrapAhead, 0,
                  uint32_t(pc.side));
    w.set(kScratchZ, 0);
    // Pitch falls between -1023 and 0 and yaw between 0 and 4095, with no roll.
    w.set(kScratchX, uint32_t(-int32_t(rand(m) & kPitchMask)));
    w.set(kScratchY, rand(m) & kYawMask);
    RotMatrixYXZ(m, w.at(kScratchPoint), d + kScrapMatrix);
    // ScaleMatrix takes 4096 as full size, so 512 shrinks the piece to an eighth. It scales the
    // matrix in place, so the rotation must be built first.
    for (uint32_t i = 0; i < 3; ++i) store_u32(m, w.at(kScratch16) + 4 * i, kScrapScale);
    ScaleMatrix(m, d + kScrapMatrix, w.at(kScratch16));
    puff_at(m, d);
  }
}

}  // namespace

// Without a turret (the pool was full at set-up) there is no reference
// height: the guns keep turning and never fire.
uint32_t St19_mech_gun_aim(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t g = w.get(kGun);
  const uint32_t turret = turret_of(m, work);
  // While the player's y is below the turret's, the gun neither turns nor counts down its delay.
  if (turret != 0 && load_s16(m, kPlayerY) < guest_rec{m, turret}.get(kapu::kObjPosY)) return 0;
  const uint32_t player_heading = uint32_t(load_s16(m, kapu::kPl0Heading));
  if (func_80031DCC(m, w.at(kapu::kObjPos16), uint32_t(w.get(kapu::kObjHeading)), kFacingReach,
                    kapu::kPl0Pos16, player_heading, kPlayerReach) == 0)
    return 0;
  const uint32_t hp_at = w.at(kGunHp0) + 2 * g;
  const uint32_t angle_at = w.at(kGunAngle0) + 2 * g;
  const uint32_t gp = gun_part(work, g);
  // A destroyed gun keeps its angle but still runs down its delay and advances the step, so that
  // St19_mech_gun_fire can pass the turn to the other gun.
  if (load_s16(m, hp_at) > 0) {
    const int16_t d = int16_t(func_80031BEC(m, gp, kapu::kPl0Pos, uint32_t(gun_heading(w, g)), kGunTurn));
    // The turn is signed, so the sum is wrapped: angle 4 with a turn of -12 becomes 4088.
    store_u16(m, angle_at, uint32_t(load_s16(m, angle_at) + d) & 0xFFF);
  }
  if (turret == 0) return 0;
  // A delay of 20 uses up twenty calls that get this far; the twenty-first goes on to the firing
  // tests.
  if (w.get(kGunDelay) != 0) {
    w.set(kGunDelay, w.get(kGunDelay) - 1);
    return 0;
  }
  if (load_s16(m, hp_at) > 0) {
    if (w.get(kFireGate) > kFireGateMax) return 0;
    // The line test needs 16.16 words and the part record holds 16-bit ones, so the gun's point is
    // widened into scratch. Testing from the gun, not the body, allows for its offset.
    set_pos16(m, w.at(kScratch16), load_s16(m, gp), load_s16(m, gp + 2), load_s16(m, gp + 4));
    if (func_80031DCC(m, w.at(kScratch16), uint32_t(gun_heading(w, g)), kLineReach, kapu::kPl0Pos16,
                      player_heading, kPlayerReach) == 0)
      return 0;
  }
  // Ends aiming for this gun; next_gun puts the step back to 0 once the shot is made or skipped.
  w.set(kGunStep, w.get(kGunStep) + 1);
  return 0;
}

// Fires the current gun or skips a destroyed one, then switches guns.
uint32_t St19_mech_gun_fire(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t g = w.get(kGun);
  if (load_s16(m, w.at(kGunHp0) + 2 * g) < 1) {
    next_gun(w, g);
    return 0;
  }
  const uint32_t s = func_80031518(m);
  if (s != 0) {
    const uint32_t gp = gun_part(work, g);
    Sound_call2(m, kShotSound, w.at(kapu::kObjPos));
    store_u8(m, s + 15, 1);
    store_u8(m, s + kapu::kObjRoutine.offset, 0);
    store_u8(m, s + kapu::kObjClass.offset, 1);
    store_u8(m, s + kapu::kObjFlags.offset, 3);
    place(m, s, load_s16(m, gp), load_s16(m, gp + 2) - kShotDrop, load_s16(m, gp + 4));
    // Carries the shot 1904 ahead of the gun's part along the gun's own heading, before its course
    // is set and its puff placed, since both use the shot's position.
    func_8002FFC4(m, s + kapu::kObjPos, s + kapu::kObjPos16, uint32_t(gun_heading(w, g)), kShotAhead, 0, 0);
    // The shot is sent toward the player's position at this moment, copied to the shared target
    // point.
    for (uint32_t i = 0; i < 3; ++i) store_u16(m, kapu::kPl0Target + 2 * i, load_u16(m, kapu::kPl0Pos + 2 * i));
    func_80030EE8(m, s, kapu::kPl0Target, kShotSpeed);
    puff_at(m, s);
  }
  // The turn passes even when no work was free for the shot, so a full pool costs this gun its
  // shot and cannot stall the pair.
  next_gun(w, g);
  return 0;
}

// The machine's debris burst at the end of its animation.
uint32_t St19_mech_debris_burst(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // Nothing happens until the running animation holds its last frame; then the behaviour moves on,
  // so the burst comes once per visit to this state.
  if (w.get(kLastFrame) != kHoldsLast) return 0;
  w.set(kAnimPair, kBurstAnimPair);
  w.set(kapu::kObjBehaviour, w.get(kapu::kObjBehaviour) + 1);
  func_80032304(m, work, kBurstAnim, 0);
  Sound_call2(m, kDebrisSound, w.at(kapu::kObjPos));
  debris_pair(m, w);
  return 0;
}

// The machine's debris timer, with its sound.
uint32_t St19_mech_debris_timer(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kLastFrame) != kHoldsLast) return 0;
  w.set(kapu::kObjBehaviour, 0);
  // From 0 the pair is shed and the count set to 180; the next 180 passes bring it down to 0 and
  // the one after sheds again. Behaviour returns to 0 on either path.
  if (w.get(kDebrisCount) == 0) {
    Sound_call2(m, kDebrisSound, w.at(kapu::kObjPos));
    debris_pair(m, w);
    w.set(kDebrisCount, uint32_t(kDebrisEvery));
  } else {
    w.set(kDebrisCount, uint32_t(w.get(kDebrisCount) - 1));
  }
  return 0;
}

}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(st19_mech_guns,
    PORT_FN(0x80105E30, St19_mech_gun_aim),
    PORT_FN(0x8010601C, St19_mech_gun_fire),
    PORT_FN(0x801064A0, St19_mech_debris_burst),
    PORT_FN(0x80106ADC, St19_mech_debris_timer))
