// Stage 11's copies of the library families read the stage's own data: the
// wander choice's kind-42 halves and the strip animator's flag (the cases
// both forest stages share run on both, in the stage library's tests).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st11/st11_fixture.h"

namespace st11_library_test {

constexpr uint32_t kWork = 0x801A0000;

class St11LibraryTest : public st11_fixture::St11Test {
 protected:
  St11LibraryTest() {
    record({"func_8002FEA4", "func_80031824", "func_800341BC", "func_80037738", "func_8002CA10",
            "func_80049C24", "func_8002C8CC", "func_80032488", "func_800322A8", "func_80031988",
            "func_8002F9C4", "RotMatrixY", "Sound_call2", "func_8003648C", "SetDrawMove"});
    answer_import("func_80048E6C", [](const port_test::import_call&) { return 1000u; });
  }
};

// Kind 42 reads the second halves of the action and gait tables; the
// duration table has one half for every kind.
TEST_F(St11LibraryTest, WanderChoiceReadsKind42Halves) {
  answer_import("rand", [](const port_test::import_call&) { return 0u; });
  for (uint32_t i = 0; i < 16; ++i) {
    poke8(0x8010A350 + i, 1);       // ordinary kinds: stand
    poke8(0x8010A350 + 16 + i, 0);  // kind 42: walk
    poke8(0x8010A370 + i, 0);
    poke8(0x8010A370 + 16 + i, 1);  // kind 42: at the running speed
    poke8(0x8010A390 + i, 77);
  }
  const struct {
    uint32_t kind, sub_state, anim;
    int32_t speed;
  } cases[] = {{42, 2, 2, 64}, {5, 3, 0, -1}, {17, 3, 1, -1}};
  declare_work(kWork, 960);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    fill_pattern(kWork, 960);
    poke8(kWork + 2, c.kind);
    poke8(kWork + 13, 0);  // placement byte +13: bit 3 (always run) clear
    poke8(kWork + 10, 1);
    poke16(kWork + 68, 0xFFFF);
    // The action, for the walk the gait, then the duration: one draw each.
    expect_calls(std::vector<port_test::expected_call>(c.kind == 42 ? 3 : 2, {"rand"}));
    std::vector<field_value> fields = {{10, 1, c.sub_state}, {172, 1, c.anim}, {848, 2, 77}};
    if (c.speed >= 0) fields.push_back({68, 2, uint32_t(c.speed)});
    expect_effect(kWork, fields);
    call(0x80102930, kWork);
    EXPECT_EQ(peek8(kWork + 10), c.sub_state);
    EXPECT_EQ(peek8(kWork + 172), c.anim);
    EXPECT_EQ(peek_s16(kWork + 68), c.speed);
    EXPECT_EQ(peek16(kWork + 848), 77u);
  }
}

TEST_F(St11LibraryTest, StripAnimatorIdlesWhileItsFlagIsClear) {
  const uint32_t row = 0x8010E230 + 12 * 1;
  poke16(row + 0, 320);
  poke16(row + 2, 64);
  poke16(row + 4, 336);
  poke16(row + 6, 32);
  poke8(row + 8, 2);
  poke16(row + 10, 1234);
  poke32(0x1F800070, 0x80191000);  // the next free primitive
  poke32(0x80098934, 0x80192000);  // the drawing buffer's environment
  declare_work(kWork, 80);
  for (bool on : {false, true}) {
    SCOPED_TRACE(on);
    import_calls.clear();
    set_flag(1234, on);
    // Row 1 as placed: phase 0, turning down (+11 0), both bands (+12 0).
    fill_pattern(kWork, 80);
    poke8(kWork + 3, 1);
    poke8(kWork + 10, 0);
    poke8(kWork + 11, 0);
    poke8(kWork + 12, 0);
    if (on) {
      // Two moves (mode 0, phase 0): two 24-byte primitives taken and
      // linked into the drawing buffer's list: the first onto what the
      // entry held, the second onto the first (the low 24 bits of each tag;
      // its length byte is the move's), the entry onto the second (its
      // length byte kept).
      fill_pattern(0x80191000, 2 * 24);
      poke32(0x80192088, 0x05123456);
      expect_effect(0x80191000, 2 * 24, {{0, 2, 0x3456}, {2, 1, 0x12}, {24, 2, 0x1000}, {26, 1, 0x19}});
      expect_effect(0x80192088, 4, {{0, 4, 0x05191018}});
      expect_effect(0x1F800070, 4, {{0, 4, 0x80191030}});
      // The 16 x 64 strip at (320, 64) and the 8 x 32 one at (336, 32)
      // each moved into the block above it; the phase 2 down from 0.
      expect_calls({{"Sce_flag_test", {1234}},
                    {"SetDrawMove", {0x80191000, port_test::any_word, 320, 0}},
                    {"SetDrawMove", {0x80191018, port_test::any_word, 336, 0}}});
      expect_effect(kWork, {{10, 1, 62}});
    } else {
      expect_calls({{"Sce_flag_test", {1234}}});
      expect_effect(kWork, {});
    }
    call(0x801090A8, kWork);
    EXPECT_EQ(calls_of("SetDrawMove").empty(), !on);
  }
}

}  // namespace st11_library_test
