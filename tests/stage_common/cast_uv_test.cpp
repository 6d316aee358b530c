// Texture-cell scripts: the byte and halfword channel steps with their
// hold and restart codes and grids, the halfword start, the player's face
// steps and the one-channel starts.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace cast_uv_test {

namespace {

constexpr uint32_t kActor = 0x800C3580;  // a 1444-byte work
constexpr uint32_t kModel = 0x801E6000;
constexpr uint32_t kBlock = kActor + 1248;
constexpr uint32_t kScriptA = 0x801E4000;
constexpr uint32_t kScriptB = 0x801E4100;
constexpr uint32_t kPlayerCells = 0x800B5318;

constexpr uint32_t kPairA = 0x00110010;
constexpr uint32_t kPairB = 0x00130012;

class CastUvTest : public port_test::StageLibraryTest {
 protected:
  CastUvTest()
      : StageLibraryTest({&q5_st06::kModule, &q5_st0a::kModule, &q5_st0d::kModule,
                          &q5_st13::kModule, &q5_st16::kModule, &q5_st17::kModule,
                          &q5_st0b::kModule}) {
    answer_import("func_8002D320", [](const port_test::import_call&) { return 0u; });
    poke32(kActor + 136, kModel);
  }

  // A started byte block: both channels at index 0, cell 0, nothing shown.
  void start_block(std::initializer_list<uint8_t> a, std::initializer_list<uint8_t> b) {
    put_bytes(kScriptA, a);
    put_bytes(kScriptB, b);
    put_words(kBlock + 4, {kScriptA, kScriptB});
    put_bytes(kBlock + 12, {0, 0xFF, 0, 0, 0xFF, 0});
  }
  void put_bytes(uint32_t at, std::initializer_list<uint8_t> values) {
    for (uint8_t v : values) poke8(at++, v);
  }
  // The UV edits since the last clear: {pair, packed offset}.
  std::vector<std::vector<uint32_t>> edits() const {
    std::vector<std::vector<uint32_t>> out;
    for (const port_test::import_call& c : calls_of("func_8002D320")) {
      EXPECT_EQ(c.args[0], kModel);
      out.push_back({c.args[1], c.args[2]});
    }
    return out;
  }
  // Steps `n` times and returns the cells channel A shows.
  std::vector<uint32_t> run_a(uint32_t entry, int n) {
    std::vector<uint32_t> shown;
    for (int i = 0; i < n; ++i) {
      call(entry, kActor, kBlock);
      shown.push_back(peek8(kBlock + 13));
      EXPECT_EQ(peek8(kBlock + 12), peek8(kBlock + 13));
    }
    return shown;
  }
};

// A started channel shows entry 1 first (entry 0 when entry 1 is a code),
// holds at 126 and restarts at 127, editing the model only on a change.
TEST_F(CastUvTest, TheByteChannelHoldsAndRestarts) {
  struct {
    std::initializer_list<uint8_t> script;
    std::vector<uint32_t> shown;
    size_t edits;
  } cases[] = {
      {{3, 4, 126}, {4, 4, 4, 4}, 1},
      {{3, 127}, {3, 3, 3}, 1},
      {{3, 4, 5, 127}, {4, 5, 3, 4, 5, 3}, 6},
      {{7, 126}, {7, 7, 7}, 1},
  };
  load(&q5_st0a::kModule);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown.size());
    import_calls.clear();
    start_block(c.script, {0, 126});
    EXPECT_EQ(run_a(0x8010FA88, int(c.shown.size())), c.shown);
    EXPECT_EQ(edits().size(), c.edits + 1) << "channel B's first cell too";
  }
}

// Cell n of a 42 x 64 grid of 6 columns: column n mod 6, row n div 6.
TEST_F(CastUvTest, TheCellsOffsetFollowsTheVariantsGrid) {
  struct {
    const port::module_def* module;
    uint32_t entry;
    uint8_t cell;
    uint32_t offset;
  } cases[] = {
      {&q5_st0a::kModule, 0x8010FA88, 13, 0x802A802A},  // 42 x 64, 6 columns
      {&q5_st0d::kModule, 0x8010288C, 13, 0x662A662A},  // 42 x 51, 6 columns
      {&q5_st16::kModule, 0x801014F4, 13, 0x6E996E99},  // 51 x 55, 5 columns
      {&q5_st0d::kModule, 0x801036E0, 7, 0x37663766},   // 51 x 55, 5 columns
      {&q5_st16::kModule, 0x80101FD4, 13, 0x6E996E99},  // the second cast's copy
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.module->name << " 0x" << std::hex << c.entry);
    load(c.module);
    import_calls.clear();
    start_block({0, c.cell, 127}, {0, 127});
    call(c.entry, kActor, kBlock);
    EXPECT_EQ(edits(), (std::vector<std::vector<uint32_t>>{{kPairA, c.offset}, {kPairB, 0}}));
  }
}

// The second 51 x 55 variant holds on 63, where 126 is a cell; the other
// byte variants hold on 126, where 63 is a cell.
TEST_F(CastUvTest, TheSecondVariantHoldsOn63) {
  struct {
    uint32_t entry;
    std::initializer_list<uint8_t> script;
    std::vector<uint32_t> shown;
  } cases[] = {
      {0x801036E0, {5, 126, 63}, {126, 126}},
      {0x801036E0, {5, 63, 126}, {5, 5}},
      {0x8010288C, {5, 126, 63}, {5, 5}},
      {0x8010288C, {5, 63, 126}, {63, 63}},
  };
  load(&q5_st0d::kModule);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry << " " << std::dec << c.shown[0]);
    start_block(c.script, {0, 127});
    EXPECT_EQ(run_a(c.entry, 2), c.shown);
  }
}

// Channel B steps while channel A holds, each with its own part pair.
TEST_F(CastUvTest, TheChannelsStepIndependently) {
  load(&q5_st0a::kModule);
  start_block({1, 126}, {2, 3, 127});
  std::vector<uint32_t> b;
  for (int i = 0; i < 4; ++i) {
    call(0x8010FA88, kActor, kBlock);
    b.push_back(peek8(kBlock + 16));
    EXPECT_EQ(peek8(kBlock + 13), 1u);
  }
  EXPECT_EQ(b, (std::vector<uint32_t>{3, 2, 3, 2}));
  std::vector<uint32_t> pairs;
  for (const auto& e : edits()) pairs.push_back(e[0]);
  EXPECT_EQ(pairs, (std::vector<uint32_t>{kPairA, kPairB, kPairB, kPairB, kPairB}));
}

// The halfword form: the start (the entry that takes the work first) puts
// both channels at entry 0 of script n with nothing shown; 0x3FFF holds
// and 0x7FFF restarts.
// Stage 06's pair and stage 0B's two 42 x 64 pairs (its third and fourth
// face actors), each start on its own two script tables.
TEST_F(CastUvTest, TheHalfwordFormStartsAndStepsBothChannels) {
  const struct {
    const char* name;
    const port::module_def* module;
    uint32_t start, table_a, table_b, step;
  } copies[] = {
      {"q5_st06", &q5_st06::kModule, 0x80116A8C, 0x801257A4, 0x80125810, 0x80116AD4},
      {"q5_st0b third", &q5_st0b::kModule, 0x80103BC8, 0x8011A8D0, 0x8011A904, 0x80103C10},
      {"q5_st0b fourth", &q5_st0b::kModule, 0x80104404, 0x8011AA90, 0x8011AAC0, 0x8010444C},
  };
  for (const auto& cp : copies) {
    SCOPED_TRACE(cp.name);
    load(cp.module);
    const uint32_t block = kActor + 1152;
    put_words(cp.table_a + 8, {kScriptA});
    put_words(cp.table_b + 8, {kScriptB});
    put_words(kScriptA, {0x00040003, 0x00003FFF});
    put_words(kScriptB, {0x7FFF0006});
    fill(block, 20, 0x5A);
    call(cp.start, 0xDEAD, block, 2);
    EXPECT_EQ(words(block, 5), (std::vector<uint32_t>{0xFFFF0000, 0x00000000, 0x0000FFFF,
                                                      kScriptA, kScriptB}));
    import_calls.clear();
    for (int i = 0; i < 3; ++i) {
      call(cp.step, kActor, block);
      EXPECT_EQ(peek16(block + 2), 4u);
      EXPECT_EQ(peek16(block + 8), 6u);
    }
    // Cell 4 of 42 x 64 in 6 columns: u 168; cell 6: row 1, v 64.
    EXPECT_EQ(edits(), (std::vector<std::vector<uint32_t>>{{kPairA, 0x00A800A8}, {kPairB, 0x40004000}}));
  }
}

// The player's face steps store both cells in the player work on every
// call and never edit a model.
TEST_F(CastUvTest, ThePlayerFaceStepsWriteBothCellsToThePlayer) {
  struct {
    const port::module_def* module;
    uint32_t entry, scripts, channels;
  } cases[] = {{&q5_st17::kModule, 0x8011992C, 0x80122B90, 0x80122B88},
               {&q5_st13::kModule, 0x801137D0, 0x80118D38, 0x80118D40}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.module->name);
    load(c.module);
    import_calls.clear();
    put_bytes(kScriptA, {1, 2, 126});
    put_bytes(kScriptB, {8, 9, 127});
    put_words(c.scripts, {kScriptA, kScriptB});
    put_bytes(c.channels, {0, 0, 0, 0, 0, 0});
    // The two channels' script words and their cell, shown and index bytes,
    // and the player's two face cells +360/+361.
    also_writes(c.scripts, 8);
    also_writes(c.channels, 6);
    also_writes(kPlayerCells, 2);
    std::vector<uint32_t> cells;
    for (int i = 0; i < 3; ++i) {
      call(c.entry);
      cells.push_back(peek16(kPlayerCells));
      EXPECT_EQ(peek8(c.channels + 1), peek8(c.channels));
      EXPECT_EQ(peek8(c.channels + 4), peek8(c.channels + 3));
    }
    EXPECT_EQ(cells, (std::vector<uint32_t>{0x0902, 0x0802, 0x0902}));
    EXPECT_TRUE(import_calls.empty());
  }
}

// Every one-channel start: index 0, cell 0, the start's shown value, and
// script n of its table; the other channel is left alone.
TEST_F(CastUvTest, EachChannelStartTakesScriptNOfItsTable) {
  struct {
    const port::module_def* module;
    uint32_t entry, script, channel, table;
    uint8_t shown;
  } cases[] = {
      {&q5_st17::kModule, 0x80118B44, 0x80122B78, 0x80122B80, 0x80121FBC, 0x00},
      {&q5_st17::kModule, 0x80118B7C, 0x80122B7C, 0x80122B83, 0x80121FCC, 0x00},
      {&q5_st17::kModule, 0x801198BC, 0x80122B90, 0x80122B88, 0x801226AC, 0x00},
      {&q5_st17::kModule, 0x801198F4, 0x80122B94, 0x80122B8B, 0x801226D0, 0x00},
      {&q5_st13::kModule, 0x80113758, 0x80118D38, 0x80118D40, 0x801186E0, 0xFF},
      {&q5_st13::kModule, 0x80113794, 0x80118D3C, 0x80118D43, 0x801186F0, 0xFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.module->name << " 0x" << std::hex << c.entry);
    load(c.module);
    fill(c.script - 8, 32, 0x77);
    poke32(c.table + 4 * 3, kScriptA);
    auto g = guard({{c.script, 4}, {c.channel, 3}}, 8, 0x77);
    // The channel's script word and its cell, shown and index bytes.
    also_writes(c.script, 4);
    also_writes(c.channel, 3);
    call(c.entry, 3);
    EXPECT_EQ(peek32(c.script), kScriptA);
    EXPECT_EQ(bytes(c.channel, 3), (std::vector<uint8_t>{0, c.shown, 0}));
    EXPECT_TRUE(g.intact());
  }
}

// After the face start with nothing shown, the next step writes its cell
// even when it equals the cell shown before.
TEST_F(CastUvTest, AStartedPlayerChannelAppliesAnEqualCell) {
  load(&q5_st13::kModule);
  // The two player face channels (script words, cells, shown and index
  // bytes) and the player's two face cells.
  also_writes(0x80118D38, 14);
  also_writes(kPlayerCells, 2);
  put_bytes(kScriptA, {5, 126});
  put_words(0x801186E0, {kScriptA});
  put_bytes(0x80118D40, {5, 5, 0});
  poke8(kPlayerCells, 0);
  call(0x80113758, 0);
  EXPECT_EQ(peek8(0x80118D41), 0xFFu);
  put_words(0x80118D3C, {kScriptB});
  put_bytes(kScriptB, {0, 126});
  call(0x801137D0);
  EXPECT_EQ(peek8(kPlayerCells), 5u);
  EXPECT_EQ(peek8(0x80118D41), 5u);
}

}  // namespace

}  // namespace cast_uv_test
