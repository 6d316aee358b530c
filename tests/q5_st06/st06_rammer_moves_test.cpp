// The ramming machine's behaviours and their choice: the drive's area,
// cell and level-ground stops, the pound's strikes, the charge and its
// rebound, event scenes sparing the map, the turns and the choice table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"

namespace st06_rammer_moves_test {

// Runs behaviour routines a frame at a time against one work record poked field by field, then
// compares the calls made and the fields changed. A test seeds the behaviour number at +9, its
// step at +10, the started mark at +11, the flags at +812 and the timer at +816, and states the
// expected outcome before the call. Routines report through the flags: bit 0 means finished and
// higher bits give the reason, from which the choice routine picks the next behaviour. Fields
// carry over between calls, so multi-frame tests depend on their order and table rows poke their
// inputs again.
constexpr uint32_t kWork = 0x8009F108 + 960 * 3;
constexpr uint32_t kSpark = 0x800A3B40 + 72 * 9;
constexpr uint32_t kEventWord = 0x800C4C48;
// The choice table ties most of these to the number at +9: 1 is the drive, 2 the turn, 3 the
// pound, 4 the charge and 5 the back turn.
constexpr uint32_t kWait = 0x8010F850, kDrive = 0x8010F8B0, kTurn = 0x8010FCB4,
                   kPound = 0x8010FD0C, kCharge = 0x8010FF90, kBackTurn = 0x80110398,
                   kFacePoint = 0x80110400, kChoose = 0x801107A0;

// The defaulted equality lets whole vectors of probe points be compared in one expectation.
struct point {
  int32_t x, y, z;
  bool operator==(const point&) const = default;
};

// The answers given to the imported functions read `hit`, `attribute` and `heights` at the moment
// of the call, so a test changes what the machine meets by assigning these members between frames.
// The defaults describe open, level ground: nothing hit and both probes at height 50, the same as
// the y that the tests poke.
class St06RammerMovesTest : public st06_fixture::St06Test {
 protected:
  St06RammerMovesTest() {
    // The move call has no effect on the record here: a driving machine is still expected at the
    // poked x and z afterwards. That is why the tests can state exact probe points and tell a
    // restored place from an untouched one.
    record({"func_8002FEA4", "Sound_call2", "Swing_Camera2", "func_80037738"});
    // A non-zero answer stands for a cell that was met, and the same value is then expected as the
    // argument of the attribute and damage calls. Zero means nothing was in the way.
    answer_import("func_80049C24", [this](const port_test::import_call&) { return hit; });
    answer_import("func_80037BB4", [this](const port_test::import_call&) {
      return uint32_t(attribute);
    });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return 77u; });
    // The probe point arrives by address, so its three halfwords are read during the call itself.
    // The answer is picked by how many points were stored so far, which allows two probes; a test
    // that drives several times with probing must clear `probes` before each drive.
    answer_import("func_80048EA4", [this](const port_test::import_call& c) {
      probes.push_back({peek_s16(c.args[0]), peek_s16(c.args[0] + 2), peek_s16(c.args[0] + 4)});
      return uint32_t(heights[probes.size() - 1]);
    });
    // The spark's record is marked allocated before its address is returned, so that the routine's
    // writes to it can be stated as effects on kSpark.
    answer_import("func_80031618", [this](const port_test::import_call&) {
      effect_allocated(kSpark);
      return kSpark;
    });
    // The sine and cosine differ in size and sign, so a swapped axis or a lost sign would move the
    // charge's spark to a visibly different place.
    answer_import("rsin", [](const port_test::import_call&) { return 1024u; });
    answer_import("rcos", [](const port_test::import_call&) { return uint32_t(-2048); });
    seed_rammer(kWork, 0, 80);
    poke16(kWork + 812, 0x5E);
    // The last frame's place, where a stop puts the machine back.
    put_words(kWork + 44, {0x00320001, 0x00000003});  // x 1, y 50, z 3
  }
  void place(int32_t x, int32_t y, int32_t z) {
    poke16(kWork + 20, uint16_t(x));
    poke16(kWork + 22, uint16_t(y));
    poke16(kWork + 24, uint16_t(z));
  }
  uint32_t flags() { return peek16(kWork + 812); }
  size_t count(const std::string& name) { return calls_of(name).size(); }
  // Argument 1 of the move call is the speed, kept as an unsigned word, so a backward speed has to
  // be compared as uint32_t(-144) and the like.
  std::vector<uint32_t> moves() { return args_of("func_8002FEA4", 1); }

  // A stop's restore: the place, the 16.16 place and the word after it put
  // back from the last frame's copies +44, +52 and +60.
  std::vector<field_value> restored() {
    std::vector<field_value> f;
    for (uint32_t k = 0; k < 24; k += 4) f.push_back({20 + k, 4, peek32(kWork + 44 + k)});
    return f;
  }
  // The first list is taken by value and extended, so the caller's own list stays as it was and
  // can be used again.
  static std::vector<field_value> join(std::vector<field_value> a,
                                       const std::vector<field_value>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  // The drive's move by the heavy kind's speed and the collision.
  std::vector<port_test::expected_call> drive_calls(uint32_t hit_value) {
    std::vector<port_test::expected_call> c = {{"func_8002FEA4", {kWork, 256, 0, 0}},
                                               {"func_80049C24", {kWork}}};
    if (hit_value != 0) c.push_back({"func_80037BB4", {hit_value}});
    return c;
  }

  uint32_t hit = 0;
  int32_t attribute = 0;
  int32_t heights[2] = {50, 50};
  std::vector<point> probes;
};

TEST_F(St06RammerMovesTest, DriveStopsOutsideTheDrivableAreaWithoutProbingTheGround) {
  struct row {
    int32_t x, z;
    bool stops;
  };
  // Most rows come in pairs one unit either side of a limit: x may be 11104 but not 11105, and
  // -10079 but not -10080. The z limit depends on x: at -5000 it is 3936, at -8000 it is 3104, and
  // at -3071 even 9000 is allowed.
  const row rows[] = {
      {11104, 0, false},  {11105, 0, true},   {-10079, 0, false}, {-10080, 0, true},
      {-5000, 3936, false}, {-5000, 3937, true}, {-3071, 9000, false}, {-7167, 3937, true},
      {-8000, 3104, false}, {-8000, 3105, true}, {-8000, 1024, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.z));
    // A stop leaves its reason and bit 0 in the flags and clears 0x40, so the word is put back for
    // each row.
    poke16(kWork + 812, 0x5E);
    poke16(kWork + 816, 10);
    // A count of 0 makes this frame play sound 234 and set the count to 9. A stop then clears the
    // count again, which is why the stopping rows expect 0 even though the sound was played.
    poke16(kWork + 818, 0);
    poke8(kWork + 869, 1);
    poke16(kWork + 86, 100);  // steered by 4
    place(r.x, 50, r.z);
    std::vector<port_test::expected_call> made = {{"Sound_call2", {234, kWork + 20}}};
    for (const auto& c : drive_calls(0)) made.push_back(c);
    expect_calls(made);
    // The timer and the heading are expected to change even on a stop, since counting and steering
    // are done in either case. What the stop takes back is the place, the speed, the sound count
    // and the animation at +172. In the flags, 0x5E becomes 0x101F: 0x1000 and bit 0 are set and
    // 0x40 is cleared.
    std::vector<field_value> fields = {{172, 1, uint32_t(r.stops ? 0 : 1)}, {816, 2, 9},
                                       {818, 2, uint32_t(r.stops ? 0 : 9)},
                                       {68, 2, uint32_t(r.stops ? 0 : 256)}, {86, 2, 104},
                                       {812, 2, r.stops ? 0x101Fu : 0x5Eu}};
    if (r.stops) fields = join(fields, restored());
    expect_effect(kWork, fields);
    call(kDrive, kWork);
    EXPECT_EQ(flags(), r.stops ? 0x101Fu : 0x5Eu);
    EXPECT_EQ(peek_s16(kWork + 20), r.stops ? 1 : r.x);
    EXPECT_EQ(peek_s16(kWork + 818), r.stops ? 0 : 9);
  }
  // The rows that drive on make no probes either. The flags here lack 0x80, the bit that the
  // level-ground test adds and that the end of a wait sets.
  EXPECT_EQ(count("func_80048EA4"), 0u);
}

// A drive whose timer has run out stops where it is: speed 0, finished,
// no move; the engine sound still keeps its count.
TEST_F(St06RammerMovesTest, DriveEndsOnItsTimer) {
  // The count runs 9 down to 0 and the sound plays on the frame that finds 0, so it is heard once
  // in ten frames. A count of 4 just becomes 3, silently.
  const struct {
    int16_t counter, counter_after;
    std::vector<uint32_t> sounds;
  } cases[] = {{0, 9, {234}}, {4, 3, {}}};
  for (const auto& c : cases) {
    import_calls.clear();
    poke16(kWork + 812, 0x5E);
    poke16(kWork + 816, 0);
    poke16(kWork + 818, uint16_t(c.counter));
    poke16(kWork + 68, 300);
    poke16(kWork + 86, 1000);
    place(500, 50, 500);
    std::vector<port_test::expected_call> made;
    for (const uint32_t id : c.sounds) made.push_back({"Sound_call2", {id, kWork + 20}});
    expect_calls(made);
    // Running out of time sets bit 0 alone, 0x5E to 0x5F, with no reason bit and with 0x40 kept.
    // The choice can then tell a drive that ended normally from one stopped by a wall or a cell.
    expect_effect(kWork, {{172, 1, 1}, {818, 2, uint32_t(c.counter_after)}, {68, 2, 0},
                          {812, 2, 0x5F}});
    call(kDrive, kWork);
    EXPECT_EQ(flags(), 0x5Fu);
    EXPECT_EQ(peek16(kWork + 68), 0u);
    EXPECT_EQ(peek16(kWork + 86), 1000u);
    EXPECT_EQ(peek_s16(kWork + 20), 500);
    EXPECT_EQ(peek_s16(kWork + 818), c.counter_after);
    EXPECT_EQ(peek8(kWork + 172), 1u);
    EXPECT_TRUE(moves().empty());
    EXPECT_EQ(args_of("Sound_call2"), c.sounds);
    EXPECT_EQ(count("func_80049C24"), 0u);
  }
}

TEST_F(St06RammerMovesTest, DriveKeepsToLevelGroundProbingAheadAndAside) {
  struct row {
    int32_t heading, a, b;
    point pa, pb;
    bool stops;
  };
  // Both probes lie 108 units from the place, the first along z and the second along x, with the
  // sides picked by the heading's quarter (1024 of 4096). From (100, 50, 200) at heading 0 they
  // are z 200 - 108 = 92 and x 100 - 108 = -8; at 2048 they are z 308 and x 208. The stopping rows
  // have the two heights differ by one, once with the second lower and once with the first higher.
  const row rows[] = {
      {0, 50, 50, {100, 50, 92}, {-8, 50, 200}, false},
      {1024, 50, 50, {100, 50, 308}, {-8, 50, 200}, false},
      {2048, 50, 49, {100, 50, 308}, {208, 50, 200}, true},
      {3072, 51, 50, {100, 50, 92}, {208, 50, 200}, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.heading);
    // Without this the next row's first probe would be counted as the third and read past the two
    // heights.
    probes.clear();
    heights[0] = r.a;
    heights[1] = r.b;
    poke16(kWork + 812, 0x5E | 0x80);
    poke16(kWork + 816, 10);
    poke8(kWork + 869, 0);
    poke16(kWork + 86, uint16_t(r.heading));
    poke16(kWork + 818, 5);
    poke16(kWork + 70, 0x30);
    place(100, 50, 200);
    std::vector<port_test::expected_call> made = drive_calls(0);
    // The point's own address is not fixed, hence any_word; its contents are checked through
    // `probes` instead. The third argument is the halfword poked at +70.
    made.push_back({"func_80048EA4", {port_test::any_word, 0, 0x30, peek8(kWork + 1)}});
    made.push_back({"func_80048EA4", {port_test::any_word, 0, 0x30, peek8(kWork + 1)}});
    expect_calls(made);
    // The sound count starts at 5 and drops to 4, so no sound is stated. Uneven ground gives the
    // same 0x1000 reason as leaving the area, and 0x80 is kept: 0xDE becomes 0x109F.
    std::vector<field_value> fields = {{172, 1, uint32_t(r.stops ? 0 : 1)}, {816, 2, 9},
                                       {818, 2, uint32_t(r.stops ? 0 : 4)},
                                       {68, 2, uint32_t(r.stops ? 0 : 256)},
                                       {812, 2, r.stops ? 0x109Fu : 0xDEu}};
    // Level: y is the probes' height, in both forms.
    fields = join(fields, r.stops ? restored()
                                  : std::vector<field_value>{{22, 2, 50}, {32, 4, 50u << 16}});
    expect_effect(kWork, fields);
    call(kDrive, kWork);
    EXPECT_EQ(probes, (std::vector<point>{r.pa, r.pb}));
    EXPECT_EQ(flags(), r.stops ? 0x109Fu : 0xDEu);
  }
}

TEST_F(St06RammerMovesTest, DriveStopsAtCellsByTheirAttribute) {
  struct row {
    uint32_t hit;
    int32_t attribute;
    uint32_t flags;
  };
  // A positive attribute stops the drive with reason 0x200, which leads to a pound, while a
  // negative one gives the wall's 0x1000. An attribute of 0 lets the machine through. In the last
  // row nothing was hit, so the 3 is never asked for.
  const row rows[] = {
      {0x44, 3, 0x021F}, {0x44, -1, 0x101F}, {0x44, 0, 0x5E}, {0, 3, 0x5E},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.attribute);
    hit = r.hit;
    attribute = r.attribute;
    poke16(kWork + 812, 0x5E);
    poke16(kWork + 816, 10);
    poke8(kWork + 869, 0xFF);
    poke16(kWork + 86, 0);
    poke16(kWork + 818, 5);
    place(100, 50, 200);
    expect_calls(drive_calls(r.hit));
    const bool stops = r.flags != 0x5E;
    // The steering byte 0xFF is -1, worth -4 on the heading. From 0 that wraps to 4092 within
    // 0..4095, and it is applied on the stopping rows as well.
    std::vector<field_value> fields = {{172, 1, uint32_t(stops ? 0 : 1)}, {816, 2, 9},
                                       {818, 2, uint32_t(stops ? 0 : 4)},
                                       {68, 2, uint32_t(stops ? 0 : 256)}, {86, 2, 4092},
                                       {812, 2, r.flags}};
    if (stops) fields = join(fields, restored());
    expect_effect(kWork, fields);
    call(kDrive, kWork);
    EXPECT_EQ(flags(), r.flags);
    EXPECT_EQ(peek16(kWork + 86), 4092u);  // steered by -4
    EXPECT_EQ(peek_s16(kWork + 68), r.flags == 0x5E ? 256 : 0);
  }
}

TEST_F(St06RammerMovesTest, PoundWithoutANinthStrikeEndsIntoAStraightDrive) {
  calls_not_stated("a 141-frame pound whose single frames TheStepsOfThePoundOneFrameEach states");
  effects_not_stated("a 141-frame pound whose single frames TheStepsOfThePoundOneFrameEach states");
  hit = 0x44;
  attribute = 6;
  // Behaviour 3 is poked because the choice at the end of the test goes by +9.
  poke8(kWork + 9, 3);
  call(kPound, kWork);
  EXPECT_EQ(peek8(kWork + 172), 4u);
  EXPECT_EQ(peek_s16(kWork + 816), 141);
  // The timer goes from 141 to 1 over these 140 calls, so the step is still 0 afterwards and the
  // next call ends it. Strikes fall on i = 0, 20, ... 120, which is seven, two short of the nine
  // that ask for the charge.
  for (int i = 0; i < 140; ++i) {
    poke8(kWork + 166, i % 20 == 0 ? 1 : 0);  // seven strike frames
    call(kPound, kWork);
  }
  EXPECT_EQ(peek8(kWork + 10), 0u);
  EXPECT_EQ(args_of("func_80037738", 1), std::vector<uint32_t>(7, 5));
  EXPECT_EQ(args_of("Sound_call2", 1), std::vector<uint32_t>(7, kWork + 20));
  call(kPound, kWork);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  call(kPound, kWork);
  EXPECT_EQ(peek8(kWork + 172), 5u);  // seven strikes: odd
  // The value 255 at +167 is what lets the end step finish; the step table shows 0x7F leaving
  // everything as it is.
  poke8(kWork + 167, 255);
  call(kPound, kWork);
  EXPECT_EQ(flags(), 0x85Fu);
  EXPECT_EQ(peek16(kWork + 10), 0u);
  EXPECT_EQ(peek_s16(kWork + 818), 0);
  call(kChoose, kWork);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(peek_s16(kWork + 816), 120);
  EXPECT_EQ(peek8(kWork + 869), 0u);
}

TEST_F(St06RammerMovesTest, PoundsNinthStrikeOnAStrongCellAsksForTheCharge) {
  calls_not_stated("nine strike frames whose single frames TheStepsOfThePoundOneFrameEach states");
  effects_not_stated("nine strike frames whose single frames TheStepsOfThePoundOneFrameEach states");
  hit = 0x44;
  // The attribute must be above 5 for the strikes to go on: 5 ends the pound after one strike, 6
  // and 9 do not.
  attribute = 9;
  poke8(kWork + 9, 3);
  call(kPound, kWork);
  poke8(kWork + 166, 1);
  // The first call only started the pound, so these are strikes one to eight. The next call is the
  // ninth and sets 0x400, the bit from which the choice picks the charge.
  for (int i = 0; i < 8; ++i) call(kPound, kWork);
  EXPECT_EQ(flags() & 0x400, 0u);
  call(kPound, kWork);
  EXPECT_EQ(flags() & 0x400, 0x400u);
  EXPECT_EQ(peek8(kWork + 10), 0u);  // struck again on the next strike frame
  // Sparks alternate between the two part points.
  EXPECT_EQ(count("func_80031618"), 9u);
}

TEST_F(St06RammerMovesTest, WeakCellTakesOneStrikeAndEndsThePound) {
  hit = 0x44;
  attribute = 5;
  // Two part points of three halfwords each, low half first: (1, 2, 3) at +400 and (4, 5, 6) at
  // +416. Odd strikes use the first and even strikes the second.
  put_words(kWork + 400, {0x00020001, 3});
  put_words(kWork + 416, {0x00050004, 6});
  poke8(kWork + 9, 3);
  place(300, 50, 300);
  expect_calls({});
  // The 4-byte field at +816 covers the timer and the strike count at +818 together: 141 and 0.
  expect_effect(kWork, {{172, 1, 4}, {816, 4, 141}, {11, 1, 1}});
  call(kPound, kWork);
  poke8(kWork + 166, 1);
  // A strike is a trial move: forward at 256, collision, then back to the last frame's place with
  // speed 0. Damage comes before the attribute is read, so the decision to go on rests on what is
  // left of the cell after the 5 are taken.
  expect_calls({{"func_8002FEA4", {kWork, 256, 0, 0}},
                {"func_80049C24", {kWork}},
                {"func_80037738", {0x44, 5}},
                {"func_80037BB4", {0x44}},
                {"func_80031618"},
                {"Sound_call2", {236, kWork + 20}}});
  // Step 1 is entered with the started mark cleared, so that the next call runs that step's first
  // frame.
  expect_effect(kWork, join({{816, 2, 140}, {818, 2, 1}, {68, 2, 0}, {10, 1, 1}, {11, 1, 0}},
                            restored()));
  expect_effect(kSpark, spark_at(1, 2, 3));  // first strike: odd, part point +400
  call(kPound, kWork);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{236});
  EXPECT_EQ(args_of("Sound_call2", 1), std::vector<uint32_t>{kWork + 20});
  EXPECT_EQ(peek_s16(kSpark + 56), 1);  // first strike: odd, part point +400
}

TEST_F(St06RammerMovesTest, EventScenesSpareTheMapButTheChargeStillRebounds) {
  // With this word non-zero, neither the damage nor the attribute call is made for a cell that was
  // met.
  poke32(kEventWord, 1);
  hit = 0x44;
  attribute = 9;
  poke8(kWork + 9, 3);
  expect_calls({});
  expect_effect(kWork, {{172, 1, 4}, {816, 4, 141}, {11, 1, 1}});
  call(kPound, kWork);
  poke8(kWork + 166, 1);
  place(300, 50, 300);
  // The strike meets the cell but takes nothing from it: no attribute,
  // no spark, no sound; the step goes on.
  expect_calls({{"func_8002FEA4", {kWork, 256, 0, 0}}, {"func_80049C24", {kWork}}});
  // The strike is counted and the place restored as usual. Since no attribute is read, nothing
  // ends the step and +10 is left alone.
  expect_effect(kWork, join({{816, 2, 140}, {818, 2, 1}, {68, 2, 0}}, restored()));
  call(kPound, kWork);
  EXPECT_EQ(peek8(kWork + 10), 0u);
  EXPECT_EQ(peek_s16(kWork + 20), 1);
  // The low byte goes to +10 and the high byte to +11, so 0x0102 means step 2 with its first frame
  // already done.
  poke16(kWork + 10, 0x0102);  // charge step 2, started
  poke16(kWork + 816, 10);
  place(300, 50, 300);
  expect_calls({{"func_8002FEA4", {kWork, 1024, 0, 0}},
                {"func_80049C24", {kWork}},
                {"Swing_Camera2", {16, 1024, 8192, kWork + 20}},
                {"Sound_call2", {238, kWork + 20}}});
  // The rebound depends on the collision alone: speed -128, step 3 and the started mark cleared,
  // together with the camera swing and sound 238.
  expect_effect(kWork, join({{816, 2, 9}, {68, 2, uint16_t(-128)}, {10, 1, 3}, {11, 1, 0}},
                            restored()));
  call(kCharge, kWork);
  EXPECT_EQ(count("func_80037738"), 0u);
  EXPECT_EQ(count("func_80031618"), 0u);
  EXPECT_EQ(peek16(kWork + 10), 3u);
  EXPECT_EQ(peek_s16(kWork + 68), -128);
  EXPECT_EQ(count("Swing_Camera2"), 1u);
  EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{238});
}

TEST_F(St06RammerMovesTest, ChargeMeetingNothingRecoversWithoutSwingOrCrash) {
  calls_not_stated("a whole charge whose single frames TheStepsOfTheChargeOneFrameEach states");
  effects_not_stated("a whole charge whose single frames TheStepsOfTheChargeOneFrameEach states");
  call(kCharge, kWork);
  EXPECT_EQ(peek8(kWork + 172), 7u);
  // The timer was set to 68. Of these calls 67 move back at -144 and the last one, taking the
  // timer to 0, ends the step without a move.
  for (int i = 0; i < 68; ++i) call(kCharge, kWork);
  EXPECT_EQ(peek16(kWork + 10), 1u);
  EXPECT_EQ(moves(), std::vector<uint32_t>(67, uint32_t(-144)));
  call(kCharge, kWork);
  EXPECT_EQ(peek8(kWork + 172), 8u);
  // The wind-up's last frame sets the timer to 15 for the charge and leaves the started mark at 1,
  // so the charge has no first frame of its own and moves at once.
  for (int i = 0; i < 14; ++i) call(kCharge, kWork);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  EXPECT_EQ(peek_s16(kWork + 816), 15);
  // As in the back-up, the final frame does not move, so 15 calls give 14 moves at 1024. With
  // nothing met the rebound is skipped and step 4 follows step 2.
  for (int i = 0; i < 15; ++i) call(kCharge, kWork);
  EXPECT_EQ(peek16(kWork + 10), 4u);
  const std::vector<uint32_t> all = moves();
  EXPECT_EQ(std::count(all.begin(), all.end(), 1024u), 14);
  call(kCharge, kWork);
  EXPECT_EQ(peek8(kWork + 172), 10u);
  for (int i = 0; i < 20; ++i) call(kCharge, kWork);
  EXPECT_EQ(flags(), 0x85Fu);
  EXPECT_EQ(count("Swing_Camera2"), 0u);
  EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{237});
}

TEST_F(St06RammerMovesTest, ChargeHitSparksAheadAndReboundsToAStop) {
  // The charge takes 15 where a strike takes 5, and it sparks from the part point at +384.
  hit = 0x44;
  attribute = 2;
  put_words(kWork + 384, {0x00640064, 100});  // x 100, y 100, z 100
  poke16(kWork + 10, 0x0102);
  poke16(kWork + 816, 10);
  poke16(kWork + 86, 0x200);
  place(300, 50, 300);
  // The cell takes 15, the spark sits ahead of the part point by the
  // heading's sine and cosine / 32, then the rebound's shake and crash.
  expect_calls({{"func_8002FEA4", {kWork, 1024, 0, 0}},
                {"func_80049C24", {kWork}},
                {"func_80037738", {0x44, 15}},
                {"func_80037BB4", {0x44}},
                {"rsin", {0x200}},
                {"rcos", {0x200}},
                {"func_80031618"},
                {"Swing_Camera2", {16, 1024, 8192, kWork + 20}},
                {"Sound_call2", {238, kWork + 20}}});
  expect_effect(kWork, join({{816, 2, 9}, {68, 2, uint16_t(-128)}, {10, 1, 3}, {11, 1, 0}},
                            restored()));
  // Both offsets are subtracted: x is 100 - 1024 / 32 = 68, and z is 100 - (-2048) / 32 = 164.
  expect_effect(kSpark, spark_at(100 - 1024 / 32, 100, 100 + 2048 / 32));
  call(kCharge, kWork);
  EXPECT_EQ(args_of("func_80037738", 1), std::vector<uint32_t>{15});
  EXPECT_EQ(peek_s16(kSpark + 56), 100 - 32);
  EXPECT_EQ(peek_s16(kSpark + 60), 100 + 64);
  expect_calls({});
  expect_effect(kWork, {{172, 1, 9}, {816, 2, 30}, {11, 1, 1}});
  call(kCharge, kWork);  // rebound's first frame
  EXPECT_EQ(peek8(kWork + 172), 9u);
  // Drops the charge's own move at 1024, so that the list checked at the end holds the rebound's
  // nine moves and nothing else.
  import_calls.clear();
  for (int i = 0; i < 9; ++i) {
    // Braked by 16 a frame while backing; at rest, put back and still.
    const int32_t v = std::min(-128 + 16 * (i + 1), 0);
    std::vector<field_value> fields = {{816, 2, uint32_t(29 - i)}, {68, 2, uint16_t(v)}};
    if (i == 8) fields = join(fields, restored());
    expect_calls({{"func_8002FEA4", {kWork, uint32_t(v), 0, 0}}});
    expect_effect(kWork, fields);
    call(kCharge, kWork);
  }
  EXPECT_EQ(moves(), (std::vector<uint32_t>{uint32_t(-112), uint32_t(-96), uint32_t(-80),
                                            uint32_t(-64), uint32_t(-48), uint32_t(-32),
                                            uint32_t(-16), 0, 0}));
}

TEST_F(St06RammerMovesTest, BackTurnEndsTheAttackAndTheHeavyKindDrivesStraight) {
  // The flags hold a wall stop, 0x1000, and +3 is 1, the light kind. The choice answers with the
  // back turn and makes the machine the heavy kind by clearing +3.
  poke16(kWork + 812, 0x5E | 0x1000);
  poke8(kWork + 9, 1);
  poke8(kWork + 3, 1);
  poke16(kWork + 814, 2);
  expect_calls({});
  // The random word 2 gives 16 + 2 = 18 frames, and the steering byte 0xFF means -1. The reason
  // 0x1000 is swapped for 0x100.
  expect_effect(kWork, {{816, 2, 18}, {869, 1, 0xFF}, {9, 1, 5}, {3, 1, 0}, {812, 2, 0x15E}});
  call(kChoose, kWork);
  EXPECT_EQ(peek8(kWork + 9), 5u);
  EXPECT_EQ(peek8(kWork + 3), 0u);
  EXPECT_EQ(peek_s16(kWork + 816), 18);
  poke16(kWork + 86, 10);
  for (int i = 0; i < 18; ++i) {
    expect_calls({});
    // Each frame takes 16 from the heading, which soon goes below zero and is stored as a plain
    // 16-bit value. After 18 frames it is 10 - 288 = -278, unlike the ordinary turn, which wraps
    // within 0..4095.
    expect_effect(kWork, {{172, 1, 0}, {816, 2, uint32_t(17 - i)},
                          {86, 2, uint16_t(10 - 16 * (i + 1))}});
    call(kBackTurn, kWork);
  }
  EXPECT_EQ(peek_s16(kWork + 86), 10 - 18 * 16);  // not reduced to 0..4095
  EXPECT_EQ(flags() & 0x801, 0u);
  expect_calls({});
  // The finish takes a further call that finds the timer at 0. It adds 0x800, the end of an
  // attack, and bit 0: 0x15E becomes 0x95F.
  expect_effect(kWork, {{172, 1, 0}, {812, 2, 0x95F}});
  call(kBackTurn, kWork);
  EXPECT_EQ(flags(), 0x95Fu);
  // The choice rows start with bit 0 clear, so the finished bit is taken off by hand before the
  // choice is called.
  poke16(kWork + 812, flags() & ~1u);
  expect_calls({});
  expect_effect(kWork, {{816, 2, 120}, {869, 1, 0}, {9, 1, 1}, {812, 2, 0x5E}});
  // The end-of-attack bit wins over the turn's 0x100: the result is a straight drive with steering
  // 0, and both bits are cleared.
  call(kChoose, kWork);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(peek_s16(kWork + 816), 120);
  EXPECT_EQ(peek8(kWork + 869), 0u);
  EXPECT_EQ(flags(), 0x5Eu);
}

TEST_F(St06RammerMovesTest, ChoiceFollowsTheFinishedBehaviourFlagsKindAndRandomWord) {
  struct row {
    uint8_t done;
    uint16_t flags;
    uint8_t subtype;
    uint16_t r;
    uint8_t next;
    int16_t timer;
    int8_t steer;
    uint16_t flags_after;
  };
  // A turn lasts 16 + r mod 63 frames: 7 gives 23, 64 gives 17, and 0xFFFF, taken as 65535, leaves
  // 15 and gives 31. Read as signed it would be -1 and give 15. The reason bits are used up by the
  // choice, and 0x100 is set when a turning behaviour is chosen, so the next choice knows that one
  // has just been made.
  const row rows[] = {
      {2, 0x15E, 0, 0x0003, 1, 120, 1, 0x5E},    // after a turn: drive, steer by r mod 6
      {2, 0x15E, 0, 0x0104, 1, 120, -1, 0x5E},
      {2, 0x15E, 1, 0x0006, 1, 120, 0, 0x5E},
      {3, 0x45E, 0, 0x0000, 4, 0, 9, 0x5E},      // strong cell: charge
      {1, 0x25E, 0, 0x0000, 3, 0, 9, 0x5E},      // stopped at a cell: pound
      {1, 0x105E, 1, 200, 5, 104, -1, 0x15E},    // stopped at a wall: back off
      {5, 0x85E, 0, 0x0007, 1, 120, 0, 0x5E},    // attack ended: straight drive
      {1, 0x5E, 0, 0x0002, 1, 120, 1, 0x5E},     // after a turn, mostly a drive
      {1, 0x5E, 0, 0x0004, 1, 120, -1, 0x5E},
      {1, 0x5E, 0, 0x0005, 1, 120, -1, 0x5E},
      {1, 0x5E, 0, 0x0007, 2, 23, 1, 0x15E},     // else a turn of 16..78 frames
      {1, 0x1E, 0, 0x0040, 2, 17, -1, 0x11E},
      {1, 0x5E, 0, 0xFFFF, 2, 31, 1, 0x15E},     // the random word as unsigned
      {1, 0x15E, 1, 0x0003, 1, 16384, 0, 0x5E},  // light kind drives on
      {0, 0x5E, 1, 0x0003, 6, 0, 1, 0x15E},      // light kind's first choice
      {7, 0x5E, 0, 0x0003, 7, 0, 9, 0x5E},       // no such behaviour: nothing
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.done) + " " + std::to_string(r.flags) + " " +
                 std::to_string(r.r));
    poke8(kWork + 9, r.done);
    poke16(kWork + 812, r.flags);
    poke8(kWork + 3, r.subtype);
    poke16(kWork + 814, r.r);
    // The 999 and the 9 are marks that show what was written. The timer is expected to be cleared
    // even for the unknown behaviour 7, while the steering byte keeps its 9 where the choice has
    // no direction to set.
    poke16(kWork + 816, 999);
    poke8(kWork + 869, 9);
    expect_calls({});
    std::vector<field_value> fields = {{9, 1, r.next}, {816, 2, uint16_t(r.timer)},
                                       {869, 1, uint8_t(r.steer)}, {812, 2, r.flags_after}};
    // Only the back-off changes the kind at +3; for the other rows a write there would count as an
    // unexpected change.
    if (r.next == 5) fields.push_back({3, 1, 0});  // the heavy kind from now on
    expect_effect(kWork, fields);
    call(kChoose, kWork);
    EXPECT_EQ(peek8(kWork + 9), r.next);
    EXPECT_EQ(peek_s16(kWork + 816), r.timer);
    EXPECT_EQ(int8_t(peek8(kWork + 869)), r.steer);
    EXPECT_EQ(flags(), r.flags_after);
  }
}

TEST_F(St06RammerMovesTest, WaitTurnAndFacePointFinishOnTheirTimersAndAim) {
  poke16(kWork + 816, 1);
  expect_calls({});
  expect_effect(kWork, {{172, 1, 0}, {816, 2, 0}});
  call(kWait, kWork);
  EXPECT_EQ(flags(), 0x5Eu);
  // The call that finds the timer at 0 puts the machine on the ground: the height 77 goes to y
  // and, shifted by 16, to the 16.16 y. It sets 0x80 along with bit 0, so 0x5E becomes 0xDF.
  expect_calls({{"func_80048E6C", {kWork}}});
  expect_effect(kWork, {{172, 1, 0}, {22, 2, 77}, {32, 4, 77u << 16}, {812, 2, 0xDF}});
  call(kWait, kWork);
  EXPECT_EQ(flags(), 0xDFu);
  EXPECT_EQ(peek_s16(kWork + 22), 77);
  EXPECT_EQ(peek32(kWork + 32), 77u << 16);

  poke16(kWork + 812, 0x11E);
  poke16(kWork + 816, 2);
  poke8(kWork + 869, 0xFF);
  poke16(kWork + 86, 16);
  // A turn changes the heading by 16 a frame in the steering's direction: 16, then 0, then 4080
  // after wrapping.
  for (const uint32_t left : {1u, 0u}) {
    expect_calls({});
    expect_effect(kWork, {{172, 1, 0}, {68, 2, 0}, {816, 2, left}, {86, 2, left ? 0u : 4080u}});
    call(kTurn, kWork);
  }
  EXPECT_EQ(peek16(kWork + 86), 4080u);
  expect_calls({});
  // Finishing the turn also sets 0x40, which a drive's stop had cleared: 0x11E becomes 0x15F.
  expect_effect(kWork, {{172, 1, 0}, {812, 2, 0x15F}});
  call(kTurn, kWork);
  EXPECT_EQ(flags(), 0x15Fu);

  // The two answers are used up in order, one for each aiming frame below; the first frame makes
  // no call and takes none.
  std::vector<uint32_t> turns = {uint32_t(-16), 0};
  answer_import("func_80031BEC", [&](const port_test::import_call&) {
    const uint32_t t = turns.front();
    turns.erase(turns.begin());
    return t;
  });
  poke16(kWork + 812, 0x15E);
  poke16(kWork + 10, 0);
  poke16(kWork + 86, 8);
  expect_calls({});
  // The first frame stores the point to face at +870 and moves to step 1 without turning.
  expect_effect(kWork, {{870, 2, 512}, {872, 2, uint16_t(-769)}, {874, 2, 5120}, {172, 1, 1},
                        {10, 1, 1}});
  call(kFacePoint, kWork);
  EXPECT_EQ(peek_s16(kWork + 870), 512);
  EXPECT_EQ(peek_s16(kWork + 872), -769);
  EXPECT_EQ(peek_s16(kWork + 874), 5120);
  expect_calls({{"func_80031BEC", {kWork + 20, kWork + 870, 8, 16}}});
  // The answer is the turn to apply, so 8 - 16 = -8 is stored as 4088. An answer of 0 means the
  // machine already faces the point, and the next frame finishes without touching the heading.
  expect_effect(kWork, {{86, 2, 4088}});
  call(kFacePoint, kWork);
  EXPECT_EQ(peek16(kWork + 86), 4088u);
  EXPECT_EQ(flags(), 0x15Eu);
  expect_calls({{"func_80031BEC", {kWork + 20, kWork + 870, 4088, 16}}});
  expect_effect(kWork, {{812, 2, 0x15F}});
  call(kFacePoint, kWork);
  EXPECT_EQ(flags(), 0x15Fu);
  EXPECT_EQ(args_of("func_80031BEC", 1), (std::vector<uint32_t>{kWork + 870, kWork + 870}));
}

// One frame of each of the pound's steps: the first frame, the count-down,
// the strike frames by what they meet (a strong cell, its ninth strike, a
// cell of no strength, no cell, a plain wall) and the end's two frames.
TEST_F(St06RammerMovesTest, TheStepsOfThePoundOneFrameEach) {
  using calls = std::vector<port_test::expected_call>;
  const calls strike = {{"func_8002FEA4", {kWork, 256, 0, 0}}, {"func_80049C24", {kWork}}};
  const calls damage = {{"func_80037738", {0x44, 5}}, {"func_80037BB4", {0x44}}};
  const calls spark_and_sound = {{"func_80031618"}, {"Sound_call2", {236, kWork + 20}}};
  auto cat = [](calls a, const calls& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // Each row gives the fields before the frame, then the calls and changes expected from it.
  // `strikes` is the count before the strike: 3 becomes 4, an even strike sparking from +416,
  // while 8 becomes 9, an odd one from +400. A cell of strength 0 is damaged but gives no spark or
  // sound, and a plain wall gives both, yet either ends the step.
  const struct {
    const char* what;
    uint8_t step, started, cue, control;
    uint16_t timer, strikes;
    uint32_t hit;
    int32_t attribute;
    calls made;
    std::vector<field_value> fields;
    bool restores;
    uint32_t spark_offset;  // 0: no spark
  } rows[] = {
      {"first frame", 0, 0, 1, 0, 7, 7, 0x44, 9, {}, {{172, 1, 4}, {816, 4, 141}, {11, 1, 1}},
       false, 0},
      {"timer out", 0, 1, 1, 0, 1, 3, 0x44, 9, {}, {{816, 2, 0}, {10, 1, 1}, {11, 1, 0}}, false, 0},
      {"no strike frame", 0, 1, 0, 0, 50, 3, 0x44, 9, {}, {{816, 2, 49}}, false, 0},
      {"strong cell", 0, 1, 1, 0, 50, 3, 0x44, 9, cat(cat(strike, damage), spark_and_sound),
       {{816, 2, 49}, {818, 2, 4}, {68, 2, 0}}, true, 416},
      {"ninth strike", 0, 1, 1, 0, 50, 8, 0x44, 6, cat(cat(strike, damage), spark_and_sound),
       {{816, 2, 49}, {818, 2, 9}, {68, 2, 0}, {812, 2, 0x45E}}, true, 400},
      {"no strength", 0, 1, 1, 0, 50, 3, 0x44, 0, cat(strike, damage),
       {{816, 2, 49}, {818, 2, 4}, {68, 2, 0}, {10, 1, 1}, {11, 1, 0}}, true, 0},
      {"plain wall", 0, 1, 1, 0, 50, 4, 0x44, -1, cat(cat(strike, damage), spark_and_sound),
       {{816, 2, 49}, {818, 2, 5}, {68, 2, 0}, {10, 1, 1}, {11, 1, 0}}, true, 400},
      {"nothing met", 0, 1, 1, 0, 50, 4, 0, 9, strike,
       {{816, 2, 49}, {818, 2, 5}, {68, 2, 0}, {10, 1, 1}, {11, 1, 0}}, true, 0},
      {"end, odd count", 1, 0, 0, 0, 50, 7, 0x44, 9, {}, {{172, 1, 5}, {11, 1, 1}}, false, 0},
      {"end, even count", 1, 0, 0, 0, 50, 4, 0x44, 9, {}, {{172, 1, 6}, {11, 1, 1}}, false, 0},
      {"end playing", 1, 1, 0, 0x7F, 50, 4, 0x44, 9, {}, {}, false, 0},
      {"end held", 1, 1, 0, 255, 50, 4, 0x44, 9, {},
       {{10, 1, 0}, {11, 1, 0}, {816, 2, 0}, {818, 2, 0}, {812, 2, 0x85F}}, false, 0},
  };
  put_words(kWork + 400, {0x00020001, 3});
  put_words(kWork + 416, {0x00050004, 6});
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    hit = r.hit;
    attribute = r.attribute;
    // Rows that spark take kSpark, so it is released before each row for the next one to use.
    effect_slot_free(kSpark);
    poke8(kWork + 9, 3);
    poke8(kWork + 10, r.step);
    poke8(kWork + 11, r.started);
    poke8(kWork + 166, r.cue);
    poke8(kWork + 167, r.control);
    poke16(kWork + 816, r.timer);
    poke16(kWork + 818, r.strikes);
    poke16(kWork + 812, 0x5E);
    poke16(kWork + 68, 0x77);
    place(300, 50, 300);
    expect_calls(r.made);
    // The list is built here, while +44 still holds what the restore will copy.
    expect_effect(kWork, r.restores ? join(r.fields, restored()) : r.fields);
    if (r.spark_offset != 0) {
      const uint32_t p = kWork + r.spark_offset;
      expect_effect(kSpark, spark_at(peek16(p), peek16(p + 2), peek16(p + 4)));
    }
    call(kPound, kWork);
    if (r.spark_offset != 0) {
      EXPECT_EQ(peek16(kSpark + 2), 0x4280u);
      EXPECT_EQ(peek8(kSpark), 5u);
      // The three halfwords of the part point are copied to the spark unchanged.
      EXPECT_EQ(bytes(kSpark + 56, 6), bytes(kWork + r.spark_offset, 6));
    }
  }
}

// One frame of each of the charge's steps: the back-up (its first frame,
// backing, backing into the map, its end), the wind-up with its sound and
// its end, the charge's end and a charge meeting nothing, the rebound's
// last frame, the recovery's first and last.
TEST_F(St06RammerMovesTest, TheStepsOfTheChargeOneFrameEach) {
  using calls = std::vector<port_test::expected_call>;
  // The speed 0x77 is a mark: rows that leave out +68, such as both wind-up rows, expect it
  // untouched. Backing into the map restores the place but keeps the speed at -144 and the step
  // running, so the back-up lasts its full time even against a wall. The rebound's last row ends
  // on the timer, with -16 braked to 0.
  const struct {
    const char* what;
    uint8_t step, started;
    uint16_t timer;
    int16_t speed;
    uint32_t hit;
    calls made;
    std::vector<field_value> fields;
    bool restores;
  } rows[] = {
      {"back-up starts", 0, 0, 9, 0x77, 0, {}, {{172, 1, 7}, {816, 2, 68}, {11, 1, 1}}, false},
      {"backing", 0, 1, 5, 0x77, 0,
       {{"func_8002FEA4", {kWork, uint32_t(-144), 0, 0}}, {"func_80049C24", {kWork}}},
       {{816, 2, 4}, {68, 2, uint16_t(-144)}}, false},
      {"backing into the map", 0, 1, 5, 0x77, 0x44,
       {{"func_8002FEA4", {kWork, uint32_t(-144), 0, 0}}, {"func_80049C24", {kWork}}},
       {{816, 2, 4}, {68, 2, uint16_t(-144)}}, true},
      {"backed up", 0, 1, 1, 0x77, 0, {}, {{816, 2, 0}, {68, 2, 0}, {10, 1, 1}, {11, 1, 0}},
       false},
      {"wind-up starts", 1, 0, 9, 0x77, 0, {{"Sound_call2", {237, kWork + 20}}},
       {{172, 1, 8}, {816, 2, 14}, {11, 1, 1}}, false},
      {"winding up", 1, 1, 5, 0x77, 0, {}, {{816, 2, 4}}, false},
      {"wound up", 1, 1, 1, 0x77, 0, {}, {{816, 2, 15}, {10, 1, 2}}, false},
      {"charging", 2, 1, 5, 0x77, 0,
       {{"func_8002FEA4", {kWork, 1024, 0, 0}}, {"func_80049C24", {kWork}}},
       {{816, 2, 4}, {68, 2, 1024}}, false},
      {"charged at nothing", 2, 1, 1, 0x77, 0, {},
       {{816, 2, 0}, {68, 2, 0}, {10, 1, 4}, {11, 1, 0}}, false},
      {"rebound's last", 3, 1, 1, -16, 0, {{"func_8002FEA4", {kWork, 0, 0, 0}}},
       {{816, 2, 0}, {68, 2, 0}, {10, 1, 4}, {11, 1, 0}}, false},
      {"recovery starts", 4, 0, 9, 0x77, 0, {}, {{172, 1, 10}, {816, 2, 20}, {11, 1, 1}}, false},
      {"recovered", 4, 1, 1, 0x77, 0, {},
       {{816, 2, 0}, {10, 1, 0}, {11, 1, 0}, {812, 2, 0x85F}}, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    hit = r.hit;
    // None of these rows reads the attribute. The one that meets something is the back-up, which
    // makes no damage or attribute call.
    attribute = 2;
    poke8(kWork + 9, 4);
    poke8(kWork + 10, r.step);
    poke8(kWork + 11, r.started);
    poke16(kWork + 816, r.timer);
    poke16(kWork + 68, uint16_t(r.speed));
    poke16(kWork + 812, 0x5E);
    place(300, 50, 300);
    expect_calls(r.made);
    expect_effect(kWork, r.restores ? join(r.fields, restored()) : r.fields);
    call(kCharge, kWork);
  }
}

}  // namespace st06_rammer_moves_test
