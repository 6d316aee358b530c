// Stage 1D's doors' set-state row at its own address. The stage's release
// rows run with every other copy in tests/stage_common/enemy_conventions_test.cpp.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/q5_st1d/st1d_fixture.h"

namespace st1d_door_state_test {

class St1dDoorStateTest : public st1d_fixture::St1dTest {};

// The doors' set-state row writes state 1 and nothing else.
TEST_F(St1dDoorStateTest, TheDoorsSetStateRowWritesState1) {
  constexpr uint32_t kWork = 0x800BF118 + 4 * 80;
  fill_pattern(kWork, 80);
  expect_calls({});
  expect_effect(kWork, {{8, 1, 1}});
  call(0x80111D6C, kWork);
  for (uint32_t i = 0; i < 80; ++i) EXPECT_EQ(peek8(kWork + i), i == 8 ? 1u : pattern_at(i)) << i;
}

}  // namespace st1d_door_state_test
