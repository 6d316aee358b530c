// Stage 17's scene props: the motion routines called at their own entries
// on works filled with a pattern, by the event's step frame and the game
// frame, the whole work compared with what each writes; the props' frame
// over its routine table; the second drifting prop's states.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st17/st17_fixture.h"

namespace st17_scene_prop_rows_test {

using std::vector;

// Runs scene-prop motion routines and two prop frame routines on one patterned work, and checks
// the bytes they leave behind. The fixture lays down the wave and turn tables, and each case then
// fills the work, sets the inputs, registers the expected calls and effect, and makes the call.
// Expected values are read from the work before the call, so the fill and pokes must come first.
// The work, the step frame and the call log are shared between loop passes, so the loops set them
// up again each time.
constexpr uint32_t kWork = 0x801A4000;
constexpr uint32_t kSize = 400;
constexpr uint32_t kWave = 0x800BBCF8;
constexpr uint32_t kFrame = 0x1F800002;
constexpr uint32_t kT = 0x800C4C58;
constexpr uint16_t kFrameValue = 0x1234;  // wave entry 52: 20

// A little-endian store of 1, 2 or 4 bytes at an offset into the work; it serves both as input and
// as expected result.
struct poke {
  uint32_t offset, bytes, value;
};

// The before list is laid over the pattern ahead of the call. The writes list must name all that
// the routine changes, since a byte left out is expected to keep its old value.
struct motion_case {
  const char* name;
  uint32_t routine;
  int32_t t;
  vector<poke> before, writes;
};

constexpr uint32_t kBobTurn = 0x80101630, kBobWobble = 0x801016B4, kMoveA = 0x801017A0;
constexpr uint32_t kMoveB = 0x80101808, kApproach = 0x80101870, kMoveC = 0x801018BC;

// The work stands at x 500, y 600, z -700, angle +88 1000; wave(n) = n - 32.
const vector<poke> kAt = {{20, 2, 500}, {22, 2, 600}, {24, 2, 0xFD44}, {88, 2, 1000}, {10, 1, 1}};
// Extras go after the base pokes and are applied in order, so a later one wins: {10, 1, 0}
// replaces the base's 1 at +10 and selects a first-call row.
vector<poke> at_and(vector<poke> more) {
  vector<poke> v = kAt;
  v.insert(v.end(), more.begin(), more.end());
  return v;
}

// Halfwords are two's complement: 0xFD44 is -700, so "approach" ending at 0xFD24 is -732, a step
// of -32. Order matters within writes: the first call of move c stores 0xE0C00000 at +20, making x
// 0 and y -8000, then the entry for +22 replaces y with 0xE0D4, -7980, which is the wave's 20
// added.
const motion_case kCases[] = {
    {"bob turn, still", kBobTurn, 70, at_and({{12, 1, 0}}), {{22, 2, 620}}},
    {"bob turn, turning", kBobTurn, 70, at_and({{12, 1, 2}}), {{22, 2, 620}, {88, 2, 1026}}},
    {"bob wobble at 40", kBobWobble, 40, at_and({{12, 1, 0}}), {{12, 1, 1}, {22, 2, 620}, {88, 2, 1000 + 0x33}}},
    {"bob wobble at 60", kBobWobble, 60, at_and({{12, 1, 3}}), {{12, 1, 0}, {22, 2, 620}}},
    {"move a at 10", kMoveA, 10, kAt, {{88, 2, 996}}},
    {"move a at 30", kMoveA, 30, kAt, {{88, 2, 1006}, {20, 2, 510}}},
    {"move a at 60", kMoveA, 60, kAt, {{20, 2, 520}}},
    {"move b at 50", kMoveB, 50, kAt, {{20, 2, 516}}},
    {"move b at 110", kMoveB, 110, kAt, {{88, 2, 996}, {20, 2, 508}}},
    {"move b at 130", kMoveB, 130, kAt, {{24, 2, 0xFD14}}},
    {"approach, first call", kApproach, 5, at_and({{10, 1, 0}}),
     {{84, 4, 0}, {20, 4, 0xF8300000}, {10, 1, 1}, {88, 2, 0}, {24, 2, 0xFB30}}},
    {"approach", kApproach, 5, kAt, {{24, 2, 0xFD24}}},
    {"move c, first call", kMoveC, 50, at_and({{10, 1, 0}}),
     {{20, 4, 0xE0C00000}, {10, 1, 1}, {24, 2, 0xE4A8}, {22, 2, 0xE0D4}}},
    {"move c at 120", kMoveC, 120, kAt, {{88, 2, 1003}}},
    {"move c at 150", kMoveC, 150, kAt, {{88, 2, 994}, {20, 2, 490}}},
    {"move c at 170", kMoveC, 170, kAt, {{20, 2, 475}}},
};

class St17ScenePropRowsTest : public st17_fixture::St17Test {
 protected:
  St17ScenePropRowsTest() {
    declare_work(kWork, 960);  // the prop, a 960-byte work outside the pools
    // The 300 is a remainder below one 1024 unit: entry 52 holds 20 * 1024 + 300 and must still
    // count as 20. The low six bits of 0x1234 are 52, which picks that entry.
    for (uint32_t n = 0; n < 64; ++n) poke16(kWave + 2 * n, uint16_t((int(n) - 32) * 1024 + 300));
    // Byte +12 indexes these turns: at 0 the wobble adds 0x33 to the angle and steps the byte to
    // 1; at 3 the byte wraps to 0.
    put_halves(0x8011AF0C, {0x33, 0x44, 0x55, 0x66});
    poke16(kFrame, kFrameValue);
    record({"func_80032538", "func_800334C4", "func_80032488", "func_800322A8", "func_8002FEA4",
            "func_80051B68", "func_8002F9EC", "func_80031618"});
  }
  // Neighbouring bytes differ by 23 modulo 256, so a copy from the wrong offset or a stray write
  // shows up.
  static uint8_t pat(uint32_t i) { return uint8_t(0x5D + 23 * i); }
  // The frame's save of the place: +20..+43 (the i16 place and the 16.16
  // one) copied to +44..+67, the angles +84..+91 to +92..+99; `x` is the
  // i16 x the frame's move leaves at +20.
  vector<field_value> saved_place(uint32_t x) {
    vector<field_value> f = {{20, 2, x}};
    // Memory still holds the old x here, so the first two saved bytes come from the argument: 516
    // is 0x0204, giving 4 then 2. The other bytes are read as they stand before the call.
    for (uint32_t i = 0; i < 24; ++i) f.push_back({44 + i, 1, i < 2 ? (x >> (8 * i)) & 0xFF : peek8(kWork + 20 + i)});
    for (uint32_t i = 0; i < 8; ++i) f.push_back({92 + i, 1, peek8(kWork + 84 + i)});
    return f;
  }
  static void put(vector<uint8_t>& e, const poke& p) {
    for (uint32_t b = 0; b < p.bytes; ++b) e[p.offset + b] = uint8_t(p.value >> (8 * b));
  }
};

TEST_F(St17ScenePropRowsTest, EachMotionWritesItsPlaceAndAngleByTheTimeline) {
  for (const motion_case& c : kCases) {
    SCOPED_TRACE(c.name);
    vector<uint8_t> expect(kSize);
    for (uint32_t i = 0; i < kSize; ++i) expect[i] = pat(i);
    for (const poke& p : c.before) put(expect, p);
    for (uint32_t i = 0; i < kSize; ++i) poke8(kWork + i, expect[i]);
    // The pokes have already gone to memory, so from here the array is the image wanted after the
    // call.
    for (const poke& p : c.writes) put(expect, p);
    poke32(kT, uint32_t(c.t));
    import_calls.clear();
    vector<field_value> fields;
    for (const poke& p : c.writes) fields.push_back({p.offset, p.bytes, p.value});
    expect_effect(kWork, fields);
    call(c.routine, kWork);
    const vector<uint8_t> got = bytes(kWork, kSize);
    // Covers the first 400 bytes of the 960-byte work, including those that must stay untouched.
    for (uint32_t i = 0; i < kSize; ++i) EXPECT_EQ(got[i], expect[i]) << "byte +" << i;
    EXPECT_TRUE(import_calls.empty());
  }
}

TEST_F(St17ScenePropRowsTest, PropFrameRunsItsRoutineThenSavesAndPoses) {
  for (uint32_t i = 0; i < kSize; ++i) poke8(kWork + i, pat(i));
  // Index 2 picks the third word of the table below, move b, which at step 50 adds 16 to x: 500
  // becomes 516.
  poke8(kWork + 9, 2);
  put_words(0x8011AEF0, {0x80101534, 0x80101630, 0x80101808});
  put_halves(kWork + 20, {500, 600, -700});
  poke32(kT, 50);
  expect_calls({{0x80101808u, {kWork}}, {"func_80032538", {kWork}}, {"func_800334C4", {kWork}}});
  expect_effect(kWork, saved_place(516));
  call(0x8010147C, kWork);
  EXPECT_EQ(peek_s16(kWork + 20), 516);  // move b ran
  // The word at +20 contains the moved x, so equality shows that the save follows the motion.
  EXPECT_EQ(peek32(kWork + 44), peek32(kWork + 20));  // saved after it
  EXPECT_EQ(peek32(kWork + 52), peek32(kWork + 28));
  EXPECT_EQ(peek32(kWork + 60), peek32(kWork + 36));
  EXPECT_EQ(peek32(kWork + 92), peek32(kWork + 84));
  EXPECT_EQ(import_order({"func_80032538", "func_800334C4"}),
            (vector<std::string>{"func_80032538", "func_800334C4"}));
  EXPECT_EQ(args_of("func_80032538"), vector<uint32_t>{kWork});
}

TEST_F(St17ScenePropRowsTest, SecondDriftingPropByState) {
  // The calls list fixes the order and arguments; the counts repeat the same expectation from the
  // call log. State 2 moves and ticks, state 4 poses without a tick, and state 7 only draws.
  struct drift_case {
    uint8_t state;
    vector<uint32_t> move;  // (forward, side) of the move, or empty
    size_t ticks, poses;
    uint8_t state_after;
    vector<port_test::expected_call> calls;
  };
  const port_test::expected_call draw = {"func_80051B68", {kWork, 1, 0xFFFFFFFF, 0}};
  const port_test::expected_call tick = {"func_80032488", {kWork}};
  const drift_case cases[] = {
      {1, {}, 1, 0, 1, {tick, draw}},
      {2, {0x0123, 0x0456}, 1, 0, 2, {{"func_8002FEA4", {kWork, 0x0123, 0, 0x0456}}, tick, draw}},
      {4, {}, 0, 1, 4, {{"func_80032538", {kWork}}, {"func_800334C4", {kWork}}, draw}},
      {7, {}, 0, 0, 7, {draw}}};
  for (const drift_case& c : cases) {
    SCOPED_TRACE(int(c.state));
    for (uint32_t i = 0; i < kSize; ++i) poke8(kWork + i, pat(i));
    poke8(kWork + 8, c.state);
    // The move's two inputs sit just past the saved place, which ends at +67, so the frame's save
    // does not overwrite them.
    poke16(kWork + 68, 0x0123);
    poke16(kWork + 72, 0x0456);
    // Without this the counts below would include calls from earlier rows.
    import_calls.clear();
    expect_calls(c.calls);
    // No row shifts x, so the value already at +20 is passed as the one to be saved.
    vector<field_value> fields = saved_place(peek16(kWork + 20));
    // The pattern gives 0xD1 at +172 and 0xE8 at +173, so a missing copy would be noticed.
    fields.push_back({173, 1, peek8(kWork + 172)});  // the shown frame takes the current one
    expect_effect(kWork, fields);
    call(0x80101130, kWork);
    EXPECT_EQ(peek8(kWork + 8), c.state_after);
    vector<uint32_t> move;
    // Only the low halves are compared, matching the 16-bit inputs; with no move call the list
    // stays empty, as the other rows expect.
    for (const auto& mv : calls_of("func_8002FEA4")) move = {mv.args[1] & 0xFFFF, mv.args[3] & 0xFFFF};
    EXPECT_EQ(move, c.move);
    EXPECT_EQ(calls_of("func_80032488").size(), c.ticks);
    EXPECT_EQ(calls_of("func_80032538").size(), c.poses);
    EXPECT_EQ(peek8(kWork + 173), peek8(kWork + 172));
    // Must stop the test on failure, because the next line indexes the first draw call.
    ASSERT_EQ(calls_of("func_80051B68").size(), 1u);
    const port_test::import_call d = calls_of("func_80051B68")[0];
    EXPECT_EQ((vector<uint32_t>{d.args[0], d.args[1], d.args[2], d.args[3]}),
              (vector<uint32_t>{kWork, 1, 0xFFFFFFFF, 0}));
  }
}

}  // namespace st17_scene_prop_rows_test
