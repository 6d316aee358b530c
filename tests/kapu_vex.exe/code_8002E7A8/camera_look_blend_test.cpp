// The camera's frame in the look style (the yaw held behind the player's
// facing, with and without a transition) and the blend view's yaw taken
// round the shorter way from either side; the sub-modes the second pad's
// follow button leaves as they are.
#include <gtest/gtest.h>

#include <vector>

#include "src/kapu_vex.exe/geom_types.h"
#include "tests/kapu_vex.exe/code_8002E7A8/room_fixture.h"

namespace camera_look_blend_test {

using namespace kapu;

namespace {

constexpr uint32_t kUpdateAt = 0x80038894;

// Camera_work.
constexpr uint32_t kCam = 0x800A3958;
constexpr uint32_t kBlendW = kCam + 2, kBlendC = kCam + 3, kMode = kCam + 4;
constexpr uint32_t kSub = kCam + 5, kStyle = kCam + 8, kStep = kCam + 9, kCounter = kCam + 10;
constexpr uint32_t kDist = kCam + 12, kYaw = kCam + 16;
constexpr uint32_t kStartDist = kCam + 36, kBlendDist = kCam + 48, kDestDist = kCam + 60;
constexpr uint32_t kTarget = kCam + 72, kHeight = kCam + 92;
constexpr uint32_t kStartTarget = kCam + 104, kBlendTarget = kCam + 120, kDestTarget = kCam + 136;

constexpr uint32_t kFollowDist = 0x80097D2C, kFollowFrames = 0x80098668;
constexpr uint32_t kPad2 = 0x800C0D92;
constexpr uint32_t kLastTarget = 0x80098678, kLastDist = 0x80098688;

constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kPlPos = kPlayer + 20, kPlPrev = kPlayer + 44, kPlFacing = kPlayer + 86;

class CameraLookBlendTest : public port_test::RoomTest {
 protected:
  CameraLookBlendTest() {
    answer_import("rsin", [](const port_test::import_call& c) {
      return uint32_t(fixed_sin(int32_t(c.args[0])));
    });
    answer_import("rcos", [](const port_test::import_call& c) {
      return uint32_t(fixed_cos(int32_t(c.args[0])));
    });
    answer_import("RotMatrixYXZ", [this](const port_test::import_call& c) {
      const int32_t id[3][3] = {{4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}};
      put_matrix(c.args[1], id);
      return c.args[1];
    });
    answer_import("TransposeMatrix", [this](const port_test::import_call& c) {
      for (uint32_t k = 0; k < 18; k += 2) poke16(c.args[1] + k, peek16(c.args[0] + k));
      return c.args[1];
    });
    // Follow mode past its first frame, no transition, sub-mode 0, the
    // player standing still facing 300.
    poke8(kMode, 1);
    poke32(kFollowFrames, 5);
    poke8(kCounter, 255);
    poke32(kHeight, 150);
    put_svector(kPlPos, 1000, -100, 2000);
    put_svector(kPlPrev, 1000, -100, 2000);
    poke16(kPlFacing, 300);
    poke32(kFollowDist, 600);
  }
  std::vector<int32_t> vec(uint32_t a) { return {peek_s32(a), peek_s32(a + 4), peek_s32(a + 8)}; }
};

TEST_F(CameraLookBlendTest, TheLookStyleOnlyTurnsTheYawBehindThePlayer) {
  poke8(kStyle, 3);
  put_words(kDist, {999, 5, 40});
  put_vector(kTarget, 1, 2, 3);
  call(kUpdateAt);
  EXPECT_EQ(peek_s32(kYaw), 300 + 2048);
  EXPECT_EQ(peek_s32(kDist), 999) << "the follow distance is not stepped";
  EXPECT_EQ(peek32(kFollowDist), 600u);
  EXPECT_EQ(vec(kTarget), (std::vector<int32_t>{1, 2, 3})) << "the target is not placed";
}

TEST_F(CameraLookBlendTest, ALookTransitionBlendsAllButTheYaw) {
  poke8(kStyle, 3);
  poke8(kCounter, 32);
  poke8(kStep, 0xF8);  // -8
  put_words(kStartDist, {600, 5000, 30});
  put_words(kDestDist, {400, 77, 200});
  put_vector(kStartTarget, 0, 0, 0);
  put_vector(kDestTarget, 64, 128, -64);
  call(kUpdateAt);
  // 24 of 64 from the start: (dest * 40 + start * 24) >> 6.
  EXPECT_EQ(peek8(kCounter), 24u);
  EXPECT_EQ(peek_s32(kDist), 475);
  EXPECT_EQ(peek_s32(kYaw), 2348) << "facing + 2048, not the blend of 77 and 5000";
  EXPECT_EQ(peek_s32(kCam + 20), 136);
  EXPECT_EQ(vec(kTarget), (std::vector<int32_t>{40, 80, -40}));
  // At 0 the destination is taken, the yaw again behind the player.
  poke8(kCounter, 0);
  poke16(kPlFacing, 1000);
  call(kUpdateAt);
  EXPECT_EQ(peek8(kCounter), 255u);
  EXPECT_EQ(peek_s32(kDist), 400);
  EXPECT_EQ(peek_s32(kYaw), 3048);
  EXPECT_EQ(vec(kTarget), (std::vector<int32_t>{64, 128, -64}));
}

TEST_F(CameraLookBlendTest, TheBlendYawMixesTheShorterWayFromEitherSide) {
  struct {
    int32_t yaw, blend_yaw, mixed;
  } const cases[] = {
      {4000, 100, 2},     // 4000 taken as -96
      {100, 4000, 4098},  // 100 taken as 4196
      {1000, 1200, 1100},
      {1200, 1000, 1100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.yaw);
    poke8(kSub, 1);
    poke8(kBlendW, 128);
    poke8(kBlendC, 0);
    put_words(kDist, {1000, uint32_t(c.yaw), 40});
    put_words(kBlendDist, {500, uint32_t(c.blend_yaw), 20});
    put_vector(kTarget, 100, 200, 300);
    put_vector(kBlendTarget, 300, 0, -100);
    call(kUpdateAt);
    EXPECT_EQ(words(kLastDist, 3), (std::vector<uint32_t>{750, uint32_t(c.mixed), 30}));
    EXPECT_EQ(vec(kLastTarget), (std::vector<int32_t>{200, 100, 100}));
  }
}

// The second pad's follow button moves on only from sub-modes 1, 2, 3 and
// 5; following (0), turning back (4) and the saved setting (6) stay.
TEST_F(CameraLookBlendTest, TheFollowButtonLeavesSubModesZeroFourAndSix) {
  struct {
    uint32_t sub, after;
  } const cases[] = {{0, 0}, {4, 4}, {6, 6}, {1, 2}, {5, 0}, {9, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sub);
    poke8(kSub, c.sub);
    poke8(kPad2 + 1, 0x04);  // bit 0x0400 newly pressed
    put_words(kDist, {600, 2348, 40});
    call(kUpdateAt);
    EXPECT_EQ(peek8(kSub), c.after);
  }
}

}  // namespace

}  // namespace camera_look_blend_test
