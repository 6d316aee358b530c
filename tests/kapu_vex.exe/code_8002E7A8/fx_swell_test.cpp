// The swelling model: its start (binding, the near model's colour array)
// and sixteen scalings and fades before the release.
#include <gtest/gtest.h>

#include "tests/kapu_vex.exe/code_8002E7A8/fx_fixture.h"

namespace fx_swell_test {

namespace {

// Takes one effect work through its life by calling the main routine on it again and again: the
// first call binds the model and its colour array, the next sixteen scale and fade, and one more
// frees the work. The fixture supplies the state table, the resources and a ScaleMatrix
// replacement that logs each call.
constexpr uint32_t kMainAt = 0x8004495C;
constexpr uint32_t kStateTable = 0x8008A220;
constexpr uint32_t kModelSet = 0x80150000;
constexpr uint32_t kNearModel = 0x80152000;
constexpr uint32_t kColours = 0x80153000;

class FxSwellTest : public port_test::FxTest {
 protected:
  FxSwellTest() {
    table(kStateTable, {0x80044998, 0x80044A00, 0x80044A80, 0x80044AA0, 0x80044AA8});
    resources({{0x80, 0x81, 7, 0x80140000}, {0x80, 0x88, 3, kModelSet}});
    poke32(kModelSet + 112, kNearModel);
    poke32(kNearModel + 16, kColours);
    // Copies the three vector words during the call, since the memory behind the pointer may be
    // reused before the test looks.
    answer_import("ScaleMatrix", [this](const port_test::import_call& c) {
      const uint32_t v = c.args[1];
      scalings.push_back({c.args[0], peek32(v), peek32(v + 4), peek32(v + 8)});
      return c.args[0];
    });
  }
  std::vector<std::vector<uint32_t>> scalings;
};

TEST_F(FxSwellTest, SixteenScalingsAndFadesThenTheRelease) {
  uint32_t w = spawn72(0x88, 3, 9);  // the subtype is not part of the lookup
  call(kMainAt, w);
  EXPECT_EQ(peek8(w), 0x0Bu);
  EXPECT_EQ(peek32(w + 20), kModelSet);
  EXPECT_EQ(peek32(w + 64), 0x02808080u);
  EXPECT_EQ(peek32(w + 68), kColours) << "the near model's colour array";
  EXPECT_EQ(peek8(w + 8), 1u);
  EXPECT_EQ(peek8(w + 11), 16u);
  EXPECT_TRUE(scalings.empty());

  for (uint32_t k = 1; k <= 15; ++k) {
    call(kMainAt, w);
    EXPECT_EQ(peek8(w + 8), 1u);
  }
  call(kMainAt, w);
  EXPECT_EQ(peek8(w + 8), 2u);
  // 0x808080 is 16 times 0x080808, so sixteen equal steps end at exactly 0 and leave the top byte
  // 2 alone.
  EXPECT_EQ(peek32(w + 64), 0x02000000u) << "the colour word falls as one word";
  ASSERT_EQ(scalings.size(), 16u) << "the last step still scales";
  for (const auto& s : scalings)
    EXPECT_EQ(s, (std::vector<uint32_t>{w + 24, 0x1115, 0x1115, 0x1115}));
  EXPECT_FALSE(released(w));
  // Freeing takes a call of its own, which must not scale again.
  call(kMainAt, w);
  EXPECT_TRUE(released(w));
  EXPECT_EQ(peek8(w), 0u);
  EXPECT_EQ(scalings.size(), 16u);
}

}  // namespace

}  // namespace fx_swell_test
