// Stage 13's release rows at their own addresses: each frees its work
// through its pool's release service (960-byte works func_80031824,
// 80-byte works func_80031A4C) with the work's address, and touches
// nothing else.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st13/st13_fixture.h"

namespace st13_release_test {

class St13ReleaseTest : public st13_fixture::St13Test {
 protected:
  St13ReleaseTest() { record({"func_80031824", "func_80031A4C"}); }
};

TEST_F(St13ReleaseTest, EachReleaseRowFreesItsWorkThroughItsPool) {
  constexpr uint32_t kWork = 0x80190600;
  const struct {
    const char* what;
    uint32_t address;
    const char* service;
  } rows[] = {
      {"talking character", 0x801092CC, "func_80031824"},
      {"box", 0x8010C400, "func_80031824"},
      {"walker", 0x8010D3E8, "func_80031824"},
      {"crumbling block", 0x801069F4, "func_80031A4C"},
      {"door", 0x80107114, "func_80031A4C"},
      {"plate", 0x80107318, "func_80031A4C"},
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

}  // namespace st13_release_test
