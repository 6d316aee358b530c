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
  EXPECT_EQ(run({"--vblanks", "606"},
                [&](uint32_t) {
                  if (!marks.empty() && vblank_count() < marks.back().blanks) {
                    boot_frames += uint32_t(marks.size());
                    marks.clear();
                  }
                  marks.push_back({vblank_count(), peek16(kGameFrameCounter)});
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
  ASSERT_FALSE(marks.empty()) << err_;
  EXPECT_GE(marks.back().frames, 300u);
  for (size_t i = 1; i < marks.size(); ++i)
    EXPECT_EQ(marks[i].blanks - marks[i - 1].blanks, 2 * (marks[i].frames - marks[i - 1].frames))
        << "at submission " << i;
}

}  // namespace

}  // namespace root_loop_test
}  // namespace e2e
