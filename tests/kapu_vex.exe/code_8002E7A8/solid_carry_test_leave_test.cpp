// The carry test of a mover the push moves off the solid's top: the second
// top test, in the turning frame with the pushed x and z, finds no surface;
// the mover keeps its y and is unlinked from the carrier, its airborne byte
// as it was on entry.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kapu_vex.exe/code_8002E7A8/solid_fixture.h"

namespace solid_carry_test_leave_test {

namespace {

using namespace port_test;

constexpr uint32_t kCarryTestAt = 0x80051F08;

class SolidCarryTestLeaveTest : public SolidTest {};

TEST_F(SolidCarryTestLeaveTest, PushedOffTheTopTheRiderIsUnlinked) {
  struct {
    const char* what;
    uint32_t airborne;
  } const cases[] = {
      {"standing on it", 0},
      {"airborne byte 2", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A block from -50 to 0 over x 900..1100; the mover inside it at its
    // high x face, riding the solid.
    make_solid(kSolid, 1000, 0, 1000, {{-100, 100, -100, 100, {{-50, 0, 2, 0}}}});
    make_mover(kMover, 33, 1095, -10, 1000);
    poke8(kMover + 116, c.airborne);
    poke8(kMover + 118, 1);
    poke32(kMover + 192, kSolid);
    EXPECT_EQ(call(kCarryTestAt, kSolid, kMover, kSolid, 0xFFFFFFFF, 0, 0), 0x202u)
        << "x increased";
    EXPECT_EQ(peek_s32(kMover + 28), 1102 << 16) << "2 units beyond the face";
    EXPECT_EQ(peek_s32(kMover + 32), -10 << 16) << "the y of the push";
    EXPECT_EQ(peek8(kMover + 118), 0u) << "no longer riding";
    EXPECT_EQ(peek32(kMover + 192), 0u) << "no carrier";
    EXPECT_EQ(peek8(kMover + 116), c.airborne);
    expect_svector(kMover + 20, 1102, -10, 1000);
  }
}

}  // namespace

}  // namespace solid_carry_test_leave_test
