// The kicking game's gallery: one class routine for its three kinds of
// object, and the two loop targets that circle an oval track, score or
// cost points when a ball strikes them and wobble afterwards.
#include <cstdint>

#include "src/q5_st08/st08_kick_game.h"

namespace q5_st08 {

using namespace kick;

namespace {

// The gallery's kinds by +8 (loop target, bonus ball, crossing target).
constexpr uint32_t kKindTable = 0x80113ACC;

// The loop target's work.
constexpr field<uint8_t> kWobble{13};
constexpr field<uint8_t> kArcStep{14};
constexpr field<uint8_t> kTrackPhase{15};
constexpr uint32_t kBaseAngles = 840;
constexpr field<int16_t> kBaseX{840};
constexpr field<int16_t> kBaseHeading{842};
constexpr field<int16_t> kBaseZ{844};
constexpr field<uint32_t> kHitWord{848};
constexpr uint32_t kDrawn = 0x02;
constexpr uint32_t kScoring = 0;  // subtype 0 scores, others cost
constexpr int32_t kScaleScoring = 1280, kScalePenalty = 768;

// The track: straights at z 808 and 728 from x -256 to 256 joined by half
// circles of radius 40 around (+-256, 768).
constexpr int32_t kStraightStep = 10;
constexpr int32_t kEndX = 256;
constexpr int32_t kFarZ = 808, kNearZ = 728, kCentreZ = 768, kRadius = 40;
constexpr int32_t kArcSteps = 16, kArcAngle = 128;
constexpr int32_t kHeadingFar = 1024, kHeadingNear = 3072;
constexpr int32_t kScoringY = -100, kPenaltyY = -150;

constexpr int32_t kVolumeRise = 40;

void clear(module_instance* m, uint32_t at, uint32_t bytes) { port::clear_bytes(m, at, bytes); }

// One frame along the track: x, z and the base heading.
void track_step(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  int32_t x = w.get(kapu::kObjPosX);
  int32_t z = w.get(kapu::kObjPosZ);
  const uint32_t phase = w.get(kTrackPhase);
  if (phase == 0 || phase == 2) {
    x += phase == 0 ? -kStraightStep : kStraightStep;
    if (phase == 0 ? x <= -kEndX - 1 : x >= kEndX + 1) {
      w.set(kArcStep, 0);
      w.set(kTrackPhase, phase + 1);
    }
  } else if (phase == 1 || phase == 3) {
    const int32_t c = int32_t(w.get(kArcStep)) + 1;
    w.set(kArcStep, uint32_t(c));
    const uint32_t theta = uint32_t((phase == 1 ? kHeadingFar : kHeadingNear) + kArcAngle * c);
    x = (phase == 1 ? -kEndX : kEndX) + ((int32_t(rcos(m, theta)) * kRadius) >> 12);
    w.set(kBaseHeading, uint32_t(w.get(kBaseHeading) - kArcAngle));
    z = kCentreZ + ((int32_t(rsin(m, theta)) * kRadius) >> 12);
    if (c >= kArcSteps) {
      z = phase == 1 ? kNearZ : kFarZ;
      w.set(kBaseHeading, uint32_t(phase == 1 ? kHeadingNear : kHeadingFar));
      w.set(kTrackPhase, phase == 1 ? 2 : 0);
    }
  }
  w.set(kapu::kObjPosX, uint32_t(x));
  w.set(kapu::kObjPosZ, uint32_t(z));
}

void angles_from_base(module_instance* m, uint32_t work) {
  stage_common::copy8(m, work + kBaseAngles, work + kapu::kObjAngles);
}

}  // namespace

// The gallery objects' class routine: gone once the game is over, else the
// routine of the object's kind.
uint32_t St08_gallery_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (phase(m) == kPhaseOver) {
    func_80031824(m, work);
    return 0;
  }
  return stage_common::run_state(m, kKindTable, work, kapu::kObjState.offset);
}

// The loop target's set-up: its model, scale and place on the track by
// subtype (the scoring target at the right end of the far straight, the
// penalty target in its middle), its post and a clear hit word.
uint32_t St08_loop_target_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t s = w.get(kapu::kObjSubtype);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kDrawn);
  func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
  scale_and_colour(m, work, s == kScoring ? kScaleScoring : kScalePenalty);
  const int32_t y = s == kScoring ? kScoringY : kPenaltyY;
  start_at(m, work, int32_t(s ^ 1) * kEndX, y, kFarZ);
  clear(m, work + kapu::kObjAngles, kapu::kSvectorSize);
  w.set(kapu::kObjHeading, uint32_t(kHeadingFar));
  w.set(kBaseX, 0);
  w.set(kBaseHeading, uint32_t(kHeadingFar));
  w.set(kBaseZ, 0);
  w.set(kTrackPhase, 0);
  func_800322A8(m, work, 0, 0);
  post_spawn(m, work, false);
  w.set(kHitWord, 0);
  w.set(kapu::kObjBehaviour, w.get(kapu::kObjBehaviour) + 1);
  return 0;
}

// The loop target each frame: while the game runs it moves along its track,
// wobbles and takes score hits; in any phase it registers its volume and
// animates.
uint32_t St08_loop_target_run(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  stage_common::save_previous_position(m, work);
  if (phase(m) == kPhaseRunning) {
    track_step(m, work);
    w.set(kapu::kObjPos16Z, uint32_t(w.get(kapu::kObjPosZ)) << 16);
    angles_from_base(m, work);
    w.set(kapu::kObjPos16X, uint32_t(w.get(kapu::kObjPosX)) << 16);
    w.set(kapu::kObjPos16Y, uint32_t(w.get(kapu::kObjPosY)) << 16);
    wobble(m, work, int32_t(w.get(kapu::kObjSubtype) ^ 1));
    if (w.get(kHitWord) & kHitStrike) {
      const uint32_t score = load_u8(m, kEventScoreByte), bonus = load_u8(m, kEventBonusByte);
      if (w.get(kapu::kObjSubtype) == kScoring)
        store_u8(m, kEventScoreByte, score + bonus + 1);  // QUIRK: 8-bit, wraps
      else
        store_u8(m, kEventScoreByte, score < 2 ? 0 : score - (bonus + 1));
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
using stage_common::Obj_state9_dispatch;
using stage_common::state_table;

namespace q5_st08 {
namespace {
// The loop target's, the bonus ball's and the crossing target's behaviours
// by +9.
constexpr state_table kLoopTargetSteps{0x80113AAC};
constexpr state_table kBonusBallSteps{0x80113AB4};
constexpr state_table kCrossTargetSteps{0x80113AC4};
}  // namespace
}  // namespace q5_st08

PORT_GAME_FILE(st08_gallery,
    PORT_FN(0x801055A4, St08_loop_target_init),
    PORT_FN(0x80105718, St08_loop_target_run),
    PORT_LIB_FN(0x80105B60, Obj_state9_dispatch, kLoopTargetSteps),
    PORT_LIB_FN(0x80106218, Obj_state9_dispatch, kBonusBallSteps),
    PORT_LIB_FN(0x801066D8, Obj_state9_dispatch, kCrossTargetSteps),
    PORT_FN(0x80106714, St08_gallery_main))
