// The forest's dispatcher rows read this stage's tables: each runs the
// routine its table names for the work's (or the event's) selecting byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st0c/st0c_fixture.h"

namespace dispatch_rows_test {

constexpr uint32_t kWork = 0x80180000;
constexpr uint32_t kRoutine = 0x80190040;

class St0cRowsTest : public st0c_fixture::St0cTest {
 protected:
  St0cRowsTest() {
    record({"func_8002C8CC", "func_80051B68", "func_80032488", "func_800322A8"});
  }
};

TEST_F(St0cRowsTest, DispatchersRunTheRoutineTheirStageTableNames) {
  const struct {
    uint32_t entry, table, selector;
  } cases[] = {
      {0x8010012C, 0x8010BE80, 4},  // the stage's event routines
      {0x80101CB8, 0x8010CE74, 8},  // the grunt's states
      {0x801091E4, 0x8010D6FC, 3},  // the route actor's forms
      {0x80102CB8, 0x8010D414, 8},  // the townsfolk's states
      {0x80106220, 0x8010D654, 8},  // the flying-off roamer's states
      {0x80108C40, 0x8010D6F0, 8},  // the ballistic shot's states
      {0x8010B028, 0x8010D808, 8},  // the common effect's states
      {0x8010B580, 0x8010D81C, 9},  // the movers' first step table
      {0x8010B640, 0x8010D82C, 9},  // the movers' second step table
      {0x8010B7EC, 0x8010D848, 8},  // the clearing dispatcher's states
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
