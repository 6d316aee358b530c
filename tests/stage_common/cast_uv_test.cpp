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

// A variant's grid of cells: width, height and columns.
struct grid {
  uint32_t w, h, columns;
};
constexpr grid k42x64{42, 64, 6}, k42x51{42, 51, 6}, k51x55{51, 55, 5};
// A step's edit offset where the cell is shown already and nothing is edited.
constexpr uint32_t kNoEdit = 0xFFFFFFFF;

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
  // A channel's change of cell: the cell's offset on the grid, then the
  // edit of the channel's pair of the actor's model.
  static void add_edit(std::vector<port_test::expected_call>& calls, const grid& g, uint32_t pair,
                       uint32_t cell, uint32_t offset) {
    if (offset == kNoEdit) return;
    calls.push_back({"func_8002D404", {cell, g.w, g.h, g.columns}});
    calls.push_back({"func_8002D320", {kModel, pair, offset}});
  }
  // One step of a byte block as a case states it: channel A's index and
  // cell and the offset of its edit (kNoEdit: none), the same of channel B.
  struct byte_step {
    uint32_t index_a, cell_a, offset_a, index_b, cell_b, offset_b;
  };
  void expect_byte_step(const grid& g, const byte_step& s) {
    std::vector<port_test::expected_call> calls;
    add_edit(calls, g, kPairA, s.cell_a, s.offset_a);
    add_edit(calls, g, kPairB, s.cell_b, s.offset_b);
    expect_calls(calls);
    expect_effect(kBlock, 18,
                  {{12, 1, s.cell_a}, {13, 1, s.cell_a}, {14, 1, s.index_a},
                   {15, 1, s.cell_b}, {16, 1, s.cell_b}, {17, 1, s.index_b}});
  }
  // One step of channel A: its index, cell and edit offset (kNoEdit: none).
  struct step_a {
    uint32_t index, cell, offset;
  };
  // Steps once for each of `steps` and returns the cells channel A shows;
  // channel B, on a script that keeps it on cell 0 at index 0, edits only
  // in the first step.
  std::vector<uint32_t> run_a(uint32_t entry, const grid& g, const std::vector<step_a>& steps) {
    std::vector<uint32_t> shown;
    for (size_t i = 0; i < steps.size(); ++i) {
      expect_byte_step(g, {steps[i].index, steps[i].cell, steps[i].offset, 0, 0,
                           i == 0 ? 0 : kNoEdit});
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
  // Cells 3, 4, 5 and 7 of 42 x 64 in 6 columns: u 126, 168, 210; u 42, v 64.
  constexpr uint32_t k3 = 0x007E007E, k4 = 0x00A800A8, k5 = 0x00D200D2, k7 = 0x402A402A;
  struct {
    std::initializer_list<uint8_t> script;
    std::vector<uint32_t> shown;
    size_t edits;
    std::vector<step_a> steps;
  } cases[] = {
      {{3, 4, 126}, {4, 4, 4, 4}, 1, {{1, 4, k4}, {1, 4, kNoEdit}, {1, 4, kNoEdit}, {1, 4, kNoEdit}}},
      {{3, 127}, {3, 3, 3}, 1, {{0, 3, k3}, {0, 3, kNoEdit}, {0, 3, kNoEdit}}},
      {{3, 4, 5, 127},
       {4, 5, 3, 4, 5, 3},
       6,
       {{1, 4, k4}, {2, 5, k5}, {0, 3, k3}, {1, 4, k4}, {2, 5, k5}, {0, 3, k3}}},
      {{7, 126}, {7, 7, 7}, 1, {{0, 7, k7}, {0, 7, kNoEdit}, {0, 7, kNoEdit}}},
  };
  load(&q5_st0a::kModule);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown.size());
    import_calls.clear();
    start_block(c.script, {0, 126});
    EXPECT_EQ(run_a(0x8010FA88, k42x64, c.steps), c.shown);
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
    grid g;
  } cases[] = {
      {&q5_st0a::kModule, 0x8010FA88, 13, 0x802A802A, k42x64},
      {&q5_st0d::kModule, 0x8010288C, 13, 0x662A662A, k42x51},
      {&q5_st16::kModule, 0x801014F4, 13, 0x6E996E99, k51x55},
      {&q5_st0d::kModule, 0x801036E0, 7, 0x37663766, k51x55},
      {&q5_st16::kModule, 0x80101FD4, 13, 0x6E996E99, k51x55},  // the second cast's copy
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.module->name << " 0x" << std::hex << c.entry);
    load(c.module);
    import_calls.clear();
    start_block({0, c.cell, 127}, {0, 127});
    expect_byte_step(c.g, {1, c.cell, c.offset, 0, 0, 0});
    call(c.entry, kActor, kBlock);
    EXPECT_EQ(edits(), (std::vector<std::vector<uint32_t>>{{kPairA, c.offset}, {kPairB, 0}}));
  }
}

// The second 51 x 55 variant holds on 63, where 126 is a cell; the other
// byte variants hold on 126, where 63 is a cell.
TEST_F(CastUvTest, TheSecondVariantHoldsOn63) {
  // Cell 126 of 51 x 55 in 5 columns: u 51, v 1375 (ORed over u's halves);
  // cell 5: v 55. Cell 5 of 42 x 51 in 6 columns: u 210; cell 63: u 126, v 510.
  struct {
    uint32_t entry;
    std::initializer_list<uint8_t> script;
    std::vector<uint32_t> shown;
    grid g;
    uint32_t index, offset;
  } cases[] = {
      {0x801036E0, {5, 126, 63}, {126, 126}, k51x55, 1, 0x5F375F33},
      {0x801036E0, {5, 63, 126}, {5, 5}, k51x55, 0, 0x37003700},
      {0x8010288C, {5, 126, 63}, {5, 5}, k42x51, 0, 0x00D200D2},
      {0x8010288C, {5, 63, 126}, {63, 63}, k42x51, 1, 0xFE7FFE7E},
  };
  load(&q5_st0d::kModule);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry << " " << std::dec << c.shown[0]);
    start_block(c.script, {0, 127});
    EXPECT_EQ(run_a(c.entry, c.g,
                    {{c.index, c.shown[0], c.offset}, {c.index, c.shown[0], kNoEdit}}),
              c.shown);
  }
}

// Channel B steps while channel A holds, each with its own part pair.
TEST_F(CastUvTest, TheChannelsStepIndependently) {
  load(&q5_st0a::kModule);
  start_block({1, 126}, {2, 3, 127});
  // Cells 1, 2 and 3 of 42 x 64: u 42, 84 and 126.
  const byte_step steps[] = {{0, 1, 0x002A002A, 1, 3, 0x007E007E},
                             {0, 1, kNoEdit, 0, 2, 0x00540054},
                             {0, 1, kNoEdit, 1, 3, 0x007E007E},
                             {0, 1, kNoEdit, 0, 2, 0x00540054}};
  std::vector<uint32_t> b;
  for (const byte_step& step : steps) {
    expect_byte_step(k42x64, step);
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
    expect_calls({});
    expect_effect(block, 20,
                  {{0, 2, 0}, {2, 2, 0xFFFF}, {4, 2, 0}, {6, 2, 0}, {8, 2, 0xFFFF}, {10, 2, 0},
                   {12, 4, kScriptA}, {16, 4, kScriptB}});
    call(cp.start, 0xDEAD, block, 2);
    EXPECT_EQ(words(block, 5), (std::vector<uint32_t>{0xFFFF0000, 0x00000000, 0x0000FFFF,
                                                      kScriptA, kScriptB}));
    import_calls.clear();
    for (int i = 0; i < 3; ++i) {
      // Channel A holds on entry 1 (cell 4), channel B restarts on entry 0
      // (cell 6): only the first step edits.
      if (i == 0) {
        expect_calls({{"func_8002D404", {4u, 42u, 64u, 6u}},
                      {"func_8002D320", {kModel, kPairA, 0x00A800A8u}},
                      {"func_8002D404", {6u, 42u, 64u, 6u}},
                      {"func_8002D320", {kModel, kPairB, 0x40004000u}}});
      } else {
        expect_calls({});
      }
      expect_effect(block, 20, {{0, 2, 4}, {2, 2, 4}, {4, 2, 1}, {6, 2, 6}, {8, 2, 6}, {10, 2, 0}});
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
    // Channel A holds on entry 1 (cell 2); channel B runs 9, 8 (restarted
    // to entry 0), 9; each cell stored as shown and in the player.
    const uint32_t index_b[] = {1, 0, 1}, cell_b[] = {9, 8, 9};
    for (int i = 0; i < 3; ++i) {
      expect_effect(c.channels, 6, {{0, 1, 2}, {1, 1, 2}, {2, 1, 1},
                                    {3, 1, cell_b[i]}, {4, 1, cell_b[i]}, {5, 1, index_b[i]}});
      expect_effect(kPlayerCells, 2, {{0, 1, 2}, {1, 1, cell_b[i]}});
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
    expect_effect(c.script, 4, {{0, 4, kScriptA}});
    expect_effect(c.channel, 3, {{0, 1, 0}, {1, 1, c.shown}, {2, 1, 0}});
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
  // Channel A started on script 0 of its table: index 0, cell 0, nothing
  // shown.
  expect_effect(0x80118D38, 14, {{0, 4, kScriptA}, {8, 1, 0}, {9, 1, 0xFF}, {10, 1, 0}});
  call(0x80113758, 0);
  EXPECT_EQ(peek8(0x80118D41), 0xFFu);
  put_words(0x80118D3C, {kScriptB});
  put_bytes(kScriptB, {0, 126});
  // Both channels hold on entry 0: cell 5 on A, shown as 5, cell 0 on B.
  expect_effect(0x80118D38, 14, {{8, 1, 5}, {9, 1, 5}, {10, 1, 0}, {11, 1, 0}, {12, 1, 0}, {13, 1, 0}});
  expect_effect(kPlayerCells, 2, {{0, 1, 5}, {1, 1, 0}});
  call(0x801137D0);
  EXPECT_EQ(peek8(kPlayerCells), 5u);
  EXPECT_EQ(peek8(0x80118D41), 5u);
}

}  // namespace

}  // namespace cast_uv_test
