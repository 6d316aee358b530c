/*
 * Moves the serpent over the ground for its behaviours, times their steps and aims and fires its
 * shot. serpent_move applies the speed, runs the map collision and ends in serpent_ground_step,
 * which either sets the height to the ground or switches to the fall and returns true, upon which
 * the caller should leave the position alone. serpent_at_wall sees only what the last move with
 * `keep` stored. Aiming and firing share one head direction, the body's heading plus the head's
 * yaw.
 */
#include "src/stage_common/serpent_steps.h"

#include <cstdlib>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

constexpr int32_t kLedgeHeight = 32;

// The shot: a class-9 268-byte work of subtype 0, launched 1760 ahead and
// 3328 up along the head's direction.
constexpr uint32_t kShotFlags = 1;
constexpr uint32_t kShotClass = 9;
constexpr uint32_t kShotSpeed = 1760;
constexpr int32_t kShotRise = -3328;
constexpr field<int16_t> kShotHeading{100};
constexpr uint32_t kPosBytes = 8;

void copy8(module_instance* m, uint32_t from, uint32_t to) {
  store_u32(m, to, load_u32(m, from));
  store_u32(m, to + 4, load_u32(m, from + 4));
}

uint32_t head_direction(guest_rec w) {
  return uint32_t(w.get(kapu::kObjHeading) + w.get(kSerpentHeadYaw)) & port::kAngleMask;
}

}  // namespace

// Does not stop the running behaviour: the caller has to return by itself, and the new one starts
// from sub-state 0.
void serpent_jump(guest_rec w, uint32_t behaviour) {
  w.set(kObjSubStateStep, 0);
  w.set(kObjBehaviour, behaviour);
}

bool serpent_ground_step(module_instance* m, uint32_t work, serpent_heights heights) {
  guest_rec w{m, work};
  const uint32_t ground = func_80048E6C(m, work);
  const int32_t g = heights == serpent_heights::cut16 ? port::sext16(ground) : int32_t(ground);
  w.set(kapu::kObjPosY, uint32_t(g));
  w.set(kapu::kObjPos16Y, uint32_t(g) << 16);
  // A step up counts like a step down: from 100, ground at 132 is followed and 133 is a ledge.
  // Only the height goes back, in both its forms; the horizontal move stays.
  if (std::abs(g - w.get(kapu::kObjPrevPosY)) <= kLedgeHeight) return false;
  w.set(kapu::kObjPosY, uint32_t(w.get(kapu::kObjPrevPosY)));
  serpent_jump(w, kSerpentFall);
  w.set(kapu::kObjPos16Y, uint32_t(w.get(kapu::kObjPrevPos16Y)));
  return true;
}

bool serpent_move(module_instance* m, uint32_t work, int32_t speed, bool keep,
                  serpent_heights heights) {
  func_8002FEA4(m, work, uint32_t(speed), 0, 0);
  const uint32_t hit = func_8004B414(m, work);
  // Without `keep` the word at +900 still holds an older move's result.
  if (keep) guest_rec{m, work}.set(kSerpentCollision, hit);
  return serpent_ground_step(m, work, heights);
}

bool serpent_timer_out(guest_rec w) {
  const int32_t t = int16_t(w.get(kSerpentTimer) - 1);
  w.set(kSerpentTimer, uint32_t(t));
  return t < 0;
}

bool serpent_at_wall(guest_rec w) {
  return (w.get(kSerpentCollisionWalls) & kSerpentWallBits) != 0;
}

void serpent_fire(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  const uint32_t shot = func_80031518(m);
  w.set(kSerpentLastShot, shot);
  // Leaves before the glows are touched, with 0 stored as the last shot.
  if (shot == 0) return;
  guest_rec p{m, shot};
  p.set(kapu::kObjFlags, kShotFlags);
  p.set(kapu::kObjClass, kShotClass);
  p.set(kapu::kObjSubtype, 0);
  copy8(m, work + kapu::kObjPos, shot + kapu::kObjPos);
  copy8(m, work + kapu::kObjPos16, shot + kapu::kObjPos16);
  copy8(m, work + kapu::kObjPos16 + kPosBytes, shot + kapu::kObjPos16 + kPosBytes);
  func_8002FFC4(m, shot + kapu::kObjPos, shot + kapu::kObjPos16, head_direction(w), kShotSpeed,
                uint32_t(kShotRise), 0);
  // The body's heading, without the head's yaw that steered the launch.
  p.set(kShotHeading, uint32_t(w.get(kapu::kObjHeading)));

  guest_rec owner{m, w.get(kSerpentOwner)};
  owner.set(kBaseLink, owner.get(kBaseLink) | kBaseGlowReset);
  guest_rec{m, w.get(kSerpentGlowA)}.set(kGlowBehaviour, 0);
  guest_rec{m, w.get(kSerpentGlowB)}.set(kGlowBehaviour, 0);
}

bool serpent_aims_at_player(module_instance* m, uint32_t work, uint32_t cone, uint32_t facing) {
  guest_rec w{m, work};
  guest_rec pl{m, kapu::kPl00Work};
  return func_80031DCC(m, work + kapu::kObjPos16, head_direction(w), cone,
                       kapu::kPl00Work + kapu::kObjPos16, uint32_t(pl.get(kapu::kObjHeading)),
                       facing) != 0;
}

}  // namespace stage_common
