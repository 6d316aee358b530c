// A marked target is not registered when no record is free, even while the
// count word says fewer than four are busy.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kapu_vex.exe/code_8002E7A8/room_fixture.h"

namespace marked_target_add_full_test {

namespace {

constexpr uint32_t kMarkAddAt = 0x80036C50;
constexpr uint32_t kMarks = 0x8009A300;
constexpr uint32_t kMarkCount = 0x80098560;

class MarkedTargetAddFullTest : public port_test::RoomTest {};

TEST_F(MarkedTargetAddFullTest, NoFreeRecordNothingIsWritten) {
  fill_pattern(kMarks, 4 * 20);
  for (uint32_t k = 0; k < 4; ++k) poke8(kMarks + 20 * k + 6, 0x21 + k);
  poke32(kMarkCount, 3);
  const std::vector<uint8_t> before = bytes(kMarks, 4 * 20);
  call(kMarkAddAt, 0x30, 0x80127000);
  EXPECT_EQ(bytes(kMarks, 4 * 20), before);
  EXPECT_EQ(peek32(kMarkCount), 3u);
}

}  // namespace

}  // namespace marked_target_add_full_test
