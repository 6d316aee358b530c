// Stage 0E's pick-up pieces and the drop block: the two frames of a touch,
// the order of finding, the leap and the landing; the block's fall, its
// landing against the frame's start, the settle after an edge, the
// examine, and its break into an effect, rings and the third piece.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st0e/st0e_fixture.h"

namespace st0e_pieces_test {

constexpr uint32_t kPieceInit = 0x80108D30, kPieceRun = 0x80108E00;
constexpr uint32_t kBlockMain = 0x80102064, kBlockInit = 0x80102104, kBlockRun = 0x801021D4;
constexpr uint32_t kBlockFree = 0x80102518;
constexpr uint32_t kBlockStates = 0x801102E0;
constexpr uint32_t kPiece = 0x8009CF88 + 268 * 9;
constexpr uint32_t kBlock = 0x8009F108 + 960 * 6;
constexpr uint32_t kTalkTarget = 0x800B5334;
constexpr uint32_t kMojiMask = 0x80098A58;
constexpr uint32_t kRecords960 = 0x801F0000, kBlockRec = 0x801F1300;
// Pools the break draws on: 72-byte works (slot mask), 268-byte works.
constexpr uint32_t kPool72 = 0x800A3B40, kPool72Mask = 0x80098838;
constexpr uint32_t kPool268 = 0x8009CF88, kPool268Mask = 0x800987CC;

class St0ePiecesTest : public st0e_fixture::St0eTest {
 protected:
  St0ePiecesTest() {
    record({"func_800341BC", "MojiTaskKill", "MojiTaskExec2", "func_8002F9C4", "func_800322A8",
            "func_80032488", "func_8002FEA4", "func_8004B414", "func_80050C2C", "func_80051B68",
            "func_80052528", "Sound_call2", "func_80031824", "rand", "rsin", "rcos"});
    answer_import("Sce_flag_test", [this](const port_test::import_call& c) {
      return flag(c.args[0]) ? 1u : 0u;
    });
    answer_import("Sce_flag_on", [this](const port_test::import_call& c) {
      also_writes(kFlagBytes + c.args[0] / 8, 1);  // the flag byte this stand-in sets
      set_flag(c.args[0]);
      flags_set.push_back(c.args[0]);
      return 0u;
    });
    answer_import("func_80048E6C", [this](const port_test::import_call&) { return uint32_t(ground); });
    poke32(0x80098844, kRecords960);
    also_writes(kTalkTarget, 4);  // the player's talk target word, which the pieces clear
    poke32(kRecords960 + 4 * 30, kBlockRec);
    poke8(kBlockRec + 8, 7);
    put_words(kBlockStates, {kBlockInit, kBlockRun, kBlockFree});
  }
  uint32_t piece(uint32_t id, uint32_t start_kind, int32_t y = -1000) {
    fill(kPiece, 268, 0);
    poke8(kPiece, 1);
    poke8(kPiece + 3, start_kind);
    poke8(kPiece + 12, id);
    put_svector(kPiece + 20, 500, y, 700);
    call(kPieceInit, kPiece);
    import_calls.clear();
    flags_set.clear();
    return kPiece;
  }
  uint32_t block(int32_t x = -200) {
    fill(kBlock, 960, 0);
    poke8(kBlock, 1);
    poke8(kBlock + 2, 30);
    put_svector(kBlock + 20, x, -300, 100);
    put_svector(kBlock + 392, x, -340, 100);
    return kBlock;
  }
  // A block standing after its set-up, at y -100.
  uint32_t standing() {
    const uint32_t w = block();
    put_svector(w + 20, -200, -100, 100);
    call(kBlockInit, w);
    import_calls.clear();
    return w;
  }
  std::vector<std::vector<uint32_t>> messages() const {
    std::vector<std::vector<uint32_t>> out;
    for (const port_test::import_call& c : calls_of("MojiTaskExec2")) out.push_back({c.args[0], c.args[1]});
    return out;
  }
  std::vector<uint32_t> flags_set;
  int32_t ground = 0;
};

TEST_F(St0ePiecesTest, TouchSetsTheFlagsOnOneFrameAndShowsTheMessageOnTheNext) {
  const uint32_t w = piece(2, 0);
  poke32(w + 212, 1);
  call(kPieceRun, w);
  EXPECT_EQ(flags_set, (std::vector<uint32_t>{1326, 1545}));
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(peek8(w + 8), 1u);
  call(kPieceRun, w);
  EXPECT_EQ(import_order({"MojiTaskKill", "MojiTaskExec2"}),
            (std::vector<std::string>{"MojiTaskKill", "MojiTaskExec2"}));
  EXPECT_EQ(messages(), (std::vector<std::vector<uint32_t>>{{4, 11}}));
  EXPECT_EQ(peek8(w + 8), 2u);
}

TEST_F(St0ePiecesTest, OrderFlagFollowsTheOrderOfFindingNotTheId) {
  const struct {
    const char* name;
    uint32_t id;
    std::vector<uint32_t> already;
    std::vector<uint32_t> set;
    uint32_t message;
  } cases[] = {
      {"piece 1 found second", 1, {1545}, {1327, 1546}, 12},
      {"piece 3 found third", 3, {1545, 1546}, {1328, 1547}, 13},
      {"id 0 sets no id flag", 0, {}, {1545}, 11},
      {"id 4 sets no id flag", 4, {1545}, {1546}, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (uint32_t f : {1545u, 1546u, 1547u}) set_flag(f, false);
    for (uint32_t f : c.already) set_flag(f);
    const uint32_t w = piece(c.id, 0);
    poke32(w + 212, 1);
    call(kPieceRun, w);
    EXPECT_EQ(flags_set, c.set);
    EXPECT_EQ(peek8(w + 220), c.message);
  }
}

TEST_F(St0ePiecesTest, WithAllOrderFlagsSetATouchedPieceStays) {
  for (uint32_t f : {1545u, 1546u, 1547u}) set_flag(f);
  const uint32_t w = piece(3, 0);
  poke32(w + 212, 1);
  call(kPieceRun, w);
  call(kPieceRun, w);
  EXPECT_EQ(flags_set, (std::vector<uint32_t>{1328, 1328}));
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(peek8(w + 8), 1u);
}

TEST_F(St0ePiecesTest, StillPieceNeverMovesAndCarriesItsTouchVolume) {
  const uint32_t w = piece(1, 0, -500);
  EXPECT_EQ(peek8(w + 9), 1u);
  call(kPieceRun, w);
  call(kPieceRun, w);
  expect_svector(w + 20, 500, -500, 700);
  const auto v = calls_of("func_800341BC");
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(peek_s16(w + 206), -532);
  EXPECT_EQ(v[0].args[1], 32u);
  EXPECT_EQ(v[0].args[3], 0xA000u);
  EXPECT_EQ(v[0].args[6], 0x4080000u);
}

TEST_F(St0ePiecesTest, LeapingPieceRises308InSevenFramesAndLandsAtYZeroOrMore) {
  const uint32_t w = piece(1, 1, -1000);
  EXPECT_EQ(peek8(w + 9), 0u);
  for (int i = 0; i < 7; ++i) call(kPieceRun, w);
  expect_svector(w + 20, 500 - 280, -1308, 700 - 280);
  EXPECT_EQ(peek_s32(w + 32), -1308 * 65536);

  const struct {
    int32_t y, vy;
    uint32_t at_rest;
    int32_t y_after;
  } cases[] = {{-5, 10, 1, -16}, {-10, 10, 1, -16}, {-11, 10, 0, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    const uint32_t p = piece(1, 1, c.y);
    poke16(p + 70, uint32_t(c.vy));
    call(kPieceRun, p);
    EXPECT_EQ(peek8(p + 9), c.at_rest);
    EXPECT_EQ(peek_s16(p + 22), c.y_after);
  }
}

TEST_F(St0ePiecesTest, TouchInFlightStopsThePieceWhereItIs) {
  const uint32_t w = piece(2, 1, -400);
  poke32(w + 212, 1);
  call(kPieceRun, w);
  expect_svector(w + 20, 500, -400, 700);
  EXPECT_EQ(peek8(w + 10), 1u);
  EXPECT_TRUE(calls_of("func_800341BC").empty());
}

TEST_F(St0ePiecesTest, BlockAtXOneBreaksInItsFrameOfCreation) {
  const uint32_t w = block(1);
  call(kBlockInit, w);
  EXPECT_EQ(peek8(w + 8), 2u);
  EXPECT_TRUE(calls_of("func_80051B68").empty()) << "never drawn";
  EXPECT_EQ(args_of("func_80052528"), std::vector<uint32_t>{w});
  // The effect takes the first 72-byte work, the rings the next eight.
  EXPECT_EQ(peek8(kPool72), 5u);
  EXPECT_EQ(peek16(kPool72 + 2), 0x4080u);
  expect_svector(kPool72 + 56, 1, -340, 100);
  std::vector<uint32_t> kinds;
  for (uint32_t n = 1; n < 32; ++n)
    if ((peek32(kPool72Mask) & (0x80000000u >> n)) && peek8(kPool72 + 72 * n + 2) == 17)
      kinds.push_back(peek8(kPool72 + 72 * n + 12));
  EXPECT_EQ(kinds, (std::vector<uint32_t>{1, 1, 2, 2, 3, 3, 3, 3}));
  // The piece: class 42, leaping, id 3, at the block.
  ASSERT_NE(peek32(kPool268Mask) & 0x80000000u, 0u);
  EXPECT_EQ(peek8(kPool268), 1u);
  EXPECT_EQ(peek16(kPool268 + 2), 0x012Au);
  EXPECT_EQ(peek8(kPool268 + 12), 3u);
  expect_svector(kPool268 + 20, 1, -300, 100);
}

TEST_F(St0ePiecesTest, BreakWithFullPoolsStillReleasesTheBlock) {
  answer_import("func_80031618", [](const port_test::import_call&) { return 0u; });
  answer_import("func_80031518", [](const port_test::import_call&) { return 0u; });
  const uint32_t w = block(40);
  call(kBlockInit, w);
  EXPECT_EQ(peek8(w + 8), 2u);
  EXPECT_EQ(args_of("func_80052528"), std::vector<uint32_t>{w});
}

TEST_F(St0ePiecesTest, BlockLandsAgainstTheYItStartedTheFrameWith) {
  const struct {
    int32_t prev_y;
    uint32_t landed;
  } cases[] = {{-115, 1}, {-116, 0}, {-50, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prev_y);
    set_flag(1548, false);
    const uint32_t w = standing();
    set_flag(1548);
    ground = -100;
    poke16(w + 46, uint32_t(c.prev_y));
    call(kBlockRun, w);
    EXPECT_EQ(peek8(w + 9), c.landed);
    if (c.landed) {
      EXPECT_EQ(peek_s16(w + 22), -100);
      EXPECT_EQ(peek_s32(w + 32), -100 * 65536);
      EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{391});
    } else {
      EXPECT_EQ(peek_s16(w + 70), 48);
    }
  }
  set_flag(1548, false);
  const uint32_t w = standing();
  call(kBlockRun, w);
  EXPECT_TRUE(calls_of("func_8002FEA4").empty()) << "stands until flag 1548";
  EXPECT_EQ(calls_of("func_80050C2C").size(), 1u);
}

TEST_F(St0ePiecesTest, BlockCarriedOverAnEdgeSettlesBy12AFrameAndThudsOnce) {
  const uint32_t w = standing();
  set_flag(1548);
  poke8(w + 9, 1);
  poke16(w + 46, uint32_t(-100));
  ground = -30;
  call(kBlockRun, w);
  call(kBlockRun, w);
  EXPECT_EQ(peek_s16(w + 70), 24);
  EXPECT_TRUE(calls_of("Sound_call2").empty());
  ground = -100;
  call(kBlockRun, w);
  call(kBlockRun, w);
  EXPECT_EQ(peek_s16(w + 70), 0);
  EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{391});
}

TEST_F(St0ePiecesTest, BlockColourIs4210OnItsFirstFrameAnd4200After) {
  const uint32_t w = block();
  call(kBlockMain, w);
  EXPECT_EQ(peek16(w + 350), 0x4210u);
  call(kBlockMain, w);
  EXPECT_EQ(peek16(w + 350), 0x4200u);
  EXPECT_EQ(peek32(w + 16), 0x801102C8u);
  EXPECT_EQ(peek32(w + 120), 0x801102C8u);
  EXPECT_EQ(peek16(w + 110), 7u);
}

TEST_F(St0ePiecesTest, ExamineWaitsForWindowZeroAndShowsMessage26) {
  const uint32_t w = standing();
  poke32(kTalkTarget, w);
  call(kBlockRun, w);
  EXPECT_EQ(peek32(kTalkTarget), 0u);
  EXPECT_EQ(peek8(w + 10), 2u);
  poke32(kMojiMask, 0x88000000);
  call(kBlockRun, w);
  EXPECT_TRUE(messages().empty()) << "window 0 busy";
  poke32(kMojiMask, 0x80800000);  // only window 4
  call(kBlockRun, w);
  EXPECT_EQ(messages(), (std::vector<std::vector<uint32_t>>{{0, 26}}));
  EXPECT_EQ(peek8(w + 10), 3u);
  poke32(kMojiMask, 0);
  poke32(kTalkTarget, w);
  call(kBlockRun, w);
  EXPECT_EQ(peek8(w + 10), 0u);
  EXPECT_EQ(peek32(kTalkTarget), 0u);
}

TEST_F(St0ePiecesTest, ReleaseClearsOnlyItsOwnTalkTarget) {
  for (const bool own : {true, false}) {
    SCOPED_TRACE(own);
    const uint32_t w = block();
    poke32(kTalkTarget, own ? w : 0x8009F108u);
    call(kBlockFree, w);
    EXPECT_EQ(peek32(kTalkTarget), own ? 0u : 0x8009F108u);
  }
  EXPECT_EQ(args_of("func_80031824"), (std::vector<uint32_t>{kBlock, kBlock}));
}

}  // namespace st0e_pieces_test
