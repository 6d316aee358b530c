// What the river forest tests share: the q5_st11 module loaded
// on a synthetic image, on the stage tests' base (scenario flags, the calls
// that leave the module read back by address or name, the room records).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st11_fixture {

constexpr uint32_t kRoomWork = port_test::kStageRoomWork;
constexpr uint32_t kRoomStep = port_test::kStageRoomStep;
constexpr uint32_t kRoomByte = port_test::kStageRoomByte;
constexpr uint32_t kRoomEventByte = port_test::kStageRoomEventByte;
constexpr uint32_t kEventState = port_test::kStageEventState;

class St11Test : public port_test::StageLibraryTest {
 protected:
  St11Test() : StageLibraryTest({&q5_st11::kModule}) { load(&q5_st11::kModule); }
};

}  // namespace st11_fixture
