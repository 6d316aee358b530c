// Stage 05's gate race: one 80-byte scene work holds the player, offers
// three courses or a decline, places the player and the gate markers,
// times the run, checks the gates in order, ranks a finished time among
// the course's three best, plays one of six results and offers again;
// declining asks for the change to stage 08, room 02.
#pragma once

#include "src/q5_st05/prelude.h"

namespace q5_st05 {

constexpr uint32_t kGateRaceRank = 0x80138018;  // rank of the last finished run, 3 none

uint32_t St05_gate_race_main(module_instance* m, uint32_t work);
uint32_t St05_gate_race_play(module_instance* m, uint32_t work);
uint32_t St05_gate_race_intro(module_instance* m, uint32_t work);
uint32_t St05_gate_race_ask(module_instance* m, uint32_t work);
uint32_t St05_gate_race_run(module_instance* m, uint32_t work);
uint32_t St05_gate_race_leave(module_instance* m, uint32_t work);
uint32_t St05_gate_marker_spawn(module_instance* m, uint32_t work, uint32_t x, uint32_t z, uint32_t width,
                                uint32_t orientation, uint32_t index);
uint32_t St05_gate_markers_place(module_instance* m, uint32_t work);
uint32_t St05_gate_race_player_start(module_instance* m, uint32_t work);
uint32_t St05_gate_cross_check(module_instance* m, uint32_t work);
uint32_t St05_gate_race_rank(module_instance* m, uint32_t work);
uint32_t St05_obj80_release_classes(module_instance* m, uint32_t work);

// The results, by outcome 0-5, and their shared steps.
uint32_t St05_gate_race_wrong_gate(module_instance* m, uint32_t work);
uint32_t St05_gate_race_time_up(module_instance* m, uint32_t work);
uint32_t St05_gate_race_finish(module_instance* m, uint32_t work);
uint32_t St05_gate_race_finish_clear(module_instance* m, uint32_t work);
uint32_t St05_gate_race_record(module_instance* m, uint32_t work);
uint32_t St05_gate_race_record_clear(module_instance* m, uint32_t work);
uint32_t St05_gate_race_again(module_instance* m, uint32_t work);
uint32_t St05_gate_race_reward_param(module_instance* m, uint32_t work);

// The scene work's fields and the course data both files read.
namespace gate_race {
constexpr field<uint8_t> kPhase{9};
constexpr field<uint8_t> kOutcome{10};  // also the ask's step
constexpr field<uint16_t> kPhaseOutcome{9};
constexpr field<uint8_t> kResultStep{11};
constexpr field<uint8_t> kNextGate{12};
constexpr field<uint8_t> kStopCount{13};
constexpr field<int8_t> kRow{14};
constexpr field<int8_t> kCourse{15};
constexpr field<uint32_t> kTimer{72};
constexpr uint32_t kCourses = 0x801379E4;
constexpr uint32_t kCourseBytes = 52;
constexpr uint32_t kRecordBytes = 48;
constexpr uint32_t kCourseFlag = 513;  // + course
constexpr uint32_t kSoundOffer = 29;
// The course record of course c and its progress record's level.
inline uint32_t course_record(int32_t c) { return kCourses + kCourseBytes * uint32_t(c); }
uint32_t course_level(module_instance* m, int32_t c);
void set_course_level(module_instance* m, int32_t c, uint32_t level);
bool window0_open(module_instance* m);
bool player_held(module_instance* m);
}  // namespace gate_race

}  // namespace q5_st05
