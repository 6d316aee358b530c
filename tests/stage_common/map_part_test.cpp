// The map part objects of q5_st09: the spawner's pairs on the listed cells
// of the room (rows, keys, per-orientation offsets, the pair counter also
// over failed allocations), the six-mode cycle through both compiled sets
// of mode routines, the spawner's one frame, and the see-through test with
// its sixteen blocks through the real inline-assembly runner and engine;
// the same for the stage's own fading wall pieces; the spawner's pairs
// also on stage 14's and stage 1A's copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "port/core/binding/port_asm.h"
#include "port/core/console/gte.h"
#include "tests/stage_common/matrix_standins.h"
#include "tests/stage_common/ruin_fixture.h"

namespace map_part_test {

using namespace ruin_test;

constexpr uint32_t kRun = 0x80119A5C, kSpawn = 0x8011A09C;
constexpr uint32_t kModeSets[2][6] = {
    {0x80119374, 0x80119390, 0x80119404, 0x801194C8, 0x801195F4, 0x80119694},
    {0x80119D50, 0x80119D6C, 0x80119DE0, 0x80119EA4, 0x80119FD0, 0x8011A070}};
// The copies of the six modes with the class routine and mode table that
// run them: q5_st09's two compiled sets, q5_st0e's and q5_st13's.
struct mode_copy {
  const char* name;
  const port::module_def* module;
  uint32_t run, modes;
  uint32_t routines[6];
};
constexpr uint32_t kRestoreThird = 0x80118B04;
constexpr uint32_t kRooms = 0x8011E7C4, kOffsets = 0x8011E904, kModes = 0x8011E914;
constexpr uint32_t kSites = 0x807C14CC;
// The wall pieces: class routine, spawner, room list, offsets by quarter
// turn and subtype, state table, site records.
constexpr uint32_t kWallRun = 0x80119074, kWallSpawn = 0x801196C0;
constexpr uint32_t kWallRooms = 0x8011E55C, kWallOffsets = 0x8011E5AC, kWallStates = 0x8011E5CC;
constexpr uint32_t kWallSites = 0x807C13CC;
constexpr uint32_t kGrid = 0x1F800040;
constexpr uint32_t kPairCounter = 0x800C1B8E;
constexpr uint32_t kCells = 0x8015C000;
constexpr uint32_t kSquares = 0x80190000, kModels = 0x80190300;
constexpr uint32_t kData5 = 0x80190100, kData7 = 0x80190200;
constexpr uint32_t kKey1 = 0x11111111, kKey2 = 0x22222222;
constexpr uint32_t kPlayerPos = 0x800B51C4;
constexpr uint32_t kViewMatrix = 0x1F800008;

class MapPartTest : public RuinTest {
 protected:
  MapPartTest() {
    turns_are_recorded();
    port_asm_reset_for_tests();
    gte_reset();
    load(&q5_st09::kModule);
    // The running number of the rotating-tile parts, and the data word of
    // map cell 5 (+8 of its 12-byte record) a part points away and back.
    also_writes(kPairCounter, 1);
    also_writes(0x8015C000 + 12 * 5 + 8, 4);
    answer_import("func_80031734", [this](const port_test::import_call&) {
      if (next_work >= works.size()) return 0u;
      const uint32_t w = works[next_work++];
      if (w) as_allocated(w, false);
      return w;
    });
    answer_import("func_8003AC24", [](const port_test::import_call& c) { return 0x80170000 + c.args[0]; });
    answer_import("func_80048C60", [this](const port_test::import_call&) { return player_cell; });
    part = take(kPool80, 7, 40);
  }
  ~MapPartTest() override { port_asm_reset_for_tests(); }

  void put_bytes(uint32_t a, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) poke8(a++, b);
  }
  void put_cell(uint32_t n, int32_t x, int32_t y, int32_t z, uint32_t data) {
    put_halves(kCells + 12 * n, {x, y, z, 0});
    poke32(kCells + 12 * n + 8, 0x0A000000 | (data & 0xFFFFFF));
  }
  // A grid (x0, z0)..(x1, z1) of `width` columns over kSquares.
  void put_grid(uint8_t x0, uint8_t z0, uint8_t x1, uint8_t z1, uint16_t width) {
    put_bytes(kGrid, {x0, z0, x1, z1});
    poke16(kGrid + 4, width);
    poke32(kGrid + 8, kSquares);
  }
  void put_model(uint32_t k, uint32_t id, uint32_t key, int32_t x, int32_t y, int32_t z,
                 uint8_t first, uint8_t second) {
    const uint32_t e = kModels + 16 * k;
    put_words(e, {id, key});
    put_halves(e + 8, {x, y, z});
    put_bytes(e + 14, {first, second});
  }
  // A part on cell 5 (data kData5, alternate kData7) in mode `mode`.
  void put_part(uint32_t mode, uint32_t quarters = 0) {
    poke8(part + 3, 1);
    poke8(part + 8, mode);
    poke8(part + 12, quarters);
    put_svector(part + 56, 0, 0, 1000);
    poke32(part + 68, 5);
    poke32(part + 44, 0x0A000000 | (kData5 & 0xFFFFFF));
    poke32(part + 48, kData7);
    put_cell(5, 0, 0, 0, kData5);
  }
  uint32_t cell5_data() { return peek32(kCells + 12 * 5 + 8); }
  // A placed work's calls: its allocation, its model bound by class and
  // subtype, its matrix turned by its quarter turns, its data block.
  static void placed(std::vector<port_test::expected_call>& calls, uint32_t w, uint32_t angle,
                     uint32_t id) {
    calls.insert(calls.end(), {{"func_80031734"},
                               {"func_8002F9C4", {w, w + 3}},
                               {"RotMatrixY", {angle, w + 24}},
                               {"func_8003AC24", {id}}});
  }
  // The part's matrix +24..+41: x scaled by `x`, y and z by 4096 (the turn
  // is recorded, not applied).
  static std::vector<field_value> scaled(uint32_t x) {
    return {{24, 2, x}, {26, 2, 0}, {28, 2, 0}, {30, 2, 0},   {32, 2, 4096},
            {34, 2, 0}, {36, 2, 0}, {38, 2, 0}, {40, 2, 4096}};
  }
  int32_t x_scale() { return peek_s16(part + 24); }
  // A spawned piece: as the allocator hands it out (class and subtype 0,
  // run flags 3, the header words cleared), then its class halfword, flags
  // 5, its pair number and quarter turns, its place, the identity matrix
  // (the turn is recorded, not applied), its cell, the cell's data pointer
  // and its own data.
  static std::vector<field_value> piece(uint32_t class_word, uint32_t quarters, uint32_t pair,
                                        int32_t x, int32_t y, int32_t z, uint32_t cell,
                                        uint32_t first, uint32_t other) {
    std::vector<field_value> f = {{2, 2, 0},  {4, 4, 0x00030000}, {8, 4, 0},
                                  {12, 4, 0}, {16, 4, 0},         {2, 2, class_word},
                                  {0, 1, 5},  {12, 1, quarters},  {13, 1, pair},
                                  {56, 2, uint32_t(x) & 0xFFFF},  {58, 2, uint32_t(y) & 0xFFFF},
                                  {60, 2, uint32_t(z) & 0xFFFF},  {68, 4, cell},
                                  {44, 4, first}, {48, 4, other}};
    const std::vector<field_value> identity = scaled(4096);
    f.insert(f.end(), identity.begin(), identity.end());
    return f;
  }

  uint32_t part = 0;
  std::vector<uint32_t> works;
  size_t next_work = 0;
  uint32_t player_cell = 5;
};

TEST_F(MapPartTest, NoRowOrAnEmptyGridSpawnsNothing) {
  const struct {
    const char* what;
    uint8_t room;
    uint8_t x0, z0, x1, z1;
  } cases[] = {{"no row", 3, 0, 0, 2, 2}, {"z0 = z1", 2, 0, 2, 2, 2}, {"x0 > x1", 2, 3, 0, 2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    stage(9, c.room);
    put_bytes(kRooms, {9, 2, 0, 0});
    poke32(kRooms + 4, kModels);
    put_bytes(kRooms + 8, {0xFF});
    put_grid(c.x0, c.z0, c.x1, c.z1, 2);
    put_halves(kSquares, {5, 5, 5, 5});
    put_cell(5, 0, 0, 0, kData5);
    poke32(kData5, kKey1);
    put_model(0, 1, kKey1, 0, 0, 0, 0, 0);
    poke32(kModels + 16, 0);
    poke8(kPairCounter, 4);
    call(kSpawn);
    EXPECT_TRUE(calls_of("func_80031734").empty());
    EXPECT_EQ(peek8(kPairCounter), 4u);
  }
}

// Cells 5 and 7 on a 2 x 2 grid (the other two squares 0 and -3); entries
// 0 and 2 match cell 5's key, entry 1 cell 7's. Six allocations, the
// fourth failing: three pairs counted from 4. The same on stage 14's and
// stage 1A's copies of the spawner, each on its own room list and offsets.
TEST_F(MapPartTest, ThePairsOfEachMatchingEntryOnTheirCells) {
  const struct {
    const char* name;
    const port::module_def* module;
    uint32_t stage, spawn, rooms, offsets;
  } copies[] = {
      {"q5_st09", &q5_st09::kModule, 9, kSpawn, kRooms, kOffsets},
      {"q5_st14", &q5_st14::kModule, 0x14, 0x80104B38, 0x80115878, 0x801159B8},
      {"q5_st0e", &q5_st0e::kModule, 0x0E, 0x8010D448, 0x801109D4, 0x80110B14},
      {"q5_st13", &q5_st13::kModule, 0x13, 0x80108B70, 0x80117B44, 0x80117C84},
      {"q5_st1a", &q5_st1a::kModule, 0x1A, 0x80125E80, 0x80133458, 0x80133598},
  };
  for (const auto& c : copies) {
    SCOPED_TRACE(c.name);
    load(c.module);
    import_calls.clear();
    next_work = 0;
    stage(c.stage, 2);
    put_bytes(c.rooms, {uint8_t(c.stage), 1, 0, 0});
    poke32(c.rooms + 4, 0x80190F00);
    put_bytes(c.rooms + 8, {uint8_t(c.stage), 2, 0, 0});
    poke32(c.rooms + 12, kModels);
    put_bytes(c.rooms + 16, {0xFF});
    put_halves(c.offsets, {1, 2, 3, 4, 5, 6, 7, 8});
    put_grid(2, 3, 4, 5, 2);
    put_halves(kSquares, {5, 7, 0, -3});
    put_cell(5, 1000, -50, 2000, kData5);
    put_cell(7, 3000, 0, 4000, kData7);
    poke32(kData5, kKey1);
    poke32(kData7, kKey2);
    put_model(0, 0xAAA, kKey1, 10, 20, 30, 0x13, 0x21);
    put_model(1, 0xBBB, kKey2, -10, 0, 0, 0x00, 0x02);
    put_model(2, 0xCCC, kKey1, 0, 0, 0, 0x40, 0x41);
    poke32(kModels + 48, 0);
    poke8(kPairCounter, 4);
    std::vector<uint32_t> taken;
    for (uint32_t n = 10; n < 15; ++n) taken.push_back(take(kPool80, n));
    for (uint32_t w : taken) fill_pattern(w, 80);
    works = {taken[0], taken[1], taken[2], 0, taken[3], taken[4]};
    // Cell 5: entry 0's pair, entry 2's first (its second finds the pool
    // full); cell 7: entry 1's pair.
    std::vector<port_test::expected_call> calls;
    placed(calls, taken[0], 3072, 0xAAA);
    placed(calls, taken[1], 1024, 0xAAA);
    placed(calls, taken[2], 0, 0xCCC);
    calls.push_back({"func_80031734"});
    placed(calls, taken[3], 0, 0xBBB);
    placed(calls, taken[4], 2048, 0xBBB);
    expect_calls(calls);
    expect_effect(kPairCounter, 1, {{0, 1, 7}});  // three pairs counted from 4
    // Each piece: class 47 with its subtype, the pair's number, its quarter
    // turns and place.
    const struct {
      uint32_t subtype, quarters, pair;
      int32_t x, y, z;
      uint32_t cell, first, other;
    } pieces[] = {
        {1, 3, 4, 1017, -30, 2038, 5, 0x0A190100, 0x80170AAA},
        {2, 1, 4, 1013, -30, 2034, 5, 0x0A190100, 0x80170AAA},
        {4, 0, 5, 1001, -50, 2002, 5, 0x0A190100, 0x80170CCC},
        {0, 0, 6, 2991, 0, 4002, 7, 0x0A190200, 0x80170BBB},
        {0, 2, 6, 2995, 0, 4006, 7, 0x0A190200, 0x80170BBB},
    };
    for (uint32_t i = 0; i < 5; ++i) {
      const auto& e = pieces[i];
      expect_effect(taken[i], piece(47 | e.subtype << 8, e.quarters, e.pair, e.x, e.y, e.z, e.cell,
                                    e.first, e.other));
    }
    call(c.spawn);
    EXPECT_EQ(calls_of("func_80031734").size(), 6u);
    EXPECT_EQ(peek8(kPairCounter), 7u);
    const struct {
      uint32_t subtype, quarters, pair;
      int32_t x, y, z;
      uint32_t cell, first, other;
    } expected[] = {
        {1, 3, 4, 1017, -30, 2038, 5, 0x0A190100, 0x80170AAA},
        {2, 1, 4, 1013, -30, 2034, 5, 0x0A190100, 0x80170AAA},
        {4, 0, 5, 1001, -50, 2002, 5, 0x0A190100, 0x80170CCC},
        {0, 0, 6, 2991, 0, 4002, 7, 0x0A190200, 0x80170BBB},
        {0, 2, 6, 2995, 0, 4006, 7, 0x0A190200, 0x80170BBB},
    };
    for (uint32_t i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      const uint32_t w = taken[i];
      const auto& e = expected[i];
      EXPECT_EQ(peek8(w), 5u);
      EXPECT_EQ(peek8(w + 2), 47u);
      EXPECT_EQ(peek8(w + 3), e.subtype);
      EXPECT_EQ(peek8(w + 12), e.quarters);
      EXPECT_EQ(peek8(w + 13), e.pair);
      EXPECT_EQ(peek_s16(w + 56), e.x);
      EXPECT_EQ(peek_s16(w + 58), e.y);
      EXPECT_EQ(peek_s16(w + 60), e.z);
      EXPECT_EQ(peek32(w + 68), e.cell);
      EXPECT_EQ(peek32(w + 44), e.first);
      EXPECT_EQ(peek32(w + 48), e.other);
      EXPECT_EQ(words(w + 24, 4), (std::vector<uint32_t>{4096, 0, 4096, 0}));
      EXPECT_EQ(peek16(w + 40), 4096u);
    }
    EXPECT_EQ(args_of("func_8002F9C4", 2)[0], (std::vector<uint32_t>{taken[0], taken[0] + 3}));
    EXPECT_EQ(args_of("RotMatrixY", 2)[0], (std::vector<uint32_t>{3072, taken[0] + 24}));
  }
}

// The wall pieces: two entries with cell 5's key give it two pairs with
// consecutive numbers (cell 7's key matches none); each piece takes its
// subtype from its place in the pair, its own quarter turns and the offset
// of its turn and subtype; a full pool skips a piece, not its pair number.
TEST_F(MapPartTest, TheWallSpawnerLaysTwoPiecesPerMatchingEntry) {
  stage(9, 2);
  put_bytes(kWallRooms, {9, 1, 0, 0});
  poke32(kWallRooms + 4, 0x80190F00);
  put_bytes(kWallRooms + 8, {9, 2, 0, 0});
  poke32(kWallRooms + 12, kModels);
  put_bytes(kWallRooms + 16, {0xFF});
  put_halves(kWallOffsets, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  put_grid(2, 3, 4, 5, 2);
  put_halves(kSquares, {5, 7, 0, -3});
  put_cell(5, 1000, -50, 2000, kData5);
  put_cell(7, 3000, 0, 4000, kData7);
  poke32(kData5, kKey1);
  poke32(kData7, kKey2);
  put_model(0, 0xAAA, kKey1, 10, 20, 30, 1, 2);
  put_model(1, 0xBBB, kKey1, 0, 0, 0, 0, 3);
  poke32(kModels + 32, 0);
  poke8(kPairCounter, 4);
  std::vector<uint32_t> taken;
  for (uint32_t n = 10; n < 13; ++n) taken.push_back(take(kPool80, n));
  for (uint32_t w : taken) fill_pattern(w, 80);
  works = {taken[0], taken[1], 0, taken[2]};
  std::vector<port_test::expected_call> calls;
  placed(calls, taken[0], 1024, 0xAAA);
  placed(calls, taken[1], 2048, 0xAAA);
  calls.push_back({"func_80031734"});
  placed(calls, taken[2], 3072, 0xBBB);
  expect_calls(calls);
  expect_effect(kPairCounter, 1, {{0, 1, 6}});  // two pairs counted from 4
  // Each piece: class 0x21 with its subtype, the pair's number, its own
  // quarter turns, the offset of its turn and subtype.
  expect_effect(taken[0], piece(0x0021, 1, 4, 1015, -30, 2036, 5, 0x0A190100, 0x80170AAA));
  expect_effect(taken[1], piece(0x0121, 2, 4, 1021, -30, 2042, 5, 0x0A190100, 0x80170AAA));
  expect_effect(taken[2], piece(0x0121, 3, 5, 1015, -50, 2016, 5, 0x0A190100, 0x80170BBB));
  call(kWallSpawn);
  EXPECT_EQ(calls_of("func_80031734").size(), 4u);
  EXPECT_EQ(peek8(kPairCounter), 6u);
  const struct {
    uint32_t class_word, quarters, pair;
    int32_t x, y, z;
    uint32_t other;
  } expected[] = {
      {0x0021, 1, 4, 1015, -30, 2036, 0x80170AAA},
      {0x0121, 2, 4, 1021, -30, 2042, 0x80170AAA},
      {0x0121, 3, 5, 1015, -50, 2016, 0x80170BBB},
  };
  for (uint32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const uint32_t w = taken[i];
    const auto& e = expected[i];
    EXPECT_EQ(peek8(w), 5u);
    EXPECT_EQ(peek16(w + 2), e.class_word);
    EXPECT_EQ(peek8(w + 12), e.quarters);
    EXPECT_EQ(peek8(w + 13), e.pair);
    EXPECT_EQ(peek_s16(w + 56), e.x);
    EXPECT_EQ(peek_s16(w + 58), e.y);
    EXPECT_EQ(peek_s16(w + 60), e.z);
    EXPECT_EQ(peek32(w + 68), 5u);
    EXPECT_EQ(peek32(w + 44), 0x0A190100u);
    EXPECT_EQ(peek32(w + 48), e.other);
  }
  EXPECT_EQ(args_of("RotMatrixY", 2)[1], (std::vector<uint32_t>{2048, taken[1] + 24}));
  // No row for the room: nothing, and the spawner piece frees itself.
  forget_calls();
  stage(9, 3);
  poke8(part + 3, 0xFF);
  expect_calls({{"func_80031A4C", {part}}});
  expect_effect(part, {{0, 1, 0}});
  call(kWallRun, part);
  EXPECT_TRUE(calls_of("func_80031734").empty());
  EXPECT_EQ(args_of("func_80031A4C", 1), (std::vector<std::vector<uint32_t>>{{part}}));
}

// The whole cycle through the class routine (under the stage lock, so the
// colour is plain), once with each compiled set of mode routines: shown,
// armed narrowing 4096 .. 256, hidden with the alternate data, back when
// 1969 is cleared, widening 256 .. 4096, the cell restored, waiting again.
TEST_F(MapPartTest, TheSixModeCycleWithBothSetsOfRoutines) {
  const mode_copy copies[] = {
      {"q5_st09 first set", &q5_st09::kModule, kRun, kModes,
       {kModeSets[0][0], kModeSets[0][1], kModeSets[0][2], kModeSets[0][3], kModeSets[0][4],
        kModeSets[0][5]}},
      {"q5_st09 second set", &q5_st09::kModule, kRun, kModes,
       {kModeSets[1][0], kModeSets[1][1], kModeSets[1][2], kModeSets[1][3], kModeSets[1][4],
        kModeSets[1][5]}},
      {"q5_st0e", &q5_st0e::kModule, 0x8010CE08, 0x80110B24,
       {0x8010D0FC, 0x8010D118, 0x8010D18C, 0x8010D250, 0x8010D37C, 0x8010D41C}},
      {"q5_st13", &q5_st13::kModule, 0x80108530, 0x80117C94,
       {0x80108824, 0x80108840, 0x801088B4, 0x80108978, 0x80108AA4, 0x80108B44}},
  };
  // The sounds are stated as the modes' calls (and read back below); the
  // sound system's queue is not this case's, so the two requests are
  // answered without queueing.
  for (const char* quiet : {"Sound_call", "Sound_call2"})
    answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  for (const mode_copy& copy : copies) {
    SCOPED_TRACE(copy.name);
    const uint32_t* set = copy.routines;
    load(copy.module);
    fill(kFlagBytes, 256, 0);
    forget_calls();
    for (uint32_t k = 0; k < 6; ++k) poke32(copy.modes + 4 * k, set[k]);
    put_part(0, 1);
    set_flag(1968);
    // Each frame: the mode's routine by address, then the lock's test (set:
    // the plain colour). The fields the mode's routine stores follow.
    const auto frame = [&](uint32_t mode, std::vector<field_value> fields) {
      expect_calls({{set[mode], {part}}, {"Sce_flag_test", {1968u}}});
      fields.push_back({64, 4, 0x00808080});
      expect_effect(part, fields);
      call(copy.run, part);
    };
    frame(0, {{0, 1, 2}, {8, 1, 1}});
    EXPECT_EQ(peek8(part + 8), 1u);
    EXPECT_EQ(peek8(part) & 2, 2u);
    frame(1, {});  // 1969 clear: waits
    EXPECT_EQ(peek8(part + 8), 1u);
    set_flag(1969);
    // The flag byte of 1968 (0x80), 1969 (0x40) and 1970 (0x20): 1970 on
    // for the narrowing.
    constexpr uint32_t kFlags1968 = kFlagBytes + 1968 / 8;
    expect_effect(kFlags1968, 1, {{0, 1, 0xE0}});
    frame(1, {{8, 1, 2}, {11, 1, 16}});
    EXPECT_EQ(peek8(part + 8), 2u);
    EXPECT_TRUE(flag(1970));
    std::vector<int32_t> scales;
    for (uint32_t i = 0; i < 16; ++i) {
      std::vector<field_value> f = scaled(4096 - 256 * i);
      f.push_back({11, 1, 15 - i});
      if (i == 15) {
        f.insert(f.end(), {{8, 1, 3}, {0, 1, 0}});  // gone: hidden
        expect_effect(kCells + 12 * 5 + 8, 4, {{0, 4, kData7}});  // the cell's alternate data
        expect_effect(kFlags1968, 1, {{0, 1, 0xC0}});               // 1970 off
      }
      frame(2, f);
      scales.push_back(x_scale());
    }
    std::vector<int32_t> narrowing;
    for (int32_t s = 4096; s >= 256; s -= 256) narrowing.push_back(s);
    EXPECT_EQ(scales, narrowing);
    EXPECT_EQ(peek8(part + 8), 3u);
    EXPECT_EQ(peek8(part) & 2, 0u);
    EXPECT_FALSE(flag(1970));
    EXPECT_EQ(cell5_data(), kData7);
    frame(3, {});  // the lock: waits while 1969 is set
    EXPECT_EQ(peek8(part + 8), 3u);
    set_flag(1969, false);
    std::vector<field_value> back = scaled(0);
    back.insert(back.end(), {{0, 1, 2}, {8, 1, 4}, {11, 1, 16}});
    expect_effect(kFlags1968, 1, {{0, 1, 0xA0}});  // 1970 on for the widening
    frame(3, back);
    EXPECT_EQ(peek8(part + 8), 4u);
    EXPECT_EQ(x_scale(), 0);
    EXPECT_TRUE(flag(1970));
    scales.clear();
    for (uint32_t i = 0; i < 16; ++i) {
      std::vector<field_value> f = scaled(256 * (i + 1));
      f.push_back({11, 1, 15 - i});
      if (i == 15) {
        f.push_back({8, 1, 5});
        expect_effect(kFlags1968, 1, {{0, 1, 0x80}});  // 1970 off
      }
      frame(4, f);
      scales.push_back(x_scale());
    }
    std::vector<int32_t> widening;
    for (int32_t s = 256; s <= 4096; s += 256) widening.push_back(s);
    EXPECT_EQ(scales, widening);
    EXPECT_EQ(peek8(part + 8), 5u);
    EXPECT_FALSE(flag(1970));
    expect_effect(kCells + 12 * 5 + 8, 4, {{0, 4, 0x0A000000 | (kData5 & 0xFFFFFF)}});  // restored
    frame(5, {{8, 1, 0}});
    EXPECT_EQ(peek8(part + 8), 0u);
    EXPECT_EQ(cell5_data(), 0x0A000000 | (kData5 & 0xFFFFFF));
    EXPECT_EQ(sounds(), (std::vector<std::vector<uint32_t>>{{261, part + 56}, {262, part + 56}}));
    EXPECT_EQ(args_of("Sound_call", 3),
              (std::vector<std::vector<uint32_t>>{{389, 0, 0}, {390, 0, 0}}));
    EXPECT_EQ(peek32(part + 64), 0x00808080u);
  }
}

// Out of the lock a gone part returns once the player is on another
// record, and clears 1969; the player on its own record arms it only
// with 1969 set.
TEST_F(MapPartTest, OutOfTheLockThePartReturnsWhenThePlayerLeaves) {
  put_part(3);
  set_flag(1969);
  expect_calls({{"Sce_flag_test", {1968u}}, {"func_80048C60", {kPlayerPos}}});
  expect_effect(part, {});
  call(kModeSets[0][3], part);
  EXPECT_EQ(peek8(part + 8), 3u);
  player_cell = 6;
  // The return: scale 0 turned by its quarter turns, shown, its sound at
  // its place, and 1969 cleared.
  expect_calls({{"Sce_flag_test", {1968u}},
                {"func_80048C60", {kPlayerPos}},
                {"RotMatrixY", {0u, part + 24}},
                {"Sce_flag_on", {1970u}},
                {"Sound_call2", {262u, part + 56}},
                {"Sce_flag_off", {1969u}}});
  std::vector<field_value> back = scaled(0);
  back.insert(back.end(), {{0, 1, 2}, {8, 1, 4}, {11, 1, 16}});
  expect_effect(part, back);
  call(kModeSets[0][3], part);
  EXPECT_EQ(peek8(part + 8), 4u);
  EXPECT_FALSE(flag(1969));
  // Waiting: another record never arms it.
  put_part(1);
  set_flag(1969);
  expect_calls({{"Sce_flag_test", {1969u}}, {"func_80048C60", {kPlayerPos}}});
  expect_effect(part, {});
  call(kModeSets[1][1], part);
  EXPECT_EQ(peek8(part + 8), 1u);
  // The third compiled cell restore.
  put_part(5);
  poke32(kCells + 12 * 5 + 8, kData7);
  expect_effect(part, {{8, 1, 0}});
  expect_effect(kCells + 12 * 5 + 8, 4, {{0, 4, 0x0A000000 | (kData5 & 0xFFFFFF)}});
  call(kRestoreThird, part);
  EXPECT_EQ(cell5_data(), 0x0A000000 | (kData5 & 0xFFFFFF));
  EXPECT_EQ(peek8(part + 8), 0u);
}

// The spawner spawns, frees itself after one frame and runs no mode and no
// colour.
TEST_F(MapPartTest, TheSpawnerLastsOneFrame) {
  for (uint32_t k = 0; k < 6; ++k) poke32(kModes + 4 * k, kRoutineA);
  poke8(part + 3, 0xFF);
  poke8(part, 1);
  poke32(part + 64, 0x12345678);
  stage(9, 7);
  put_bytes(kRooms, {0xFF});
  expect_calls({{"func_80031A4C", {part}}});
  expect_effect(part, {{0, 1, 0}});
  call(kRun, part);
  EXPECT_EQ(args_of("func_80031A4C", 1), (std::vector<std::vector<uint32_t>>{{part}}));
  EXPECT_TRUE(called().empty());
  EXPECT_EQ(peek32(part + 64), 0x12345678u);
}

// The see-through test on the real runner and engine: an identity camera
// at the origin looking along z, projection distance 1000, the part at
// z 1000, its far end 512 to the right (orientation 0).
class MapPartSeeThroughTest : public matrix_standins::WithMatrices<MapPartTest> {
 protected:
  MapPartSeeThroughTest() {
    pass_through({"port_asm_run"});
    put_words(kViewMatrix, {4096, 0, 4096, 0, 4096, 0, 0, 0});
    gte_write_control(24, 160u << 16);
    gte_write_control(25, 120u << 16);
    gte_write_control(26, 1000);
    for (uint32_t k = 0; k < 6; ++k) poke32(kModes + 4 * k, kRoutineA);
  }
  // The frame's calls: the mode's routine, the lock's test and, out of the
  // lock, the far end turned and placed and the sixteen blocks on their
  // records, all on the routine's own locals.
  std::vector<port_test::expected_call> see_through_calls(bool lock, uint32_t angle,
                                                          uint32_t sites) {
    using port_test::any_word;
    std::vector<port_test::expected_call> calls = {{kRoutineA, {part}},
                                                   {"Sce_flag_test", {1968u}}};
    if (lock) return calls;
    calls.push_back({"RotMatrixY", {angle, any_word}});
    calls.push_back({"ApplyMatrix", {any_word, any_word, any_word}});
    for (uint32_t k = 0; k < 16; ++k) calls.push_back({"port_asm_run", {sites + 16 * k, any_word}});
    return calls;
  }
};

// The same on q5_st0e's and q5_st13's class routines, each through its own
// mode table and site records.
TEST_F(MapPartSeeThroughTest, ThePartDimsOnlyWhileThePlayerIsBehindIt) {
  const struct {
    const char* what;
    uint32_t quarters;
    int32_t px, pz;
    bool lock;
    uint32_t colour;
  } cases[] = {
      {"behind it", 0, 100, 2000, false, 0x02404040},
      {"in front of it", 0, 100, 500, false, 0x00808080},
      {"level with the line", 0, 100, 1000, false, 0x00808080},
      {"beside it on screen", 0, -100, 2000, false, 0x00808080},
      {"at the part's screen x", 0, 0, 2000, false, 0x00808080},
      {"at the far end's screen x", 0, 1024, 2000, false, 0x00808080},
      {"seen edge-on", 1, 100, 2000, false, 0x00808080},
      {"under the lock", 0, 100, 2000, true, 0x00808080},
  };
  const struct {
    const char* name;
    const port::module_def* module;
    uint32_t run, modes, sites;
  } copies[] = {
      {"q5_st09", &q5_st09::kModule, kRun, kModes, kSites},
      {"q5_st0e", &q5_st0e::kModule, 0x8010CE08, 0x80110B24, 0x80860734},
      {"q5_st13", &q5_st13::kModule, 0x80108530, 0x80117C94, 0x8090073C},
  };
  for (const auto& copy : copies) {
    SCOPED_TRACE(copy.name);
    load(copy.module);
    for (uint32_t k = 0; k < 6; ++k) poke32(copy.modes + 4 * k, kRoutineA);
    forget_calls();
    put_part(1);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      set_flag(1968, c.lock);
      poke8(part + 12, c.quarters);
      put_svector(kPlayerPos, c.px, 0, c.pz);
      poke32(part + 64, c.colour ^ 0x02C4C4C4);
      expect_calls(see_through_calls(c.lock, c.quarters * 1024 + 2048, copy.sites));
      expect_effect(part, {{64, 4, c.colour}});
      call(copy.run, part);
      EXPECT_EQ(peek32(part + 64), c.colour);
    }
    // Sixteen blocks a frame out of the lock, each through its own record.
    const auto runs = args_of("port_asm_run", 1);
    ASSERT_EQ(runs.size(), 7u * 16);
    for (uint32_t k = 0; k < 16; ++k) EXPECT_EQ(runs[k][0], copy.sites + 16 * k);
    EXPECT_EQ(called(), std::vector<uint32_t>(8, kRoutineA));
  }
}

// A wall piece at z 1000: its far end 256 along x turned half a turn past
// its quarter turns, half a turn more for subtype 1 (so -256 for subtype 0,
// +256 for subtype 1 at quarter turn 0); edge-on at quarter turn 1.
TEST_F(MapPartSeeThroughTest, AWallPieceDimsOnlyWhileThePlayerIsBehindIt) {
  for (uint32_t k = 0; k < 8; ++k) poke32(kWallStates + 4 * k, kRoutineA);
  const struct {
    const char* what;
    uint32_t subtype, quarters;
    int32_t px, pz;
    bool lock;
    uint32_t colour;
  } cases[] = {
      {"behind subtype 0", 0, 0, -100, 2000, false, 0x02404040},
      {"behind subtype 1", 1, 0, 100, 2000, false, 0x02404040},
      {"beside subtype 0", 0, 0, 100, 2000, false, 0x00808080},
      {"beside subtype 1", 1, 0, -100, 2000, false, 0x00808080},
      {"in front", 0, 0, -100, 500, false, 0x00808080},
      {"at the centre's screen x", 0, 0, 0, 2000, false, 0x00808080},
      {"at the far end's screen x", 0, 0, -512, 2000, false, 0x00808080},
      {"edge-on: same view x", 0, 1, -100, 2000, false, 0x00808080},
      {"under the lock", 0, 0, -100, 2000, true, 0x00808080},
  };
  put_part(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    set_flag(1968, c.lock);
    poke8(part + 3, c.subtype);
    poke8(part + 12, c.quarters);
    put_svector(kPlayerPos, c.px, 0, c.pz);
    poke32(part + 64, c.colour ^ 0x02C4C4C4);
    expect_calls(see_through_calls(c.lock, c.quarters * 1024 + c.subtype * 2048 + 2048, kWallSites));
    expect_effect(part, {{64, 4, c.colour}});
    call(kWallRun, part);
    EXPECT_EQ(peek32(part + 64), c.colour);
  }
  const auto runs = args_of("port_asm_run", 1);
  ASSERT_EQ(runs.size(), 8u * 16);
  for (uint32_t k = 0; k < 16; ++k) EXPECT_EQ(runs[k][0], kWallSites + 16 * k);
  EXPECT_EQ(called(), std::vector<uint32_t>(9, kRoutineA));
}

// The records: text and key below the records, handle -1, the blocks'
// texts and the source lines 45 .. 60 of the map parts, 427 .. 442 of the
// wall pieces; the other stages' first record.
TEST_F(MapPartSeeThroughTest, TheSixteenSiteRecordsNameTheBlocks) {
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
  const struct {
    uint32_t first;
    std::string key;
    uint32_t line;
  } sets[] = {{kSites, "src/stage_common/stcom19:", 45},
              {kWallSites, "src/q5_st09/q5_st09_18308:", 427}};
  for (const auto& set : sets)
  for (uint32_t k = 0; k < 16; ++k) {
    SCOPED_TRACE(testing::Message() << set.key << k);
    const uint32_t r = set.first + 16 * k;
    const uint32_t text = peek32(r), key = peek32(r + 4);
    EXPECT_GE(text, 0x807C0000u);
    EXPECT_LT(text + text_at(text).size(), 0x807C12CCu);
    EXPECT_LT(key + text_at(key).size(), 0x807C12CCu);
    EXPECT_EQ(peek32(r + 8), 0xFFFFFFFFu);
    EXPECT_EQ(peek32(r + 12), 0u);
    EXPECT_EQ(text_at(text), k == 0 ? view : point[(k - 1) % 5]);
    EXPECT_EQ(text_at(key), set.key + std::to_string(set.line + k));
  }
  for (uint32_t first : {0x80860734u, 0x8090073Cu, 0x8092073Cu}) {
    SCOPED_TRACE(first);
    EXPECT_EQ(text_at(peek32(first + 4)), "src/stage_common/stcom19:45");
    EXPECT_EQ(text_at(peek32(first + 16 * 15 + 4)), "src/stage_common/stcom19:60");
  }
}

}  // namespace map_part_test
