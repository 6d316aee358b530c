// The kicking game's ordinary ball: it rolls in to the kicking spot and
// waits; the player's kick sends it flying, makes the next ball (the bonus
// ball on every fifth kick) and its volume scores on targets and splits
// pieces; it bounces off the far line or whatever it touches and rises away.
#include <cstdint>

#include "src/q5_st08/st08_kick_game.h"
#include "src/stage_common/flyer_tint_vectors.h"

namespace q5_st08 {

using namespace kick;

uint32_t St08_ball_hit_register(module_instance* m, uint32_t work);

namespace {

constexpr uint32_t kStates = 0x801140C0;
constexpr field<uint32_t> kColour{180};
constexpr field<uint32_t> kHitWord{188};
constexpr uint32_t kGrey = 0x808080;
constexpr uint32_t kShown = 0x06;
constexpr uint32_t kScale = 512;
constexpr int32_t kStartX = 500, kStartY = -16, kStartZ = -160;
constexpr int32_t kRollStep = 20, kRollSpin = 256, kFlySpin = 256;
constexpr uint32_t kVolumeSize = 30;
constexpr uint32_t kShadowSize = 40;
// The next ball: a bonus ball every fifth kick (960-byte work, gallery
// class 8 of kind 1), else an ordinary one (268-byte work, class 33).
constexpr int32_t kBonusEvery = 5;
constexpr uint32_t kGalleryClass = 8, kBonusKind = 1, kBallClass = 33;

void draw(module_instance* m, uint32_t work) {
  stage_common::Obj_matrix_scaled(m, work, kScale);
  func_8002C8CC(m, work, kShadowSize, kShadowC, 0);
}

// The next ball after a kick; a full pool leaves it out.
void next_ball(module_instance* m, int32_t kicks) {
  if (kicks % kBonusEvery == 0) {
    const uint32_t b = func_80031418(m);
    if (b == 0) return;
    guest_rec n{m, b};
    n.set(kapu::kObjState, kBonusKind);
    n.set(kapu::kObjClass, kGalleryClass);
    n.set(kapu::kObjFlags, 1);
  } else {
    const uint32_t b = func_80031518(m);
    if (b == 0) return;
    guest_rec n{m, b};
    n.set(kapu::kObjClass, kBallClass);
    n.set(kapu::kObjFlags, 1);
  }
}

}  // namespace

// The ball's volume at its position, with its hit word at +188; the hit
// word cleared.
uint32_t St08_ball_hit_register(module_instance* m, uint32_t work) {
  fn_frame f(m);
  register_volume(m, work, 0, kVolumeSize, work + kHitWord.offset, kOwnerBall, kAskContact);
  return 0;
}

// Set-up: at the entry point, grey, its model by class, its matrix.
uint32_t St08_ball_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  start_at(m, work, kStartX, kStartY, kStartZ);
  w.set(kapu::kObjSubtype, 0);
  port::clear_bytes(m, work + kapu::kObjPrevAngles, 8);
  port::clear_bytes(m, work + kapu::kObjAngles, 8);
  w.set(kColour, kGrey);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kShown);
  stage_common::Obj_matrix_scaled(m, work, kScale);
  func_8002F9C4(m, work, 0);
  w.set(kHitWord, 0);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return 0;
}

// Rolls in to x = 0 turning, and waits; the player's attack kicks it away
// from the player, counts the kick, clears the bonus and makes the next
// ball.
uint32_t St08_ball_approach(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  stage_common::save_previous_position(m, work);
  if (w.get(kHitWord) & kHitAttack) {
    Sound_call2(m, kSoundKick, work + kapu::kObjPos);
    const int32_t kicks = int32_t(load_u32(m, kEventStepCount)) + 1;
    store_u32(m, kEventStepCount, uint32_t(kicks));
    next_ball(m, kicks);
    store_u8(m, kEventBonusByte, 0);
    kick_speeds(m, work);
    w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  } else if (w.get(kapu::kObjPosX) > 0) {
    const int32_t x = w.get(kapu::kObjPosX) - kRollStep;
    w.set(kapu::kObjAngleZ, uint32_t(w.get(kapu::kObjAngleZ) - kRollSpin));
    w.set(kapu::kObjPosX, uint32_t(x <= 0 ? 0 : x));
  }
  position16_from_position(m, work);
  stage_common::Obj_matrix_scaled(m, work, kScale);
  St08_ball_hit_register(m, work);
  func_8002C8CC(m, work, kShadowSize, kShadowC, 0);
  return 0;
}

// The flight: straight on at the kick speeds, spinning; past the far line
// or on touching something it bounces, without a volume in that frame.
// QUIRK: a ball kicked toward -z never reaches the far line; it rises
// until it touches something or the game ends.
uint32_t St08_ball_fly(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  stage_common::save_previous_position(m, work);
  w.set(kapu::kObjAngleX, uint32_t(w.get(kapu::kObjAngleX) - kFlySpin));
  move_by_speed(m, work);
  const bool touched = (w.get(kHitWord) & kHitTouch) != 0;
  if (w.get(kapu::kObjPosZ) >= kFarLine || touched) {
    Sound_call2(m, touched ? kSoundTouch : kSoundFarLine, work + kapu::kObjPos);
    bounce_speeds(m, work);
    w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
    draw(m, work);
    return 0;
  }
  St08_ball_hit_register(m, work);
  draw(m, work);
  return 0;
}

// After the bounce: rises and drifts aside until y is -600 or above, then
// goes.
uint32_t St08_ball_leave(module_instance* m, uint32_t work) {
  fn_frame f(m);
  stage_common::save_previous_position(m, work);
  move_by_speed(m, work);
  if (guest_rec{m, work}.get(kapu::kObjPosY) <= kGoneHeight) {
    func_800318D8(m, work);
    return 0;
  }
  draw(m, work);
  return 0;
}

// The ball's class routine: gone once the game is over, else its state.
uint32_t St08_ball_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (phase(m) == kPhaseOver) {
    func_800318D8(m, work);
    return 0;
  }
  return stage_common::run_state(m, kStates, work, kapu::kObjState.offset);
}

}  // namespace q5_st08

using namespace q5_st08;

PORT_GAME_FILE(st08_kick_ball,
    PORT_FN(0x8010BD3C, St08_ball_hit_register),
    PORT_FN(0x8010BDC0, St08_ball_init),
    PORT_FN(0x8010BECC, St08_ball_approach),
    PORT_FN(0x8010C0E4, St08_ball_fly),
    PORT_FN(0x8010C268, St08_ball_leave),
    PORT_FN(0x8010C37C, St08_ball_main))
