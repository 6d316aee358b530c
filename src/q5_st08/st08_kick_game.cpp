// The kicking game's shared steps: volumes, motion, kick and bounce speeds,
// the targets' posts and wobble.
#include "src/q5_st08/st08_kick_game.h"

#include <cstdint>

namespace q5_st08::kick {

namespace {
constexpr uint32_t kPostClass = 31;
constexpr port::field<uint32_t> kPostOwner{68};
// Lies inside the 8 bytes of base angles that start at 840, at the same place the heading has in
// the angles, so wobble and target_hold work from one stored pose.
constexpr port::field<int16_t> kBaseHeading{842};
constexpr port::field<uint8_t> kWobble{13};
constexpr int32_t kWobbleTurn = 256, kWobbleExtra = 48;
constexpr uint32_t kBaseAngles = 840;
constexpr port::field<uint32_t> kTargetHit{848};
constexpr port::field<int16_t> kScaleX = kapu::kObjScaleX;
constexpr port::field<int16_t> kScaleY = kapu::kObjScaleY;
constexpr port::field<int16_t> kScaleZ = kapu::kObjScaleZ;
constexpr port::field<uint16_t> kColour = kapu::kObjColour;
constexpr uint32_t kColourPlain = 0x4210;
constexpr uint32_t kTargetVolume = 75, kTargetShadow = 80;
}  // namespace

// The position is written first because both the 16.16 words and the final copy read it back.
// Current and previous places end up equal, so the object's first frame shows no movement.
void start_at(module_instance* m, uint32_t work, int32_t x, int32_t y, int32_t z) {
  guest_rec w{m, work};
  w.set(kapu::kObjPosX, uint32_t(x));
  w.set(kapu::kObjPosY, uint32_t(y));
  w.set(kapu::kObjPosZ, uint32_t(z));
  port::clear_bytes(m, work + 112, 8);
  port::clear_bytes(m, work + 100, 4);
  port::clear_bytes(m, work + kapu::kObjVel, 8);
  position16_from_position(m, work);
  w.set(kapu::kObjPrevPos16X, uint32_t(x) << 16);
  w.set(kapu::kObjPrevPos16Y, uint32_t(y) << 16);
  w.set(kapu::kObjPrevPos16Z, uint32_t(z) << 16);
  stage_common::copy8(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
}

void scale_and_colour(module_instance* m, uint32_t work, int32_t scale) {
  guest_rec w{m, work};
  w.set(kScaleX, uint32_t(scale));
  w.set(kScaleY, uint32_t(scale));
  w.set(kScaleZ, uint32_t(scale));
  w.set(kColour, kColourPlain);
}

// Zeroing the counter alone would leave the last wobble turn in the heading, so the base angles
// are copied back as well.
void target_hold(module_instance* m, uint32_t work) {
  guest_rec{m, work}.set(kWobble, 0);
  stage_common::copy8(m, work + kBaseAngles, work + kapu::kObjAngles);
}

// Registering clears the target's hit word, so a caller must read that word before calling this.
void target_frame_end(module_instance* m, uint32_t work, int32_t rise) {
  register_volume(m, work, rise, kTargetVolume, work + kTargetHit.offset, kOwnerTarget, 0);
  func_80032488(m, work);
  func_8002C8CC(m, work, kTargetShadow, kShadowC, 0);
}

void register_volume(module_instance* m, uint32_t work, int32_t rise, uint32_t size,
                     uint32_t hit, uint32_t owner, uint32_t extra) {
  fn_frame f(m, kapu::kSvectorSize);
  const uint32_t v = f.local(0);
  // The rise is applied to a copy in the local frame, so the object's own position stays put. Up
  // is negative y, hence the subtraction.
  stage_common::copy8(m, work + kapu::kObjPos, v);
  guest_rec p{m, v};
  p.set(kapu::kSvY, uint32_t(p.get(kapu::kSvY) - rise));
  guest_rec w{m, work};
  func_800341BC(m, v, size, 0, kVolumeSide, w.get(kapu::kObjSlotId), hit, owner, extra,
                kVolumeMask);
  // Cleared only after registration, so the word starts empty for the next hits. Ball routines
  // test it before they register again.
  store_u32(m, hit, 0);
}

void position16_from_position(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  // The cast before the shift keeps negative coordinates right: -16 becomes 0xFFF00000.
  w.set(kapu::kObjPos16X, uint32_t(w.get(kapu::kObjPosX)) << 16);
  w.set(kapu::kObjPos16Y, uint32_t(w.get(kapu::kObjPosY)) << 16);
  w.set(kapu::kObjPos16Z, uint32_t(w.get(kapu::kObjPosZ)) << 16);
}

void move_by_speed(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kapu::kObjPosX, uint32_t(w.get(kapu::kObjPosX) + w.get(kapu::kObjVelX)));
  w.set(kapu::kObjPosY, uint32_t(w.get(kapu::kObjPosY) + w.get(kapu::kObjVelY)));
  w.set(kapu::kObjPosZ, uint32_t(w.get(kapu::kObjPosZ) + w.get(kapu::kObjVelZ)));
  position16_from_position(m, work);
}

void kick_speeds(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  const uint32_t h = func_80031198(m, work + kapu::kObjPos, kapu::kPl0Pos);
  w.set(kapu::kObjVelY, uint32_t(kKickRise));
  // Sine and cosine have 4096 as one, so x peaks at 50 and z at 120 per frame. At full z speed a
  // ball at z -160 passes the far line, 1024, on the tenth move (1040).
  w.set(kapu::kObjVelX, uint32_t((int32_t(rsin(m, h)) * 25) >> 11));
  w.set(kapu::kObjVelZ, uint32_t((int32_t(rcos(m, h)) * 15) >> 9));
}

void bounce_speeds(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kapu::kObjVelY, uint32_t(kBounceRise));
  w.set(kapu::kObjVelZ, 0);
  // The side comes from the old x speed, and a speed of 0 counts as positive, giving 80.
  w.set(kapu::kObjVelX, uint32_t(w.get(kapu::kObjVelX) < 0 ? -kBounceSide : kBounceSide));
}

void post_spawn(module_instance* m, uint32_t target, bool whole_class) {
  const uint32_t post = func_80031734(m);
  if (post == 0) return;  // a full pool: the target runs without a post
  guest_rec p{m, post};
  p.set(kPostOwner, target);
  if (whole_class) {
    p.set(kapu::kObjFlags, 1);
    p.set(kapu::kObjClassSubtype, kPostClass);
  } else {
    // Only the class is written here; the subtype stays as the pool gave it.
    p.set(kapu::kObjClass, kPostClass);
    p.set(kapu::kObjFlags, 1);
  }
}

void wobble(module_instance* m, uint32_t work, int32_t k) {
  guest_rec w{m, work};
  const uint32_t n = w.get(kWobble);
  if (n == 0) return;
  w.set(kWobble, n - 1);
  // With k = 2 the turn is 352: counter 3 gives base - 352, 2 gives base + 352, 1 gives base -
  // 352. At 0 the heading is no longer written.
  const int32_t turn = kWobbleTurn + kWobbleExtra * k;
  const int32_t base = w.get(kBaseHeading);
  w.set(kapu::kObjHeading, uint32_t((n & 1) == 0 ? base + turn : base - turn));
}

}  // namespace q5_st08::kick

PORT_GAME_FILE(st08_kick_game)
