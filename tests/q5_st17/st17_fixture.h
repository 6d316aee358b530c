// What stage 17's tests share: the q5_st17 module loaded on a synthetic
// image, scenario flags where the game keeps them, and the calls that leave
// the module read back by address or name.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st17_fixture {

constexpr uint32_t kRoomWork = 0x800989F8;
constexpr uint32_t kRoomStep = kRoomWork + 4;
constexpr uint32_t kRoomByte = 0x800C1B61;
constexpr uint32_t kRoomEventByte = 0x800C1B62;

class St17Test : public port_test::StageLibraryTest {
 protected:
  St17Test() : StageLibraryTest({&q5_st17::kModule}) { load(&q5_st17::kModule); }
};

}  // namespace st17_fixture
