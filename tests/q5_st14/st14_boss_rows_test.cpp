// The ruin of stage 14's boss: its set-ups, its hurt check, its stagger and
// the first two steps of its leap home called at their own entries on a work
// filled with a pattern; after each call the whole work is compared with
// the pattern and the fields the routine writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st14/st14_fixture.h"

namespace st14_boss_rows_test {

using st14_fixture::St14Test;
using std::vector;

// Runs the boss's routines one at a time on a 1444-byte work and checks every byte of it
// afterwards. The first test walks kCases: it lays a row's starting fields over a byte pattern,
// copies that image into the work, lays the expected writes over the same image and compares the
// two after the call. The second does much the same for the ground step, with the wall and floor
// answers supplied by its rows. Imports are recorded, so the turn, sound and move calls are
// checked along with their arguments.
constexpr uint32_t kBoss = 0x800C3580;
constexpr uint32_t kSize = 1444;

// A field of the work given by offset and width. Bytes of value beyond the width are dropped, and
// {1390, 2, 0xFFFF} is a 16-bit -1, which the hurt check takes as death.
struct poke {
  uint32_t offset, bytes, value;
};

// One call and what it must leave behind. Rows that end early take the defaults: result 0, no
// sounds, no moves. The result is 1 where the hurt check switches to stagger or death.
struct boss_case {
  const char* name;
  uint32_t routine;
  vector<poke> before;  // fields set over the pattern
  vector<poke> writes;  // what the routine writes
  uint32_t result = 0;
  vector<uint32_t> sounds = {};
  size_t moves = 0;
};

constexpr uint32_t kWalkFirst = 0x8010F0F0, kWalkStart = 0x8010F888, kLungeStart = 0x8010F8B8;
constexpr uint32_t kSpinStart = 0x8010F8E4, kLeapStart = 0x8010F900, kHurtCheck = 0x8010F934;
constexpr uint32_t kStagger = 0x8010F4C4, kCrouch = 0x8010F5E8, kRise = 0x8010F660;

// walk start: speed 104, animation 1, behaviour 1 at sub-state 0, guard off, lunge
// timer 114, acceleration 0.
const vector<poke> kWalkStartWrites = {{68, 4, 104}, {172, 1, 1}, {9, 2, 1}, {1392, 2, 0},
                                       {1384, 2, 114}, {78, 2, 0}};
// Shared by both outcomes of the hurt check: the stagger meter and the sub-state go to 0, the
// guard word to 1, and the six attack words from 1356 to 1376, one per hit volume, to 0.
const vector<poke> kDisarmed = {{178, 2, 0},  {10, 1, 0},   {1392, 2, 1},  {1356, 4, 0}, {1360, 4, 0},
                                {1364, 4, 0}, {1368, 4, 0}, {1372, 4, 0}, {1376, 4, 0}};
// The turn toward home: the test answers 100, so the heading 4050 wraps.
const poke kFacedHome = {86, 2, (4050 + 100) & 0xFFF};

// Takes its first vector by value, so the shared field list stays as it is and the row gets an
// extended copy.
vector<poke> join(vector<poke> a, const vector<poke>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Must stay below the vectors it copies, as these objects are initialised in order of definition.
// A two-byte write at 9 sets behaviour and sub-state together: {9, 2, 6} gives 6 and 0. The
// crouch's 0xFB800300 at 68 is likewise two speeds, 768 at 68 and -1152 at 70. A rise frame adds
// 72 to -256, giving -184, or 0xFF48.
const boss_case kCases[] = {
    {"first frame walks", kWalkFirst, {}, kWalkStartWrites},
    {"walk start", kWalkStart, {}, kWalkStartWrites},
    {"lunge start", kLungeStart, {},
     {{172, 1, 2}, {68, 4, 0}, {76, 4, 0}, {9, 2, 2}, {72, 2, 0}, {80, 2, 0}}},
    {"spin start", kSpinStart, {}, {{172, 1, 3}, {9, 2, 3}, {1386, 2, 57}}},
    {"leap start", kLeapStart, {},
     {{172, 1, 6}, {68, 4, 0}, {76, 4, 0}, {9, 2, 6}, {1392, 2, 1}, {72, 2, 0}, {80, 2, 0}}},
    {"hurt check: unhurt", kHurtCheck, {{1390, 2, 0}}, {}, 0},
    {"hurt check: stagger", kHurtCheck, {{1390, 2, 1}},
     join(kDisarmed, {{172, 1, 5}, {9, 1, 4}}), 1},
    {"hurt check: dead", kHurtCheck, {{1390, 2, 0xFFFF}},
     join(kDisarmed, {{172, 1, 4}, {9, 1, 5}}), 1},
    {"face home", 0x8010F9AC, {{86, 2, 4050}}, {kFacedHome}},
    {"stagger going on", kStagger, {{167, 1, 0}}, {}},
    {"stagger over", kStagger, {{167, 1, 1}}, kWalkStartWrites},
    {"crouch going on", kCrouch, {{167, 1, 0}, {86, 2, 4050}}, {kFacedHome}},
    {"crouch over", kCrouch, {{167, 1, 2}, {86, 2, 4050}, {10, 1, 0}},
     {kFacedHome, {116, 1, 1}, {68, 4, 0xFB800300}, {172, 1, 7}, {78, 2, 72}, {10, 1, 1}},
     0, {410}},
    {"rise going on", kRise, {{167, 1, 0}, {86, 2, 4050}, {10, 1, 1}, {70, 2, 0xFF00}, {78, 2, 72}},
     {kFacedHome, {70, 2, 0xFF48}}, 0, {}, 1},
    {"rise over", kRise, {{167, 1, 9}, {86, 2, 4050}, {10, 1, 1}, {70, 2, 0xFF00}, {78, 2, 72}},
     {kFacedHome, {70, 2, 0xFF48}, {172, 1, 8}, {10, 1, 2}}, 0, {}, 1},
};

class St14BossRowsTest : public St14Test {
 protected:
  St14BossRowsTest() {
    record({"Sound_call2", "func_8002FEA4"});
    // With this answer the heading becomes 4050 + 100 = 4150, which wraps at 4096 to 54.
    answer_import("func_80031BEC", [](const port_test::import_call&) { return 100u; });
  }
  // The factor 59 is odd, so neighbouring bytes differ and the values repeat only every 256 bytes.
  static uint8_t pat(uint32_t i) { return uint8_t(0x1D + 59 * i); }
  // Stores the low byte first, so 104 in four bytes becomes 104, 0, 0, 0. The offset plus the
  // width must not exceed the image's size.
  static void put(vector<uint8_t>& e, const poke& p) {
    for (uint32_t b = 0; b < p.bytes; ++b) e[p.offset + b] = uint8_t(p.value >> (8 * b));
  }
};

TEST_F(St14BossRowsTest, EachRoutineWritesItsFieldsAndLeavesTheRestOfTheWork) {
  for (const boss_case& c : kCases) {
    SCOPED_TRACE(c.name);
    vector<uint8_t> expect(kSize);
    for (uint32_t i = 0; i < kSize; ++i) expect[i] = pat(i);
    for (const poke& p : c.before) put(expect, p);
    // The work is loaded before the expected writes join the image. In the other order it would
    // already hold the results, and a routine that wrote nothing would pass.
    for (uint32_t i = 0; i < kSize; ++i) poke8(kBoss + i, expect[i]);
    for (const poke& p : c.writes) put(expect, p);
    import_calls.clear();
    const bool turns = c.routine == kCrouch || c.routine == kRise || c.routine == 0x8010F9AC;
    vector<port_test::expected_call> calls;
    // 4050 is the heading the turning rows put at 86, so a new turning row needs the same value.
    // The target at +1252 is the home position.
    if (turns) calls.push_back({"func_80031BEC", {kBoss + 20, kBoss + 1252, 4050, 128}});
    for (uint32_t id : c.sounds) calls.push_back({"Sound_call2", {id, kBoss + 20}});
    // The speeds are left open here and compared further down in their low 16 bits.
    for (size_t i = 0; i < c.moves; ++i)
      calls.push_back({"func_8002FEA4", {kBoss, port_test::any_word, port_test::any_word, port_test::any_word}});
    expect_calls(calls);
    vector<field_value> fields;
    for (const poke& p : c.writes) fields.push_back({p.offset, p.bytes, p.value});
    expect_effect(kBoss, fields);
    EXPECT_EQ(call(c.routine, kBoss), c.result);
    const vector<uint8_t> got = bytes(kBoss, kSize);
    for (uint32_t i = 0; i < kSize; ++i) EXPECT_EQ(got[i], expect[i]) << "byte +" << i;
    EXPECT_EQ(args_of("Sound_call2"), c.sounds);
    for (const auto& s : calls_of("Sound_call2")) EXPECT_EQ(s.args[1], kBoss + 20);
    ASSERT_EQ(calls_of("func_8002FEA4").size(), c.moves);
    for (const auto& mv : calls_of("func_8002FEA4")) {
      // Moved with the speeds the work had before the fall was added.
      EXPECT_EQ((vector<uint32_t>{mv.args[0], mv.args[1] & 0xFFFF, mv.args[2] & 0xFFFF, mv.args[3] & 0xFFFF}),
                (vector<uint32_t>{kBoss, uint32_t(pat(68) | pat(69) << 8), 0xFF00, uint32_t(pat(72) | pat(73) << 8)}));
    }
    for (const auto& t : calls_of("func_80031BEC")) {
      EXPECT_EQ((vector<uint32_t>{t.args[0], t.args[1], t.args[2], t.args[3]}),
                (vector<uint32_t>{kBoss + 20, kBoss + 1252, 4050, 128}));
    }
    // Repeats the condition of turns, so a turning routine added to the table has to be named in
    // both places.
    const bool faces = c.routine == kCrouch || c.routine == kRise || c.routine == 0x8010F9AC;
    EXPECT_EQ(calls_of("func_80031BEC").size(), faces ? 1u : 0u);
  }
}

TEST_F(St14BossRowsTest, GroundStepFollowsTheFloorOrUndoesAMoveOffALedge) {
  struct ground_case {
    const char* name;
    uint32_t wall;
    uint8_t airborne, was_airborne;
    int16_t floor, previous;
    uint32_t flags;
    bool follows, undone;
  };
  // The floor is asked only when byte 116 is clear. Equal heights, -50 and -50, are followed. In
  // the third row a floor of -60 against -50, with a wall and the boss grounded before, undoes the
  // move; in the fourth the same heights after a fall and without a wall leave the position alone.
  const ground_case cases[] = {
      {"airborne against a wall", 0x100, 1, 1, -60, -50, 1, false, false},
      {"on the same floor", 0, 0, 0, -50, -50, 2, true, false},
      {"off a ledge into a wall", 0x800, 0, 0, -60, -50, 7, false, true},
      {"landing on a new floor", 0, 0, 1, -60, -50, 2, false, false},
  };
  for (const ground_case& c : cases) {
    SCOPED_TRACE(c.name);
    for (uint32_t i = 0; i < kSize; ++i) poke8(kBoss + i, pat(i));
    poke8(kBoss + 116, c.airborne);
    poke8(kBoss + 117, c.was_airborne);
    // +46 is the height within the earlier position kept at +44, as +22 is within the current one
    // at +20.
    poke16(kBoss + 46, uint16_t(c.previous));
    answer_import("func_8004B414", [&c](const port_test::import_call&) { return c.wall; });
    answer_import("func_80048E6C", [&c](const port_test::import_call&) { return uint32_t(int32_t(c.floor)); });
    const vector<uint8_t> before = bytes(kBoss, kSize);
    if (c.airborne)
      expect_calls({{"func_8004B414", {kBoss}}});
    else
      expect_calls({{"func_8004B414", {kBoss}}, {"func_80048E6C", {kBoss}}});
    call(0x8010EFF8, kBoss);
    EXPECT_EQ(peek32(kBoss + 1248), c.flags);
    vector<uint8_t> expect = before;
    for (uint32_t b = 0; b < 4; ++b) expect[1248 + b] = uint8_t(c.flags >> (8 * b));
    if (c.follows) {
      // A floor of -50 gives 0xFFCE0000 at 56 and 0xFFCE at 22, the same height in 16.16 fixed
      // point and as a whole number.
      put(expect, {56, 4, uint32_t(int32_t(c.floor)) << 16});
      put(expect, {22, 2, uint32_t(uint16_t(c.floor))});
    }
    // The 24 bytes from +44 replace those from +20, which takes the position back in both its
    // forms, whole numbers and fixed point.
    if (c.undone)
      for (uint32_t b = 0; b < 24; ++b) expect[20 + b] = before[44 + b];
    const vector<uint8_t> got = bytes(kBoss, kSize);
    for (uint32_t i = 0; i < kSize; ++i) EXPECT_EQ(got[i], expect[i]) << "byte +" << i;
    EXPECT_TRUE(writes_only(kBoss, expect, {}));
  }
}

}  // namespace st14_boss_rows_test
