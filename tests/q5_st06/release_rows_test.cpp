// Stage 06's release rows called at their own entries: each hands the work
// it is given to its pool's release routine and makes no other call.
#include <gtest/gtest.h>

#include <cstdint>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace release_rows_test {

constexpr uint32_t kWork960 = 0x8009F108 + 5 * 960;  // slot 5 of the 960-byte pool
constexpr uint32_t kWork268 = 0x8009CF88 + 7 * 268;  // slot 7 of the 268-byte pool

class St06ReleaseRowsTest : public port_test::StageLibraryTest {
 protected:
  St06ReleaseRowsTest() : StageLibraryTest({&q5_st06::kModule}) {
    load(&q5_st06::kModule);
    record({"func_80031824", "func_800318D8"});
  }
};

TEST_F(St06ReleaseRowsTest, EachReleaseRowFreesItsWork) {
  const struct {
    uint32_t row, work;
    const char* release;
  } cases[] = {
      {0x801121A8, kWork960, "func_80031824"},  // the flag talker's release
      {0x8011C5B8, kWork268, "func_800318D8"},  // the grid mover's
      {0x8011E2D8, kWork268, "func_800318D8"},  // the path model's
      {0x80120A0C, kWork268, "func_800318D8"},  // the attached part's
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.row);
    expect_calls({{c.release, {c.work}}});
    call(c.row, c.work);
  }
}

}  // namespace release_rows_test
