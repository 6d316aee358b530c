// Stage 1E's six figure entries of one shape, each called at its own entry
// on a work filled with a pattern: the first call binds, scales and starts
// animation 1; every call follows the 16.16 position, ticks the animation
// and casts the shadow only while drawn.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st1e_puppet_rows_test {

using std::vector;

constexpr uint32_t kWork = 0x80143000;
constexpr uint32_t kEntries[] = {0x80101350, 0x801013FC, 0x801014A8, 0x80101554, 0x801016EC, 0x80101798};

class St1ePuppetRowsTest : public port_test::StageLibraryTest {
 protected:
  St1ePuppetRowsTest() : StageLibraryTest({&q5_st1e::kModule}) {
    declare_work(kWork, 960);  // the figure's 960-byte work
    load(&q5_st1e::kModule);
    for (const char* n : {"func_8002F9C4", "func_800322A8", "func_80032488", "func_8002C8CC"})
      answer_import(n, [](const port_test::import_call&) { return 0u; });
  }
  static uint8_t pat(uint32_t i) { return uint8_t(0x8E + 41 * i); }
  vector<vector<uint32_t>> args(const char* name, size_t n) const {
    vector<vector<uint32_t>> out;
    for (const auto& c : calls_of(name)) {
      vector<uint32_t> a;
      for (size_t i = 0; i < n; ++i) a.push_back(c.args[i]);
      out.push_back(a);
    }
    return out;
  }
};

TEST_F(St1ePuppetRowsTest, EachFigureEntrySetsUpOnceThenFollowsTicksAndShadowsWhileDrawn) {
  for (uint32_t entry : kEntries) {
    SCOPED_TRACE(testing::Message() << std::hex << entry);
    for (uint32_t i = 0; i < 1444; ++i) poke8(kWork + i, pat(i));
    poke8(kWork + 8, 0);
    poke8(kWork, 0x42);  // drawn
    put_words(kWork + 28, {0x0123C000, 0xFFFE7FFF, 0x00407FFF});
    import_calls.clear();
    // The set-up (model, animation 1), the place from the 16.16 position,
    // the tick and, drawn, the shadow.
    expect_calls({{"func_8002F9C4", {kWork, 0}},
                  {"func_800322A8", {kWork, 1, 0}},
                  {"func_80030150", {kWork + 28, kWork + 20}},
                  {"func_80032488", {kWork}},
                  {"func_8002C8CC", {kWork, 50, 683, 0}}});
    expect_effect(kWork, {{8, 1, 1}, {20, 2, 0x124}, {22, 2, 0xFFFE}, {24, 2, 0x40},
                          {344, 2, 512}, {346, 2, 512}, {348, 2, 512}, {350, 2, 0x4210}});
    call(entry, kWork);
    EXPECT_EQ(args("func_8002F9C4", 2), (vector<vector<uint32_t>>{{kWork, 0}}));
    EXPECT_EQ(peek32(kWork + 344), 0x02000200u);
    EXPECT_EQ(peek32(kWork + 348), 0x42100200u);
    EXPECT_EQ(args("func_800322A8", 3), (vector<vector<uint32_t>>{{kWork, 1, 0}}));
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_EQ(peek_s16(kWork + 20), 0x124);
    EXPECT_EQ(peek_s16(kWork + 22), -2);
    EXPECT_EQ(peek_s16(kWork + 24), 0x40);
    EXPECT_EQ(args("func_80032488", 1), (vector<vector<uint32_t>>{{kWork}}));
    EXPECT_EQ(args("func_8002C8CC", 4), (vector<vector<uint32_t>>{{kWork, 50, 683, 0}}));
    // Set up: no second binding; not drawn: no shadow.
    poke8(kWork, 0x41);
    import_calls.clear();
    expect_calls({{"func_80030150", {kWork + 28, kWork + 20}}, {"func_80032488", {kWork}}});
    expect_effect(kWork, {});
    call(entry, kWork);
    EXPECT_TRUE(calls_of("func_8002F9C4").empty());
    EXPECT_TRUE(calls_of("func_800322A8").empty());
    EXPECT_EQ(calls_of("func_80032488").size(), 1u);
    EXPECT_TRUE(calls_of("func_8002C8CC").empty());
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_EQ(peek8(kWork + 9), pat(9));
  }
}

}  // namespace st1e_puppet_rows_test
