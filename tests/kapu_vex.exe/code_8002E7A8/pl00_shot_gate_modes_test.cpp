// The shot gate serves a request of a mode other than standing, moving and
// airborne at once: it answers 1 and starts nothing.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kapu_vex.exe/code_8002E7A8/pl00_fixture.h"

namespace pl00_shot_gate_modes_test {

namespace {

using port_test::kPl0;

constexpr uint32_t kShotGateAt = 0x80040E00;
constexpr uint32_t kShotStartAt = 0x80040E9C;

class Pl00ShotGateModesTest : public port_test::Pl00Test {};

TEST_F(Pl00ShotGateModesTest, AnyOtherModeAnswersOneWithoutAShot) {
  for (uint32_t mode : {3u, 4u, 0xFFu}) {
    for (uint32_t may_move : {0u, 1u}) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " may move " << may_move);
      fill_pattern(kPl0, 1500);
      const std::vector<uint8_t> before = bytes(kPl0, 1500);
      address_calls.clear();
      EXPECT_EQ(call(kShotGateAt, kPl0, 4, mode, may_move), 1u);
      EXPECT_EQ(bytes(kPl0, 1500), before) << "the work is not written";
      for (const auto& c : address_calls) EXPECT_NE(c.address, kShotStartAt);
    }
  }
}

}  // namespace

}  // namespace pl00_shot_gate_modes_test
