#include <cmath>
#include <vector>

#include "tests/support/frame_kit.h"

namespace lens_test {

namespace {

using port_test::import_call;

constexpr uint32_t kLensDraw = 0x800272D0;
constexpr uint32_t kCos = 0x800BAEB8;
constexpr uint32_t kSin = 0x800BBD00;

class LensTest : public port_test::FrameTest {
 protected:
  LensTest() {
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
  static constexpr uint32_t kSeg = 40;
  uint32_t seg(uint32_t ring, uint32_t k) { return kPrimArea + kSeg * (16 * ring + k); }
  int32_t sx(uint32_t p, uint32_t v) { return peek_s16(p + 8 + 8 * v); }
  int32_t sy(uint32_t p, uint32_t v) { return peek_s16(p + 10 + 8 * v); }
};

TEST_F(LensTest, ElevenRingsOfSixteenSegmentsAtTheListedAngles) {
  call(kLensDraw, 100, 100, 10, 40);
  EXPECT_EQ(prim_bytes(), 11u * 16 * 40);
  std::vector<uint32_t> angles;
  for (const auto& c : calls_of("rsin")) angles.push_back(c.args[0]);
  EXPECT_EQ(angles, (std::vector<uint32_t>{0, 32, 80, 144, 224, 320, 432, 560, 704, 864, 1040}));
  EXPECT_EQ(ot_packets(2).size(), 176u);
  // Ring 0 is a fan from the centre to the inner radius.
  EXPECT_EQ(sx(seg(0, 0), 0), 100);
  EXPECT_EQ(sx(seg(0, 0), 2), 110);
  // The last ring (angle 1040, sine 4095) reaches the outer radius.
  EXPECT_EQ(sx(seg(10, 15), 3), 100 + ((((4095 * 30) >> 12) + 10) * 4096 >> 12));
}

TEST_F(LensTest, WithEqualRadiiEveryRingIsTheUndistortedDisc) {
  call(kLensDraw, 100, 100, 20, 20);
  for (uint32_t ring : {1u, 5u, 10u}) {
    // Screen and texture radius 20 for the previous and this ring, along
    // the direction (4096, 0) carried into the ring's first segment.
    EXPECT_EQ(sx(seg(ring, 0), 0), 120) << ring;
    EXPECT_EQ(sx(seg(ring, 0), 2), 120) << ring;
    EXPECT_EQ(peek8(seg(ring, 0) + 12), 120u) << ring;
    EXPECT_EQ(peek8(seg(ring, 0) + 28), 120u) << ring;
  }
}

TEST_F(LensTest, TheDirectionCarriesOverFromRingToRing) {
  call(kLensDraw, 100, 100, 10, 40);
  // Ring 1's first segment starts from the last direction of ring 0
  // (4096, 0) at radius 10, and ends at its own first direction.
  EXPECT_EQ(sx(seg(1, 0), 0), 110);
  EXPECT_EQ(sy(seg(1, 0), 0), 100);
  EXPECT_EQ(sx(seg(1, 0), 1), 100 + (3784 * 10 >> 12));
  EXPECT_EQ(sy(seg(1, 0), 1), 100 + (1567 * 10 >> 12));
}

TEST_F(LensTest, RightHalfSegmentsUseThePageSixtyFourPixelsOn) {
  poke8(0x1F800000, 1);
  call(kLensDraw, 200, 100, 10, 40);
  uint32_t p = seg(0, 0);
  EXPECT_EQ(peek16(p + 22), 0x100u | 0x10u | 1u);
  EXPECT_EQ(peek8(p + 12), 136u);  // u relative to x 64
  poke8(0x1F800000, 0);
  poke32(kPrimNext, kPrimArea);
  call(kLensDraw, 159, 100, 10, 40);
  EXPECT_EQ(peek16(seg(0, 0) + 22), 0x100u);
  EXPECT_EQ(peek8(seg(0, 0) + 12), 159u);
}

TEST_F(LensTest, SegmentsReachingPastTheTextureAreAbandonedButKeepTheirBytes) {
  call(kLensDraw, 5, 100, 10, 40);
  // Every segment takes its 40 bytes; those whose texture u leaves 0..255
  // are not linked.
  EXPECT_EQ(prim_bytes(), 11u * 16 * 40);
  auto linked = ot_packets(2);
  EXPECT_LT(linked.size(), 176u);
  EXPECT_GT(linked.size(), 0u);
  // Ring 0's segment 7 points left (direction 8 is (-4096, 0)): vertex 2's
  // u is 5 - 10 < 0, so the segment stops after vertex 1's bytes.
  uint32_t p = seg(0, 7);
  bool found = false;
  for (uint32_t q : linked) found |= q == p;
  EXPECT_FALSE(found);
  EXPECT_EQ(sx(p, 3), 5 - 10);  // the screen positions were written
  EXPECT_EQ(peek8(p + 12), 5u);  // vertex 0's texel too
}

// The lens segments whose texture v leaves 0..255 (above the top of the
// picture) are abandoned as those whose u does: the bytes written up to the
// first texel outside stay, the segment is not linked.
TEST_F(LensTest, ASegmentAboveThePictureStopsAtItsFirstTexelOutside) {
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

}  // namespace lens_test
