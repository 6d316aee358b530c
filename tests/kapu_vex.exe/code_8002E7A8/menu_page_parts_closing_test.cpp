// The parts page's closing step waits for the CD queue to be idle and then
// clears the whole state word (the top menu opens again); a step past the
// closing one does nothing.
#include <gtest/gtest.h>

#include "tests/kapu_vex.exe/code_8002E7A8/menu_fixture.h"

namespace menu_page_parts_closing_test {

namespace {

constexpr uint32_t kPartsAt = 0x800600CC;

class MenuPagePartsClosingTest : public port_test::MenuTest {};

TEST_F(MenuPagePartsClosingTest, TheClosingStepWaitsForTheCdQueueThenClearsTheStateWord) {
  struct {
    const char* what;
    uint32_t step;
    bool busy;
    uint32_t word_after;  // the state word, bytes state, step, sub-step, 4th
  } const cases[] = {
      {"closing, the CD busy", 3, true, 0x00050304},
      {"closing, the CD idle", 3, false, 0},
      {"a step past it", 7, false, 0x00050704},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    forget_calls();
    set_state(4, c.step, 5);
    if (c.busy) cd_busy();
    else cd_idle();
    EXPECT_EQ(call(kPartsAt, kMenu), 0u);
    EXPECT_EQ(peek32(kMenu), c.word_after);
    EXPECT_TRUE(ot_packets(2).empty()) << "no bars are drawn";
    EXPECT_EQ(peek32(kCdQueueWritePtr), c.busy ? kCdQueue + 16 : kCdQueue) << "nothing queued";
  }
}

}  // namespace

}  // namespace menu_page_parts_closing_test
