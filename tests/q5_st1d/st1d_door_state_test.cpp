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

// The shot's and the event work's release rows free a work of their own
// pool at the end of the frame: the pending bit of its slot (slot 5 of the
// 268-byte pool, slot 7 of the event works), flags byte 0.
TEST_F(St1dReleaseTest, TheShotAndEventReleaseRowsFreeIntoTheirOwnPools) {
  const struct {
    const char* what;
    uint32_t row, work, alloc, pending, bit;
    const char* service;
  } rows[] = {
      {"sprite shot", 0x80110850, 0x8009CF88 + 5 * 268, 0x800987CC, 0x80098808, 0x04000000,
       "func_800318D8"},
      {"event work", 0x80112B90, 0x800A2D08 + 7 * 36, 0x800987EC, 0x80098818, 0x01000000,
       "Close_EVE_WORK"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    poke32(r.alloc, r.bit | 0x80000000u);
    poke32(r.pending, 0);
    poke8(r.work, 3);
    expect_calls({{r.service, {r.work}}});
    call(r.row, r.work);
    EXPECT_EQ(peek32(r.pending), r.bit);
    EXPECT_EQ(peek8(r.work), 0u);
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
