// What the northern forest's tests share: the stage-test base with the
// q5_st0c module loaded on a synthetic image, and the room and event
// records under the stage's names.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st0c_fixture {

constexpr uint32_t kRoomWork = port_test::kStageRoomWork;
constexpr uint32_t kRoomStep = port_test::kStageRoomStep;
constexpr uint32_t kRoomByte = port_test::kStageRoomByte;
constexpr uint32_t kRoomEventByte = port_test::kStageRoomEventByte;
constexpr uint32_t kEventState = port_test::kStageEventState;
constexpr uint32_t kCastSlots = kEventState + 36;
// Player 0's work (1524 bytes): the stage's routines that are handed it
// write it.
constexpr uint32_t kPlayerWork = 0x800B51B0;
constexpr uint32_t kPlayerWorkBytes = 1524;

class St0cTest : public port_test::StageLibraryTest {
 protected:
  St0cTest() : StageLibraryTest({&q5_st0c::kModule}) {
    load(&q5_st0c::kModule);
    declare_work(kPlayerWork, kPlayerWorkBytes);
  }
};

}  // namespace st0c_fixture
