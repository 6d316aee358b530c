// Stage 02's copies of the stage library's small routines, each row run at
// this stage's address: the empty routines, the release of the variant
// model, the two state dispatchers on their own tables and the state step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st02_library_rows_test {

constexpr uint32_t kWork = 0x8009F108 + 960 * 6;
constexpr uint32_t kRoutine = 0x801E0500;  // a routine no loaded module holds

class St02LibraryRowsTest : public port_test::StageLibraryTest {
 protected:
  St02LibraryRowsTest() : StageLibraryTest({&q5_st02::kModule}) {
    load(&q5_st02::kModule);
    by_address = [](const port_test::address_call&) { return 0x4321u; };
    record({"func_80031824"}, 0x77);
  }
  void fresh() {
    fill_pattern(kWork, 960);
    import_calls.clear();
    address_calls.clear();
  }
};

// The empty routines change nothing and call nothing.
TEST_F(St02LibraryRowsTest, TheEmptyRoutinesDoNothing) {
  for (uint32_t nop : {0x8010068Cu, 0x80100828u, 0x8010086Cu, 0x80100F80u, 0x801021D0u,
                       0x80102270u, 0x80102330u, 0x80102450u, 0x801026E0u, 0x80102F14u,
                       0x80103274u, 0x8010388Cu, 0x80103988u, 0x80103A74u, 0x80103C98u,
                       0x80105250u, 0x801066DCu}) {
    SCOPED_TRACE(testing::Message() << std::hex << nop);
    fresh();
    const std::vector<uint8_t> before = bytes(kWork, 960);
    call(nop, kWork);
    EXPECT_TRUE(bytes(kWork, 960) == before);
    EXPECT_TRUE(import_calls.empty());
    EXPECT_TRUE(address_calls.empty());
  }
}

// The variant model's release frees its 960-byte work and returns the
// result; the state step adds one to the state and writes nothing else.
TEST_F(St02LibraryRowsTest, TheReleaseAndTheStateStep) {
  fresh();
  expect_calls({{"func_80031824", {kWork}}});
  EXPECT_EQ(call(0x80102970, kWork), 0x77u);
  EXPECT_EQ(args_of("func_80031824"), std::vector<uint32_t>{kWork});

  fresh();
  poke8(kWork + 8, 0xFE);
  std::vector<uint8_t> want = bytes(kWork, 960);
  want[8] = 0xFF;
  expect_effect(kWork, {{8, 1, 0xFF}});
  call(0x80104FE4, kWork);
  EXPECT_TRUE(bytes(kWork, 960) == want);
}

// Each dispatcher calls the routine its own table holds for state +8.
TEST_F(St02LibraryRowsTest, TheDispatchersReadTheirOwnTables) {
  struct {
    uint32_t dispatcher, table;
  } cases[] = {{0x80104264, 0x80107AB8}, {0x80105D20, 0x80107E1C}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.dispatcher);
    fresh();
    poke8(kWork + 8, 1);
    put_words(c.table, {0x801E0700, kRoutine, 0x801E0800});
    expect_calls({{kRoutine, {kWork}}});
    EXPECT_EQ(call(c.dispatcher, kWork), 0x4321u);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, kRoutine);
    EXPECT_EQ(address_calls[0].args[0], kWork);
  }
}

}  // namespace st02_library_rows_test
