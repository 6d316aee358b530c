// The boot stage from the disc, the hand-over to the main executable, and
// its root loop: game frames paced at two vertical blanks each.
#include "port/core/console/vblank.h"
#include "tests/e2e/e2e_fixture.h"

namespace e2e {
namespace root_loop_test {

namespace {

constexpr uint32_t kGameFrameCounter = 0x1F800002;

class RootLoopRunTest : public EndToEndTest {};

// Every submitted frame: the blank count and the game's frame counter. The
// clock starts again with the main executable, so its frames are those
// after the last fall of the blank count. A frame whose submission the game
// holds back (scene preparation) shows as a step of two game frames over
// four blanks.
TEST_F(RootLoopRunTest, BootThenTwoBlanksPerGameFrameOverThreeHundredFrames) {
  struct mark {
    uint32_t blanks, frames;
  };
  std::vector<mark> marks;
  uint32_t boot_frames = 0;
  std::vector<uint16_t> splash;  // the boot's picture at the screen's middle, frame by frame
  EXPECT_EQ(run({"--vblanks", "606"},
                [&](uint32_t) {
                  if (!marks.empty() && vblank_count() < marks.back().blanks) {
                    boot_frames += uint32_t(marks.size());
                    marks.clear();
                  }
                  marks.push_back({vblank_count(), peek16(kGameFrameCounter)});
                  if (boot_frames == 0) splash.push_back(shown(160, 120));
                  return uint16_t(0);
                },
                /*boot=*/true),
            1);
  EXPECT_NE(err_.find("port: LoadExec(cdrom:\\KAPU_VEX.EXE;1)"), std::string::npos) << err_;
  EXPECT_NE(err_.find("port: game64: starting KAPU_VEX.EXE in the same process"),
            std::string::npos);
  EXPECT_NE(err_.find("vblank limit reached"), std::string::npos) << err_;
  // The splash fades in, holds and fades out, then the caption shows.
  EXPECT_GT(boot_frames, 100u);
  // Each buffer is drawn where it is shown next: from black the splash's
  // picture (there its colour 0, rgb (0, 8, 31)) grows brighter on every
  // frame, with no black frame between, and then holds.
  const uint16_t kSplashColour = 0x7D00;
  size_t first = 0;
  while (first < splash.size() && splash[first] == 0) ++first;
  ASSERT_LT(first, splash.size());
  size_t i = first + 1;
  for (; i < splash.size() && splash[i] != kSplashColour; ++i)
    EXPECT_GT(splash[i], splash[i - 1]) << "splash frame " << i;
  ASSERT_LT(i + 30, splash.size());
  for (size_t k = i; k < i + 30; ++k) EXPECT_EQ(splash[k], kSplashColour) << "splash frame " << k;
  ASSERT_FALSE(marks.empty()) << err_;
  EXPECT_GE(marks.back().frames, 300u);
  for (size_t i = 1; i < marks.size(); ++i)
    EXPECT_EQ(marks[i].blanks - marks[i - 1].blanks, 2 * (marks[i].frames - marks[i - 1].frames))
        << "at submission " << i;
}

}  // namespace

}  // namespace root_loop_test
}  // namespace e2e
