// The kicking game's crossing target: it enters from a random side, crosses
// the gallery once along z = 600 blinking while the game runs, and scores
// two (three after a bonus kick) when a ball strikes it.
#include <cstdint>

#include "src/q5_st08/st08_kick_game.h"

namespace q5_st08 {

using namespace kick;

namespace {

constexpr field<uint8_t> kWobble{13};
constexpr field<uint16_t> kColour = kapu::kObjColour;
constexpr uint32_t kBaseAngles = 840;
constexpr field<int16_t> kBaseX{840};
constexpr field<int16_t> kBaseHeading{842};
constexpr field<int16_t> kBaseZ{844};
constexpr field<uint32_t> kHitWord{848};
constexpr uint32_t kDrawn = 0x02;
constexpr uint32_t kColourPlain = 0x4210, kColourFlash = 0x7FFF;
constexpr uint32_t kFlashBit = 0x04;  // of the game timer
constexpr int32_t kScale = 1280;
constexpr int32_t kSideX = 700, kSpeed = 30;
constexpr int32_t kY = -100, kZ = 600;
constexpr int32_t kHeadingLeft = 1024, kHeadingRight = 3072;
constexpr uint32_t kStrikeScore = 2;
constexpr int32_t kVolumeRise = 20;

}  // namespace

// Set-up: the side by a random bit (odd: from x 700 heading 1024 moving
// -30, even: from -700 heading 3072 moving 30), its model, scale, post.
uint32_t St08_cross_target_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjSubtype, 0);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kDrawn);
  func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
  port::clear_bytes(m, work + kapu::kObjAngles, 8);
  const bool from_right = (rand(m) & 1) != 0;
  const int32_t heading = from_right ? kHeadingLeft : kHeadingRight;
  start_at(m, work, from_right ? kSideX : -kSideX, kY, kZ);
  w.set(kapu::kObjHeading, uint32_t(heading));
  w.set(kBaseHeading, uint32_t(heading));
  w.set(kapu::kObjVelX, uint32_t(from_right ? -kSpeed : kSpeed));
  w.set(kBaseX, 0);
  w.set(kBaseZ, 0);
  scale_and_colour(m, work, kScale);
  stage_common::copy8(m, work + kapu::kObjAngles, work + kapu::kObjPrevAngles);
  func_800322A8(m, work, 0, 0);
  post_spawn(m, work, true);
  w.set(kHitWord, 0);
  w.set(kapu::kObjBehaviour, w.get(kapu::kObjBehaviour) + 1);
  return 0;
}

// Each frame: while the game runs it moves, blinks, goes past the far side
// (without a volume in that frame), wobbles and scores; it always registers
// its volume otherwise.
uint32_t St08_cross_target_run(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  stage_common::save_previous_position(m, work);
  if (phase(m) == kPhaseRunning) {
    const int32_t speed = w.get(kapu::kObjVelX);
    const int32_t x = w.get(kapu::kObjPosX) + speed;
    w.set(kapu::kObjPosX, uint32_t(x));
    w.set(kColour, (load_u32(m, kTimer) & kFlashBit) ? kColourPlain : kColourFlash);
    if (speed < 0 ? x <= -kSideX : x >= kSideX) {
      func_80031824(m, work);
      return 0;
    }
    w.set(kapu::kObjPos16X, uint32_t(w.get(kapu::kObjPosX)) << 16);
    w.set(kapu::kObjPos16Y, uint32_t(w.get(kapu::kObjPosY)) << 16);
    stage_common::copy8(m, work + kBaseAngles, work + kapu::kObjAngles);
    w.set(kapu::kObjPos16Z, uint32_t(w.get(kapu::kObjPosZ)) << 16);
    wobble(m, work, 1);
    if (w.get(kHitWord) & kHitStrike) {
      // QUIRK: the score is a byte and wraps.
      const uint32_t bonus = load_u8(m, kEventBonusByte);
      store_u8(m, kEventScoreByte, load_u8(m, kEventScoreByte) + bonus + kStrikeScore);
      w.set(kWobble, 16);
    }
  } else {
    target_hold(m, work);
  }
  target_frame_end(m, work, kVolumeRise);
  return 0;
}

}  // namespace q5_st08

using namespace q5_st08;

PORT_GAME_FILE(st08_cross_target,
    PORT_FN(0x80106254, St08_cross_target_init),
    PORT_FN(0x80106428, St08_cross_target_run))
