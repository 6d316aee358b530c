// What the forest second visit's tests share: the q5_st1b module loaded on
// a synthetic image, with the stage tests' flags and call records.
#pragma once

#include <cstdint>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st1b_fixture {

constexpr uint32_t kRoomWork = port_test::kStageRoomWork;
constexpr uint32_t kRoomStep = port_test::kStageRoomStep;
constexpr uint32_t kRoomByte = port_test::kStageRoomByte;
constexpr uint32_t kRoomEventByte = port_test::kStageRoomEventByte;
constexpr uint32_t kEventState = port_test::kStageEventState;

class St1bTest : public port_test::StageLibraryTest {
 protected:
  St1bTest() : StageLibraryTest({&q5_st1b::kModule}) { load(&q5_st1b::kModule); }
  // The event state as the game core's start of event `number` leaves it:
  // active, its number, the step word, both cuts, the five counters, cast
  // entries 0..15 and the script pointer cleared; the other bytes what the
  // record held.
  void event_started(uint8_t number) {
    fill_pattern(kEventState, 168);
    poke8(kEventState, 1);
    poke8(kEventState + 1, number);
    fill(kEventState + 4, 28, 0);
    fill(kEventState + 36, 64, 0);
    poke32(kEventState + 164, 0);
  }
};

}  // namespace st1b_fixture
