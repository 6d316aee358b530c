// The main executable's root loop after start-up: game frames paced at two
// vertical blanks each.
#include "port/core/console/vblank.h"
#include "tests/e2e/e2e_fixture.h"

namespace e2e {
namespace {

constexpr uint32_t kGameFrameCounter = 0x1F800002;

class RootLoopRunTest : public EndToEndTest {};

// Every submitted frame: the blank count and the game's frame counter. A
// frame whose submission the game holds back (scene preparation) shows as
// a step of two game frames over four blanks.
TEST_F(RootLoopRunTest, TwoBlanksPerGameFrameOverThreeHundredFrames) {
  struct mark {
    uint32_t blanks, frames;
  };
  std::vector<mark> marks;
  EXPECT_EQ(run({"--vblanks", "606"},
                [&](uint32_t) {
                  marks.push_back({vblank_count(), peek16(kGameFrameCounter)});
                  return uint16_t(0);
                }),
            1);
  EXPECT_NE(err_.find("vblank limit reached"), std::string::npos) << err_;
  ASSERT_FALSE(marks.empty()) << err_;
  EXPECT_GE(marks.back().frames, 300u);
  for (size_t i = 1; i < marks.size(); ++i)
    EXPECT_EQ(marks[i].blanks - marks[i - 1].blanks, 2 * (marks[i].frames - marks[i - 1].frames))
        << "at submission " << i;
}

}  // namespace
}  // namespace e2e
