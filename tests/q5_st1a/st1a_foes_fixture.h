// What the main gate ruins' room and foe tests share: the q5_st1a module
// loaded on a synthetic image, on the stage tests' base (scenario flags, the
// calls that leave the module read back by name, the room records), and
// the sentinel's work and class record seeded.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st1a_foes_fixture {

constexpr uint32_t kRoomWork = port_test::kStageRoomWork;
constexpr uint32_t kRoomStep = port_test::kStageRoomStep;
constexpr uint32_t kRoomByte = port_test::kStageRoomByte;
constexpr uint32_t kSelectorByte = port_test::kStageRoomEventByte;
constexpr uint32_t kEventActive = port_test::kStageEventState;
constexpr uint32_t kEventNumber = 0x800C4C49;
constexpr uint32_t kClassRecordWord1444 = 0x8009884C;

class St1aFoesTest : public port_test::StageLibraryTest {
 protected:
  St1aFoesTest() : StageLibraryTest({&q5_st1a::kModule}) {
    load(&q5_st1a::kModule);
    empty_sound_queue();
  }
  // The stage's variables in the overlay's data area: event A's saved map
  // cell, event B's skip word, the face channels of the four events, the boss
  // event's flags, the tint ramp counter and the sentinel's five life
  // thresholds (0x801396F4..0x8013974B).
  void declare_stage_storage() {
    also_writes(0x801396F4, 0x8013974C - 0x801396F4);
  }
  // The records the event scenes and their steps write, each by its name
  // (address, bytes).
  static std::vector<std::pair<uint32_t, uint32_t>> scene_records() {
    return {
        {0x801396F4, 0x8013974C - 0x801396F4},  // the stage's variables (declare_stage_storage)
        {0x800B51B0, 1},    // the player work's flags byte
        {0x800B51B8, 2},    // its mode and sub-state bytes
        {0x800B51BC, 4},    // its control word +12
        {0x800B51C4, 40},   // its position (i16 and 16.16) and the previous copies (+20..+59)
        {0x800B5204, 16},   // its heading words +84..+91 and their copies
        {0x800B5224, 3},    // its bytes +116 and +118 (link flag)
        {0x800B525C, 1},    // its motion index byte +172
        {0x800B526D, 1},    // its action byte
        {0x800B5270, 4},    // its ride word +192
        {0x800B5318, 2},    // its face cells A and B
        {0x800B5320, 2},    // its in-use special weapon bytes
        {0x800B5334, 4},    // its talk target word
        {0x800B55D8, 34},   // its hold block (+1064..+1097): pose, angles, motion request, hold
        {0x800B55FE, 1},    // its weapon-allow byte
        {0x800BBA90, 560},  // the ten background model records
        {0x800BC7D0, 12},   // the event camera point
        {0x800BC7F0, 4},    // the event camera key-frame list
        {0x800A395C, 1},    // the camera mode byte
        {0x800C3560, 18},   // the stage-change request: target, facing, request, flag, stage, room, fades
        {port_test::kStageEventState, port_test::kStageEventStateBytes},  // the event state
        {0x800C0F96, 2},    // the scripted pad's held-button word
        // The game status's stage bytes from +0x174: the request word, the
        // visit byte and the quake signal halfword (0x800C1C84..0x800C1C8D).
        {0x800C1C84, 10},
    };
  }
  void declare_scene_records() {
    for (const auto& [a, n] : scene_records()) also_writes(a, n);
  }


  // A cleared sentinel work (flags 3, class 4) whose class record, found
  // through the 1444-byte class-record word, is cleared but for the
  // given (offset, byte) pairs.
  void seed_sentinel(uint32_t work, uint32_t records, uint32_t record,
                     std::initializer_list<std::pair<uint32_t, uint8_t>> bytes) {
    fill(work, 1444, 0);
    poke8(work, 3);
    poke8(work + 2, 4);
    poke32(kClassRecordWord1444, records);
    poke32(records + 16, record);
    fill(record, 16, 0);
    for (const auto& b : bytes) poke8(record + b.first, b.second);
  }
};

}  // namespace st1a_foes_fixture
