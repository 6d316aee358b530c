// The harbour's dispatcher rows read this stage's tables: each runs the
// routine its table names for the work's (or the event's) selecting byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st0d/st0d_fixture.h"

namespace dispatch_rows_test {

constexpr uint32_t kWork = 0x80180000;
constexpr uint32_t kRoutine = 0x80190040;

class St0dRowsTest : public st0d_fixture::St0dTest {
 protected:
  St0dRowsTest() {
    record({"func_8002C8CC", "func_80051B68", "func_80032488", "func_800322A8"});
  }
};

TEST_F(St0dRowsTest, DispatchersRunTheRoutineTheirStageTableNames) {
  const struct {
    uint32_t entry, table, selector;
  } cases[] = {
      {0x80100DB4, 0x8010C840, 4},  // director A's states
      {0x80101608, 0x8010CF54, 4},  // director B's states
      {0x801053CC, 0x8010E1E4, 8},  // the townsfolk's states
      {0x80109BB0, 0x8010E4D4, 8},  // the pad-moved model's states
      {0x80109BEC, 0x8010E7A4, 8},  // the palette works' states
      {0x80109FD4, 0x8011244C, 8},  // the type-1 box's states
      {0x8010A20C, 0x80112464, 9},  // the closed box's sub-states
      {0x8010B010, 0x801124CC, 8},  // the wake's states
      {0x8010B508, 0x801124D8, 8},  // the ripples' states
      {0x8010B97C, 0x801124E4, 8},  // the ripple ahead's states
  };
  for (const auto& c : cases) {
    fill(kWork, 1444, 0);
    poke8(kWork + c.selector, 2);
    put_words(c.table, {0x80190000, 0x80190020, kRoutine});
    address_calls.clear();
    call(c.entry, kWork);
    EXPECT_EQ(called(), std::vector<uint32_t>{kRoutine}) << std::hex << c.entry;
  }
}

}  // namespace dispatch_rows_test
