// Stage 1B's animation-start routines of its scene, talking and route
// actors: each starts its animation once, in the first frame of its
// behaviour (sub-state 0), and then leaves the work alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st1b/st1b_fixture.h"

namespace st1b_anim_starts_test {

using st1b_fixture::St1bTest;

constexpr uint32_t kWork = 0x801C0000;

class St1bAnimStartsTest : public St1bTest {
 protected:
  St1bAnimStartsTest() {
    record({"func_800322A8"});
    declare_work(kWork, 960);  // the actor's 960-byte work
  }
};

TEST_F(St1bAnimStartsTest, EachRoutineStartsItsAnimationOnceAtSubState0) {
  const struct {
    uint32_t address, anim;
  } rows[] = {
      {0x801060AC, 1},  {0x80106284, 21}, {0x801062D0, 22}, {0x8010631C, 23}, {0x80106368, 24},
      {0x801063B4, 25}, {0x80106400, 29}, {0x8010644C, 26}, {0x80106498, 27}, {0x80106AB0, 20},
      {0x80106AFC, 21}, {0x80106B48, 22}, {0x80106B94, 23}, {0x80106BE0, 26}, {0x80106D08, 25},
      {0x80108B9C, 16}, {0x80108BE8, 17}, {0x80108C34, 18}, {0x80108C80, 19}, {0x801097F8, 1},
      {0x801098A4, 3},  {0x801098F0, 4},  {0x8010993C, 5},  {0x80109AC8, 6},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << r.address);
    fill_pattern(kWork, 1444);
    poke8(kWork + 10, 0);
    std::vector<uint8_t> expected = bytes(kWork, 1444);
    expected[10] = 1;
    import_calls.clear();
    expect_calls({{"func_800322A8", {kWork, r.anim, 0}}});
    expect_effect(kWork, {{10, 1, 1}});
    call(r.address, kWork);
    EXPECT_EQ(bytes(kWork, 1444), expected);
    ASSERT_EQ(calls_of("func_800322A8").size(), 1u);
    EXPECT_EQ(calls_of("func_800322A8")[0].args[0], kWork);
    EXPECT_EQ(calls_of("func_800322A8")[0].args[1], r.anim);
    EXPECT_EQ(calls_of("func_800322A8")[0].args[2], 0u);
    // Called again in the same behaviour: nothing.
    for (uint8_t sub : {1, 0xFF}) {
      poke8(kWork + 10, sub);
      expected[10] = sub;
      import_calls.clear();
      expect_calls({});
      expect_effect(kWork, {});
      call(r.address, kWork);
      EXPECT_EQ(bytes(kWork, 1444), expected);
      EXPECT_TRUE(calls_of("func_800322A8").empty());
    }
  }
}

}  // namespace st1b_anim_starts_test
