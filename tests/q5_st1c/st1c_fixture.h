// What the museum's tests share: the q5_st1c module loaded on a synthetic
// image, with the stage tests' flags and call records.
#pragma once

#include <cstdint>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st1c_fixture {

constexpr uint32_t kRoomWork = port_test::kStageRoomWork;
constexpr uint32_t kRoomStep = port_test::kStageRoomStep;
constexpr uint32_t kRoomByte = port_test::kStageRoomByte;
constexpr uint32_t kRoomEventByte = port_test::kStageRoomEventByte;

class St1cTest : public port_test::StageLibraryTest {
 protected:
  St1cTest() : StageLibraryTest({&q5_st1c::kModule}) { load(&q5_st1c::kModule); }
};

}  // namespace st1c_fixture
