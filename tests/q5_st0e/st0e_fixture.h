// What the second underground ruins' tests share: the q5_st0e module loaded on a
// synthetic image, with the stage tests' flags and call records.
#pragma once

#include <cstdint>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st0e_fixture {

constexpr uint32_t kRoomWork = port_test::kStageRoomWork;
constexpr uint32_t kRoomStep = port_test::kStageRoomStep;
constexpr uint32_t kRoomByte = port_test::kStageRoomByte;
constexpr uint32_t kRoomEventByte = port_test::kStageRoomEventByte;
constexpr uint32_t kEventState = port_test::kStageEventState;

class St0eTest : public port_test::StageLibraryTest {
 protected:
  St0eTest() : StageLibraryTest({&q5_st0e::kModule}) { load(&q5_st0e::kModule); }
};

}  // namespace st0e_fixture
