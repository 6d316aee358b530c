// Stage 0E's release rows called at their own entries: each hands the work
// it is given to its pool's release routine and makes no other call. The
// pillar's and the spinner's release a 960-byte work though both live in
// 268-byte works.
#include <gtest/gtest.h>

#include <cstdint>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace release_rows_test {

constexpr uint32_t kWork268 = 0x8009CF88 + 9 * 268;  // slot 9 of the 268-byte pool
constexpr uint32_t kWork72 = 0x800A3B40 + 11 * 72;   // slot 11 of the 72-byte pool
constexpr uint32_t kWork80 = 0x800BF118 + 6 * 80;    // slot 6 of the 80-byte pool

class St0eReleaseRowsTest : public port_test::StageLibraryTest {
 protected:
  St0eReleaseRowsTest() : StageLibraryTest({&q5_st0e::kModule}) {
    load(&q5_st0e::kModule);
    record({"func_80031824", "func_800318D8", "func_80031988", "func_80031A4C"});
  }
};

TEST_F(St0eReleaseRowsTest, EachReleaseRowFreesItsWork) {
  const struct {
    uint32_t row, work;
    const char* release;
  } cases[] = {
      {0x80105B40, kWork268, "func_800318D8"},  // the pick-up props'
      {0x8010764C, kWork268, "func_800318D8"},  // the wisps'
      {0x80107B94, kWork268, "func_80031824"},  // the spinner's
      {0x80108084, kWork268, "func_80031824"},  // the pillar's
      {0x8010857C, kWork80, "func_80031A4C"},   // the props' 80-byte release
      {0x80108C94, kWork268, "func_800318D8"},  // the nest's
      {0x80109038, kWork268, "func_800318D8"},  // the pick-up pieces'
      {0x8010BE04, kWork80, "func_80031A4C"},   // after the switch lamp
      {0x8010C694, kWork80, "func_80031A4C"},   // after the curtains
      {0x8010D9D8, kWork72, "func_80031988"},   // the burst sprites'
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.row);
    expect_calls({{c.release, {c.work}}});
    call(c.row, c.work);
  }
}

}  // namespace release_rows_test
