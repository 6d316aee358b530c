// Stage 05's popped-up item in its flight routine once past the flight's
// steps (+9 above 1): only the matrix reset and the item's scale.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st05_popup_item_fly_test {

constexpr uint32_t kPopupFly = 0x8012B15C;
constexpr uint32_t kItem = 0x800BF118 + 80 * 7;  // slot 7 of the 80-byte pool

class St05PopupItemFlyTest : public port_test::StageLibraryTest {
 protected:
  St05PopupItemFlyTest() : StageLibraryTest({&q5_st05::kModule}) { load(&q5_st05::kModule); }
};

// The matrix +24 becomes the identity with translation 0, then
// ScaleMatrix(+24, {512, 512, 512}); no surface probe, no move, no turn.
TEST_F(St05PopupItemFlyTest, PastTheFlightOnlyTheScaledMatrixIsKept) {
  std::vector<uint32_t> scale;  // the VECTOR's three words
  answer_import("ScaleMatrix", [&](const port_test::import_call& c) {
    scale = {peek32(c.args[1]), peek32(c.args[1] + 4), peek32(c.args[1] + 8)};
    return 0u;
  });
  for (uint32_t step : {2u, 3u, 255u}) {
    SCOPED_TRACE(step);
    fill_pattern(kItem, 80);
    poke8(kItem + 9, step);
    expect_effect(kItem, {{24, 2, 4096}, {26, 2, 0},    {28, 2, 0}, {30, 2, 0},
                          {32, 2, 4096}, {34, 2, 0},    {36, 2, 0}, {38, 2, 0},
                          {40, 2, 4096}, {42, 2, 0},    {44, 4, 0}, {48, 4, 0},
                          {52, 4, 0}});
    expect_calls({{"ScaleMatrix", {kItem + 24}}});
    call(kPopupFly, kItem);
    EXPECT_EQ(scale, (std::vector<uint32_t>{512, 512, 512}));
  }
}

}  // namespace st05_popup_item_fly_test
