// Stage 04's copies of the stage library's small routines, each row run at
// this stage's address: the state dispatchers on their own tables, the
// releases on their own pools, the empty routines, the state set, the kind
// predicates and the gesture choice.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st04_library_rows_test {

constexpr uint32_t kWork = 0x8009F108 + 960 * 5;
constexpr uint32_t kRoutine = 0x801E0500;  // a routine no loaded module holds

class St04LibraryRowsTest : public port_test::StageLibraryTest {
 protected:
  St04LibraryRowsTest() : StageLibraryTest({&q5_st04::kModule}) {
    load(&q5_st04::kModule);
    by_address = [](const port_test::address_call&) { return 0x4321u; };
    record({"func_80031824", "func_800318D8"}, 0x77);
  }
  void fresh() {
    fill_pattern(kWork, 960);
    import_calls.clear();
    address_calls.clear();
  }
};

// Each dispatcher calls the routine its own table holds for state +8, with
// the work, and returns what it returned.
TEST_F(St04LibraryRowsTest, TheDispatchersReadTheirOwnTables) {
  struct {
    uint32_t dispatcher, table;
  } cases[] = {
      {0x8010215C, 0x8010C73C}, {0x80104B6C, 0x8010C974}, {0x80105474, 0x8010C9AC},
      {0x801089B8, 0x8010CBB8},
      {0x80109FA0, 0x80111D14}, {0x8010A248, 0x80111D20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.dispatcher);
    fresh();
    poke8(kWork + 8, 2);
    put_words(c.table, {0x801E0700, 0x801E0800, kRoutine});
    expect_calls({{kRoutine, {kWork}}});
    expect_effect(kWork, {});
    EXPECT_EQ(call(c.dispatcher, kWork), 0x4321u);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, kRoutine);
    EXPECT_EQ(address_calls[0].args[0], kWork);
  }
}

// The releases hand the work back to its own pool and return the result.
TEST_F(St04LibraryRowsTest, TheReleasesFreeTheirPools) {
  struct {
    uint32_t routine;
    const char* release;
  } cases[] = {
      {0x80102514, "func_80031824"}, {0x80104E08, "func_80031824"}, {0x80105794, "func_80031824"},
      {0x80106BCC, "func_80031824"}, {0x80107F60, "func_800318D8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine);
    fresh();
    const std::vector<uint8_t> before = bytes(kWork, 960);
    expect_calls({{c.release, {kWork}}});
    expect_effect(kWork, {});  // the release is scripted here
    EXPECT_EQ(call(c.routine, kWork), 0x77u);
    EXPECT_EQ(args_of(c.release), std::vector<uint32_t>{kWork});
    EXPECT_EQ(import_calls.size(), 1u);
    EXPECT_TRUE(bytes(kWork, 960) == before);
  }
}

// The empty routines change nothing; the state set writes state 1 only.
TEST_F(St04LibraryRowsTest, TheEmptyRoutinesAndTheStateSet) {
  for (uint32_t nop : {0x80108FD0u, 0x80108FD8u}) {
    fresh();
    const std::vector<uint8_t> before = bytes(kWork, 960);
    expect_calls({});
    expect_effect(kWork, {});
    call(nop, kWork);
    EXPECT_TRUE(bytes(kWork, 960) == before);
    EXPECT_TRUE(import_calls.empty());
  }
  fresh();
  std::vector<uint8_t> want = bytes(kWork, 960);
  want[8] = 1;
  expect_calls({});
  expect_effect(kWork, {{8, 1, 1}});
  call(0x80109FDC, kWork);
  EXPECT_TRUE(bytes(kWork, 960) == want);
}

// The kind predicates on the kinds around their edges, and the gesture of
// each kind (83 by the draw's low bit).
TEST_F(St04LibraryRowsTest, TheKindRules) {
  const uint32_t kinds[] = {16, 17, 18, 56, 57, 75, 76, 77, 78};
  const uint32_t is17[] = {0, 1, 0, 0, 0, 0, 0, 0, 0};
  const uint32_t not57[] = {1, 1, 1, 1, 0, 1, 0, 0, 1};
  for (size_t i = 0; i < std::size(kinds); ++i) {
    SCOPED_TRACE(kinds[i]);
    EXPECT_EQ(call(0x80104A24, kinds[i]), is17[i]);
    EXPECT_EQ(call(0x80104A34, kinds[i]), not57[i]);
  }
  uint32_t draw = 0;
  answer_import("rand", [&draw](const port_test::import_call&) { return draw; });
  struct {
    uint32_t kind, draw, gesture;
  } cases[] = {{0, 0, 0}, {57, 0, 0}, {80, 0, 0}, {17, 0, 1}, {42, 0, 9},
               {83, 0x1234, 8}, {83, 0x1235, 9}, {5, 0, 8}, {73, 0, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " draw " << c.draw);
    draw = c.draw;
    expect_calls(c.kind == 83 ? std::vector<port_test::expected_call>{{"rand"}}
                              : std::vector<port_test::expected_call>{});
    EXPECT_EQ(call(0x80104984, c.kind), c.gesture);
  }
}

}  // namespace st04_library_rows_test
