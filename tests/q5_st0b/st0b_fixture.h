// What the lake stage's tests share: the stage-test base with the q5_st0b
// module loaded on a synthetic image, and the room records under the
// stage's names.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st0b_fixture {

constexpr uint32_t kRoomWork = port_test::kStageRoomWork;
constexpr uint32_t kRoomStep = port_test::kStageRoomStep;
constexpr uint32_t kRoomStep2 = kRoomWork + 5;
constexpr uint32_t kRoomByte = port_test::kStageRoomByte;
constexpr uint32_t kRoomPhaseByte = port_test::kStageRoomEventByte;

class St0bTest : public port_test::StageLibraryTest {
 protected:
  St0bTest() : StageLibraryTest({&q5_st0b::kModule}) { load(&q5_st0b::kModule); }
};

}  // namespace st0b_fixture
