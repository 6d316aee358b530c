// Stage 09's copies of the stage library's releases and empty routines,
// each row run at this stage's address on a pattern-filled work: the work
// handed back to its own pool with the release's result returned, the
// empty routines changing nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st09_library_rows_test {

constexpr uint32_t kWork = 0x8009F108 + 960 * 8;

class St09LibraryRowsTest : public port_test::StageLibraryTest {
 protected:
  St09LibraryRowsTest() : StageLibraryTest({&q5_st09::kModule}) {
    load(&q5_st09::kModule);
    by_address = [](const port_test::address_call&) { return 0u; };
    record({"func_80031824", "func_800318D8", "func_80031A4C"}, 0x66);
  }
  void fresh() {
    fill_pattern(kWork, 960);
    import_calls.clear();
    address_calls.clear();
  }
};

TEST_F(St09LibraryRowsTest, TheReleasesFreeTheirOwnPools) {
  struct {
    uint32_t routine;
    const char* release;
  } cases[] = {
      {0x80103A48, "func_80031824"}, {0x80105D20, "func_80031824"}, {0x80108098, "func_80031824"},
      {0x80108C70, "func_80031824"}, {0x8010A9B0, "func_80031824"}, {0x8010B998, "func_80031824"},
      {0x8010E460, "func_80031824"}, {0x80114394, "func_800318D8"}, {0x801149F0, "func_800318D8"},
      {0x80115BD0, "func_800318D8"}, {0x80116BB8, "func_800318D8"}, {0x80118D98, "func_80031A4C"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine);
    fresh();
    const std::vector<uint8_t> before = bytes(kWork, 960);
    expect_calls({{c.release, {kWork}}});
    EXPECT_EQ(call(c.routine, kWork), 0x66u);
    EXPECT_EQ(args_of(c.release), std::vector<uint32_t>{kWork});
    EXPECT_EQ(import_calls.size(), 1u);
    EXPECT_TRUE(bytes(kWork, 960) == before);
  }
}

TEST_F(St09LibraryRowsTest, TheEmptyRoutinesDoNothing) {
  for (uint32_t nop : {0x8010E3B0u, 0x80114A10u, 0x801171FCu, 0x80117204u, 0x80118DB8u}) {
    SCOPED_TRACE(testing::Message() << std::hex << nop);
    fresh();
    const std::vector<uint8_t> before = bytes(kWork, 960);
    call(nop, kWork);
    EXPECT_TRUE(bytes(kWork, 960) == before);
    EXPECT_TRUE(import_calls.empty());
    EXPECT_TRUE(address_calls.empty());
  }
}

}  // namespace st09_library_rows_test
