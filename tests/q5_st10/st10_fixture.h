// What the huts in a forest' tests share: the q5_st10 module loaded on a
// synthetic image, with the stage tests' flags and call records.
#pragma once

#include <cstdint>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st10_fixture {

constexpr uint32_t kRoomWork = port_test::kStageRoomWork;
constexpr uint32_t kRoomStep = port_test::kStageRoomStep;
constexpr uint32_t kRoomByte = port_test::kStageRoomByte;
constexpr uint32_t kRoomEventByte = port_test::kStageRoomEventByte;
constexpr uint32_t kEventState = port_test::kStageEventState;

class St10Test : public port_test::StageLibraryTest {
 protected:
  St10Test() : StageLibraryTest({&q5_st10::kModule}) { load(&q5_st10::kModule); }
};

}  // namespace st10_fixture
