// Stage 19's cast A: its state routines called at their own entries on a
// work filled with a pattern, by step byte and event frame: the animation
// started, the face-script pair started on the halfword block, what is
// placed, the step moved on and the animation released (+13).
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "tests/q5_st19/st19_fixture.h"

namespace st19_cast_a_states_test {

using std::vector;

// Outside the pools, so the constructor has to declare the work itself; each +offset in the
// expectations below counts from this address.
constexpr uint32_t kWork = 0x801A6000;
// Two face channels of three halfwords each (cell, shown cell, index), then the two script
// pointers at +12 and +16, which are work offsets 1260 and 1264.
constexpr uint32_t kBlock = kWork + 1248;
constexpr uint32_t kT = 0x800C4C58;
// The tables lie 0x80 apart, so 32 four-byte pointers fill the first exactly up to the start of
// the second.
constexpr uint32_t kTableA = 0x80119AE0, kTableB = 0x80119B60;
constexpr uint32_t kScripts = 0x80150000;
// Marks a field the routine must leave alone. Zero or -1 could not serve, because 0 and negative
// values such as x -100 are real expectations; INT_MIN fits none of these fields.
constexpr int kKeep = INT_MIN;
// Starting placement, chosen to differ from every x, z and heading in the table, so a store that
// is missing or unwanted shows up.
constexpr int kX = 1111, kZ = 333, kHeading = 444;

// Only the addresses matter here. With n up to 31 the first set ends below +0x800 and the second
// starts at +0x1000, so a wrong table or wrong index gives a different pointer.
uint32_t script_a(uint32_t n) { return kScripts + 0x40 * n; }
uint32_t script_b(uint32_t n) { return kScripts + 0x1000 + 0x40 * n; }

// One call of one routine: the step and frame going in, and what must differ afterwards.
struct a_case {
  const char* name;
  uint32_t routine;
  uint8_t step;
  int32_t t;
  // start is the animation number passed to func_800322A8; pair is the single index used in both
  // script tables.
  int start, pair;
  uint8_t step_after;
  bool released;  // +13 = 0
  // These default to kKeep, so a row stops at its last placement. A row that needs only b276 must
  // still spell out kKeep for the four before it, as "anim11 at 155" does.
  int x = kKeep, z = kKeep, heading = kKeep, b264 = kKeep, b276 = kKeep;
};

constexpr uint32_t kAnim4 = 0x8011327C, kAnim5 = 0x80113350, kCues11 = 0x801133E0;
constexpr uint32_t kAnim6 = 0x80113460, kCues17 = 0x801134E4, kAnim7 = 0x80113548;
constexpr uint32_t kAnim8 = 0x801135FC, kZ300 = 0x801136DC, kAnim9 = 0x80113708;
constexpr uint32_t kAnim10 = 0x801137F0, kAnim11 = 0x80113874;

// Rows with step 0 and a cue frame check that both happen in one call: anim6 at t = 10 starts
// animation 6 and pair 15 and moves to step 1. The anim10 and anim11 rows start by frame instead
// and leave the step at 0. Neighbouring frames, such as 30 and 31, check that a cue fires on its
// exact frame.
const a_case kCases[] = {
    {"anim4, step 0", kAnim4, 0, 3, 4, 4, 1, true, -100, 100, 1024, 19},
    {"anim4 at 10", kAnim4, 1, 10, kKeep, 8, 1, false},
    {"anim4 at 22", kAnim4, 1, 22, kKeep, 7, 1, false},
    {"anim5, step 0", kAnim5, 0, 3, 5, 7, 1, true, kKeep, kKeep, kKeep, 4},
    {"anim5 at 10", kAnim5, 1, 10, kKeep, 8, 1, false},
    {"anim5 at 11", kAnim5, 1, 11, kKeep, kKeep, 1, false},
    {"cues 11-14 at 5", kCues11, 0, 5, kKeep, 11, 0, false},
    {"cues 11-14 at 40", kCues11, 3, 40, kKeep, 11, 3, false},
    {"cues 11-14 at 20", kCues11, 0, 20, kKeep, 12, 0, false},
    {"cues 11-14 at 90", kCues11, 0, 90, kKeep, 13, 0, false},
    {"cues 11-14 at 105", kCues11, 0, 105, kKeep, 14, 0, false},
    {"cues 11-14 at 6", kCues11, 0, 6, kKeep, kKeep, 0, false},
    {"anim6, step 0 at 10", kAnim6, 0, 10, 6, 15, 1, true},
    {"anim6 at 30", kAnim6, 1, 30, kKeep, 15, 1, false},
    {"anim6 at 31", kAnim6, 1, 31, kKeep, kKeep, 1, false},
    {"cues 17 at 1", kCues17, 0, 1, kKeep, 17, 0, false},
    {"cues 17 at 50", kCues17, 2, 50, kKeep, 17, 2, false},
    {"cues 17 at 80", kCues17, 0, 80, kKeep, 17, 0, false},
    {"cues 17 at 2", kCues17, 0, 2, kKeep, kKeep, 0, false},
    {"anim7, step 0 at 5", kAnim7, 0, 5, 7, 19, 1, true},
    {"anim7, step 0 at 6", kAnim7, 0, 6, 7, 18, 1, true},
    {"anim7 at 60", kAnim7, 1, 60, kKeep, 18, 1, false},
    {"anim8, step 0", kAnim8, 0, 0, 8, 20, 1, true},
    {"anim8 at 30", kAnim8, 1, 30, kKeep, 21, 1, false},
    {"anim8 at 135", kAnim8, 1, 135, kKeep, 22, 1, false},
    {"anim8 at 140", kAnim8, 1, 140, kKeep, 23, 1, false},
    {"anim8 at 150", kAnim8, 1, 150, kKeep, 23, 1, false},
    {"z 300, step 0", kZ300, 0, 0, kKeep, kKeep, 1, true, kKeep, 300},
    {"z 300, step 1", kZ300, 1, 0, kKeep, kKeep, 1, false},
    {"anim9, step 0", kAnim9, 0, 0, 9, 24, 1, true, kKeep, 100},
    {"anim9 at 10", kAnim9, 1, 10, kKeep, 25, 1, false},
    {"anim9 at 105", kAnim9, 1, 105, kKeep, 25, 1, false},
    {"anim9 at 80", kAnim9, 1, 80, kKeep, 26, 1, false},
    {"anim9 at 170", kAnim9, 1, 170, kKeep, 24, 1, false},
    {"anim10 at 10", kAnim10, 0, 10, 10, 25, 0, false},
    {"anim10 at 105", kAnim10, 0, 105, kKeep, 24, 0, false},
    {"anim10 at 11", kAnim10, 0, 11, kKeep, kKeep, 0, false},
    {"anim11 at 155", kAnim11, 0, 155, 11, 27, 0, true, kKeep, kKeep, kKeep, kKeep, 20},
    {"anim11 at 170", kAnim11, 0, 170, kKeep, 28, 0, false},
    {"anim11 at 200", kAnim11, 0, 200, kKeep, 29, 0, false},
};

class St19CastAStatesTest : public st19_fixture::St19Test {
 protected:
  St19CastAStatesTest() {
    declare_work(kWork, 1444);  // a 1444-byte work with its face block, outside the pools
    record({"func_800322A8"});
    for (uint32_t n = 0; n < 32; ++n) {
      poke32(kTableA + 4 * n, script_a(n));
      poke32(kTableB + 4 * n, script_b(n));
    }
  }
  // The multiplier is odd, so any 256 bytes in a row are all different. Byte 13 comes to 0x70, not
  // zero, which is what makes a release to 0 visible.
  static uint8_t pat(uint32_t i) { return uint8_t(0x39 + 83 * i); }
  // Little-endian, to match peek32: offset 1248 gives bytes D9, 2C, 7F, D2 and so 0xD27F2CD9.
  uint32_t pat32(uint32_t i) const {
    return pat(i) | uint32_t(pat(i + 1)) << 8 | uint32_t(pat(i + 2)) << 16 | uint32_t(pat(i + 3)) << 24;
  }
};

TEST_F(St19CastAStatesTest, EachStateStartsItsAnimationAndFacePairsOnItsStepAndFrames) {
  for (const a_case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Refilled for each case so nothing carries over from the last one; the pokes below must come
    // after it or the pattern would overwrite them.
    for (uint32_t i = 0; i < 1444; ++i) poke8(kWork + i, pat(i));
    poke16(kWork + 20, uint16_t(kX));
    poke16(kWork + 24, uint16_t(kZ));
    poke16(kWork + 86, uint16_t(kHeading));
    // The state byte, which these routines must not change; it is checked again after the call.
    poke8(kWork + 9, 6);
    poke8(kWork + 10, c.step);
    poke8(kWork + 14, 0);  // not walking
    // The start list below is read from this log, so calls left from the previous case would be
    // counted.
    import_calls.clear();
    poke32(kT, uint32_t(c.t));
    if (c.start == kKeep) {
      expect_calls({});
    } else {
      expect_calls({{"func_800322A8", {kWork, uint32_t(c.start), 0}}});
    }
    // The step, the release, each placement the case names and a started
    // pair's whole block (cells 0, shown cells -1, indexes 0, both scripts).
    vector<field_value> effect = {{10, 1, c.step_after}};
    if (c.released) effect.push_back({13, 1, 0});
    // Narrowed to 16 bits first, so -100 becomes 0xFF9C and not 0xFFFFFF9C, which would not fit a
    // two-byte field.
    if (c.x != kKeep) effect.push_back({20, 2, uint32_t(uint16_t(c.x))});
    if (c.z != kKeep) effect.push_back({24, 2, uint32_t(uint16_t(c.z))});
    if (c.heading != kKeep) effect.push_back({86, 2, uint32_t(uint16_t(c.heading))});
    if (c.b264 != kKeep) effect.push_back({264, 1, uint32_t(c.b264)});
    if (c.b276 != kKeep) effect.push_back({276, 1, uint32_t(c.b276)});
    if (c.pair != kKeep) {
      for (const field_value& f : vector<field_value>{{1248, 2, 0},
                                                      {1250, 2, 0xFFFF},
                                                      {1252, 2, 0},
                                                      {1254, 2, 0},
                                                      {1256, 2, 0xFFFF},
                                                      {1258, 2, 0},
                                                      {1260, 4, script_a(uint32_t(c.pair))},
                                                      {1264, 4, script_b(uint32_t(c.pair))}})
        effect.push_back(f);
    }
    expect_effect(kWork, effect);
    call(c.routine, kWork);
    vector<vector<uint32_t>> starts;
    for (const auto& s : calls_of("func_800322A8")) starts.push_back({s.args[0], s.args[1], s.args[2]});
    // Comparing the whole list also catches a second start, not just a wrong one.
    EXPECT_EQ(starts, (c.start == kKeep ? vector<vector<uint32_t>>{}
                                        : vector<vector<uint32_t>>{{kWork, uint32_t(c.start), 0}}));
    if (c.pair == kKeep) {
      // Without a cue the block must still hold the fill pattern, pointers included.
      EXPECT_EQ(peek32(kBlock + 12), pat32(1260));
      EXPECT_EQ(peek32(kBlock + 16), pat32(1264));
      EXPECT_EQ(peek32(kBlock), pat32(1248));
    } else {
      EXPECT_EQ(peek32(kBlock + 12), script_a(uint32_t(c.pair)));
      EXPECT_EQ(peek32(kBlock + 16), script_b(uint32_t(c.pair)));
      // Two halfwords in one word: cell 0 in the low half, shown cell -1 in the high half. The
      // next word is the first index and second cell, and the last has -1 low and index 0 high.
      EXPECT_EQ(peek32(kBlock), 0xFFFF0000u);
      EXPECT_EQ(peek32(kBlock + 4), 0u);
      EXPECT_EQ(peek32(kBlock + 8), 0xFFFFu);
    }
    EXPECT_EQ(peek8(kWork + 10), c.step_after);
    EXPECT_EQ(peek8(kWork + 9), 6u);
    EXPECT_EQ(peek8(kWork + 13), c.released ? 0u : pat(13));
    // Read as signed, so a stored 0xFF9C compares equal to -100.
    EXPECT_EQ(peek_s16(kWork + 20), c.x == kKeep ? kX : c.x);
    EXPECT_EQ(peek_s16(kWork + 24), c.z == kKeep ? kZ : c.z);
    EXPECT_EQ(peek_s16(kWork + 86), c.heading == kKeep ? kHeading : c.heading);
    EXPECT_EQ(peek8(kWork + 264), c.b264 == kKeep ? pat(264) : uint32_t(c.b264));
    EXPECT_EQ(peek8(kWork + 276), c.b276 == kKeep ? pat(276) : uint32_t(c.b276));
    for (uint32_t i = 1; i < 8; ++i) EXPECT_EQ(peek8(kWork + i), pat(i)) << "header byte " << i;
  }
}

}  // namespace st19_cast_a_states_test
