// The main gate ruins' gates, doors and leaves (80-byte works of classes 54
// and 55): the common shows, the second leaf's and the plain leaf's set-ups,
// the leaf and ring spawns and the frame over the state table with its
// matrix, each called at its own entry on a work filled with a pattern; and
// the sentinel's release.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st1a/st1a_foes_fixture.h"

namespace st1a_gate_rows_test {

using std::vector;

// Slot 5 of the 80-byte pool at 0x800BF118; the spawn test uses slot 9 as the partner.
constexpr uint32_t kWork = 0x800BF118 + 80 * 5;
constexpr uint32_t kRoutine = 0x801E0100;

// Each case fills a work, declares the calls and stores it expects, runs one routine by its
// address and then reads the memory back. Declarations come before the call they describe.
class St1aGateRowsTest : public st1a_foes_fixture::St1aFoesTest {
 protected:
  St1aGateRowsTest() {
    record({"func_8002F9C4", "RotMatrixY", "func_8003187C"});
    answer_import("ScaleMatrix", [this](const port_test::import_call& c) {
      // The vector is copied during the call because its address is not fixed (the frame test
      // accepts any word for it), so its contents may be gone once the routine returns.
      scale = {peek32(c.args[1]), peek32(c.args[1] + 4), peek32(c.args[1] + 8)};
      scaled = c.args[0];
      return 0u;
    });
  }
  // 43 is odd, so the 80 bytes all differ and a stray or misplaced store shows up. Byte 0 is 0xE1,
  // with bits 1 and 2 clear, so setting the drawn bits visibly changes it to 0xE7.
  static uint8_t pat(uint32_t i) { return uint8_t(0xE1 + 43 * i); }
  // The subtype goes in after the pattern, which would otherwise overwrite it. Recorded import
  // calls are dropped so that each round can expect exactly one; address calls are not, and tests
  // that count them clear them themselves.
  void fresh(uint8_t subtype) {
    for (uint32_t i = 0; i < 80; ++i) poke8(kWork + i, pat(i));
    poke8(kWork + 3, subtype);
    import_calls.clear();
  }
  // After the common show: drawn bits, model bound without a subtype
  // pointer, full width, the leaves' colour, state 1.
  void expect_shown() {
    EXPECT_EQ(peek8(kWork), pat(0) | 6u);
    ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[0], kWork);
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], 0u);
    EXPECT_EQ(peek8(kWork + 14), 32u);
    EXPECT_EQ(peek32(kWork + 64), 0x00808080u);
    EXPECT_EQ(peek32(kWork + 8), 1u);
  }
  // The common show's calls and fields, with the set-up's own.
  void expect_show(vector<field_value> more = {}) {
    expect_calls({{"func_8002F9C4", {kWork, 0}}});
    more.insert(more.end(), {{0, 1, uint8_t(pat(0) | 6)}, {8, 4, 1}, {14, 1, 32},
                             {64, 4, 0x00808080}});
    expect_effect(kWork, more);
  }
  vector<uint32_t> scale;
  uint32_t scaled = 0;
};

TEST_F(St1aGateRowsTest, ShowAndSetUpsMarkTheirVariantAndTurn) {
  for (uint32_t show : {0x8012800Cu, 0x8012742Cu}) {  // the gates' and the doors' show
    SCOPED_TRACE(testing::Message() << std::hex << show);
    fresh(0);
    expect_show();
    call(show, kWork);
    expect_shown();
  }
  // The plain shows leave bytes 12 and 13 as they were; the set-ups below are what write the
  // variant and turn.
  EXPECT_EQ(peek8(kWork + 12), pat(12));
  EXPECT_EQ(peek8(kWork + 13), pat(13));

  fresh(1);
  expect_show({{12, 2, 0x0101}});
  call(0x8012788C, kWork);
  expect_shown();
  EXPECT_EQ(peek8(kWork + 12), 1u);
  EXPECT_EQ(peek8(kWork + 13), 1u);

  // The plain leaf's set-up derives the turn from the subtype: 4 gives 0 and 5 gives 1, with
  // variant 2 for both.
  for (const auto& [subtype, turn] : {std::pair{4, 0u}, std::pair{5, 1u}}) {
    SCOPED_TRACE(subtype);
    fresh(uint8_t(subtype));
    expect_show({{12, 1, 2}, {13, 1, turn}});
    call(0x80127A68, kWork);
    expect_shown();
    EXPECT_EQ(peek8(kWork + 12), 2u);
    EXPECT_EQ(peek8(kWork + 13), turn);
  }
  EXPECT_EQ(peek8(kWork + 1), pat(1));
  EXPECT_EQ(peek16(kWork + 56), uint32_t(pat(56) | pat(57) << 8));
}

TEST_F(St1aGateRowsTest, FrameRunsTheStateRoutineThenRebuildsTheMatrix) {
  for (const auto& [turn, angle] : {std::pair{uint8_t(0), 0u}, std::pair{uint8_t(1), 2048u}}) {
    SCOPED_TRACE(int(turn));
    fresh(4);
    // Bytes 9 to 11 keep the pattern, so table entry 2, at +8, is reached only if the state is
    // taken from this byte alone.
    poke8(kWork + 8, 2);
    poke8(kWork + 13, turn);
    poke8(kWork + 14, 20);
    poke32(0x8013366C + 8, kRoutine);
    address_calls.clear();
    // The state routine, then the matrix: the identity, scaled across and
    // turned (both answered without stores here).
    expect_calls({{kRoutine, {kWork, 0, 0}},
                  {"ScaleMatrix", {kWork + 24, port_test::any_word}},
                  {"RotMatrixY", {angle, kWork + 24}}});
    // A 3x3 matrix of halfwords with 4096 as one, so the diagonal lies at 24, 32 and 40, followed
    // by the pad at 42 and three translation words from 44.
    expect_effect(kWork, {{24, 2, 4096}, {26, 2, 0}, {28, 2, 0}, {30, 2, 0}, {32, 2, 4096},
                          {34, 2, 0}, {36, 2, 0}, {38, 2, 0}, {40, 2, 4096},
                          {42, 2, 0},  // the whole 32-byte record, its pad too
                          {44, 4, 0}, {48, 4, 0}, {52, 4, 0}});
    call(0x801277C4, kWork);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, kRoutine);
    EXPECT_EQ((vector<uint32_t>{address_calls[0].args[0], address_calls[0].args[1], address_calls[0].args[2]}),
              (vector<uint32_t>{kWork, 0, 0}));
    EXPECT_EQ(scaled, kWork + 24);
    // The width byte is scaled by 128, so 20 gives 2560, while the 32 set by the common show gives
    // 4096, full size. The other two axes stay at 4096.
    EXPECT_EQ(scale, (vector<uint32_t>{20 * 128, 4096, 4096}));
    ASSERT_EQ(calls_of("RotMatrixY").size(), 1u);
    EXPECT_EQ(calls_of("RotMatrixY")[0].args[0], angle);
    EXPECT_EQ(calls_of("RotMatrixY")[0].args[1], kWork + 24);
    // The identity before the scale: diagonal 4096, translation 0.
    EXPECT_EQ(peek16(kWork + 24), 4096u);
    EXPECT_EQ(peek16(kWork + 32), 4096u);
    EXPECT_EQ(peek16(kWork + 40), 4096u);
    EXPECT_EQ(peek16(kWork + 26), 0u);
    EXPECT_EQ(peek32(kWork + 44), 0u);
    EXPECT_EQ(peek32(kWork + 52), 0u);
  }
}

TEST_F(St1aGateRowsTest, SetUpAndRunningDispatchersPickBySubtype) {
  for (const auto& [entry, table] : {std::pair{0x80127814u, 0x80133678u}, std::pair{0x80127AA8u, 0x80133690u}}) {
    SCOPED_TRACE(testing::Message() << std::hex << entry);
    fresh(3);
    // Six distinct addresses, so a wrong index would call a different one; subtype 3 must reach
    // the fourth. The two tables are 24 bytes apart and do not overlap.
    put_words(table, {0x801E0000, 0x801E0010, 0x801E0020, 0x801E0030, 0x801E0040, 0x801E0050});
    address_calls.clear();
    expect_calls({{0x801E0030u, {kWork}}});
    expect_effect(kWork, {});
    call(entry, kWork);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, 0x801E0030u);
    EXPECT_EQ(address_calls[0].args[0], kWork);
  }
}

TEST_F(St1aGateRowsTest, LeafAndRingSpawnsLinkBothWays) {
  constexpr uint32_t kOther = 0x800BF118 + 80 * 9;
  struct spawn_case {
    const char* name;
    uint32_t entry;
    // Stored as a halfword at +2, so the low byte is the class and the high byte the subtype:
    // 0x0137 is class 55 subtype 1, and 0x0536 is class 54 subtype 5.
    uint32_t class_word;
    int dx;
  };
  const spawn_case cases[] = {{"second leaf", 0x8012806C, 0x0137, 1024},
                              {"seal ring", 0x801280DC, 0x0337, 0},
                              {"door's second leaf", 0x8012748C, 0x0536, 768},
                              {"door 4's second leaf", 0x8012748C, 0x0536, 512}};
  for (const spawn_case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh(c.dx == 512 ? 4 : 0);
    put_words(kWork + 56, {0x0190FED4, 0x0000FE0C});  // -300, 400, -500
    // A different pattern from the parent's, so fields the spawn does not set can be told from
    // copied ones.
    for (uint32_t i = 0; i < 80; ++i) poke8(kOther + i, uint8_t(0x3C + i));
    answer_import("func_80031734", [](const port_test::import_call&) { return kOther; });
    expect_calls({{"func_80031734", {}}});
    expect_effect(kWork, {{68, 4, kOther}});
    // The partner takes the parent's position with only x shifted, for example -300 + 1024 = 724
    // for the second leaf, and the words at +68 point at each other.
    expect_effect(kOther, {{0, 1, 1}, {2, 2, c.class_word}, {56, 2, uint16_t(-300 + c.dx)},
                           {58, 2, 400}, {60, 2, uint16_t(-500)}, {68, 4, kWork}});
    call(c.entry, kWork);
    EXPECT_EQ(peek16(kOther + 2), c.class_word);
    EXPECT_EQ(peek8(kOther), 1u);
    EXPECT_EQ(peek_s16(kOther + 56), -300 + c.dx);
    EXPECT_EQ(peek_s16(kOther + 58), 400);
    EXPECT_EQ(peek_s16(kOther + 60), -500);
    EXPECT_EQ(peek32(kOther + 68), kWork);
    EXPECT_EQ(peek32(kWork + 68), kOther);
    // None free: no link.
    fresh(c.dx == 512 ? 4 : 0);
    answer_import("func_80031734", [](const port_test::import_call&) { return 0u; });
    expect_calls({{"func_80031734", {}}});
    expect_effect(kWork, {});
    call(c.entry, kWork);
    EXPECT_EQ(peek32(kWork + 68), uint32_t(pat(68) | pat(69) << 8 | pat(70) << 16 | pat(71) << 24));
  }
}

TEST_F(St1aGateRowsTest, SentinelModeTwoReleasesItsWork) {
  constexpr uint32_t kSentinel = 0x800C3580;
  // The release itself is answered by the fixture, so what is checked is that the routine hands
  // over its own work, once.
  expect_calls({{"func_8003187C", {kSentinel}}});
  call(0x80119AF8, kSentinel);
  ASSERT_EQ(calls_of("func_8003187C").size(), 1u);
  EXPECT_EQ(calls_of("func_8003187C")[0].args[0], kSentinel);
}

}  // namespace st1a_gate_rows_test
