// What the northern forest's tests share: the q5_st0c module loaded on a
// synthetic image, scenario flags read and written where the game keeps
// them, and the calls that leave the module read back by address or name.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st0c_fixture {

constexpr uint32_t kFlags = 0x800BE378;  // flag n: bit 0x80 >> (n & 7) of byte n / 8
constexpr uint32_t kRoomWork = 0x800989F8;
constexpr uint32_t kRoomStep = kRoomWork + 4;
constexpr uint32_t kRoomByte = 0x800C1B61;
constexpr uint32_t kRoomEventByte = 0x800C1B62;
constexpr uint32_t kEventState = 0x800C4C48;
constexpr uint32_t kCastSlots = kEventState + 36;

class St0cTest : public port_test::StageLibraryTest {
 protected:
  St0cTest() : StageLibraryTest({&q5_st0c::kModule}) { load(&q5_st0c::kModule); }
};

}  // namespace st0c_fixture
