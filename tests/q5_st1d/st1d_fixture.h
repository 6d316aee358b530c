// What stage 1D's tests share: the q5_st1d module loaded on a synthetic
// image, with the stage tests' flags and call records.
#pragma once

#include <cstdint>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st1d_fixture {

constexpr uint32_t kRoomWork = port_test::kStageRoomWork;
constexpr uint32_t kRoomStep = port_test::kStageRoomStep;
constexpr uint32_t kRoomByte = port_test::kStageRoomByte;

class St1dTest : public port_test::StageLibraryTest {
 protected:
  St1dTest() : StageLibraryTest({&q5_st1d::kModule}) { load(&q5_st1d::kModule); }
};

}  // namespace st1d_fixture
