// The state, sub-state and subtype dispatchers of the square's second half
// of routines: each runs the routine its byte selects in its own table.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"

namespace second_half_dispatch_test {

constexpr uint32_t kWork = 0x80160000;

class St06SecondHalfDispatchTest : public st06_fixture::St06Test {
 protected:
  St06SecondHalfDispatchTest() { declare_work(kWork, 960); }  // the actor, outside the pools
};

TEST_F(St06SecondHalfDispatchTest, EachDispatcherRunsTheRoutineOfItsOwnTable) {
  struct row {
    uint32_t entry, table, byte;
  };
  const row rows[] = {
      {0x80118EB0, 0x801258E8, 8},  // the shutter
      {0x801194D8, 0x80125914, 8},  // the contest's supervisor
      {0x8010BDEC, 0x80125130, 8},  // the walking townsperson
      {0x8010BE28, 0x8012513C, 8},  // the talking townsperson
      {0x8010C3CC, 0x80125164, 3},  // their forms by subtype
      {0x80119EC0, 0x80125A5C, 8},  // the traffic group
      {0x8011AD50, 0x80125A6C, 8},  // the texture pan
      {0x8011AFD0, 0x80125A74, 8},  // the damage watch
      {0x8011B5B4, 0x8012B22C, 8},  // the projectile
      {0x8011C1AC, 0x8012B674, 8},  //
      {0x801208B0, 0x8012B910, 8},  // the attached part
  };
  uint32_t routine = 0x8012F000;
  for (const row& r : rows) {
    SCOPED_TRACE(r.entry);
    address_calls.clear();
    for (uint32_t b : {3u, 8u}) poke8(kWork + b, 0);
    poke8(kWork + r.byte, 1);
    poke32(r.table + 4, routine);
    expect_calls({{routine, {kWork}}});
    call(r.entry, kWork);
    EXPECT_EQ(called(), std::vector<uint32_t>{routine});
    routine += 0x10;
  }
}

TEST_F(St06SecondHalfDispatchTest, TheShutterRisesAndFallsWithFlag1969) {
  // Its wait in the player's cell raises it 24 steps once flag 1969 is set.
  answer_import("func_80048C60", [](const port_test::import_call&) { return 0x80170000u; });
  set_flag(1969, false);
  poke8(kWork + 8, 1);
  // Both waits compare the shutter's cell and the player's, then test the
  // flag.
  const std::vector<port_test::expected_call> wait = {{"func_80048C60", {kWork + 56}},
                                                      {"func_80048C60", {0x800B51C4}},
                                                      {"Sce_flag_test", {1969}}};
  expect_calls(wait);
  expect_effect(kWork, {});
  call(0x801191A4, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  set_flag(1969);
  expect_calls(wait);
  expect_effect(kWork, {{8, 1, 2}, {11, 1, 24}});
  call(0x801191A4, kWork);
  EXPECT_EQ(peek8(kWork + 8), 2u);
  EXPECT_EQ(peek8(kWork + 11), 24u);
  expect_calls(wait);
  expect_effect(kWork, {});
  call(0x80119338, kWork);  // the lowering wait needs the flag clear
  EXPECT_EQ(peek8(kWork + 8), 2u);
  set_flag(1969, false);
  expect_calls(wait);
  expect_effect(kWork, {{8, 1, 3}, {11, 1, 0}});
  call(0x80119338, kWork);
  EXPECT_EQ(peek8(kWork + 8), 3u);
  EXPECT_EQ(peek8(kWork + 11), 0u);
  // The empty routines beside it do nothing.
  poke8(kWork + 8, 7);
  expect_calls({});
  expect_effect(kWork, {});
  call(0x801194C8, kWork);
  expect_calls({});
  expect_effect(kWork, {});
  call(0x801194D0, kWork);
  EXPECT_EQ(peek8(kWork + 8), 7u);
}

}  // namespace second_half_dispatch_test
