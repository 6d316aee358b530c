// Stage 1C's curator greeting and taking over on steps past their last:
// only the draw-list entry each frame of these behaviours makes and one
// animation tick.
#include <gtest/gtest.h>

#include <cstdint>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st1c_curator_steps_test {

constexpr uint32_t kGreet = 0x80102FD0;
constexpr uint32_t kAccept = 0x80103178;
constexpr uint32_t kWork = 0x8009F108 + 960 * 7;  // slot 7 of the 960-byte pool

class St1cCuratorStepsTest : public port_test::StageLibraryTest {
 protected:
  St1cCuratorStepsTest() : StageLibraryTest({&q5_st1c::kModule}) {
    load(&q5_st1c::kModule);
    record({"func_80051B68", "func_80032488"});
  }
};

// The greeting's steps are 0 to 3 and the taking over's 0 to 5; on any
// other step +10 each ticks the animation and changes nothing.
TEST_F(St1cCuratorStepsTest, OtherStepsOnlyTick) {
  const struct {
    uint32_t routine, step;
  } cases[] = {{kGreet, 4}, {kGreet, 255}, {kAccept, 6}, {kAccept, 7}, {kAccept, 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine << std::dec << " step " << c.step);
    expect_unchanged(
        kWork, 960, [&] { poke8(kWork + 10, c.step); },
        {{"func_80051B68", {kWork, 1, 0xFFFFFFFF, 0}}, {"func_80032488", {kWork}}},
        [&] { call(c.routine, kWork); });
  }
}

}  // namespace st1c_curator_steps_test
