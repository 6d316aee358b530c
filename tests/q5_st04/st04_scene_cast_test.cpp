// Stage 04's approach scene cast: START skips only after step 20, the end
// hands camera and player back, and the partner leaves only after the
// lead (flag 32).
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st04_scene_cast_test {

constexpr uint32_t kLead = 0x801061D8;
constexpr uint32_t kPartner = 0x80107990;
constexpr uint32_t kA = 0x8009F108, kB = 0x8009F108 + 960;
constexpr uint32_t kPlayer = 0x800B51B0;

class St04SceneCastTest : public port_test::StageLibraryTest {
 protected:
  St04SceneCastTest() : StageLibraryTest({&q5_st04::kModule}) {
    load(&q5_st04::kModule);
    for (const char* quiet : {"func_800322A8", "func_80063BC8", "func_80053AA4", "func_80039820",
                              "func_80042314", "func_80031824", "func_8001E6C0", "func_8002FEA4"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_8001DE84", [this](const port_test::import_call&) { return start; });
    answer_import("func_8003A13C", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return turn; });
    for (uint32_t n : {32u, 1551u, 1553u, 1554u, 1555u, 1556u, 1557u, 1560u}) set_flag(n, false);
  }
  uint32_t start = 0, turn = 0;
};

// START is ignored up to step 20; from step 21 it sets 1560 and 32, closes
// window 0 and ends the scene in the same frame; B is gone the next.
TEST_F(St04SceneCastTest, StartSkipsTheSceneOnlyAfterStep20) {
  start = 1;
  poke8(kA + 8, 20);
  call(kLead, kA);
  EXPECT_EQ(peek8(kA + 8), 21u) << "the camera step ran, no skip";
  EXPECT_FALSE(flag(1560));
  EXPECT_EQ(peek32(0x800BC740), uint32_t(-3560) << 16);
  EXPECT_EQ(peek32(0x800BC774), 384u << 16);
  EXPECT_EQ(peek8(kPlayer + 1096), 48u);

  poke8(0x800A395C, 3);
  poke8(kPlayer, 1);
  call(kLead, kA);
  EXPECT_TRUE(flag(1560));
  EXPECT_TRUE(flag(32));
  ASSERT_EQ(calls_of("func_80053AA4").size(), 1u);
  EXPECT_EQ(calls_of("func_80053AA4")[0].args[0], 0u);
  EXPECT_EQ(peek8(kA + 8), 29u);
  EXPECT_TRUE(calls_of("func_80063BC8").empty()) << "no line 72 after the skip";
  EXPECT_EQ(peek8(0x800A395C), 1u);
  EXPECT_EQ(calls_of("func_80039820").size(), 1u);
  EXPECT_EQ(calls_of("func_80042314").size(), 1u);
  EXPECT_EQ(peek8(kPlayer), 3u);
  ASSERT_EQ(calls_of("func_80031824").size(), 1u);
  EXPECT_EQ(calls_of("func_80031824")[0].args[0], kA);

  poke8(kB + 8, 22);
  call(kPartner, kB);
  EXPECT_EQ(peek8(kB + 8), 26u);
  EXPECT_EQ(calls_of("func_80031824").size(), 2u);
}

// B's lines end before A leaves: B waits in step 24 until flag 32, then
// turns to its exit and walks.
TEST_F(St04SceneCastTest, ThePartnerWalksOnlyAfterTheLeadLeaves) {
  set_flag(1551, true);
  poke8(kB + 8, 1);
  call(kPartner, kB);
  EXPECT_EQ(peek8(kB + 8), 20u);
  EXPECT_EQ(int16_t(peek16(kB + 196)), -3456);
  EXPECT_EQ(peek16(kB + 200), 4381u);
  EXPECT_EQ(peek32(0x800B55D8), uint32_t(-3600) << 16);
  EXPECT_EQ(peek16(0x800B55EC), 3600u);
  poke8(kB + 8, 24);
  call(kPartner, kB);
  call(kPartner, kB);
  EXPECT_EQ(peek8(kB + 8), 24u);
  EXPECT_TRUE(calls_of("func_80031BEC").empty()) << "no turn before flag 32";
  set_flag(32, true);
  turn = 8;
  call(kPartner, kB);
  EXPECT_EQ(peek8(kB + 8), 24u);
  turn = 0;
  call(kPartner, kB);
  EXPECT_EQ(peek8(kB + 8), 25u);
  EXPECT_EQ(peek16(kB + 68), 320u);
  EXPECT_EQ(calls_of("func_800322A8").back().args[1], 2u);
}

}  // namespace st04_scene_cast_test
