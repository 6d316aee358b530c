// The lens segments whose texture v leaves 0..255 (above the top of the
// picture) are abandoned as those whose u does: the bytes written up to the
// first texel outside stay, the segment is not linked.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/frame_kit.h"

namespace lens_texel_v_test {

namespace {

using port_test::import_call;

constexpr uint32_t kLensDraw = 0x800272D0;
constexpr uint32_t kCos = 0x800BAEB8;
constexpr uint32_t kSin = 0x800BBD00;
constexpr uint32_t kSeg = 40;

class LensTexelVTest : public port_test::FrameTest {
 protected:
  LensTexelVTest() {
    answer_import("rsin", [](const import_call& c) {
      return uint32_t(int32_t(std::lround(4096.0 * std::sin(int32_t(c.args[0]) * 2 * M_PI / 4096))));
    });
    // Sixteen directions, 22.5 degrees apart, ending with (4096, 0).
    for (uint32_t k = 0; k < 16; ++k) {
      double a = (k + 1) * 2 * M_PI / 16;
      poke16(kCos + 8 * k, uint16_t(int16_t(std::lround(4096 * std::cos(a)))));
      poke16(kSin + 8 * k, uint16_t(int16_t(std::lround(4096 * std::sin(a)))));
    }
  }
};

TEST_F(LensTexelVTest, ASegmentAboveThePictureStopsAtItsFirstTexelOutside) {
  fill(kPrimArea, 11 * 16 * kSeg, 0xA5);
  call(kLensDraw, 100, 5, 10, 40);
  // Ring 0's segment 11 runs from direction 11 (-1567, -3784) to direction
  // 12 (0, -4096). Vertex 2 lies at texture radius 10 along direction 11:
  // u = 100 - 4 = 96 is inside, v = 5 - 10 = -5 is not.
  const uint32_t p = kPrimArea + kSeg * 11;
  EXPECT_EQ(peek8(p + 12), 100u);  // vertex 0: the centre
  EXPECT_EQ(peek8(p + 13), 5u);
  EXPECT_EQ(peek8(p + 20), 100u);  // vertex 1
  EXPECT_EQ(peek8(p + 21), 5u);
  EXPECT_EQ(peek8(p + 28), 96u);   // vertex 2's u
  EXPECT_EQ(peek8(p + 29), 0xA5u) << "vertex 2's v is not written";
  EXPECT_EQ(peek8(p + 36), 0xA5u) << "nor vertex 3";
  EXPECT_EQ(peek_s16(p + 26), 5 - 10) << "the screen positions were written";
  for (uint32_t q : ot_packets(2)) EXPECT_NE(q, p) << "not linked";
  // Segment 3 of the same ring points downwards and stays inside.
  bool linked = false;
  for (uint32_t q : ot_packets(2)) linked |= q == kPrimArea + kSeg * 3;
  EXPECT_TRUE(linked);
}

}  // namespace

}  // namespace lens_texel_v_test
