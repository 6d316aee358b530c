// Stage 19's cast actors B, C and E: each state routine called at its own
// entry on a work filled with a pattern, placed off the origin, by the step
// it finds: what it places, which animation it starts, how it moves the step,
// and whether it holds the pose or plays the animation.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "tests/q5_st19/st19_fixture.h"

namespace st19_cast_states_test {

using std::vector;

constexpr uint32_t kWork = 0x801A6000;
// INT_MIN is outside the range of the signed halfwords it stands for, so it can't collide with a
// real coordinate, heading or animation number.
constexpr int kKeep = INT_MIN;  // the field keeps the value it had
// No row places one of these numbers, so a kept field can be told from a written one. Rows that
// move relative to the present position are given as kX minus the move, for example 1111 - 2 =
// 1109.
constexpr int kX = 1111, kY = 222, kZ = 333, kHeading = 444;

// One call of one routine: the step byte it finds and the state it must leave. x, y, z and heading
// are the signed halfwords at work offsets 20, 22, 24 and 86, and the step is the byte at offset
// 10.
struct state_case {
  const char* name;
  uint32_t routine;
  uint8_t step;
  int x, y, z, heading;
  int start;  // kKeep: no animation started
  uint8_t step_after;
  // How often func_80032488 runs in the call. A walk-on's first call expects 2, and its later call
  // at step 1 expects 1.
  size_t ticks;
  // True when the pair func_80033A28 then func_8003346C is expected. No row combines this with
  // ticks; rows with neither expect no pose or play call at all.
  bool posed;
};

// Values are those after the whole call, so a walk's move in its first call is already included: E
// anim15 finds x at 1111 and must leave 1109. The rows don't build on each other, because the test
// lays the work out afresh for each one.
const state_case kCases[] = {
    // cast B
    {"B pose1, first call", 0x80113B78, 0, kKeep, kKeep, kKeep, -1536, 1, 1, 0, true},
    {"B pose1, any step", 0x80113B78, 5, kKeep, kKeep, kKeep, kKeep, kKeep, 5, 0, true},
    {"B anim2, first call", 0x80113C30, 0, -90, -35, 340, -448, 2, 1, 0, true},
    {"B anim2, step 1", 0x80113C30, 1, kKeep, kKeep, kKeep, kKeep, kKeep, 1, 0, true},
    {"B anim2, step 2", 0x80113C30, 2, kKeep, kKeep, kKeep, kKeep, kKeep, 2, 1, false},
    {"B anim2, step 3", 0x80113C30, 3, kKeep, kKeep, kKeep, kKeep, kKeep, 3, 0, false},
    {"B anim3, first call", 0x80113CEC, 0, -30, -1, 290, -512, 3, 1, 1, false},
    {"B anim3, step 1", 0x80113CEC, 1, kKeep, kKeep, kKeep, kKeep, kKeep, 1, 1, false},
    {"B anim3, step 2", 0x80113CEC, 2, kKeep, kKeep, kKeep, kKeep, kKeep, 2, 0, false},
    {"B anim4, first call", 0x80113D78, 0, -30, -1, 290, -960, 4, 1, 1, false},
    {"B anim4, step 2", 0x80113D78, 2, kKeep, kKeep, kKeep, kKeep, kKeep, 2, 0, false},
    {"B anim5, first call", 0x80113E04, 0, -30, -1, 290, 1024, 5, 1, 1, false},
    {"B anim5, step 1", 0x80113E04, 1, kKeep, kKeep, kKeep, kKeep, kKeep, 1, 1, false},
    {"B anim6 walk, first call", 0x80113E90, 0, -32, -1, 290, kKeep, 6, 1, 1, false},
    {"B anim6 walk, step 1", 0x80113E90, 1, kX - 2, kKeep, kKeep, kKeep, kKeep, 1, 1, false},
    {"B walk on, first call", 0x80113F24, 0, -1201, kKeep, kKeep, kKeep, kKeep, 1, 2, false},
    {"B walk on, step 1", 0x80113F24, 1, kX - 1, kKeep, kKeep, kKeep, kKeep, 1, 1, false},
    {"B walk on, step 2", 0x80113F24, 2, kKeep, kKeep, kKeep, kKeep, kKeep, 2, 0, false},
    {"B anim7, first call", 0x80113FA0, 0, kKeep, kKeep, kKeep, kKeep, 7, 1, 1, false},
    {"B anim7, step 4", 0x80113FA0, 4, kKeep, kKeep, kKeep, kKeep, kKeep, 4, 0, false},
    {"B anim8, first call", 0x8011400C, 0, kKeep, kKeep, kKeep, kKeep, 8, 1, 1, false},
    {"B anim8, step 1", 0x8011400C, 1, kKeep, kKeep, kKeep, kKeep, kKeep, 1, 1, false},
    {"B anim9, first call", 0x80114078, 0, kKeep, kKeep, kKeep, kKeep, 9, 1, 1, false},
    {"B anim9, step 2", 0x80114078, 2, kKeep, kKeep, kKeep, kKeep, kKeep, 2, 0, false},
    {"B anim10/11, step 1", 0x801140E4, 1, kKeep, kKeep, kKeep, kKeep, 11, 3, 0, false},
    {"B anim10/11, step 2", 0x801140E4, 2, kKeep, kKeep, kKeep, kKeep, kKeep, 2, 0, true},
    {"B anim10/11, step 3", 0x801140E4, 3, kKeep, kKeep, kKeep, kKeep, kKeep, 3, 1, false},
    {"B anim10/11, step 4", 0x801140E4, 4, kKeep, kKeep, kKeep, kKeep, kKeep, 4, 0, false},
    // cast C
    {"C pose1, first call", 0x80114800, 0, kKeep, kKeep, kKeep, -1536, 1, 1, 0, true},
    {"C pose1, any step", 0x80114800, 3, kKeep, kKeep, kKeep, kKeep, kKeep, 3, 0, true},
    {"C anim2, first call", 0x80114864, 0, -80, -1, 600, -768, 2, 1, 0, true},
    {"C anim2, step 2", 0x80114864, 2, kKeep, kKeep, kKeep, kKeep, kKeep, 2, 1, false},
    {"C anim3 walk, first call", 0x80114920, 0, -82, -1, 600, 1152, 3, 1, 1, false},
    {"C anim3 walk, step 2", 0x80114920, 2, kKeep, kKeep, kKeep, kKeep, kKeep, 2, 0, false},
    {"C walk on, first call", 0x801149BC, 0, -1301, kKeep, kKeep, kKeep, kKeep, 1, 2, false},
    {"C anim4, first call", 0x80114A38, 0, -1650, -10, 650, kKeep, 4, 1, 0, true},
    {"C anim4, step 2", 0x80114A38, 2, kKeep, kKeep, kKeep, kKeep, kKeep, 2, 1, false},
    {"C anim5, first call", 0x80114AEC, 0, -2550, kKeep, 390, 512, 5, 1, 0, true},
    {"C anim5, step 1", 0x80114AEC, 1, kKeep, kKeep, kKeep, kKeep, kKeep, 1, 0, true},
    {"C anim5, step 3", 0x80114AEC, 3, kKeep, kKeep, kKeep, kKeep, kKeep, 3, 0, false},
    // cast E
    {"E pose1, first call", 0x80115154, 0, kKeep, kKeep, kKeep, -896, 1, 1, 0, true},
    {"E anim2, first call", 0x8011520C, 0, kKeep, kKeep, kKeep, kKeep, 2, 1, 1, false},
    {"E anim2, any step", 0x8011520C, 7, kKeep, kKeep, kKeep, kKeep, kKeep, 7, 1, false},
    {"E anim3, first call", 0x80115260, 0, kKeep, kKeep, kKeep, -1024, 3, 1, 1, false},
    {"E anim4, first call", 0x801152BC, 0, kKeep, kKeep, kKeep, kKeep, 4, 1, 1, false},
    {"E anim4, any step", 0x801152BC, 2, kKeep, kKeep, kKeep, kKeep, kKeep, 2, 1, false},
    {"E anim by step 0", 0x80115328, 0, kKeep, kKeep, kKeep, kKeep, 5, 1, 1, false},
    {"E anim by step 3", 0x80115328, 3, kKeep, kKeep, kKeep, kKeep, 7, 1, 1, false},
    {"E anim by step 6", 0x80115328, 6, kKeep, kKeep, kKeep, kKeep, 10, 1, 1, false},
    {"E anim by step 1", 0x80115328, 1, kKeep, kKeep, kKeep, kKeep, kKeep, 1, 1, false},
    {"E anim by step 7", 0x80115328, 7, kKeep, kKeep, kKeep, kKeep, kKeep, 7, 1, false},
    {"E anim11, first call", 0x801153DC, 0, kKeep, kKeep, kKeep, -512, 11, 1, 0, true},
    {"E anim12, first call", 0x80115480, 0, kKeep, kKeep, kKeep, kKeep, 12, 1, 0, true},
    {"E anim12, step 2", 0x80115480, 2, kKeep, kKeep, kKeep, kKeep, kKeep, 2, 1, false},
    {"E anim12, step 3", 0x80115480, 3, kKeep, kKeep, kKeep, kKeep, kKeep, 3, 0, false},
    {"E anim13, first call", 0x8011551C, 0, kKeep, kKeep, kKeep, -768, 13, 1, 0, true},
    {"E anim13, step 2", 0x8011551C, 2, kKeep, kKeep, kKeep, kKeep, kKeep, 2, 1, false},
    {"E anim14, first call", 0x801155C0, 0, kKeep, kKeep, kKeep, -768, 14, 1, 1, false},
    {"E anim14, step 2", 0x801155C0, 2, kKeep, kKeep, kKeep, kKeep, kKeep, 2, 0, false},
    {"E anim15 walk, first call", 0x80115634, 0, kX - 2, kKeep, kKeep, 1152, 15, 1, 1, false},
    {"E anim15 walk, step 2", 0x80115634, 2, kKeep, kKeep, kKeep, kKeep, kKeep, 2, 0, false},
    {"E walk on, first call", 0x801156B8, 0, -1251, kKeep, kKeep, kKeep, kKeep, 1, 2, false},
    {"E pose refresh", 0x80115734, 0, kKeep, kKeep, kKeep, kKeep, kKeep, 0, 0, true},
    {"E pose refresh, step 2", 0x80115734, 2, kKeep, kKeep, kKeep, kKeep, kKeep, 2, 0, true},
    {"E anim16, first call", 0x80115764, 0, kKeep, kKeep, kKeep, kKeep, 16, 1, 1, false},
    {"E anim16, step 2", 0x80115764, 2, kKeep, kKeep, kKeep, kKeep, kKeep, 2, 0, false},
    {"E anim17/19, step 0", 0x801157D0, 0, -2800, kKeep, kKeep, -1024, 17, 3, 0, false},
    {"E anim17/19, step 1", 0x801157D0, 1, kKeep, kKeep, kKeep, kKeep, 18, 3, 0, false},
    {"E anim17/19, step 2", 0x801157D0, 2, kKeep, kKeep, kKeep, kKeep, 19, 3, 0, false},
    {"E anim17/19, step 3", 0x801157D0, 3, kKeep, kKeep, kKeep, kKeep, kKeep, 3, 1, false},
};

class St19CastStatesTest : public st19_fixture::St19Test {
 protected:
  St19CastStatesTest() {
    declare_work(kWork, 1444);  // a 1444-byte work, outside the pools
    record({"func_800322A8", "func_80032488", "func_80033A28", "func_8003346C"});
  }
  // Neighbouring bytes differ by 71 modulo 256, and since 71 is odd no value repeats within 256
  // bytes. A stray write or a shifted copy therefore shows up: byte 8 holds 0x65 and byte 26 holds
  // 0x63.
  static uint8_t pat(uint32_t i) { return uint8_t(0x2D + 71 * i); }
};

// Each row is checked twice: the expected calls and effects are stated before the routine runs,
// then the fields and the recorded calls are read back afterwards.
TEST_F(St19CastStatesTest, EachStateRoutinePlacesStartsStepsAndPlaysOrHolds) {
  for (const state_case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The pattern has to go in before the fields below, as it covers the whole work, including
    // offsets 20 to 25, 86, 9 and 10. Refilling per row also removes what the previous routine
    // wrote.
    for (uint32_t i = 0; i < 1444; ++i) poke8(kWork + i, pat(i));
    put_halves(kWork + 20, {kX, kY, kZ});
    poke16(kWork + 86, uint16_t(kHeading));
    poke8(kWork + 9, 4);
    poke8(kWork + 10, c.step);
    // The recorded calls pile up across rows, so without this the counts below would include
    // earlier routines.
    import_calls.clear();
    std::vector<port_test::expected_call> expected;
    // The list is built in the order of the calls: the animation start first, then the ticks or
    // the pose pair. The start passes the work, the animation number and 0.
    if (c.start != kKeep) expected.push_back({"func_800322A8", {kWork, uint32_t(c.start), 0}});
    for (size_t k = 0; k < c.ticks; ++k) expected.push_back({"func_80032488", {kWork}});
    if (c.posed) {
      expected.push_back({"func_80033A28", {kWork}});
      expected.push_back({"func_8003346C", {kWork}});
    }
    expect_calls(expected);
    // The step, and each placement field the case names; nothing else.
    vector<field_value> effect = {{10, 1, c.step_after}};
    // Narrowing to 16 bits first keeps the sign extension out of the two-byte field: -90 becomes
    // 0xFFA6, not 0xFFFFFFA6.
    if (c.x != kKeep) effect.push_back({20, 2, uint32_t(uint16_t(c.x))});
    if (c.y != kKeep) effect.push_back({22, 2, uint32_t(uint16_t(c.y))});
    if (c.z != kKeep) effect.push_back({24, 2, uint32_t(uint16_t(c.z))});
    if (c.heading != kKeep) effect.push_back({86, 2, uint32_t(uint16_t(c.heading))});
    expect_effect(kWork, effect);
    call(c.routine, kWork);
    // Read back as signed, so the table's negative numbers compare directly; a kept field must
    // still hold its starting value.
    EXPECT_EQ(peek_s16(kWork + 20), c.x == kKeep ? kX : c.x);
    EXPECT_EQ(peek_s16(kWork + 22), c.y == kKeep ? kY : c.y);
    EXPECT_EQ(peek_s16(kWork + 24), c.z == kKeep ? kZ : c.z);
    EXPECT_EQ(peek_s16(kWork + 86), c.heading == kKeep ? kHeading : c.heading);
    EXPECT_EQ(peek8(kWork + 10), c.step_after);
    // Byte 9 sits right before the step byte, and the routine must leave the 4 set above alone.
    EXPECT_EQ(peek8(kWork + 9), 4u);
    vector<vector<uint32_t>> starts;
    for (const auto& s : calls_of("func_800322A8")) starts.push_back({s.args[0], s.args[1], s.args[2]});
    EXPECT_EQ(starts, (c.start == kKeep ? vector<vector<uint32_t>>{}
                                        : vector<vector<uint32_t>>{{kWork, uint32_t(c.start), 0}}));
    // A vector of c.ticks copies of the work address checks the count and the argument together;
    // with 0 ticks it is empty.
    EXPECT_EQ(args_of("func_80032488"), vector<uint32_t>(c.ticks, kWork));
    EXPECT_EQ(args_of("func_80033A28"), (c.posed ? vector<uint32_t>{kWork} : vector<uint32_t>{}));
    EXPECT_EQ(args_of("func_8003346C"), (c.posed ? vector<uint32_t>{kWork} : vector<uint32_t>{}));
    // Bytes 8 and 26 lie just outside the fields written here, below bytes 9 and 10 and directly
    // after the z halfword, so a write that is too wide would disturb the pattern.
    EXPECT_EQ(peek8(kWork + 8), pat(8));
    EXPECT_EQ(peek8(kWork + 26), pat(26));
  }
}

// ---- the face channels' copies ------------------------------------------------------------

constexpr uint32_t kBlock = kWork + 1248;
constexpr uint32_t kModel = 0x801A7000;
// The scripts lie 256 bytes apart and beyond the work's 1444 bytes, so filling the work can't
// overwrite them.
constexpr uint32_t kScriptA = 0x801A7800, kScriptB = 0x801A7900;

// The form with byte cells: each channel has its own start routine and script table, while one
// step routine serves both. Width, height and columns go to func_8002D404 after the cell; the part
// words are the second argument of func_8002D320.
struct byte_face_copy {
  const char* name;
  uint32_t start_a, start_b, step, table_a, table_b;
  uint32_t width, height, columns, part_a, part_b;
};

// Cast E's start for channel B has the lower address of its two, the reverse of cast B, so the
// addresses can't be filled in by order.
const byte_face_copy kByteFaces[] = {
    {"cast B", 0x80114668, 0x80114690, 0x801146B8, 0x80119CCC, 0x80119D00, 51, 55, 5, 0x0010000F,
     0x00120011},
    {"cast E", 0x80116060, 0x80116038, 0x80116088, 0x8011A378, 0x8011A308, 42, 64, 6, 0x00110010,
     0x00130012},
};

class St19CastFacesTest : public st19_fixture::St19Test {
 protected:
  St19CastFacesTest() {
    declare_work(kWork, 1444);  // a 1444-byte work with its face block, outside the pools
    record({"func_8002D320"});
    // The answer carries the cell number: cell 11 gives 0x10B. Seeing that value in func_8002D320
    // proves the edit used the result for its own cell.
    answer_import("func_8002D404", [](const port_test::import_call& c) { return c.args[0] + 0x100; });
    for (uint32_t i = 0; i < 1444; ++i) poke8(kWork + i, uint8_t(0x61 + 13 * i));
    // Must follow the fill, which would otherwise replace the model address at offset 136 with
    // pattern bytes.
    poke32(kWork + 136, kModel);
  }
  // Takes the 0x100 off again, so each edit reads as model, part and cell.
  vector<vector<uint32_t>> shown() const {
    vector<vector<uint32_t>> out;
    for (const auto& c : calls_of("func_8002D320")) out.push_back({c.args[0], c.args[1], c.args[2] - 0x100});
    return out;
  }
  vector<vector<uint32_t>> grids() const {
    vector<vector<uint32_t>> out;
    for (const auto& c : calls_of("func_8002D404")) out.push_back({c.args[1], c.args[2], c.args[3]});
    return out;
  }
};

// Starts both channels, then steps twice. The frame counter halfword at offset 1248 is in none of
// the stated effects, so neither the starts nor the step may touch it.
TEST_F(St19CastFacesTest, ByteFaceEntriesStartFromTheirTablesAndShowOnTheirParts) {
  for (const byte_face_copy& c : kByteFaces) {
    SCOPED_TRACE(c.name);
    import_calls.clear();
    // A uses index 4 and B index 6, so a start that read the other channel's table or mixed up the
    // index would not find its script.
    poke32(c.table_a + 4 * 4, kScriptA);
    poke32(c.table_b + 4 * 6, kScriptB);
    // The bytes lie in memory from the low end of the word: 0x09, 0x0B, 0x7E. The step advances
    // before it shows, so the first step shows 11 and never 9.
    put_words(kScriptA, {0x007E0B09});  // 9, 11, 126: shows 11 and holds
    put_words(kScriptB, {0x00007F05});  // 5, 127: shows 5 again and again
    // A start sets the cell to 0, the shown cell to 0xFF and the index to 0. As 0xFF matches
    // neither script's cell, the first step has to make an edit.
    expect_effect(kWork, {{1252, 4, kScriptA}, {1260, 1, 0}, {1261, 1, 0xFF}, {1262, 1, 0}});
    call(c.start_a, 0x12345678, kBlock, 4);  // the work word is not read
    expect_effect(kWork, {{1256, 4, kScriptB}, {1263, 1, 0}, {1264, 1, 0xFF}, {1265, 1, 0}});
    call(c.start_b, 0x12345678, kBlock, 6);
    EXPECT_EQ(peek32(kBlock + 4), kScriptA);
    EXPECT_EQ(peek32(kBlock + 8), kScriptB);
    // One halfword read covers two bytes: the cell 0 in the low byte and the shown cell 0xFF in
    // the high byte.
    EXPECT_EQ(peek16(kBlock + 12), 0xFF00u);
    EXPECT_EQ(peek8(kBlock + 14), 0u);
    EXPECT_EQ(peek8(kBlock + 15), 0u);
    EXPECT_EQ(peek8(kBlock + 16), 0xFFu);
    EXPECT_EQ(peek8(kBlock + 17), 0u);
    expect_calls({{"func_8002D404", {11, c.width, c.height, c.columns}},
                  {"func_8002D320", {kModel, c.part_a, 11 + 0x100}},
                  {"func_8002D404", {5, c.width, c.height, c.columns}},
                  {"func_8002D320", {kModel, c.part_b, 5 + 0x100}}});
    // A on entry 1 (cell 11), B restarted on entry 0 (cell 5), both shown.
    expect_effect(kWork, {{1260, 1, 11}, {1261, 1, 11}, {1262, 1, 1}, {1263, 1, 5}, {1264, 1, 5}, {1265, 1, 0}});
    call(c.step, kWork, kBlock);
    expect_calls({});  // A holds, B restarts on the shown cell: no edit
    expect_effect(kWork, {{1260, 1, 11}, {1261, 1, 11}, {1262, 1, 1}, {1263, 1, 5}, {1264, 1, 5}, {1265, 1, 0}});
    call(c.step, kWork, kBlock);
    // Both steps are in the record, yet there is one edit per channel, because an unchanged cell
    // is not sent again.
    EXPECT_EQ(shown(), (vector<vector<uint32_t>>{{kModel, c.part_a, 11}, {kModel, c.part_b, 5}}));
    EXPECT_EQ(grids(), (vector<vector<uint32_t>>(2, {c.width, c.height, c.columns})));
  }
}

// The form with halfword cells: a single start routine sets both channels from one index, taking a
// script from each table.
struct half_face_copy {
  const char* name;
  uint32_t start, step, table_a, table_b;
  uint32_t width, height, columns, part_a, part_b;
};

// Cast D names the same table twice, so both of its channels run the same script.
const half_face_copy kHalfFaces[] = {
    {"cast A", 0x801139E4, 0x80113A2C, 0x80119AE0, 0x80119B60, 51, 55, 5, 0x0010000F, 0x00120011},
    {"cast D", 0x80114FC4, 0x80115008, 0x80119E68, 0x80119E68, 42, 64, 6, 0x00110010, 0x00130012},
};

TEST_F(St19CastFacesTest, HalfwordFaceStartsSetBothChannelsAndTheStepShowsTheSecondEntry) {
  for (const half_face_copy& c : kHalfFaces) {
    SCOPED_TRACE(c.name);
    import_calls.clear();
    // Covers the whole 20-byte block, six halfwords and two script words, with a value that is
    // neither 0 nor 0xFFFF. Otherwise a field the start failed to set could pass by chance.
    for (uint32_t i = 0; i < 20; ++i) poke8(kBlock + i, 0xC5);
    poke32(c.table_a + 4 * 3, kScriptA);
    // With a shared table, a second poke would replace script A in the same slot.
    if (c.table_b != c.table_a) poke32(c.table_b + 4 * 3, kScriptB);
    const uint32_t script_b = c.table_b != c.table_a ? kScriptB : kScriptA;
    put_halves(kScriptA, {30, 31, 0x3FFF});
    put_halves(kScriptB, {40, 41, 42, 0x3FFF});
    expect_effect(kWork, {{1248, 2, 0}, {1250, 2, 0xFFFF}, {1252, 2, 0}, {1254, 2, 0}, {1256, 2, 0xFFFF},
                          {1258, 2, 0}, {1260, 4, kScriptA}, {1264, 4, script_b}});
    // The first argument is no work address, so the start must work from the block and the index
    // alone.
    call(c.start, 0x12345678, kBlock, 3);
    EXPECT_EQ(peek16(kBlock + 0), 0u);
    EXPECT_EQ(peek16(kBlock + 2), 0xFFFFu);
    EXPECT_EQ(peek16(kBlock + 4), 0u);
    EXPECT_EQ(peek16(kBlock + 6), 0u);
    EXPECT_EQ(peek16(kBlock + 8), 0xFFFFu);
    EXPECT_EQ(peek16(kBlock + 10), 0u);
    EXPECT_EQ(peek32(kBlock + 12), kScriptA);
    EXPECT_EQ(peek32(kBlock + 16), script_b);
    // Entry 1 of the script channel B runs: 41 with its own table, 31 when it shares A's.
    const uint32_t second_b = script_b == kScriptB ? 41 : 31;
    expect_calls({{"func_8002D404", {31, c.width, c.height, c.columns}},
                  {"func_8002D320", {kModel, c.part_a, 31 + 0x100}},
                  {"func_8002D404", {second_b, c.width, c.height, c.columns}},
                  {"func_8002D320", {kModel, c.part_b, second_b + 0x100}}});
    // One step takes both indexes from 0 to 1, and cell and shown cell end up equal. The script
    // words are not listed, so they must stay.
    expect_effect(kWork, {{1248, 2, 31}, {1250, 2, 31}, {1252, 2, 1}, {1254, 2, second_b}, {1256, 2, second_b},
                          {1258, 2, 1}});
    call(c.step, kWork, kBlock);
    EXPECT_EQ(shown(), (vector<vector<uint32_t>>{{kModel, c.part_a, 31}, {kModel, c.part_b, second_b}}));
    EXPECT_EQ(grids(), (vector<vector<uint32_t>>(2, {c.width, c.height, c.columns})));
  }
}

}  // namespace st19_cast_states_test
