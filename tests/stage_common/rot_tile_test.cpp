// The turning tile of stages 00 and 09: set-up on its cell, the turn away under the
// player (16 narrowing frames, hidden, the cell's other data), the wait and
// the way back (16 widening frames), the arming, lock and done flags, the
// hiding rules of tiles 10 and 23, tile 4's glow, and the see-through test
// through the real inline-assembly runner and geometry engine on a
// synthetic camera.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "port/core/binding/port_asm.h"
#include "port/core/console/gte.h"
#include "tests/stage_common/matrix_standins.h"
#include "tests/stage_common/ruin_fixture.h"

namespace rot_tile_test {

using namespace ruin_test;
using port_test::any_word;
using port_test::expected_call;

// A copy's routines, tables, site records, the end of its site texts and
// their key with the first block's line.
struct tile_copy {
  const char* name;
  const port::module_def* module;
  uint32_t main, init, armed, fold, away, unfold;
  uint32_t modes, glow;
  uint32_t sites, region, texts_end;
  const char* key;
  uint32_t first_line;
};
void PrintTo(const tile_copy& c, std::ostream* os) { *os << c.name; }
const tile_copy kCopies[] = {
    {"q5_st00", &q5_st00::kModule, 0x8011216C, 0x801124B0, 0x80112568, 0x801126DC, 0x801127A0,
     0x801128CC, 0x8011C928, 0x8011C918, 0x806A0748, 0x806A0000, 0x806A0736,
     "src/q5_st00/q5_st00_1216C:", 47},
    {"q5_st09", &q5_st09::kModule, 0x80118308, 0x8011864C, 0x80118704, 0x80118878, 0x8011893C,
     0x80118A68, 0x8011E4C0, 0x8011E4B0, 0x807C12CC, 0x807C0014, 0x807C12CC,
     "src/q5_st09/q5_st09_18308:", 55},
};
constexpr uint32_t kPlayerPos = 0x800B51C4;
constexpr uint32_t kCells = 0x8015C000;
constexpr uint32_t kTileCell = 5, kOtherCell = 6;
constexpr uint32_t kFirstData = 0x80190100, kOtherData = 0x80190400;
constexpr uint32_t kPrim = 0x80190800;
constexpr uint32_t kViewMatrix = 0x1F800008;

class RotTileTest : public RuinTest, public testing::WithParamInterface<tile_copy> {
 protected:
  RotTileTest()
      : copy(GetParam()),
        kMain(copy.main),
        kInit(copy.init),
        kArmed(copy.armed),
        kFold(copy.fold),
        kAway(copy.away),
        kUnfold(copy.unfold),
        kModes(copy.modes),
        kGlow(copy.glow) {
    // The tile's map cell: the data word (+8 of its 12-byte record) it
    // points at the turned data and back.
    also_writes(kCells + 12 * kTileCell + 8, 4);
    turns_are_recorded();
    port_asm_reset_for_tests();
    gte_reset();
    load(copy.module);
    answer_import("func_80048C60", [this](const port_test::import_call& c) {
      return c.args[0] == kPlayerPos ? player_cell : tile_cell;
    });
    answer_import("func_8003AC24", [](const port_test::import_call&) { return kOtherData; });
    answer_import("func_8002D464", [this](const port_test::import_call&) { return prim; });
    declare_work(kPrim, 40);  // the 40-byte primitive the stand-in hands out
    // The modes' own routines at their addresses, mode 5 the stage's.
    put_words(kModes, {kInit, kArmed, kFold, kAway, kUnfold, kRoutineA});
    tile = take_patterned(kPool80, 3, 227);
  }
  ~RotTileTest() override { port_asm_reset_for_tests(); }

  // A tile of number n on kTileCell, set up (mode 1).
  void set_up(uint32_t n, uint32_t subtype = 0, uint32_t quarters = 0) {
    poke8(tile + 8, 0);
    poke8(tile + 3, subtype);
    poke8(tile + 12, quarters);
    poke8(tile + 13, n);
    put_svector(tile + 56, 0, 0, 1000);
    poke32(kCells + 12 * kTileCell + 8, 0x0A000000 | (kFirstData & 0xFFFFFF));
    poke32(kFirstData, 0x00051003);
    fill(tile + 24, 18, 0xEE);  // the matrix the set-up makes
    fill(tile + 44, 8, 0xEE);   // both data words
    fill(tile + 68, 4, 0xEE);   // the cell index
    // The model by the subtype's address, the matrix turned by the
    // quarters, the tile's cell, the other data by the first data's id
    // without bit 0x1000.
    expect_calls({{"func_8002F9C4", {tile, tile + 3}},
                  {"RotMatrixY", {quarters << 10, tile + 24}},
                  {"func_80048C60", {tile + 56}},
                  {"func_8003AC24", {0x00050003u}}});
    std::vector<field_value> fields = matrix(4096);
    fields.insert(fields.end(), {{0, 1, peek8(tile) | 6u},
                                 {8, 1, 1},
                                 {44, 4, 0x0A000000 | (kFirstData & 0xFFFFFF)},
                                 {48, 4, kOtherData},
                                 {68, 4, kTileCell}});
    expect_effect(tile, fields);
    call(kInit, tile);
  }
  // The identity matrix with the x scale given (the turn is recorded).
  static std::vector<field_value> matrix(uint32_t x_scale) {
    return {{24, 2, x_scale}, {26, 2, 0}, {28, 2, 0}, {30, 2, 0}, {32, 2, 4096},
            {34, 2, 0},       {36, 2, 0}, {38, 2, 0}, {40, 2, 4096}};
  }
  expected_call turn() { return {"RotMatrixY", {uint32_t(peek8(tile + 12)) << 10, tile + 24}}; }
  // A narrowing (or widening) frame: the x scale by the counter, the turn,
  // the counter down; after the last, the next mode (hidden and sound 389
  // after narrowing, sound 390 after widening) and 1970 cleared.
  void expect_fold(bool widening) {
    const uint32_t c = peek8(tile + 11);
    std::vector<expected_call> calls = {turn()};
    std::vector<field_value> fields = matrix(widening ? 4096 - (c << 8) : c << 8);
    fields.push_back({11, 1, (c - 1) & 0xFF});
    if (c == 1) {
      calls.insert(calls.end(), {{"Sound_call", {widening ? 390u : 389u, 0u, 0u}},
                                 {"Sce_flag_off", {1970u}}});
      fields.push_back({8, 1, peek8(tile + 8) + 1u});
      if (!widening) {
        fields.push_back({0, 1, peek8(tile) & ~2u});
        // The cell under the tile takes the other data (+48).
        expect_effect(kCells + 12 * kTileCell + 8, 4, {{0, 4, kOtherData}});
      }
    }
    expect_calls(calls);
    expect_effect(tile, fields);
  }
  // The way back: 16 frames to widen from x scale 0, the next mode, drawn,
  // 1970 set and sound 262 at the tile (in unlocked play 1969 cleared).
  void expect_back(const std::vector<expected_call>& tests, bool unlocked) {
    std::vector<expected_call> calls = tests;
    calls.insert(calls.end(), {turn(), {"Sce_flag_on", {1970u}}, {"Sound_call2", {262u, tile + 56}}});
    if (unlocked) calls.push_back({"Sce_flag_off", {1969u}});
    expect_calls(calls);
    std::vector<field_value> fields = matrix(0);
    fields.insert(fields.end(), {{0, 1, peek8(tile) | 2u}, {8, 1, peek8(tile + 8) + 1u}, {11, 1, 16}});
    expect_effect(tile, fields);
  }
  int32_t x_scale() { return peek_s16(tile + 24); }
  uint32_t cell_data() { return peek32(kCells + 12 * kTileCell + 8); }
  bool drawn() { return (peek8(tile) & 2) != 0; }

  const tile_copy copy;
  const uint32_t kMain, kInit, kArmed, kFold, kAway, kUnfold, kModes, kGlow;
  uint32_t tile = 0;
  uint32_t player_cell = kTileCell, tile_cell = kTileCell;
  uint32_t prim = kPrim;
};

TEST_P(RotTileTest, SetUpBindsTheModelAndKeepsBothDataOfItsCell) {
  set_up(7, 1, 3);
  EXPECT_EQ(peek8(tile) & 6, 6u);
  EXPECT_EQ(peek8(tile + 8), 1u);
  EXPECT_EQ(args_of("func_8002F9C4", 2), (std::vector<std::vector<uint32_t>>{{tile, tile + 3}}));
  EXPECT_EQ(peek_s32(tile + 68), int32_t(kTileCell));
  EXPECT_EQ(peek32(tile + 44), 0x0A000000 | (kFirstData & 0xFFFFFF));
  // The id at the start of the first data, bit 0x1000 cleared.
  EXPECT_EQ(args_of("func_8003AC24", 1), (std::vector<std::vector<uint32_t>>{{0x00050003}}));
  EXPECT_EQ(peek32(tile + 48), kOtherData);
  EXPECT_EQ(x_scale(), 4096);
  EXPECT_EQ(args_of("RotMatrixY", 2), (std::vector<std::vector<uint32_t>>{{3072, tile + 24}}));
}

// The whole turn in unlocked play: narrowing 4096 .. 256, hidden with the
// other data, away while the player stays, back when the player leaves
// (1969 cleared), widening 0 .. 3840, then mode 5.
TEST_P(RotTileTest, ATurnNarrowsHidesWaitsAndWidensBack) {
  set_up(3);
  set_flag(1969);
  forget_calls();
  // Armed, the player on the cell, tile 3 not done: 16 frames to narrow.
  expect_calls({{"Sce_flag_test", {1969u}},
                {"func_80048C60", {kPlayerPos}},
                {"Sce_flag_test", {2016u + 3}},
                {"Sce_flag_on", {1970u}},
                {"Sound_call2", {261u, tile + 56}}});
  expect_effect(tile, {{8, 1, 2}, {11, 1, 16}});
  call(kArmed, tile);
  EXPECT_EQ(peek8(tile + 8), 2u);
  EXPECT_EQ(peek8(tile + 11), 16u);
  EXPECT_TRUE(flag(1970));
  EXPECT_EQ(sounds(), (std::vector<std::vector<uint32_t>>{{261, tile + 56}}));
  std::vector<int32_t> scales;
  for (int i = 0; i < 16; ++i) {
    EXPECT_TRUE(drawn());
    expect_fold(false);
    call(kFold, tile);
    scales.push_back(x_scale());
  }
  std::vector<int32_t> narrowing;
  for (int32_t s = 4096; s >= 256; s -= 256) narrowing.push_back(s);
  EXPECT_EQ(scales, narrowing);
  EXPECT_EQ(peek8(tile + 8), 3u);
  EXPECT_FALSE(drawn());
  EXPECT_FALSE(flag(1970));
  EXPECT_EQ(cell_data(), kOtherData);
  EXPECT_EQ(args_of("Sound_call", 3), (std::vector<std::vector<uint32_t>>{{389, 0, 0}}));

  const std::vector<expected_call> unlocked = {{"Sce_flag_test", {1968u}},
                                              {"func_80048C60", {kPlayerPos}}};
  expect_calls(unlocked);
  expect_effect(tile, {});
  call(kAway, tile);  // the player still on the cell
  EXPECT_EQ(peek8(tile + 8), 3u);
  player_cell = kOtherCell;
  forget_calls();
  expect_back(unlocked, true);
  call(kAway, tile);
  EXPECT_EQ(peek8(tile + 8), 4u);
  EXPECT_EQ(peek8(tile + 11), 16u);
  EXPECT_TRUE(drawn());
  EXPECT_TRUE(flag(1970));
  EXPECT_FALSE(flag(1969));  // the next tile needs arming again
  EXPECT_EQ(x_scale(), 0);
  EXPECT_EQ(sounds(), (std::vector<std::vector<uint32_t>>{{262, tile + 56}}));

  scales.clear();
  for (int i = 0; i < 16; ++i) {
    expect_fold(true);
    call(kUnfold, tile);
    scales.push_back(x_scale());
  }
  std::vector<int32_t> widening;
  for (int32_t s = 0; s <= 3840; s += 256) widening.push_back(s);
  EXPECT_EQ(scales, widening);
  EXPECT_EQ(peek8(tile + 8), 5u);
  EXPECT_FALSE(flag(1970));
  EXPECT_EQ(args_of("Sound_call", 3), (std::vector<std::vector<uint32_t>>{{390, 0, 0}}));
}

TEST_P(RotTileTest, AnUnarmedOrDoneTileNeverTurns) {
  const struct {
    const char* what;
    bool armed;
    uint32_t done_flag;  // 0: none
    uint32_t cell;
  } cases[] = {{"1969 clear", false, 0, kTileCell},
               {"done", true, 2016 + 9, kTileCell},
               {"player elsewhere", true, 0, kOtherCell}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fill(kFlagBytes, 256, 0);
    set_up(9);
    set_flag(1969, c.armed);
    if (c.done_flag) set_flag(c.done_flag);
    player_cell = c.cell;
    forget_calls();
    std::vector<expected_call> calls = {{"Sce_flag_test", {1969u}}};
    if (c.armed) calls.push_back({"func_80048C60", {kPlayerPos}});
    if (c.armed && c.cell == kTileCell) calls.push_back({"Sce_flag_test", {2016u + 9}});
    for (int i = 0; i < 3; ++i) {
      expect_calls(calls);
      expect_effect(tile, {});
      call(kArmed, tile);
    }
    EXPECT_EQ(peek8(tile + 8), 1u);
    EXPECT_FALSE(flag(1970));
    EXPECT_TRUE(sounds().empty());
  }
}

// Under the stage lock the tile waits for 1969 to be cleared, wherever the
// player stands, and leaves 1969 to the stage.
TEST_P(RotTileTest, UnderTheLockTheTileWaitsForTheArmingFlag) {
  set_up(3);
  poke8(tile + 8, 3);
  set_flag(1968);
  set_flag(1969);
  player_cell = kOtherCell;
  const std::vector<expected_call> locked = {{"Sce_flag_test", {1968u}}, {"Sce_flag_test", {1969u}}};
  expect_calls(locked);
  expect_effect(tile, {});
  call(kAway, tile);
  EXPECT_EQ(peek8(tile + 8), 3u);
  set_flag(1969, false);
  player_cell = kTileCell;
  expect_back(locked, false);
  call(kAway, tile);
  EXPECT_EQ(peek8(tile + 8), 4u);
  EXPECT_TRUE(flag(1970));
  EXPECT_EQ(sounds(), (std::vector<std::vector<uint32_t>>{{262, tile + 56}}));
}

// Tile 10 is hidden with the other data every frame, whatever its mode;
// tile 23 once flag 1542 is set. Under the lock the colour is plain.
TEST_P(RotTileTest, Tiles10And23AreHiddenByTheFrame) {
  const struct {
    uint32_t n;
    bool late_flag, hidden, other_data;
  } cases[] = {{10, false, true, true},
               {23, false, false, false},
               {23, true, true, false},
               {11, true, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    fill(kFlagBytes, 256, 0);
    set_up(c.n);
    poke8(tile + 8, 5);  // the stage's routine: recorded
    set_flag(1968);
    set_flag(1542, c.late_flag);
    poke32(tile + 64, 0x02404040);
    // The mode's routine, the hiding rules, the lock: the plain colour.
    expect_calls({{kRoutineA, {tile}}, {"Sce_flag_test", {1542u}}, {"Sce_flag_test", {1968u}}});
    expect_effect(tile, {{0, 1, c.hidden ? peek8(tile) & ~2u : peek8(tile)}, {64, 4, 0x00808080}});
    // Tile 10's cell always has the other data (+48).
    if (c.other_data) expect_effect(kCells + 12 * kTileCell + 8, 4, {{0, 4, kOtherData}});
    call(kMain, tile);
    EXPECT_EQ(drawn(), !c.hidden);
    EXPECT_EQ(cell_data() == kOtherData, c.other_data);
    EXPECT_EQ(peek32(tile + 64), 0x00808080u);
  }
}

// Tile 4 of subtype 1 glows once tile 1 is done: one primitive a frame, its
// red level stepping through the 16 table entries.
TEST_P(RotTileTest, Tile4GlowsThroughItsTableOnceTile1IsDone) {
  for (uint32_t k = 0; k < 16; ++k) poke8(kGlow + k, 0x10 + k);
  set_up(4, 1);
  poke8(tile + 9, 0);  // the glow phase starts at the table's first entry
  expect_calls({{"Sce_flag_test", {1969u}}, {"Sce_flag_test", {2017u}}});
  expect_effect(tile, {});
  call(kArmed, tile);
  EXPECT_TRUE(calls_of("func_8002D464").empty());  // 2017 clear
  set_flag(2017);
  std::vector<uint32_t> codes;
  for (uint32_t i = 0; i < 17; ++i) {
    // A primitive taken and filled with the glow, the red level from the
    // table by the phase, the phase on.
    expect_calls({{"Sce_flag_test", {1969u}}, {"Sce_flag_test", {2017u}}, {"func_8002D464"}});
    expect_effect(tile, {{9, 1, (i + 1) & 15}});
    expect_effect(kPrim, 40, {{4, 4, 0x2E000010u + (i & 15)},
                              {8, 4, 0xFDEA4F80},
                              {12, 4, 0x3EC0E0E0},
                              {16, 4, 0x00002BF0},
                              {20, 4, 0x0025E0FF},
                              {24, 4, 0x00000020},
                              {28, 4, 0x0000FFE0},
                              {32, 4, 0},
                              {36, 4, 0x0000FFFF}});
    call(kArmed, tile);
    codes.push_back(peek32(kPrim + 4));
  }
  EXPECT_EQ(codes.front(), 0x2E000010u);
  EXPECT_EQ(codes[15], 0x2E00001Fu);
  EXPECT_EQ(codes[16], 0x2E000010u);
  EXPECT_EQ(words(kPrim + 8, 8), (std::vector<uint32_t>{0xFDEA4F80, 0x3EC0E0E0, 0x00002BF0,
                                                        0x0025E0FF, 0x00000020, 0x0000FFE0, 0,
                                                        0x0000FFFF}));
  // Subtype 0 never glows.
  forget_calls();
  poke8(tile + 3, 0);
  expect_calls({{"Sce_flag_test", {1969u}}});
  expect_effect(tile, {});
  call(kArmed, tile);
  EXPECT_TRUE(calls_of("func_8002D464").empty());
}

// The see-through test on the real runner and engine: an identity camera
// at the origin looking along z, projection distance 1000, the tile at
// z 1000 with its test point 256 to its left.
class SeeThroughTest : public matrix_standins::WithMatrices<RotTileTest> {
 protected:
  SeeThroughTest() {
    pass_through({"port_asm_run"});
    put_words(kViewMatrix, {4096, 0, 4096, 0, 4096, 0, 0, 0});
    gte_write_control(24, 160u << 16);
    gte_write_control(25, 120u << 16);
    gte_write_control(26, 1000);
    put_words(kModes, {kRoutineA, kRoutineA, kRoutineA, kRoutineA, kRoutineA, kRoutineA});
  }
};

TEST_P(SeeThroughTest, TheTileDarkensOnlyBetweenTheCameraAndThePlayer) {
  const struct {
    const char* what;
    uint32_t quarters;
    int32_t px, pz;
    uint32_t colour;
  } cases[] = {
      {"between", 0, -100, 2000, 0x02404040},
      {"player in front of the tile", 0, -100, 500, 0x00808080},
      {"beside it on screen", 0, 300, 2000, 0x00808080},
      {"camera in line with the test point", 1, -100, 2000, 0x00808080},
  };
  set_up(2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    poke8(tile + 12, c.quarters);
    put_svector(kPlayerPos, c.px, 0, c.pz);
    poke32(tile + 64, c.colour ^ 0x02C4C4C4);
    // The test point's offset turned by the quarters and half a turn, then
    // the sixteen blocks, each through its own record.
    std::vector<expected_call> calls = {{kRoutineA, {tile}},
                                        {"Sce_flag_test", {1542u}},
                                        {"Sce_flag_test", {1968u}},
                                        {"RotMatrixY", {c.quarters * 1024 + 2048, any_word}},
                                        {"ApplyMatrix"}};
    for (uint32_t k = 0; k < 16; ++k) calls.push_back({"port_asm_run", {copy.sites + 16 * k}});
    expect_calls(calls);
    expect_effect(tile, {{64, 4, c.colour}});
    call(kMain, tile);
    EXPECT_EQ(peek32(tile + 64), c.colour);
  }
  // Sixteen blocks a frame, each through its own record.
  const auto runs = args_of("port_asm_run", 1);
  ASSERT_EQ(runs.size(), 64u);
  for (uint32_t k = 0; k < 16; ++k) EXPECT_EQ(runs[k][0], copy.sites + 16 * k);
}

// The records: text and key between the stage's own data and the next
// data (stage 00: its effect data at 0x806A0736; stage 09: its records),
// handle -1, the texts and keys of the tile's source lines.
TEST_P(SeeThroughTest, TheSixteenSiteRecordsNameTheTilesBlocks) {
  const std::string view =
      "lw $12, 0(%0); lw $13, 4(%0); ctc2 $12, $0; ctc2 $13, $1;lw $12, 8(%0); lw $13, 12(%0); "
      "lw $14, 16(%0);ctc2 $12, $2; ctc2 $13, $3; ctc2 $14, $4;lw $12, 20(%0); lw $13, 24(%0); "
      "ctc2 $12, $5; lw $14, 28(%0);ctc2 $13, $6; ctc2 $14, $7";
  const std::string point[5] = {"lwc2 $0, 0(%0); lwc2 $1, 4(%0)", "nop; nop; mvmva 1, 0, 0, 0, 0",
                                "swc2 $25, 0(%0); swc2 $26, 4(%0); swc2 $27, 8(%0)",
                                "nop; nop; rtps", "swc2 $14, 0(%0)"};
  auto text_at = [this](uint32_t a) {
    std::string s;
    while (uint32_t ch = peek8(a++)) s.push_back(char(ch));
    return s;
  };
  for (uint32_t k = 0; k < 16; ++k) {
    SCOPED_TRACE(k);
    const uint32_t r = copy.sites + 16 * k;
    const uint32_t text = peek32(r), key = peek32(r + 4);
    EXPECT_GE(text, copy.region);
    EXPECT_GE(key, copy.region);
    EXPECT_LT(text + text_at(text).size(), copy.texts_end);
    EXPECT_LT(key + text_at(key).size(), copy.texts_end);
    EXPECT_EQ(peek32(r + 8), 0xFFFFFFFFu);
    EXPECT_EQ(peek32(r + 12), 0u);
    EXPECT_EQ(text_at(text), k == 0 ? view : point[(k - 1) % 5]);
    EXPECT_EQ(text_at(key), copy.key + std::to_string(copy.first_line + k));
  }
}

INSTANTIATE_TEST_SUITE_P(Copies, RotTileTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<tile_copy>& i) {
                           return std::string(i.param.name);
                         });
INSTANTIATE_TEST_SUITE_P(Copies, SeeThroughTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<tile_copy>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace rot_tile_test
