// Stage 0A's entries into the field grunt: the class routine runs the
// stage's state table and clears the hit word; the damage entry reports 1.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st0a_grunt_test {

constexpr uint32_t kTop = 0x80101DA8;
constexpr uint32_t kHit = 0x80102B50;
constexpr uint32_t kFree = 0x80102204;
constexpr uint32_t kNpcTop = 0x80104A18;
// Both tables hold four-byte routine addresses, so state n is read from base + 4 * n.
constexpr uint32_t kStates = 0x801158F4;
constexpr uint32_t kNpcStates = 0x80115EF0;
constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kElsewhere = 0x801E0100;

class St0aGruntTest : public port_test::StageLibraryTest {
 protected:
  // The work is filled once here, so what one step of the test writes is still there for the next.
  St0aGruntTest() : StageLibraryTest({&q5_st0a::kModule}) {
    load(&q5_st0a::kModule);
    for (const char* quiet : {"Sound_call2", "func_80031824", "func_80031618"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    fill_pattern(kWork, 960);
  }
  // The first argument of each recorded Sound_call2 is the sound's number.
  std::vector<uint32_t> sounds() const {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : calls_of("Sound_call2")) out.push_back(c.args[0]);
    return out;
  }
};

TEST_F(St0aGruntTest, TheEntriesReadTheStagesTables) {
  poke8(kWork + 8, 1);
  poke32(kStates + 4, kElsewhere);
  // A nonzero hit word makes the clearing to 0 after the state's routine visible.
  poke32(kWork + 860, 0x08000005);
  expect_calls({{kElsewhere, {kWork}}});
  expect_effect(kWork, {{860, 4, 0}});
  call(kTop, kWork);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, kElsewhere);
  EXPECT_EQ(peek32(kWork + 860), 0u);

  // State 2 selects the entry at +8. The target differs from the first by 4 to tell the two tables
  // apart, and address_calls still holds the earlier call, hence a size of 2.
  poke8(kWork + 8, 2);
  poke32(kNpcStates + 8, kElsewhere + 4);
  expect_calls({{kElsewhere + 4, {kWork}}});
  expect_effect(kWork, {});
  call(kNpcTop, kWork);
  ASSERT_EQ(address_calls.size(), 2u);
  EXPECT_EQ(address_calls[1].address, kElsewhere + 4);

  // A hit without a kind only sounds 163 at the work's position; the entry
  // reports 1.
  poke32(kWork + 860, 0x00000005);
  expect_calls({{"Sound_call2", {163, kWork + 20}}});
  // No change is expected, so the hit word keeps its 5 here, unlike in the class routine, which
  // zeroes it.
  expect_effect(kWork, {});
  EXPECT_EQ(call(kHit, kWork), 1u);
  EXPECT_EQ(sounds(), std::vector<uint32_t>{163});

  // Freeing is one call of func_80031824 with the work; the import is only answered with 0.
  expect_calls({{"func_80031824", {kWork}}});
  expect_effect(kWork, {});
  call(kFree, kWork);
  ASSERT_EQ(calls_of("func_80031824").size(), 1u);
  EXPECT_EQ(calls_of("func_80031824")[0].args[0], kWork);
}

}  // namespace st0a_grunt_test
