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

class St0cTest : public port_test::StageLibraryTest {
 protected:
  St0cTest() : StageLibraryTest({&q5_st0c::kModule}) { load(&q5_st0c::kModule); }
};

}  // namespace st0c_fixture
