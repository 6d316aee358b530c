// Stage 14's ledge jumper: its death, stand, climb, strike and recoil called
// at their own entries by step on a work filled with a pattern, the whole
// work compared with what each writes; its shot and its two effect spawns.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st14/st14_fixture.h"

namespace st14_ledge_jumper_rows_test {

using st14_fixture::St14Test;
using std::vector;

constexpr uint32_t kWork = 0x800C3580;
constexpr uint32_t kSize = 1444;
// Stands in as the effect work: the tests have func_80031618 return it, or 0 for a pool with
// nothing free.
constexpr uint32_t kFx = 0x800A3B40;
constexpr uint32_t kShot = 0x801A9000;

// A field of the work by its byte offset, its width in bytes and its value, of which only the low
// `bytes` bytes count.
struct poke {
  uint32_t offset, bytes, value;
};

// One call of a routine. `before` is laid over the pattern, `writes` over the result, and a byte
// named in neither must come back unchanged. Members left at their defaults mean that the call
// must not happen.
struct jumper_case {
  const char* name;
  uint32_t routine;
  vector<poke> before, writes;
  // The arguments are compared as 32-bit words, so a negative vertical speed is listed
  // sign-extended: 0xFC00 in the work becomes 0xFFFFFC00, which is -1024.
  vector<vector<uint32_t>> moves = {};  // (speed, vertical, side) of each move
  vector<uint32_t> sounds = {};
  bool burst = false;  // the four puffs, the class burst and the release
  bool idle = false;   // the detection record back to idle
};

constexpr uint32_t kDeath = 0x8010C9CC, kStand = 0x8010CAA4, kClimb = 0x8010D1E4;
constexpr uint32_t kStrike = 0x8010D7D8, kRecoil = 0x8010D834;


// Byte +11 is the step, and 255 in +167 marks the animation as ended. Death adds 64 to the
// vertical speed before it moves (100 becomes 164), while climb step 2 moves with the old speed
// and adds 64 afterwards. Step 1 sets -1024 and a timer of 16, so the speed reaches 0 just as the
// timer does: -1024 + 16 * 64 = 0. The falling and landed rows differ only in +22, -500 against
// -1.
const jumper_case kCases[] = {
    {"death, step 0", kDeath, {{11, 1, 0}}, {{172, 1, 4}, {68, 4, 0}, {11, 1, 1}, {72, 2, 0}}},
    {"death, falling", kDeath, {{11, 1, 1}, {70, 2, 100}, {22, 2, 0xFE0C}}, {{70, 2, 164}},
     {{0, 164, 0}}},
    {"death, landed", kDeath, {{11, 1, 1}, {70, 2, 100}, {22, 2, 0xFFFF}}, {{70, 2, 164}},
     {{0, 164, 0}}, {}, true},
    {"stand", kStand, {}, {{172, 1, 0}}},
    {"climb, step 0", kClimb, {{11, 1, 0}}, {{11, 1, 1}, {172, 1, 12}}},
    {"climb, step 1 playing", kClimb, {{11, 1, 1}, {167, 1, 3}}, {}},
    {"climb, step 1 ended", kClimb, {{11, 1, 1}, {167, 1, 255}},
     {{68, 4, 0xFC000200}, {172, 1, 13}, {11, 1, 2}, {816, 2, 16}}, {}, {404}},
    {"climb, step 2", kClimb, {{11, 1, 2}, {816, 2, 5}, {68, 2, 512}, {70, 2, 0xFC00}},
     {{816, 2, 4}, {70, 2, 0xFC40}}, {{512, 0xFFFFFC00, 0}}},
    {"climb, step 2 timer out", kClimb, {{11, 1, 2}, {816, 2, 1}, {68, 2, 512}, {70, 2, 0xFFC0}},
     {{816, 2, 0}, {70, 2, 0}, {11, 1, 3}, {172, 1, 14}}, {{512, 0xFFFFFFC0, 0}}},
    {"climb, step 3 ended", kClimb, {{11, 1, 3}, {167, 1, 255}, {68, 2, 512}, {70, 2, 0x55}},
     {{70, 2, 0}, {172, 1, 15}, {68, 4, 384}, {11, 1, 4}}, {{512, 0, 0}}},
    {"climb, step 4 ended", kClimb, {{11, 1, 4}, {167, 1, 255}, {68, 4, 384}, {812, 2, 0x0080}},
     {{172, 1, 1}, {812, 2, 0x0081}}, {{384, 0, 0}}, {}, false, true},
    {"strike, step 0", kStrike, {{11, 1, 0}}, {{11, 1, 1}, {172, 1, 3}}},
    {"strike, step 1 playing", kStrike, {{11, 1, 1}, {167, 1, 0}}, {}},
    {"strike, step 1 ended", kStrike, {{11, 1, 1}, {167, 1, 255}, {812, 2, 0x0200}}, {{812, 2, 0x0201}}},
    {"recoil, step 0", kRecoil, {{11, 1, 0}}, {{11, 1, 1}, {172, 1, 4}}},
    {"recoil, step 1 ended", kRecoil, {{11, 1, 1}, {167, 1, 255}, {812, 2, 0x0040}}, {{812, 2, 0x0041}}},
};

class St14LedgeJumperRowsTest : public St14Test {
 protected:
  St14LedgeJumperRowsTest() {
    declare_work(kShot, 268);  // the shot's 268-byte work, the allocator's answer
    record({"Sound_call2", "func_8002FEA4", "func_80047148", "func_80031824", "func_80036470",
            "func_80031618", "func_80031518"});
  }
  // Since 45 is odd, the values repeat only after 256 bytes and neighbours always differ (0x27,
  // 0x54, ...), so a write to the wrong offset rarely matches by chance.
  static uint8_t pat(uint32_t i) { return uint8_t(0x27 + 45 * i); }
  // Low byte first: 0xFC000200 at +68 gives 00 02 00 FC, which is the halfword 512 at +68 and
  // -1024 at +70.
  static void put(vector<uint8_t>& e, const poke& p) {
    for (uint32_t b = 0; b < p.bytes; ++b) e[p.offset + b] = uint8_t(p.value >> (8 * b));
  }
  // Hides the kit's fill_pattern(address, size) inside this class, so the calls here must pass a
  // seed.
  void fill_pattern(uint32_t a, uint32_t n, uint8_t seed) {
    for (uint32_t i = 0; i < n; ++i) poke8(a + i, uint8_t(seed + 13 * i));
  }
};

TEST_F(St14LedgeJumperRowsTest, EachStepWritesItsFieldsMovesAndSounds) {
  for (const jumper_case& c : kCases) {
    SCOPED_TRACE(c.name);
    vector<uint8_t> expect(kSize);
    for (uint32_t i = 0; i < kSize; ++i) expect[i] = pat(i);
    for (const poke& p : c.before) put(expect, p);
    // The work must be filled between the two passes over `expect`: here it holds only the
    // starting state, and the next line turns it into the expected result.
    for (uint32_t i = 0; i < kSize; ++i) poke8(kWork + i, expect[i]);
    for (const poke& p : c.writes) put(expect, p);
    // The log is emptied for each case, because the counts and argument lists below would
    // otherwise include the calls of earlier rows.
    import_calls.clear();
    // Moves go in ahead of the burst and the idle call. No row has both a move and a sound, so the
    // table does not settle their order.
    vector<port_test::expected_call> calls;
    for (const auto& mv : c.moves) calls.push_back({"func_8002FEA4", {kWork, mv[0], mv[1], mv[2]}});
    for (uint32_t id : c.sounds) calls.push_back({"Sound_call2", {id, kWork + 20}});
    if (c.burst) {
      for (int i = 0; i < 4; ++i) calls.push_back({"func_80031618"});
      calls.push_back({"func_80047148", {kWork, kWork + 384}});
      calls.push_back({"func_80031824", {kWork}});
    }
    if (c.idle) calls.push_back({"func_80036470", {kWork + 848}});
    expect_calls(calls);
    vector<field_value> fields;
    for (const poke& p : c.writes) fields.push_back({p.offset, p.bytes, p.value});
    expect_effect(kWork, fields);
    call(c.routine, kWork);
    // Comparing all 1444 bytes also catches a write of the wrong width, since the pattern beside
    // the field would be lost.
    const vector<uint8_t> got = bytes(kWork, kSize);
    for (uint32_t i = 0; i < kSize; ++i) EXPECT_EQ(got[i], expect[i]) << "byte +" << i;
    vector<vector<uint32_t>> moves;
    for (const auto& mv : calls_of("func_8002FEA4")) {
      EXPECT_EQ(mv.args[0], kWork);
      moves.push_back({mv.args[1], mv.args[2], mv.args[3]});
    }
    EXPECT_EQ(moves, c.moves);
    EXPECT_EQ(args_of("Sound_call2"), c.sounds);
    for (const auto& s : calls_of("Sound_call2")) EXPECT_EQ(s.args[1], kWork + 20);
    EXPECT_EQ(calls_of("func_80031618").size(), c.burst ? 4u : 0u);
    EXPECT_EQ(args_of("func_80047148", 1), c.burst ? vector<uint32_t>{kWork + 384} : vector<uint32_t>{});
    EXPECT_EQ(args_of("func_80031824"), c.burst ? vector<uint32_t>{kWork} : vector<uint32_t>{});
    EXPECT_EQ(args_of("func_80036470"), c.idle ? vector<uint32_t>{kWork + 848} : vector<uint32_t>{});
  }
}

TEST_F(St14LedgeJumperRowsTest, PuffAtAPointTakesItsCoordinates) {
  constexpr uint32_t kPoint = 0x801A9800;
  fill_pattern(kFx, 72, 0x11);
  // Two halfwords to a word, low half first: 0x0064 is 100, 0xFF38 is -200 and 0x012C is 300.
  put_words(kPoint, {0xFF380064, 0x0000012C});  // 100, -200, 300
  answer_import("func_80031618", [](const port_test::import_call&) { return kFx; });
  expect_calls({{"func_80031618"}});
  // Class 0x80 of subtype 0x42, shown, at the point.
  expect_effect(kFx, {{0, 1, 5}, {2, 2, 0x4280}, {56, 2, 100}, {58, 2, uint32_t(-200)}, {60, 2, 300}});
  call(0x8010D890, kPoint);
  EXPECT_EQ(peek16(kFx + 2), 0x4280u);
  EXPECT_EQ(peek8(kFx), 5u);
  EXPECT_EQ(peek_s16(kFx + 56), 100);
  EXPECT_EQ(peek_s16(kFx + 58), -200);
  EXPECT_EQ(peek_s16(kFx + 60), 300);
  // The slot id in byte +1 is not the creator's to write, so it keeps its pattern value 0x1E.
  EXPECT_EQ(peek8(kFx + 1), uint8_t(0x11 + 13));
  // No free work: nothing written anywhere.
  answer_import("func_80031618", [](const port_test::import_call&) { return 0u; });
  // The first half wrote into this work, so the pattern is laid again before checking that nothing
  // is written.
  fill_pattern(kFx, 72, 0x11);
  expect_calls({{"func_80031618"}});
  expect_effect(kFx, {});
  call(0x8010D890, kPoint);
  // Bytes +2 and +3 still hold the pattern, 0x2B and 0x38, so the halfword reads 0x382B.
  EXPECT_EQ(peek16(kFx + 2), uint32_t(uint8_t(0x11 + 26) | uint8_t(0x11 + 39) << 8));
}

// Bit 1 of the code picks the x: codes 0 and 1 give -1024, codes 2 and 3 give 0. The whole code is
// still stored at +12. The height is the jumper's less 128 (-300 becomes -428), and z is copied.
TEST_F(St14LedgeJumperRowsTest, EdgeEffectTakesItsEdgeFromTheCode) {
  for (uint32_t code : {0u, 1u, 2u, 3u}) {
    SCOPED_TRACE(code);
    fill_pattern(kWork, kSize, 0x44);
    poke16(kWork + 22, uint16_t(-300));
    poke16(kWork + 24, 777);
    fill_pattern(kFx, 72, 0x22);
    answer_import("func_80031618", [](const port_test::import_call&) { return kFx; });
    expect_calls({{"func_80031618"}});
    expect_effect(kWork, {});
    expect_effect(kFx, {{0, 1, 5}, {2, 2, 23}, {12, 1, code}, {56, 2, (code & 2) ? 0 : uint32_t(-1024)},
                        {58, 2, uint32_t(-428)}, {60, 2, 777}});
    call(0x8010D984, kWork, code);
    EXPECT_EQ(peek8(kFx + 12), code);
    EXPECT_EQ(peek16(kFx + 2), 23u);
    EXPECT_EQ(peek8(kFx), 5u);
    EXPECT_EQ(peek_s16(kFx + 56), (code & 2) ? 0 : -1024);
    EXPECT_EQ(peek_s16(kFx + 58), -428);
    EXPECT_EQ(peek_s16(kFx + 60), 777);
  }
}

TEST_F(St14LedgeJumperRowsTest, ShotLeavesFromPart1WithTheJumpersAngles) {
  fill_pattern(kWork, kSize, 0x61);
  fill_pattern(kShot, 268, 0x0F);
  // The upper half 0x7777 is filler beside z; it must turn up in the shot's +24, as the position
  // is expected as two whole words.
  put_words(kWork + 392, {0x00C8FF9C, 0x7777FE0C});  // part 1: -100, 200, -500
  poke16(kWork + 84, 12);
  poke16(kWork + 86, 3000);
  answer_import("func_80031518", [](const port_test::import_call&) { return kShot; });
  expect_calls({{"func_80031518"}, {"Sound_call2", {403, kWork + 20}}});
  expect_effect(kWork, {});
  expect_effect(kShot, {{0, 1, 5}, {2, 2, 40}, {20, 4, 0x00C8FF9C}, {24, 4, 0x7777FE0C},
                        {100, 2, 12}, {102, 2, 3000}});
  call(0x8010D8FC, kWork);
  EXPECT_EQ(peek16(kShot + 2), 40u);
  EXPECT_EQ(peek8(kShot), 5u);
  EXPECT_EQ(peek32(kShot + 20), 0x00C8FF9Cu);
  EXPECT_EQ(peek32(kShot + 24), 0x7777FE0Cu);
  EXPECT_EQ(peek16(kShot + 100), 12u);
  EXPECT_EQ(peek16(kShot + 102), 3000u);
  EXPECT_EQ(args_of("Sound_call2"), vector<uint32_t>{403});
  EXPECT_EQ(args_of("Sound_call2", 1), vector<uint32_t>{kWork + 20});
  // None free: the sound only.
  answer_import("func_80031518", [](const port_test::import_call&) { return 0u; });
  // Without this the first shot's sound would still be in the log and the last check would find
  // 403 twice.
  import_calls.clear();
  expect_calls({{"func_80031518"}, {"Sound_call2", {403, kWork + 20}}});
  expect_effect(kWork, {});
  call(0x8010D8FC, kWork);
  EXPECT_EQ(args_of("Sound_call2"), vector<uint32_t>{403});
}

}  // namespace st14_ledge_jumper_rows_test
