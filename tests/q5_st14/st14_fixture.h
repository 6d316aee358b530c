// What the ruin of stage 14's tests share: the q5_st14 module loaded on a
// synthetic image, with the stage library's flag and call helpers, and the
// room routines' work and bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st14_fixture {

constexpr uint32_t kRoomWork = 0x800989F8;
constexpr uint32_t kRoomStep = kRoomWork + 4;
constexpr uint32_t kRoomByte = 0x800C1B61;
constexpr uint32_t kRoomPhaseByte = 0x800C1B62;

class St14Test : public port_test::StageLibraryTest {
 protected:
  St14Test() : StageLibraryTest({&q5_st14::kModule}) { load(&q5_st14::kModule); }
};

}  // namespace st14_fixture
