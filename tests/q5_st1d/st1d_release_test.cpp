// Stage 1D's release rows at their own addresses: each frees its work
// through its pool's release service (960-byte works func_80031824,
// 80-byte works func_80031A4C) with the work's address, and touches
// nothing else.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st1d/st1d_fixture.h"

namespace st1d_release_test {

class St1dReleaseTest : public st1d_fixture::St1dTest {
 protected:
  St1dReleaseTest() { record({"func_80031824", "func_80031A4C"}); }
};

TEST_F(St1dReleaseTest, EachReleaseRowFreesItsWorkThroughItsPool) {
  constexpr uint32_t kWork = 0x80190600;
  const struct {
    const char* what;
    uint32_t address;
    const char* service;
  } rows[] = {
      {"gunner", 0x80105B78, "func_80031824"},
      {"walker", 0x8010911C, "func_80031824"},
      {"attachment", 0x8010B5B4, "func_80031824"},
      {"marksman", 0x8010BE74, "func_80031824"},
      {"attachment holder", 0x8010D084, "func_80031824"},
      {"large walker", 0x8010DD38, "func_80031824"},
      {"box", 0x80113AAC, "func_80031824"},
      {"door", 0x80111D4C, "func_80031A4C"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    import_calls.clear();
    fill(kWork, 64, 0x5A);
    call(r.address, kWork);
    ASSERT_EQ(import_calls.size(), 1u);
    EXPECT_EQ(import_calls[0].name, std::string(r.service));
    EXPECT_EQ(import_calls[0].args[0], kWork);
    for (uint32_t i = 0; i < 64; ++i) EXPECT_EQ(peek8(kWork + i), 0x5Au) << i;
  }
}

// The doors' set-state row writes state 1 and nothing else.
TEST_F(St1dReleaseTest, TheDoorsSetStateRowWritesState1) {
  constexpr uint32_t kWork = 0x800BF118 + 4 * 80;
  fill(kWork, 80, 0x5A);
  call(0x80111D6C, kWork);
  for (uint32_t i = 0; i < 80; ++i) EXPECT_EQ(peek8(kWork + i), i == 8 ? 1u : 0x5Au) << i;
}

}  // namespace st1d_release_test
