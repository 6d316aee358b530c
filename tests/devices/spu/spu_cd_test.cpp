// The CD-audio ring between the CD engine and the mix: start threshold,
// underrun, overflow, and how the mix takes its frames.
#include <vector>

#include "tests/devices/spu/spu_fixture.h"

namespace spu_cd_test {

using namespace spu_test;

namespace {

// Frames whose left sample counts up from `from` and whose right is its
// negative.
void push_counting(int from, int count) {
  std::vector<int16_t> f;
  for (int i = 0; i < count; ++i) {
    f.push_back(int16_t(from + i));
    f.push_back(int16_t(-(from + i)));
  }
  spu_cd_push(f.data(), uint32_t(count));
}

class CdRing : public ::testing::Test {
 protected:
  CdRing() { spu_reset(); }
  // Takes a frame: its left sample, or -1 for silence.
  int take() {
    int16_t l = 99, r = 99;
    bool played = cd_ring_take(&l, &r);
    if (!played) {
      EXPECT_EQ(l, 0);
      EXPECT_EQ(r, 0);
      return -1;
    }
    EXPECT_EQ(r, -l);
    return l;
  }
};

TEST_F(CdRing, StartsAt3000Frames) {
  push_counting(1, 2999);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(take(), -1);
  EXPECT_EQ(cd_ring_buffered(), 2999u);  // silence takes nothing
  push_counting(3000, 1);
  EXPECT_EQ(take(), 1);
  EXPECT_EQ(take(), 2);
  EXPECT_EQ(cd_ring_buffered(), 2998u);
}

TEST_F(CdRing, AnEmptyRingStopsUntil3000Again) {
  push_counting(1, 3000);
  for (int i = 1; i <= 3000; ++i) ASSERT_EQ(take(), i);
  EXPECT_EQ(take(), -1);
  // Once stopped, a few frames are not enough to play again.
  push_counting(5000, 2999);
  EXPECT_EQ(take(), -1);
  push_counting(7999, 1);
  EXPECT_EQ(take(), 5000);
  // A playing ring keeps playing below 3000.
  for (int i = 5001; i <= 7999; ++i) ASSERT_EQ(take(), i);
  EXPECT_EQ(take(), -1);
}

TEST_F(CdRing, OverflowDropsTheNewestFrames) {
  push_counting(1, 16000);
  push_counting(16001, 500);  // 384 fit
  EXPECT_EQ(cd_ring_buffered(), 16384u);
  for (int i = 1; i <= 16384; ++i) ASSERT_EQ(take(), int16_t(i));
  EXPECT_EQ(take(), -1);
}

TEST_F(SpuTest, MixTakesOneCdFramePerOutputFrame) {
  // CD volumes 0x8000 and main volumes 0x4000 invert twice: exact frames.
  wr(kControl, kOn | 0x0001);
  wr(kCdL, 0x8000);
  wr(kCdR, 0x8000);
  push_counting(1, 2999);
  std::vector<int16_t> out = mix(5);
  for (int16_t s : out) EXPECT_EQ(s, 0);
  push_counting(3000, 1);
  out = mix(3);
  EXPECT_EQ(out, (std::vector<int16_t>{1, -1, 2, -2, 3, -3}));
  EXPECT_EQ(cd_ring_buffered(), 2997u);

  // Without control bit 0 the frames are still taken, but not heard.
  wr(kControl, kOn);
  out = mix(3);
  for (int16_t s : out) EXPECT_EQ(s, 0);
  EXPECT_EQ(cd_ring_buffered(), 2994u);

  // The CD volume scales each side.
  wr(kControl, kOn | 0x0001);
  wr(kCdL, 0x4000);
  wr(kCdR, 0x0000);
  push_counting(-20000, 1);  // no effect on the order: appended at the end
  out = mix(1);
  EXPECT_EQ(out, (std::vector<int16_t>{int16_t(vol(vol(7, 0x4000), -0x8000)), 0}));
}

TEST_F(SpuTest, ResetEmptiesTheCdRing) {
  push_counting(1, 4000);
  spu_reset();
  EXPECT_EQ(cd_ring_buffered(), 0u);
}

}  // namespace

}  // namespace spu_cd_test
