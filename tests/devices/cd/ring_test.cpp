// The CD-audio ring: whole batches around the end of its storage, the
// overflow rule and the start threshold.
#include <gtest/gtest.h>

#include <vector>

#include "port/devices/cd_audio_ring.h"

namespace ring_test {

namespace {

class CdRingTest : public ::testing::Test {
 protected:
  void SetUp() override { cd_ring_reset(); }
  void TearDown() override { cd_ring_reset(); }

  // Frames numbered from `first`: left n, right -n.
  static std::vector<int16_t> frames(int first, int count) {
    std::vector<int16_t> f;
    for (int i = first; i < first + count; ++i) {
      f.push_back(int16_t(i));
      f.push_back(int16_t(-i));
    }
    return f;
  }
  // Takes `count` frames; false at the first silent one.
  static bool take(int count, std::vector<int16_t>* out) {
    for (int i = 0; i < count; ++i) {
      int16_t l, r;
      if (!cd_ring_take(&l, &r)) return false;
      out->push_back(l);
      out->push_back(r);
    }
    return true;
  }
};

TEST_F(CdRingTest, BatchesWrapAroundTheStorage) {
  std::vector<int16_t> got;
  spu_cd_push(frames(0, 10000).data(), 10000);
  ASSERT_TRUE(take(10000, &got));
  spu_cd_push(frames(10000, 10000).data(), 10000);  // runs past frame 16383 of the storage
  spu_cd_push(frames(20000, 6000).data(), 6000);
  ASSERT_TRUE(take(16000, &got));
  EXPECT_EQ(got, frames(0, 26000));
  EXPECT_EQ(cd_ring_buffered(), 0u);
}

TEST_F(CdRingTest, AFullRingDropsTheRestOfABatch) {
  spu_cd_push(frames(0, 16000).data(), 16000);
  spu_cd_push(frames(16000, 1000).data(), 1000);
  EXPECT_EQ(cd_ring_buffered(), 16384u);
  spu_cd_push(frames(17000, 5).data(), 5);
  EXPECT_EQ(cd_ring_buffered(), 16384u);
  std::vector<int16_t> got;
  ASSERT_TRUE(take(16384, &got));
  EXPECT_EQ(got, frames(0, 16384));
}

TEST_F(CdRingTest, PlayStartsAt3000FramesAndStopsWhenEmpty) {
  std::vector<int16_t> got;
  spu_cd_push(frames(0, 2999).data(), 2999);
  EXPECT_FALSE(take(1, &got));
  EXPECT_EQ(cd_ring_buffered(), 2999u);
  spu_cd_push(frames(2999, 1).data(), 1);
  ASSERT_TRUE(take(3000, &got));
  EXPECT_EQ(got, frames(0, 3000));
  // Empty: the ring stops, and a small batch waits for the threshold again.
  EXPECT_FALSE(take(1, &got));
  spu_cd_push(frames(0, 100).data(), 100);
  EXPECT_FALSE(take(1, &got));
  EXPECT_EQ(cd_ring_buffered(), 100u);
}

}  // namespace

}  // namespace ring_test
