// The kicking game's bonus ball: it rolls in to the kicking spot, waits for
// the player's kick, flies with the bonus set so every target it strikes
// counts one more, bounces off a target or the far line and rises away.
#include <cstdint>

#include "src/q5_st08/st08_kick_game.h"

namespace q5_st08 {

using namespace kick;

uint32_t St08_bonus_ball_hit_register(module_instance* m, uint32_t work, uint32_t base);

namespace {

constexpr uint32_t kBallClass = 33;
constexpr uint32_t kHitBase = 840;  // the hit record is 8 bytes further
constexpr uint32_t kHitRecordOffset = 8;
constexpr field<uint32_t> kHitWord{848};
constexpr int32_t kScale = 512;
constexpr uint32_t kDrawn = 0x02;
constexpr int32_t kStartX = 500, kStartY = -1, kStartZ = -160;
constexpr int32_t kRollStep = 20;
constexpr int32_t kHeading = 1024;
constexpr int32_t kSpin = 1024;
constexpr int32_t kVolumeRise = 30;
constexpr uint32_t kVolumeSize = 30;
constexpr uint32_t kShadowSize = 40;
// The root part's rotation between posing and the part matrices.
constexpr uint32_t kRootRotX = 0x1F800128;
constexpr uint32_t kRootRotZ = 0x1F80012C;

// Poses the model with the root part turned by the given angle.
void pose_spun(module_instance* m, uint32_t work, uint32_t root, int32_t angle) {
  func_80032538(m, work);
  func_80033A28(m, work);
  port::store_u16(m, root, uint32_t(angle));
  func_8003346C(m, work);
  func_8002C8CC(m, work, kShadowSize, kShadowC, 0);
}

}  // namespace

// The ball's volume, 30 above its position, with its hit record at
// base + 8; the record's hit word cleared.
uint32_t St08_bonus_ball_hit_register(module_instance* m, uint32_t work, uint32_t base) {
  fn_frame f(m);
  register_volume(m, work, kVolumeRise, kVolumeSize, base + kHitRecordOffset, kOwnerBall,
                  kAskContact);
  return 0;
}

// Set-up: at the entry point, heading 1024, its model and first animation.
uint32_t St08_bonus_ball_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  start_at(m, work, kStartX, kStartY, kStartZ);
  w.set(kapu::kObjSubtype, 0);
  port::clear_bytes(m, work + kapu::kObjAngles, 8);
  w.set(kapu::kObjHeading, uint32_t(kHeading));
  stage_common::copy8(m, work + kapu::kObjAngles, work + kapu::kObjPrevAngles);
  scale_and_colour(m, work, kScale);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kDrawn);
  func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
  func_800322A8(m, work, 0, 0);
  w.set(kHitWord, 0);
  w.set(kapu::kObjBehaviour, w.get(kapu::kObjBehaviour) + 1);
  return 0;
}

// Rolls in to x = 0 and waits; the player's attack kicks it away from the
// player with the bonus set and makes the next ordinary ball.
uint32_t St08_bonus_ball_approach(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  stage_common::save_previous_position(m, work);
  if (w.get(kHitWord) & kHitAttack) {
    Sound_call2(m, kSoundKick, work + kapu::kObjPos);
    store_u32(m, kEventStepCount, load_u32(m, kEventStepCount) + 1);
    const uint32_t next = func_80031518(m);
    if (next != 0) {  // a full pool: no next ball, the kick goes on
      guest_rec n{m, next};
      n.set(kapu::kObjClass, kBallClass);
      n.set(kapu::kObjFlags, 1);
    }
    store_u8(m, kEventBonusByte, 1);
    kick_speeds(m, work);
    w.set(kapu::kObjBehaviour, w.get(kapu::kObjBehaviour) + 1);
  } else {
    const int32_t x = w.get(kapu::kObjPosX);
    w.set(kapu::kObjPosX, uint32_t(x > 0 ? x - kRollStep : 0));
  }
  position16_from_position(m, work);
  St08_bonus_ball_hit_register(m, work, work + kHitBase);
  func_80032488(m, work);
  func_8002C8CC(m, work, kShadowSize, kShadowC, 0);
  return 0;
}

// The flight: straight on at the kick speeds, spinning; past the far line
// or on touching something it bounces (no volume in that frame).
uint32_t St08_bonus_ball_fly(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  stage_common::save_previous_position(m, work);
  move_by_speed(m, work);
  const bool touched = (w.get(kHitWord) & kHitTouch) != 0;
  if (w.get(kapu::kObjPosZ) >= kFarLine || touched) {
    Sound_call2(m, touched ? kSoundTouch : kSoundFarLine, work + kapu::kObjPos);
    bounce_speeds(m, work);
    w.set(kapu::kObjBehaviour, w.get(kapu::kObjBehaviour) + 1);
  } else {
    St08_bonus_ball_hit_register(m, work, work + kHitBase);
  }
  const int32_t spin = w.get(kapu::kObjAngleZ) + kSpin;
  w.set(kapu::kObjAngleZ, uint32_t(spin));
  pose_spun(m, work, kRootRotZ, spin);
  return 0;
}

// After the bounce: rises and drifts aside, tumbling, until it is out of
// sight (y -600 or above), then goes.
uint32_t St08_bonus_ball_leave(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  stage_common::save_previous_position(m, work);
  move_by_speed(m, work);
  if (w.get(kapu::kObjPosY) <= kGoneHeight) {
    func_80031824(m, work);
    return 0;
  }
  const int32_t spin = w.get(kapu::kObjAngleX) + (w.get(kapu::kObjVelX) > 0 ? kSpin : -kSpin);
  w.set(kapu::kObjAngleX, uint32_t(spin));
  pose_spun(m, work, kRootRotX, spin);
  return 0;
}

}  // namespace q5_st08

using namespace q5_st08;

PORT_GAME_FILE(st08_bonus_ball,
    PORT_FN(0x80105B9C, St08_bonus_ball_hit_register),
    PORT_FN(0x80105C2C, St08_bonus_ball_init),
    PORT_FN(0x80105D54, St08_bonus_ball_approach),
    PORT_FN(0x80105F1C, St08_bonus_ball_fly),
    PORT_FN(0x801060C0, St08_bonus_ball_leave))
