// The step onto the top of a slope or a diagonal plane, taken first, answers
// 0 and moves nothing when the body is not inside the polygon's span in y:
// at or above its top, or (for a thin polygon) at or below its bottom.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kapu_vex.exe/code_8002E7A8/push_fixture.h"

namespace push_out_step_onto_top_test {

namespace {

using namespace port_test;

constexpr uint32_t kPushTestAt = 0x8004BDC8;

class PushOutStepOntoTopTest : public PushTest {
 protected:
  PushOutStepOntoTopTest() {
    put_extent(kExtentAt, 0, 0, 0, 0, 0, 0);
    put3(kCarryK, 1, 2, 3);
    put3(kWallV, 7, 8, 9);
  }
};

TEST_F(PushOutStepOntoTopTest, OutsideTheSpanInYTheStepAnswersZero) {
  struct {
    const char* what;
    uint32_t type, side;
    int32_t ya, yb, y;
  } const cases[] = {
      // Type 8 after a push toward lower z: the top at -100.
      {"slope, at the top", 8, 8, -100, 0, -100},
      {"slope, above the top", 8, 8, -100, 0, -120},
      // A thin slope from -100 to -80: 25 below the top is past its bottom.
      {"slope, below a thin one", 8, 8, -100, -80, -75},
      {"slope, at the bottom of a thin one", 8, 8, -100, -80, -80},
      // Type 25 (diagonal plane) after a push toward lower x.
      {"diagonal plane, above the top", 25, 2, -100, 0, -110},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    put3(kCarryK, 1, 2, 3);
    push_box(0, 100, 0, 100, -300, 300);
    body({50, c.y, 90});
    ground(0);
    side(c.side);
    put_box(kBox, 0, 100, 0, 100, c.ya, c.yb);
    EXPECT_EQ(call(kPushTestAt, kBox, c.type), 0u);
    EXPECT_EQ(pos(), (std::vector<int32_t>{50, c.y, 90}));
    EXPECT_EQ(vec3(kCarryK), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(peek8(kSideFlags), c.side);
    EXPECT_EQ(bounds(), (std::vector<int32_t>{0, 100, 0, 100})) << "no bound moves";
  }
}

}  // namespace

}  // namespace push_out_step_onto_top_test
