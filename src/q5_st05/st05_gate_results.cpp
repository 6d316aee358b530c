// The gate race's six results: a verdict, for a finished run the reward,
// the level rise or the course's first clear and the place among the best
// times, then the offer again.
#include "src/q5_st05/prelude.h"
#include "src/stage_common/imports.h"
#include "src/q5_st05/st05_gate_race.h"

namespace q5_st05 {
namespace {

using namespace gate_race;

constexpr uint32_t kWrongGateMessage = 50, kTimeUpMessage = 52;
constexpr uint32_t kPlaceMessage = 2, kCourseClosing = 3;  // + course
constexpr uint32_t kBrighten = 7;
constexpr uint32_t kTopLevel = 3;
constexpr uint32_t kPlacesPerCourse = 3;
constexpr uint32_t kRewards = 24, kBaseReward = 36;
constexpr field<uint32_t> kTopLimit{20};
constexpr field<uint8_t> kClearParam{40};
constexpr uint32_t kTimeGrain = 3, kRewardDivisor = 15;

bool music_ended(module_instance* m) { return func_8001A0A8(m, 0) == 0; }
void next(const guest_rec& w) { w.set(kResultStep, w.get(kResultStep) + 1); }

// The shape of the four finishing results.
struct finish_kind {
  uint32_t message;
  bool first_clear;   // the course flag, its parameter, no level rise
  bool place_always;  // a new best time: the place is always shown
  bool flag_at_end;   // the course flag set again at the end
};
constexpr finish_kind kFinish{53, false, false, false};
constexpr finish_kind kFinishClear{54, true, false, true};
constexpr finish_kind kRecord{55, false, true, false};
constexpr finish_kind kRecordClear{77, true, true, false};

uint32_t verdict(module_instance* m, uint32_t work, uint32_t message) {
  guest_rec w{m, work};
  switch (w.get(kResultStep)) {
    case 0:
      if (!player_held(m)) return 0;
      MojiTaskExec2(m, 0, message);
      next(w);
      break;
    case 1:
      if (window0_open(m) || !music_ended(m)) return 0;
      St05_gate_race_again(m, work);
      break;
    default:
      break;
  }
  return 0;
}

uint32_t finish(module_instance* m, uint32_t work, const finish_kind& k) {
  guest_rec w{m, work};
  const int32_t c = w.get(kCourse);
  switch (w.get(kResultStep)) {
    case 0: {
      if (!player_held(m)) return 0;
      if (k.first_clear) {
        Sce_flag_on(m, kCourseFlag + uint32_t(c));
        func_8005C218(m, port::load_u8(m, course_record(c) + kClearParam.offset));
      } else {
        St05_gate_race_reward_param(m, work);
      }
      func_8001E3F0(m, kBrighten);
      MojiTaskExec2(m, 0, k.message);
      const uint32_t level = course_level(m, c);
      if (!k.first_clear && level <= 2) set_course_level(m, c, level + 1);
      next(w);
      break;
    }
    case 1: {
      const uint32_t r = port::load_u8(m, kGateRaceRank);
      if (!k.place_always && r > 2) {
        w.set(kResultStep, 3);
        break;
      }
      if (window0_open(m)) return 0;
      func_8005C24C(m, r + kPlacesPerCourse * uint32_t(c));
      MojiTaskExec2(m, 0, kPlaceMessage);
      next(w);
      break;
    }
    case 2:
      if (window0_open(m)) return 0;
      MojiTaskExec2(m, 0, kCourseClosing + uint32_t(c));
      next(w);
      break;
    case 3:
      if (window0_open(m) || !music_ended(m)) return 0;
      if (k.flag_at_end) Sce_flag_on(m, kCourseFlag + uint32_t(c));
      St05_gate_race_again(m, work);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace

// Outcome 0: a gate out of order.
uint32_t St05_gate_race_wrong_gate(module_instance* m, uint32_t work) {
  fn_frame f(m);
  return verdict(m, work, kWrongGateMessage);
}
// Outcome 1: the time is up.
uint32_t St05_gate_race_time_up(module_instance* m, uint32_t work) {
  fn_frame f(m);
  return verdict(m, work, kTimeUpMessage);
}
// Outcome 2: finished without a new best time; the level rises to 3.
uint32_t St05_gate_race_finish(module_instance* m, uint32_t work) {
  fn_frame f(m);
  return finish(m, work, kFinish);
}
// Outcome 3: as 2, the first finish at level 3 (the course flag, set in
// the first and the last step).
uint32_t St05_gate_race_finish_clear(module_instance* m, uint32_t work) {
  fn_frame f(m);
  return finish(m, work, kFinishClear);
}
// Outcome 4: finished with a new best time.
uint32_t St05_gate_race_record(module_instance* m, uint32_t work) {
  fn_frame f(m);
  return finish(m, work, kRecord);
}
// Outcome 5: as 4, the first finish at level 3.
uint32_t St05_gate_race_record_clear(module_instance* m, uint32_t work) {
  fn_frame f(m);
  return finish(m, work, kRecordClear);
}

// Back to the offer, with the dialogue row after the course.
uint32_t St05_gate_race_again(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  Sound_call(m, kSoundOffer, 1, 0);
  w.set(kResultStep, 0);
  w.set(kPhaseOutcome, 0);
  w.set(kRow, uint32_t(w.get(kCourse) + 1));
  return 0;
}

// The reward as the message parameter: the level's amount, or at level 3
// ((limit - time with its low two bits cleared) / 15)^2 + the base.
uint32_t St05_gate_race_reward_param(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t c = w.get(kCourse);
  const guest_rec course{m, course_record(c)};
  const uint32_t level = course_level(m, c);
  if (level != kTopLevel) {
    func_8005C224(m, load_u32(m, course.at(kRewards + 4 * level)));
    return 0;
  }
  const uint32_t e = port::div_u(course.get(kTopLimit) - (w.get(kTimer) & ~kTimeGrain), kRewardDivisor);
  func_8005C224(m, e * e + load_u32(m, course.at(kBaseReward)));
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_gate_results,
    PORT_FN(0x8012B8FC, St05_gate_race_again),
    PORT_FN(0x8012B948, St05_gate_race_reward_param),
    PORT_FN(0x8012C1F4, St05_gate_race_wrong_gate),
    PORT_FN(0x8012C29C, St05_gate_race_time_up),
    PORT_FN(0x8012C344, St05_gate_race_finish),
    PORT_FN(0x8012C4F4, St05_gate_race_finish_clear),
    PORT_FN(0x8012C6A0, St05_gate_race_record),
    PORT_FN(0x8012C830, St05_gate_race_record_clear))
