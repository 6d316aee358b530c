// Stage 0A's copies of the roaming walker read the stage's data: the two
// main routines' tables and the collision record the start-up stores.
#include <gtest/gtest.h>

#include <cstdint>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st0a_roamer_test {

constexpr uint32_t kBySubtype = 0x80107634;
constexpr uint32_t kByState = 0x8010818C;
constexpr uint32_t kInit = 0x80107700;
constexpr uint32_t kSubtypes = 0x80116128;
constexpr uint32_t kStates = 0x80116130;
constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kElsewhere = 0x801E0100;

class St0aRoamerTest : public port_test::StageLibraryTest {
 protected:
  St0aRoamerTest() : StageLibraryTest({&q5_st0a::kModule}) {
    load(&q5_st0a::kModule);
    for (const char* quiet : {"func_8002F9C4", "func_8002C8CC", "func_80048E6C", "func_800322A8",
                              "func_80032488"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    fill(kWork, 960, 0);
  }
};

TEST_F(St0aRoamerTest, TheMainRoutinesAndStartUpReadTheStagesData) {
  poke8(kWork + 3, 1);
  poke8(kWork + 8, 1);
  poke32(kSubtypes + 4, kElsewhere);
  poke32(kStates + 4, kElsewhere + 4);
  call(kBySubtype, kWork);
  call(kByState, kWork);
  ASSERT_EQ(address_calls.size(), 2u);
  EXPECT_EQ(address_calls[0].address, kElsewhere);
  EXPECT_EQ(address_calls[1].address, kElsewhere + 4);

  call(kInit, kWork);
  EXPECT_EQ(peek32(kWork + 120), 0x80116138u);
}

}  // namespace st0a_roamer_test
