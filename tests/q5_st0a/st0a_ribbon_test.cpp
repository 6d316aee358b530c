// Stage 0A's strand spawner at its console address: the strand count's
// check and the strands of a full spawn.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st0a_ribbon_test {

constexpr uint32_t kSpawn2 = 0x80108334;
constexpr uint32_t kOwner = 0x800C3580;
constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kPoints = 0x80182000;

class St0aRibbonTest : public port_test::StageLibraryTest {
 protected:
  St0aRibbonTest() : StageLibraryTest({&q5_st0a::kModule}) {
    load(&q5_st0a::kModule);
    answer_import("func_80031824", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031418", [](const port_test::import_call&) { return kWork; });
    fill_pattern(kWork, 960);
    poke8(kOwner + 1, 0x41);
  }
};

// Ruling: a count outside 1..6 (n - 1 as an unsigned byte of 6 or more)
// frees the work again and returns 0.
TEST_F(St0aRibbonTest, ACountOutsideOneToSixFreesTheWork) {
  for (const uint32_t n : {0u, 7u, 0x100u}) {
    SCOPED_TRACE(n);
    import_calls.clear();
    // Allocated, then freed again before any field is written.
    expect_calls({{"func_80031418"}, {"func_80031824", {kWork}}});
    expect_effect(kWork, {});
    EXPECT_EQ(call(kSpawn2, kOwner, n, kPoints), 0u);
    ASSERT_EQ(calls_of("func_80031824").size(), 1u);
    EXPECT_EQ(calls_of("func_80031824")[0].args[0], kWork);
  }
  answer_import("func_80031418", [](const port_test::import_call&) { return 0u; });
  import_calls.clear();
  expect_calls({{"func_80031418"}});
  EXPECT_EQ(call(kSpawn2, kOwner, 3, kPoints), 0u);
  EXPECT_TRUE(calls_of("func_80031824").empty());
}

// Six strands fill their cells up to the words at +908 and +912, each
// strand on its own point, and nothing past the work.
TEST_F(St0aRibbonTest, SixStrandsFillTheWorkToItsEnd) {
  fill(kWork + 960, 960, 0xAB);
  std::vector<field_value> fields = {{0, 1, 1},    {2, 2, 0x0212},   {4, 1, 0},
                                     {6, 1, uint32_t(pattern_at(6) | 0x20)},
                                     {12, 4, 0},   {16, 4, 0},       {136, 2, 0x3F03},
                                     {138, 1, 0x41}, {139, 1, 6},    {147, 1, 0},
                                     {148, 4, 0},  {152, 4, 0x2E808080}};
  for (uint32_t i = 0; i < 6; ++i) {
    fields.push_back({140 + i, 1, 7});
    for (uint32_t k = 0; k < 8; ++k) {
      fields.push_back({156 + 128 * i + 16 * k, 4, kPoints + 8 * i});
      fields.push_back({160 + 128 * i + 16 * k, 4, 0});
    }
  }
  expect_calls({{"func_80031418"}});
  expect_effect(kWork, fields);
  EXPECT_EQ(call(kSpawn2, kOwner, 6, kPoints), kWork);
  EXPECT_EQ(peek16(kWork + 2), 0x0212u);
  EXPECT_EQ(peek16(kWork + 136), 0x3F03u);
  EXPECT_EQ(peek8(kWork + 138), 0x41u);
  EXPECT_EQ(peek8(kWork + 139), 6u);
  EXPECT_EQ(peek32(kWork + 152), 0x2E808080u);
  EXPECT_EQ(peek8(kWork + 6) & 0x20, 0x20u);
  for (uint32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(peek8(kWork + 140 + i), 7u);
    for (uint32_t k = 0; k < 8; ++k) {
      EXPECT_EQ(peek32(kWork + 156 + 128 * i + 16 * k), kPoints + 8 * i);
      EXPECT_EQ(peek32(kWork + 160 + 128 * i + 16 * k), 0u);
    }
  }
  EXPECT_EQ(peek32(kWork + 908), kPoints + 40);
  EXPECT_EQ(bytes(kWork + 960, 4), (std::vector<uint8_t>{0xAB, 0xAB, 0xAB, 0xAB}));
}

}  // namespace st0a_ribbon_test
