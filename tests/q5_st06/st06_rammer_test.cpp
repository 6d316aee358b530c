// The ramming machine's frame and states: the first state from the spawn
// flags, the ride under its carrier without a target, the drop landing and
// the crash, hits and destruction, the wreck's sparks, the scripted course
// and the wheels.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"

namespace st06_rammer_test {

constexpr uint32_t kWork = 0x8009F108 + 960 * 3;
constexpr uint32_t kCarrier = 0x8009F108 + 960 * 4;
constexpr uint32_t kClassTable = 0x80180000;
constexpr uint32_t kClassRec = 0x80180100;
constexpr uint32_t kSpark = 0x800A3B40 + 72 * 5;
constexpr uint32_t kBehaviour = 0x80170000;

constexpr uint32_t kMain = 0x8010F154, kInit = 0x8010F35C, kDamage = 0x80110AF0;

class St06RammerTest : public st06_fixture::St06Test {
 protected:
  St06RammerTest() {
    pose_slots_written();
    put_words(0x80125204, {0x8010F35C, 0x8010F490, 0x8010F53C, 0x8010F618, 0x8010F7E8});
    put_words(0x80125218, {kBehaviour, kBehaviour, kBehaviour, kBehaviour, kBehaviour,
                           kBehaviour, kBehaviour});
    put_words(0x80125234, {0x80110498, 0x80110514, 0x801106A4});
    poke32(0x80098844, kClassTable);
    poke32(kClassTable + 4 * 32, kClassRec);
    poke8(kClassRec + 8, 5);    // hit point base
    poke8(kClassRec + 10, 7);   // target power
    as_allocated(kWork, true);  // as the 960-byte pool hands it out; start() sets it up
    poke8(kWork + 2, 32);
    poke8(kWork + 1, 19);
    record({"func_8002F9C4", "func_800322A8", "func_80032304", "func_80032538",
            "func_8003346C", "func_8002CA10", "func_800341BC", "func_80051B68",
            "func_8002FEA4", "func_80052528", "func_80047148", "Sound_call2",
            "Swing_Camera2"});
    answer_import("rand", [](const port_test::import_call&) { return 0x1234u; });
    answer_import("func_80048E6C", [this](const port_test::import_call&) {
      return uint32_t(ground);
    });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (spark != 0) as_allocated(spark, false);
      return spark;
    });
  }

  // One frame of the main routine whose state routine (reached through the
  // state table, its own calls not stated here) changes `state_fields`.
  // Around it the frame changes: the colour 0x4210, the last frame's
  // animation number +173, the copies of the frame's start, the random
  // word; with flag 0x10 the animation advanced (the same number as last
  // frame) or started afresh, the wheels turned unless in state 4 (by the
  // steering on the spot with flag 0x100, else by half the speed) and the
  // part matrices built; without it the animation only posed; the target
  // volume while flag 0x08 is set; the shadow at the first part point.
  void frame(const std::vector<field_value>& state_fields = {}) {
    const std::vector<uint8_t> before = bytes(kWork, 960);
    auto after = [&](uint32_t off, uint32_t width) {
      uint32_t v = 0;
      for (uint32_t b = 0; b < width; ++b) v |= uint32_t(before[off + b]) << (8 * b);
      for (const field_value& f : state_fields)
        if (f.offset == off && f.width == width) v = f.value;
      return v;
    };
    const uint32_t anim = after(172, 1), flags_after = after(812, 2), state_after = after(8, 1);
    std::vector<port_test::expected_call> made = {
        {"rand"}, {peek32(0x80125204 + 4 * before[8]), {kWork}}};
    std::vector<field_value> fields = start_copies(before);
    fields.push_back({350, 2, 0x4210});
    fields.push_back({173, 1, before[172]});
    fields.push_back({814, 2, 0x1234});
    fields.insert(fields.end(), state_fields.begin(), state_fields.end());
    if (flags_after & 0x10) {
      if (anim == before[172]) {
        made.push_back({"func_80032538", {kWork}});
      } else {
        made.push_back({"func_80032304", {kWork, anim, 0}});
      }
      uint32_t left = after(864, 2), right = after(866, 2);
      if (state_after != 4) {
        if (flags_after & 0x100) {
          const int32_t steer = int8_t(after(869, 1));
          left = (left + 40 * steer) & 0xFFF;
          right = (right - 40 * steer) & 0xFFF;
        } else {
          const int32_t v = int16_t(after(68, 2)) / 2;
          left = (left + v) & 0xFFF;
          right = (right + v) & 0xFFF;
        }
        fields.push_back({864, 2, left});
        fields.push_back({866, 2, right});
      }
      // The wheel parts' angles for the pose, turned or not.
      expect_effect(0x1F800128, 56, {{0x28, 2, left}, {0x30, 2, right}});
      made.push_back({"func_8003346C", {kWork}});
    } else {
      made.push_back({"func_800322A8", {kWork, anim, before[164]}});
    }
    if (flags_after & 0x08) {
      made.push_back({"func_800341BC", {kWork + 824, 128, 0, 0x8000, before[1], kWork + 832,
                                        0x4880007, 0x800000, 0}});
      fields.push_back({820, 2, 7});
      fields.push_back({824, 4, peek32(kWork + 384)});
      fields.push_back({828, 4, peek32(kWork + 388)});
    }
    made.push_back({"func_8002CA10", {kWork + 384, 192, 512, 0}});
    expect_calls(made);
    expect_effect(kWork, fields);
    call(kMain, kWork);
  }
  // The start-up with the spawn flags and subtype: angles, the word +100,
  // the timers, hit words and the word +852 cleared, shown, flags 94, the
  // model bound and posed in animation 0, scale 512, wheels 0, the
  // collision record, hit points from the class record's base (x16 for
  // the heavy kind, x8 else), the first state by the spawn flags.
  void start(uint8_t spawn, uint8_t subtype = 0) {
    poke8(kWork + 12, spawn);
    poke8(kWork + 3, subtype);
    const uint32_t hp = subtype == 0 ? 80 : 40;
    const uint32_t first = (spawn & 2) ? 4 : (spawn & 0x10) ? 3 : 1;
    expect_calls({{"func_8002F9C4", {kWork, kWork + 3}}, {"func_800322A8", {kWork, 0, 0}}});
    expect_effect(kWork, {{0, 1, peek8(kWork) | 2u}, {100, 4, 0},   {84, 2, 0},    {88, 2, 0},
                          {852, 4, 0},  {832, 4, 0},  {836, 4, 0},   {816, 4, 0},   {820, 4, 0},
                          {812, 2, 94}, {344, 2, 512}, {346, 2, 512}, {348, 2, 512},
                          {350, 2, 0x4210}, {864, 2, 0}, {866, 2, 0}, {120, 4, 0x80125240},
                          {178, 2, hp}, {176, 2, hp}, {110, 2, hp}, {8, 1, first}, {9, 1, 0},
                          {10, 1, 0}, {11, 1, 0}});
    call(kInit, kWork);
  }
  // The ride: place, 16.16 place, heading and speed from the carrier,
  // falling speed 0, animation 0, no target.
  std::vector<field_value> ride(uint32_t flags) {
    std::vector<field_value> f = {{20, 2, peek16(kCarrier + 20)}, {22, 2, peek16(kCarrier + 22)},
                                  {24, 2, peek16(kCarrier + 24)}, {28, 4, peek32(kCarrier + 28)},
                                  {32, 4, peek32(kCarrier + 32)}, {36, 4, peek32(kCarrier + 36)},
                                  {86, 2, peek16(kCarrier + 86)}, {68, 2, peek16(kCarrier + 68)},
                                  {70, 2, 0},  {172, 1, 0}, {812, 2, flags & ~0x08u}};
    return f;
  }
  uint32_t state() { return peek8(kWork + 8); }
  uint32_t flags() { return peek16(kWork + 812); }
  size_t count(const std::string& name) { return calls_of(name).size(); }

  int32_t ground = 0x7000;
  uint32_t spark = kSpark;
};

TEST_F(St06RammerTest, SpawnFlagsPickTheFirstStateAndSubtypePicksHitPoints) {
  struct row {
    uint8_t spawn, subtype;
    uint32_t state;
    int32_t hp;
  };
  const row rows[] = {
      {0x00, 0, 1, 80}, {0x10, 1, 3, 40}, {0x02, 0, 4, 80}, {0x12, 2, 4, 40},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(int(r.spawn));
    poke32(kWork + 8, 0xFFFFFFFF);
    start(r.spawn, r.subtype);
    EXPECT_EQ(state(), r.state);
    EXPECT_EQ(peek8(kWork + 9), 0u);
    EXPECT_EQ(peek16(kWork + 10), 0u);
    EXPECT_EQ(peek_s16(kWork + 110), r.hp);
    EXPECT_EQ(peek_s16(kWork + 176), r.hp);
    EXPECT_EQ(peek_s16(kWork + 178), r.hp);
    EXPECT_EQ(flags(), 0x5Eu);
    EXPECT_EQ(peek32(kWork + 120), 0x80125240u);
    EXPECT_EQ(peek16(kWork + 350), 0x4210u);
    EXPECT_EQ(peek8(kWork + 0) & 2, 2u);
    EXPECT_EQ(words(kWork + 816, 2), (std::vector<uint32_t>{0, 0})) << "the timers cleared";
  }
}

TEST_F(St06RammerTest, CarriedMachineRidesWithoutTargetUntilTheDropLands) {
  start(0x12);
  poke32(kWork + 808, kCarrier);
  put_words(kCarrier + 20, {0x00C80064, 0x0000012C});  // x 100, y 200, z 300
  poke32(kCarrier + 28, 100 << 16);
  poke32(kCarrier + 32, 200 << 16);
  poke32(kCarrier + 36, 300 << 16);
  poke16(kCarrier + 86, 1024);
  poke16(kCarrier + 68, 90);
  poke16(kWork + 864, 7);
  for (int i = 0; i < 3; ++i) frame(ride(0x5E));
  EXPECT_EQ(count("func_800341BC"), 0u);
  EXPECT_EQ(flags() & 0x08, 0u);
  EXPECT_EQ(peek_s16(kWork + 22), 200);
  EXPECT_EQ(peek32(kWork + 36), uint32_t(300 << 16));
  EXPECT_EQ(peek16(kWork + 86), 1024u);
  EXPECT_EQ(peek_s16(kWork + 68), 90);
  EXPECT_EQ(peek16(kWork + 864), 7u);  // the wheels stand still while carried
  EXPECT_EQ(count("func_80051B68"), 0u);

  poke8(kWork + 9, 1);  // released
  frame({{172, 1, 2}, {11, 1, 1}, {816, 2, 5}, {70, 2, 0}, {812, 2, 0x5E}});
  EXPECT_EQ(count("func_800341BC"), 1u);
  EXPECT_EQ(peek8(kWork + 11), 1u);
  // Five frames of float, then the fall speeds up by 48 a frame.
  ground = 500;
  std::vector<int32_t> speeds;
  for (int i = 0; i < 7; ++i) {
    const uint32_t timer = i < 5 ? 4 - i : 0;
    frame({{172, 1, 2}, {816, 2, timer}, {70, 2, i < 5 ? 0u : 48u * (i - 4)}});
    speeds.push_back(peek_s16(kWork + 70));
  }
  EXPECT_EQ(speeds, (std::vector<int32_t>{0, 0, 0, 0, 0, 48, 96}));
  EXPECT_EQ(count("Swing_Camera2"), 0u);
  ground = 150;  // above the machine: it has landed
  frame({{172, 1, 3}, {22, 2, 150}, {68, 2, 0}, {70, 2, 0}, {32, 4, 150u << 16}, {11, 1, 2}});
  EXPECT_EQ(peek_s16(kWork + 22), 150);
  EXPECT_EQ(peek32(kWork + 32), uint32_t(150 << 16));
  EXPECT_EQ(peek_s16(kWork + 68), 0);
  EXPECT_EQ(peek_s16(kWork + 70), 0);
  EXPECT_EQ(peek8(kWork + 11), 2u);
  EXPECT_EQ(args_of("Swing_Camera2", 0), std::vector<uint32_t>{16});
  EXPECT_EQ(args_of("Swing_Camera2", 2), std::vector<uint32_t>{8192});
  EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{239});
  poke8(kWork + 167, 0);
  frame({{172, 1, 3}});
  EXPECT_EQ(state(), 4u);  // the landing animation still plays
  poke8(kWork + 167, 255);
  frame({{172, 1, 3}, {8, 1, 3}, {9, 1, 0}, {10, 1, 0}, {11, 1, 0}});
  EXPECT_EQ(state(), 3u);  // scripted course after the drop
}

TEST_F(St06RammerTest, UnscriptedLandingWaitsFifteenFramesInTheActiveState) {
  start(0x02);
  poke8(kWork + 9, 1);
  poke8(kWork + 11, 2);
  poke8(kWork + 167, 255);
  // No hit to apply; the landing's last step: the wait of 15 frames in the
  // active state.
  expect_calls({{0x80110514u, {kWork}}});
  expect_effect(kWork, {{172, 1, 3}, {816, 2, 15}, {8, 4, 1}});
  call(0x8010F7E8, kWork);
  EXPECT_EQ(peek32(kWork + 8), 1u);
  EXPECT_EQ(peek_s16(kWork + 816), 15);
}

TEST_F(St06RammerTest, HitWordsWithoutKindOrDamageOnlyKeepTheHitPointsBefore) {
  struct row {
    uint32_t hit;
    int32_t hp;
    bool flash;
  };
  const row rows[] = {
      {0x10000005, 95, true},  {0x08000011, 83, true},  {0x00000005, 100, false},
      {0x18000000, 100, false}, {0x20000005, 100, false}, {0x10010004, 96, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.hit);
    import_calls.clear();
    poke16(kWork + 110, 100);
    poke16(kWork + 178, 0x5555);
    poke16(kWork + 350, 0x4210);
    poke16(kWork + 812, 0x5E);
    poke32(kWork + 8, 0x00000001);
    poke32(kWork + 832, r.hit);
    if (r.flash) {
      expect_calls({{"Sound_call2", {160, kWork + 20}}});
      expect_effect(kWork, {{178, 2, 100}, {350, 2, 0x7FFF}, {110, 2, uint32_t(r.hp)}});
    } else {
      expect_calls({});
      expect_effect(kWork, {{178, 2, 100}});
    }
    EXPECT_EQ(call(kDamage, kWork), 1u);
    EXPECT_EQ(peek_s16(kWork + 110), r.hp);
    EXPECT_EQ(peek_s16(kWork + 178), 100);
    EXPECT_EQ(peek16(kWork + 350), r.flash ? 0x7FFFu : 0x4210u);
    EXPECT_EQ(count("Sound_call2"), r.flash ? 1u : 0u);
    EXPECT_EQ(state(), 1u);
  }
}

TEST_F(St06RammerTest, DestroyedMachineKeepsBitTwoAndTakesNoMoreHits) {
  start(0x00);
  poke16(kWork + 110, 4);
  poke32(kWork + 832, 0x10000006);
  poke32(kWork + 8, 0x00000001);
  // The hit destroys it; the behaviour of +9 (now 1) still runs, the draw
  // entry is added, the hit word cleared.
  expect_calls({{"Sound_call2", {160, kWork + 20}},
                {kBehaviour, {kWork}},
                {"func_80051B68", {kWork, 1, 0, 0x1000008}}});
  expect_effect(kWork, {{178, 2, 4}, {350, 2, 0x7FFF}, {110, 2, uint16_t(-2)}, {8, 4, 0x102},
                        {812, 2, 0x5C}, {832, 4, 0}});
  call(0x8010F490, kWork);
  EXPECT_EQ(peek32(kWork + 8), 0x00000102u);  // state 2, destroyed by hits
  EXPECT_EQ(flags(), 0x5Cu);
  EXPECT_EQ(peek32(kWork + 832), 0u);
  import_calls.clear();
  poke32(kWork + 8, 0x00000004);  // even where the drop state would apply hits
  poke32(kWork + 808, kCarrier);
  poke32(kWork + 832, 0x10000006);
  expect_calls({{0x80110498u, {kWork}}});
  std::vector<field_value> fields = ride(0x5C);
  fields.push_back({832, 4, 0});
  expect_effect(kWork, fields);
  call(0x8010F7E8, kWork);
  EXPECT_EQ(peek_s16(kWork + 110), -2);
  EXPECT_EQ(count("Sound_call2"), 0u);
}

TEST_F(St06RammerTest, ActiveStateChoosesAfterAFinishedBehaviourAndDraws) {
  start(0x00);
  poke8(kWork + 9, 3);
  poke16(kWork + 10, 0x0505);
  poke16(kWork + 812, 0x5E | 0x0400 | 0x01);
  // The pound ended at a strong cell: the charge, its timer and steps
  // cleared, the finished bit off; the hit word cleared.
  frame({{9, 1, 4}, {816, 2, 0}, {10, 2, 0}, {812, 2, 0x5E}, {832, 4, 0}});
  EXPECT_EQ(called(), std::vector<uint32_t>{kBehaviour});
  EXPECT_EQ(peek8(kWork + 9), 4u);  // the pound found a strong cell: charge
  EXPECT_EQ(peek16(kWork + 10), 0u);
  EXPECT_EQ(flags(), 0x5Eu);
  ASSERT_EQ(count("func_80051B68"), 1u);
  const port_test::import_call draw = calls_of("func_80051B68")[0];
  EXPECT_EQ((std::vector<uint32_t>{draw.args[0], draw.args[1], draw.args[2], draw.args[3]}),
            (std::vector<uint32_t>{kWork, 1, 0, 0x1000008}));
  // The target volume at the first part point, with the class's power.
  ASSERT_EQ(count("func_800341BC"), 1u);
  const port_test::import_call t = calls_of("func_800341BC")[0];
  EXPECT_EQ(t.args[0], kWork + 824);
  EXPECT_EQ(t.args[4], 19u);
  EXPECT_EQ(t.args[5], kWork + 832);
  EXPECT_EQ(t.args[6], 0x4880007u);
  EXPECT_EQ(peek_s16(kWork + 820), 7);
}

TEST_F(St06RammerTest, ScriptedCourseTakesNoHitsAndShowsAsItsModeSays) {
  start(0x10);
  poke32(kWork + 808, kCarrier);
  struct row {
    uint8_t mode;
    int16_t counter;
    uint8_t before, after;
  };
  const row rows[] = {
      {2, 0, 3, 1}, {2, 1, 1, 1}, {2, 1000, 1, 3}, {2, 1400, 3, 1},
      {1, 1000, 3, 1}, {1, 999, 3, 3}, {3, 5, 3, 1}, {0, 1000, 3, 3},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(int(r.mode) * 10000 + r.counter);
    import_calls.clear();
    poke8(kWork + 13, r.mode);
    poke8(kWork + 10, 2);
    poke16(kWork + 818, uint16_t(r.counter));
    poke8(kWork + 0, r.before);
    poke16(kWork + 110, 100);
    poke32(kWork + 832, 0x10000005);
    // Mode 2 rides with the carrier, mode 1 drives on in its last step;
    // the counter counts the frames, the visibility follows the mode.
    std::vector<field_value> fields;
    if (r.mode == 2) fields = ride(flags());
    if (r.mode == 1) fields = {{172, 1, 1}, {68, 2, 128}};
    if (r.mode == 0) fields = {{172, 1, 1}};
    fields.push_back({0, 1, r.after});
    fields.push_back({818, 2, uint16_t(r.counter + 1)});
    frame(fields);
    EXPECT_EQ(peek8(kWork + 0), r.after);
    EXPECT_EQ(peek_s16(kWork + 818), r.counter + 1);
    EXPECT_EQ(peek_s16(kWork + 110), 100);
    EXPECT_EQ(count("func_80051B68"), 0u);
  }
}

// Mode 1's course: out at speed 128 until x falls below 0, a half turn of
// 16 a frame for 128 frames, then on at 128; mode 0 only drives the
// animation; an unknown mode only counts.
TEST_F(St06RammerTest, TheScriptedCourseDrivesOutTurnsAndDrivesBack) {
  start(0x10);
  const auto scripted = [this] { call(0x8010F618, kWork); };
  poke8(kWork + 13, 1);
  poke8(kWork + 10, 0);
  poke16(kWork + 818, 5);
  poke16(kWork + 816, 0x5A5A);
  poke16(kWork + 86, 4000);
  put_halves(kWork + 20, {0});
  poke16(kWork + 68, 0);
  import_calls.clear();
  expect_calls({{"func_8002FEA4", {kWork, 128, 0, 0}}});
  expect_effect(kWork, {{172, 1, 1}, {68, 2, 128}, {818, 2, 6}});
  scripted();
  EXPECT_EQ(peek8(kWork + 10), 0u) << "x 0 is not below 0";
  EXPECT_EQ(peek16(kWork + 68), 128u);
  EXPECT_EQ(peek16(kWork + 816), 0x5A5Au);
  ASSERT_EQ(calls_of("func_8002FEA4").size(), 1u);
  EXPECT_EQ(calls_of("func_8002FEA4")[0].args[0], kWork);
  EXPECT_EQ(calls_of("func_8002FEA4")[0].args[1], 128u);
  EXPECT_EQ(calls_of("func_8002FEA4")[0].args[2], 0u);
  EXPECT_EQ(peek8(kWork + 172), 1u);
  put_halves(kWork + 20, {-1});
  expect_calls({{"func_8002FEA4", {kWork, 128, 0, 0}}});
  expect_effect(kWork, {{172, 1, 1}, {68, 2, 128}, {816, 2, 128}, {10, 1, 1}, {818, 2, 7}});
  scripted();
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(peek16(kWork + 816), 128u);
  import_calls.clear();
  int frames = 0;
  while (peek8(kWork + 10) == 1 && frames < 200) {
    const uint32_t left = 127 - uint32_t(frames);
    std::vector<field_value> fields = {{172, 1, 1},
                                       {86, 2, (peek16(kWork + 86) + 16) & 0xFFF},
                                       {816, 2, left},
                                       {818, 2, peek16(kWork + 818) + 1u}};
    if (left == 0) fields.push_back({10, 1, 2});
    expect_calls({});
    expect_effect(kWork, fields);
    scripted();
    ++frames;
  }
  EXPECT_EQ(frames, 128);
  EXPECT_EQ(peek16(kWork + 86), (4000u + 128u * 16u) & 0xFFF);
  EXPECT_TRUE(calls_of("func_8002FEA4").empty()) << "it turns on the spot";
  EXPECT_EQ(peek16(kWork + 816), 0u);
  poke16(kWork + 68, 0);
  expect_calls({{"func_8002FEA4", {kWork, 128, 0, 0}}});
  expect_effect(kWork, {{172, 1, 1}, {68, 2, 128}, {818, 2, peek16(kWork + 818) + 1u}});
  scripted();
  EXPECT_EQ(peek8(kWork + 10), 2u);
  EXPECT_EQ(args_of("func_8002FEA4", 1), std::vector<uint32_t>{128});
  EXPECT_EQ(peek16(kWork + 68), 128u);
  // Mode 0: the animation only; mode 4: nothing but the counter.
  for (uint8_t mode : {0, 4}) {
    import_calls.clear();
    poke8(kWork + 13, mode);
    poke8(kWork + 172, 9);
    poke8(kWork + 0, 3);
    poke16(kWork + 818, 77);
    expect_calls({});
    expect_effect(kWork, mode == 0 ? std::vector<field_value>{{172, 1, 1}, {818, 2, 78}}
                                   : std::vector<field_value>{{818, 2, 78}});
    scripted();
    EXPECT_EQ(peek8(kWork + 172), mode == 0 ? 1u : 9u);
    EXPECT_EQ(peek8(kWork + 0), 3u);
    EXPECT_EQ(peek16(kWork + 818), 78u);
    EXPECT_TRUE(import_calls.empty());
  }
}

TEST_F(St06RammerTest, WreckSparksAtFourPartPointsThenBurstsAndEnds) {
  start(0x00);
  for (uint32_t k = 0; k < 4; ++k) put_words(kWork + 384 + 8 * k, {(k + 1) * 0x10001u, k + 1});
  poke32(kWork + 8, 0x00000102);
  expect_calls({});
  expect_effect(kWork, {{816, 2, 15}, {172, 1, 11}, {10, 1, 1}});
  call(0x8010F53C, kWork);
  EXPECT_EQ(peek8(kWork + 172), 11u);
  std::vector<int32_t> spark_x;
  for (uint32_t i = 0; i < 15; ++i) {
    poke16(spark + 56, 0xEEEE);
    // Count n = 14 down to 0: a spark on every fourth, the burst at 0.
    const uint32_t n = 14 - i;
    std::vector<port_test::expected_call> made;
    std::vector<field_value> fields = {{816, 2, n}};
    if (n % 4 == 0) {
      made.push_back({"func_80031618"});
      // At the part point +384 + 2n: (n / 4 + 1) on every axis here.
      expect_effect(spark, spark_at(n / 4 + 1, n / 4 + 1, n / 4 + 1));
    }
    if (n == 0) {
      made.push_back({"func_80052528", {kWork}});
      made.push_back({"func_80047148", {kWork, kWork + 384}});
      fields.push_back({12, 1, peek8(kWork + 12) | 1u});
      fields.push_back({10, 1, 2});
    }
    expect_calls(made);
    expect_effect(kWork, fields);
    call(0x8010F53C, kWork);
    if (peek16(spark + 56) != 0xEEEE) spark_x.push_back(peek_s16(spark + 56));
  }
  EXPECT_EQ(spark_x, (std::vector<int32_t>{4, 3, 2, 1}));  // +408, +400, +392, +384
  EXPECT_EQ(peek16(kSpark + 2), 0x4280u);
  EXPECT_EQ(peek8(kSpark + 0), 5u);
  EXPECT_EQ(peek_s16(kSpark + 60), 1);
  EXPECT_EQ(args_of("func_80047148", 1), std::vector<uint32_t>{kWork + 384});
  EXPECT_EQ(count("func_80052528"), 1u);
  EXPECT_EQ(peek8(kWork + 12), 1u);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  expect_calls({});
  expect_effect(kWork, {});
  call(0x8010F53C, kWork);
  EXPECT_EQ(count("func_80047148"), 1u);
}

TEST_F(St06RammerTest, WreckWithoutAFreeEffectWorkSkipsTheSpark) {
  spark = 0;
  poke32(kWork + 8, 0x00010002);  // step 1
  poke16(kWork + 816, 1);
  expect_calls({{"func_80031618"}, {"func_80052528", {kWork}}, {"func_80047148", {kWork, kWork + 384}}});
  expect_effect(kWork, {{816, 2, 0}, {12, 1, 1}, {10, 1, 2}});
  call(0x8010F53C, kWork);
  EXPECT_EQ(count("func_80031618"), 1u);
  EXPECT_EQ(peek8(kWork + 12), 1u);
}

TEST_F(St06RammerTest, CrashFallWrecksOnTheGroundWithoutSnapOrSound) {
  start(0x02);
  poke8(kWork + 9, 2);
  poke16(kWork + 70, 0);  // as the ride under the carrier left it
  poke16(kWork + 22, 100);
  ground = 300;
  frame({{172, 1, 12}, {70, 2, 48}});
  EXPECT_EQ(peek_s16(kWork + 70), 48);
  EXPECT_EQ(peek8(kWork + 172), 12u);
  ground = 40;
  frame({{172, 1, 12}, {68, 2, 0}, {70, 2, 0}, {8, 4, 2}});
  EXPECT_EQ(peek32(kWork + 8), 2u);
  EXPECT_EQ(peek_s16(kWork + 22), 100);
  EXPECT_EQ(peek_s16(kWork + 70), 0);
  EXPECT_EQ(count("Swing_Camera2"), 1u);
  EXPECT_EQ(count("Sound_call2"), 0u);
}

TEST_F(St06RammerTest, WheelsRollWithTheSpeedOrSpinAgainstEachOther) {
  struct row {
    uint16_t flags;
    int16_t speed;
    int8_t steer;
    uint16_t left, right;
  };
  const row rows[] = {
      {0x5E, 100, 0, 60, 95},      // +50 each
      {0x5E, -7, 0, 7, 42},        // -3 each (rounded toward zero)
      {0x15E, 100, -1, 4066, 85},  // -40, +40
      {0x15E, 0, 1, 50, 5},        // +40, -40
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.left);
    start(0x00);
    poke16(kWork + 812, r.flags);
    poke16(kWork + 68, uint16_t(r.speed));
    poke8(kWork + 869, uint8_t(r.steer));
    poke16(kWork + 864, 10);
    poke16(kWork + 866, 45);
    frame();
    EXPECT_EQ(peek16(kWork + 864), r.left);
    EXPECT_EQ(peek16(kWork + 866), r.right);
    EXPECT_EQ(peek16(0x1F800150), r.left);
    EXPECT_EQ(peek16(0x1F800158), r.right);
  }
  // Without flag 0x10 the animation is only posed, at its pose +164; the
  // wheels keep their angles.
  start(0x00);
  import_calls.clear();
  poke16(kWork + 812, 0x4E);
  poke8(kWork + 172, 6);
  poke8(kWork + 164, 4);
  poke16(kWork + 68, 100);
  poke16(kWork + 864, 10);
  poke16(kWork + 866, 45);
  poke16(0x1F800150, 0x5A5A);
  frame();
  ASSERT_EQ(count("func_800322A8"), 1u);
  EXPECT_EQ(calls_of("func_800322A8")[0].args[0], kWork);
  EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 6u);
  EXPECT_EQ(calls_of("func_800322A8")[0].args[2], 4u);
  EXPECT_EQ(count("func_80032538") + count("func_80032304") + count("func_8003346C"), 0u);
  EXPECT_EQ(peek16(kWork + 864), 10u);
  EXPECT_EQ(peek16(kWork + 866), 45u);
  EXPECT_EQ(peek16(0x1F800150), 0x5A5Au);
}

}  // namespace st06_rammer_test
