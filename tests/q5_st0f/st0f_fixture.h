// What the city hall buildings' tests share: the q5_st0f module loaded on a
// synthetic image, with the stage tests' flags and call records.
#pragma once

#include <cstdint>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st0f_fixture {

constexpr uint32_t kRoomWork = port_test::kStageRoomWork;
constexpr uint32_t kRoomStep = port_test::kStageRoomStep;
constexpr uint32_t kRoomByte = port_test::kStageRoomByte;
constexpr uint32_t kRoomEventByte = port_test::kStageRoomEventByte;
constexpr uint32_t kEventState = port_test::kStageEventState;

class St0fTest : public port_test::StageLibraryTest {
 protected:
  St0fTest() : StageLibraryTest({&q5_st0f::kModule}) { load(&q5_st0f::kModule); }
};

}  // namespace st0f_fixture
