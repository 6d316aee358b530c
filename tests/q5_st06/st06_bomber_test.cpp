// The flying machine's frame and states: the choice the group director's
// mode flags make, height keeping at cruise and near the player, hits and
// the shot-down signal, the wreck's sparks and the object it leaves, and
// the scripted flight.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"

namespace st06_bomber_test {

constexpr uint32_t kWork = 0x8009F108 + 960 * 6;
constexpr uint32_t kLeft = 0x8009F108 + 960 * 9;
constexpr uint32_t kSpark = 0x800A3B40 + 72 * 2;
constexpr uint32_t kClassTable = 0x80180000;
constexpr uint32_t kClassRec = 0x80180100;
constexpr uint32_t kMain = 0x80110BA4, kInit = 0x80110CFC, kActive = 0x80110E20,
                   kWreck = 0x80110F18, kScripted = 0x801110D8, kChoose = 0x80111CF8,
                   kDamage = 0x80111DF0, kCruise = 0x80111AFC, kFollow = 0x80111A30;
constexpr uint32_t kAttackRun = 0x80111264, kRoute = 0x8011146C, kShotDown = 0x8011193C;
constexpr uint32_t kPlayerY = 0x800B51C6;

class St06BomberTest : public st06_fixture::St06Test {
 protected:
  St06BomberTest() {
    put_words(0x8012524C, {kInit, kActive, kWreck, kScripted});
    put_words(0x8012525C, {0x80111250, kAttackRun, kRoute, kShotDown});
    poke32(0x80098844, kClassTable);
    poke32(kClassTable + 4 * 35, kClassRec);
    poke8(kClassRec + 8, 3);
    poke8(kClassRec + 10, 9);
    seed_bomber(kWork, 0, 0, 48);
    poke8(kWork + 2, 35);
    poke16(kWork + 110, 100);
    record({"func_8002F9C4", "func_800322A8", "func_80032488", "func_8002CA10",
            "func_800341BC", "func_8002FEA4", "func_80047148", "Sound_call2"});
    answer_import("rand", [](const port_test::import_call&) { return 0x0F03u; });
    answer_import("SquareRoot0", [this](const port_test::import_call&) { return distance; });
    answer_import("func_80048E6C", [this](const port_test::import_call&) {
      return uint32_t(ground);
    });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (spark != 0) as_allocated(spark, false);
      return spark;
    });
    answer_import("func_80031418", [this](const port_test::import_call&) {
      if (left != 0) as_allocated(left, true);
      return left;
    });
  }
  // What a frame of the main routine changes around its state routine's
  // `state_fields`: the colour, the last animation number, the copies of
  // the frame's start, the random word, the distance's root; the target
  // volume while flag 0x08 is set (after the state routine).
  std::vector<field_value> frame_fields(const std::vector<uint8_t>& before,
                                        const std::vector<field_value>& state_fields) {
    std::vector<field_value> fields = start_copies(before);
    fields.push_back({350, 2, 0x4210});
    fields.push_back({173, 1, before[172]});
    fields.push_back({814, 2, 0x0F03});
    fields.push_back({864, 4, distance});
    fields.insert(fields.end(), state_fields.begin(), state_fields.end());
    if (after(before, state_fields, 812, 2) & 0x08) {
      fields.push_back({820, 2, 9});
      fields.push_back({824, 4, peek32(kWork + 384)});
      fields.push_back({828, 4, peek32(kWork + 388)});
    }
    return fields;
  }
  static uint32_t after(const std::vector<uint8_t>& before,
                        const std::vector<field_value>& fields, uint32_t off, uint32_t width) {
    uint32_t v = 0;
    for (uint32_t b = 0; b < width; ++b) v |= uint32_t(before[off + b]) << (8 * b);
    for (const field_value& f : fields)
      if (f.offset == off && f.width == width) v = f.value;
    return v;
  }
  // One frame: the random word, the distance's root, the state routine
  // (its own calls not stated here), the animation (advanced a tick with
  // flag 0x10 or restarted at its frame when the same, started when
  // another), the target while flag 0x08 is set, the shadow.
  void frame(const std::vector<field_value>& state_fields = {}) {
    const std::vector<uint8_t> before = bytes(kWork, 960);
    const uint32_t anim = after(before, state_fields, 172, 1);
    const uint32_t flags_after = after(before, state_fields, 812, 2);
    std::vector<port_test::expected_call> made = {
        {"rand"}, {"SquareRoot0", {peek32(kWork + 128)}}, {peek32(0x8012524C + 4 * before[8]), {kWork}}};
    if (anim != before[172]) {
      made.push_back({"func_800322A8", {kWork, anim, 0}});
    } else if (flags_after & 0x10) {
      made.push_back({"func_80032488", {kWork}});
    } else {
      made.push_back({"func_800322A8", {kWork, anim, before[164]}});
    }
    if (flags_after & 0x08) {
      made.push_back({"func_800341BC", {kWork + 824, 128, 0, 0x8000, before[1], kWork + 832,
                                        9 + 0x4880000, 0x800000, 0}});
    }
    made.push_back({"func_8002CA10", {kWork + 20, 256, 512, 0}});
    expect_calls(made);
    expect_effect(kWork, frame_fields(before, state_fields));
    call(kMain, kWork);
  }
  // The start-up's writes with the random word 0x0F03 (route side 1) and
  // subtype `subtype`, into `state`.
  std::vector<field_value> init_fields(uint32_t subtype, uint32_t state) {
    return {{100, 4, 0},   {84, 2, 0},     {88, 2, 0},   {0, 1, peek8(kWork) | 2u},
            {852, 4, 0},   {832, 4, 0},    {836, 4, 0},  {816, 4, 0},
            {820, 4, 0},   {812, 2, 94},   {344, 2, 512}, {346, 2, 512},
            {348, 2, 512}, {350, 2, 0x4210}, {875, 1, 0}, {876, 1, 0},
            {874, 1, 1},   {868, 4, 0x80125278 + 80 * subtype}, {120, 4, 0x8012526C},
            {110, 2, 48},  {176, 2, 48},   {178, 2, 48}, {9, 1, 0},
            {10, 1, 0},    {11, 1, 0},     {8, 1, state}, {172, 1, 4}};
  }
  // The position put back from the last frame's copies.
  std::vector<field_value> restored() {
    std::vector<field_value> f;
    for (uint32_t k = 0; k < 24; k += 4) f.push_back({20 + k, 4, peek32(kWork + 44 + k)});
    return f;
  }
  uint32_t flags() { return peek16(kWork + 812); }
  size_t count(const std::string& name) { return calls_of(name).size(); }

  uint32_t distance = 5000;
  int32_t ground = 0;
  uint32_t spark = kSpark;
  uint32_t left = kLeft;
};

TEST_F(St06BomberTest, StartUpTakesItsRouteRecordSideAndHitPoints) {
  fresh_work(kWork, 960, true);
  poke8(kWork + 3, 2);
  poke8(kWork + 12, 0);
  poke32(kWork + 8, 0xFFFFFF00);
  frame(init_fields(2, 1));  // the random word is drawn before the start-up reads it
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek32(kWork + 868), 0x80125278u + 160);
  EXPECT_EQ(peek8(kWork + 874), 1u);
  EXPECT_EQ(peek32(kWork + 120), 0x8012526Cu);
  EXPECT_EQ(peek_s16(kWork + 110), 48);
  EXPECT_EQ(peek_s16(kWork + 176), 48);
  EXPECT_EQ(flags(), 0x5Eu);
  EXPECT_EQ(peek8(kWork + 172), 4u);
  EXPECT_EQ(peek32(kWork + 864), 5000u);
  // The start-up alone clears the timers +816..+823 and the drop points.
  put_words(kWork + 816, {0x5A5A5A5A, 0x5A5A5A5A});
  put_fields(kWork, {{875, 2, 0x5A5A}});
  expect_calls({{"func_8002F9C4", {kWork, kWork + 3}}});
  expect_effect(kWork, init_fields(2, 1));
  call(kInit, kWork);
  EXPECT_EQ(words(kWork + 816, 2), (std::vector<uint32_t>{0, 0}));
  EXPECT_EQ(bytes(kWork + 875, 2), (std::vector<uint8_t>{0, 0}));
  poke8(kWork + 12, 0x10);
  poke8(kWork + 8, 0);
  frame(init_fields(2, 3));
  EXPECT_EQ(peek8(kWork + 8), 3u);
}

TEST_F(St06BomberTest, WithoutAModeFlagItIdlesAtCruiseAskingEveryFrame) {
  poke32(kWork + 8, 0x00000001);
  poke16(kWork + 812, 0x5E);
  poke16(kWork + 22, uint16_t(-1700));
  ground = 100;
  for (int i = 0; i < 3; ++i) {
    // The hit points noted, the idle's request, cruise height (16 up), no
    // mode flag for the choice; the request and the hit word cleared.
    const int32_t y = -1700 + 16 * (i + 1);
    expect_calls({{0x80111250u, {kWork}}, {"func_80048E6C", {kWork}}});
    expect_effect(kWork, {{178, 2, 100}, {22, 2, uint16_t(y)}, {32, 4, uint32_t(y) << 16},
                          {11, 1, 0}, {812, 2, 0x5E}, {832, 4, 0}});
    call(kActive, kWork);
  }
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(flags(), 0x5Eu);
  EXPECT_EQ(peek_s16(kWork + 22), -1700 + 48);
  EXPECT_EQ(peek_s32(kWork + 32), (-1700 + 48) * 65536);
}

TEST_F(St06BomberTest, ChoiceFollowsTheModeFlagsAttackFirst) {
  struct row {
    uint8_t behaviour;
    uint16_t flags;
    uint8_t next;
    uint16_t flags_after;
  };
  const row rows[] = {
      {0, 0x0280, 1, 0x0080}, {0, 0x0380, 1, 0x0180}, {0, 0x0300, 2, 0x0300},
      {2, 0x0080, 1, 0x0080}, {0, 0x0200, 0, 0x0200}, {3, 0x0180, 3, 0x0180},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.flags);
    poke8(kWork + 9, r.behaviour);
    poke16(kWork + 10, 0x0707);
    poke16(kWork + 812, r.flags);
    poke16(kWork + 816, 33);
    const bool chose = r.next != r.behaviour || r.behaviour == 2;
    expect_calls({});
    std::vector<field_value> fields = {{812, 2, r.flags_after}};
    if (chose) fields = {{812, 2, r.flags_after}, {10, 2, 0}, {9, 1, r.next}, {816, 2, 0}};
    expect_effect(kWork, fields);
    call(kChoose, kWork);
    EXPECT_EQ(peek8(kWork + 9), r.next);
    EXPECT_EQ(flags(), r.flags_after);
    EXPECT_EQ(peek16(kWork + 10), chose ? 0u : 0x0707u);
    EXPECT_EQ(peek_s16(kWork + 816), chose ? 0 : 33);
  }
}

TEST_F(St06BomberTest, CruiseHeightSettlesBetweenTheTwoBounds) {
  struct row {
    int32_t y, ground, after;
  };
  const row rows[] = {
      {-1700, 0, -1684}, {-1617, 0, -1601}, {-1616, 0, -1616}, {-1584, 0, -1584},
      {-1583, 0, -1599}, {-1000, 0, -1016}, {-1000, -1100, 34},  // in the ground
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.y);
    ground = r.ground;
    put_words(kWork + 44, {0x00320001, 3});  // last frame: y 50
    poke16(kWork + 22, uint16_t(r.y));
    expect_calls({{"func_80048E6C", {kWork}}});
    std::vector<field_value> fields;
    if (r.ground < r.y) {  // in the ground: stopped, put back, 16 above last frame
      fields = restored();
      fields.push_back({68, 2, 0});
    }
    fields.push_back({22, 2, uint16_t(r.after)});
    fields.push_back({32, 4, uint32_t(r.after) << 16});
    expect_effect(kWork, fields);
    call(kCruise, kWork);
    EXPECT_EQ(peek_s16(kWork + 22), r.after);
    EXPECT_EQ(peek_s32(kWork + 32), r.after * 65536);
  }
}

TEST_F(St06BomberTest, NearThePlayerItSinksButNotBelowThePlayer) {
  struct row {
    int32_t y, ground, player, after;
  };
  const row rows[] = {
      {-500, 0, -100, -484},  // sinks
      {-100, 0, -100, -100},  // not below the player's height
      {-10, 0, 200, -10},     // within 16 of the ground
      {-10, -40, 200, 34},    // more than 16 in the ground: back and up
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.y);
    ground = r.ground;
    poke16(kPlayerY, uint16_t(r.player));
    put_words(kWork + 44, {0x00320001, 3});
    poke16(kWork + 22, uint16_t(r.y));
    expect_calls({{"func_80048E6C", {kWork}}});
    std::vector<field_value> fields;
    if (r.ground - r.y < -16) {
      fields = restored();
      fields.push_back({68, 2, 0});
    }
    fields.push_back({22, 2, uint16_t(r.after)});
    fields.push_back({32, 4, uint32_t(r.after) << 16});
    expect_effect(kWork, fields);
    call(kFollow, kWork);
    EXPECT_EQ(peek_s16(kWork + 22), r.after);
  }
}

TEST_F(St06BomberTest, HeightKeepingStopsWhenShotDownOrSwitchedOff) {
  struct row {
    uint8_t behaviour;
    uint16_t flags;
    uint32_t distance;
    size_t probes;
  };
  const row rows[] = {
      {3, 0x5E, 5000, 0}, {1, 0x25E, 5000, 0}, {1, 0xDE, 2047, 1}, {1, 0xDE, 2048, 1},
  };
  // Stand-ins for the behaviours: the height keeping is this case's.
  put_words(0x8012525C, {0x801E5000, 0x801E5100, 0x801E5200, 0x801E5300});
  for (const row& r : rows) {
    import_calls.clear();
    poke32(kWork + 8, 0x00000001 | (r.behaviour << 8));
    poke16(kWork + 812, r.flags);
    poke32(kWork + 864, r.distance);
    poke16(kWork + 22, uint16_t(-300));
    poke16(kPlayerY, 0);
    ground = 0;
    std::vector<port_test::expected_call> made = {{0x801E5000u + 0x100 * r.behaviour, {kWork}}};
    std::vector<field_value> fields = {{178, 2, 100}, {832, 4, 0}};
    if (r.probes != 0) {
      made.push_back({"func_80048E6C", {kWork}});
      const int32_t y = r.distance < 2048 ? -284 : -316;
      fields.push_back({22, 2, uint16_t(y)});
      fields.push_back({32, 4, uint32_t(y) << 16});
    }
    expect_calls(made);
    expect_effect(kWork, fields);
    call(kActive, kWork);
    EXPECT_EQ(count("func_80048E6C"), r.probes);
    if (r.probes != 0) { EXPECT_EQ(peek_s16(kWork + 22), r.distance < 2048 ? -284 : -316); }
  }
}

TEST_F(St06BomberTest, LethalHitShootsItDownInTheSameFrameAndSignals) {
  poke32(kWork + 8, 0x00000201);  // route flight, carrying
  poke8(kWork + 12, 0x10);
  poke16(kWork + 812, 0x015E);
  poke16(kWork + 110, 6);
  poke32(kWork + 832, 0x08000006);
  expect_calls({{"Sound_call2", {160, kWork + 20}}, {kShotDown, {kWork}}});
  expect_effect(kWork, {{178, 2, 6}, {350, 2, 0x7FFF}, {110, 2, 0}, {10, 1, 0}, {11, 1, 1},
                        {9, 1, 3}, {12, 1, 0x14}, {812, 2, 0x015C}, {172, 1, 9}, {832, 4, 0}});
  // The fall's first frame: a spark at the part point +384.
  expect_effect(kSpark, spark_at(peek16(kWork + 384), peek16(kWork + 386), peek16(kWork + 388)));
  call(kActive, kWork);
  EXPECT_EQ(peek8(kWork + 9), 3u);
  EXPECT_EQ(peek8(kWork + 12), 0x14u);
  EXPECT_EQ(flags(), 0x015Cu);
  EXPECT_EQ(peek8(kWork + 172), 9u);  // the fall began in the same frame
  EXPECT_EQ(peek8(kWork + 11), 1u);
  EXPECT_EQ(count("func_80048E6C"), 0u);  // no height keeping once shot down
  EXPECT_EQ(peek32(kWork + 832), 0u);
  import_calls.clear();
  poke32(kWork + 832, 0x08000006);
  poke16(kWork + 22, 100);
  poke16(kWork + 70, 0);
  // No more hits: the fall goes on (24 faster, the ground far below).
  expect_calls({{kShotDown, {kWork}}});
  expect_effect(kWork, {{70, 2, 24}, {832, 4, 0}});
  call(kActive, kWork);
  EXPECT_EQ(count("Sound_call2"), 0u);
  // Called anyway, the damage finds no hit word and the machine down
  // already: it is shot down again, its fall's step cleared.
  expect_calls({});
  expect_effect(kWork, {{178, 2, 0}, {10, 1, 0}, {11, 1, 0}, {9, 1, 3}, {12, 1, 0x14},
                        {812, 2, 0x015C}});
  EXPECT_EQ(call(kDamage, kWork), 1u);
}

TEST_F(St06BomberTest, WreckSparksThenLeavesItsObjectAndBurstsEachFrame) {
  for (uint32_t k = 0; k < 7; ++k) put_words(kWork + 384 + 8 * k, {k + 1, 0});
  put_words(kWork + 384, {0x01000010, 0x20});  // x 16, y 256, z 32
  put_words(kWork + 84, {0x04000100, 0x00000300});
  std::vector<int32_t> spark_x;
  for (uint32_t i = 0; i < 4; ++i) {
    poke16(kSpark + 56, 0xEEEE);
    if (i == 0) {
      expect_calls({{"func_80031618"}});
      expect_effect(kWork, {{816, 2, 3}, {9, 1, 1}});
      expect_effect(kSpark, spark_at(16, 256, 32));
    } else {
      const uint32_t n = 3 - i;
      expect_calls({{"func_80031618"}, {"func_80031618"}});
      // Both sparks get the one slot: the second, at +432 - 8n, is left.
      expect_effect(kSpark, spark_at(7 - n, 0, 0));
      expect_effect(kWork, n == 0 ? std::vector<field_value>{{816, 2, 0}, {9, 1, 2}}
                                  : std::vector<field_value>{{816, 2, n}});
    }
    call(kWreck, kWork);
    spark_x.push_back(peek_s16(kSpark + 56));
  }
  EXPECT_EQ(count("func_80031618"), 7u);
  // The last of each frame's sparks: +384, +416, +424, +432.
  EXPECT_EQ(spark_x, (std::vector<int32_t>{16, 5, 6, 7}));
  EXPECT_EQ(peek8(kWork + 9), 2u);
  // A dirty slot handed out as is: the wreck's own clearing of +8..+15
  // shows.
  answer_import("func_80031418", [this](const port_test::import_call&) { return left; });
  fill_pattern(kLeft, 960);
  poke8(kLeft + 1, 0x29);  // the slot id
  expect_calls({{"func_80031418"}, {"func_80047148", {kWork, port_test::any_word}}});
  expect_effect(kWork, {{12, 1, peek8(kWork + 12) | 1u}});
  // The object left behind: +8..+15 cleared, routine 1, class 0 subtype 1,
  // alive, 192 above the part point (its 16.16 place at the point), the
  // machine's angles.
  expect_effect(kLeft, {{8, 4, 0}, {12, 4, 0}, {4, 1, 1}, {2, 2, 0x0100}, {0, 1, 1},
                        {20, 2, 16}, {22, 2, 256 - 192}, {24, 2, 32}, {28, 4, 16u << 16},
                        {32, 4, 256u << 16}, {36, 4, 32u << 16}, {84, 4, 0x04000100},
                        {88, 4, 0x00000300}});
  call(kWreck, kWork);
  EXPECT_EQ(peek16(kLeft + 2), 0x0100u);
  EXPECT_EQ(peek8(kLeft + 0), 1u);
  EXPECT_EQ(peek8(kLeft + 4), 1u);
  EXPECT_EQ(peek32(kLeft + 8), 0u);
  EXPECT_EQ(peek32(kLeft + 12), 0u);
  EXPECT_EQ(peek_s16(kLeft + 22), 256 - 192);
  EXPECT_EQ(peek32(kLeft + 32), 256u << 16);
  EXPECT_EQ(peek32(kLeft + 84), 0x04000100u);
  EXPECT_EQ(peek8(kWork + 12) & 1, 1u);
  ASSERT_EQ(count("func_80047148"), 1u);
  left = 0;
  expect_calls({{"func_80031418"}, {"func_80047148", {kWork, port_test::any_word}}});
  expect_effect(kWork, {{12, 1, peek8(kWork + 12) | 1u}});
  call(kWreck, kWork);  // no free work: the burst still comes
  EXPECT_EQ(count("func_80047148"), 2u);
}

TEST_F(St06BomberTest, ScriptedFlightShowsAndHidesOnItsCounter) {
  struct row {
    uint8_t mode;
    int16_t counter;
    uint8_t before, after;
    std::vector<uint32_t> moves;
  };
  const std::vector<row> rows = {
      {0, 600, 3, 1, {256}}, {0, 599, 3, 3, {256}}, {1, 0, 3, 1, {192}},
      {1, 1000, 1, 3, {192}}, {1, 1400, 3, 1, {192}}, {2, 1100, 3, 1, {192}},
      {2, 1000, 1, 1, {192}}, {5, 1100, 3, 3, {}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(int(r.mode) * 10000 + r.counter);
    import_calls.clear();
    poke32(kWork + 8, 0x00010003);
    poke8(kWork + 13, r.mode);
    poke16(kWork + 818, uint16_t(r.counter));
    poke8(kWork + 0, r.before);
    poke16(kWork + 86, 700);
    std::vector<port_test::expected_call> made;
    std::vector<field_value> fields = {{0, 1, r.after}, {818, 2, uint16_t(r.counter + 1)}};
    if (!r.moves.empty()) made.push_back({"func_8002FEA4", {kWork, r.moves[0], 0, 0}});
    if (r.mode == 0) fields.insert(fields.end(), {{68, 2, 256}, {86, 2, 701}});
    if (r.mode == 1) fields.insert(fields.end(), {{68, 2, 192}, {172, 1, 0}});
    if (r.mode == 2) fields.insert(fields.end(), {{68, 2, 192}, {172, 1, 10}});
    expect_calls(made);
    expect_effect(kWork, fields);
    call(kScripted, kWork);
    EXPECT_EQ(peek8(kWork + 0), r.after);
    EXPECT_EQ(args_of("func_8002FEA4", 1), r.moves);
    EXPECT_EQ(peek_s16(kWork + 818), r.counter + 1);
  }
}

// The circle's first call only starts animation 10 and moves its step on:
// no move, no turn; the counter still counts.
TEST_F(St06BomberTest, TheCirclesFirstCallStartsItsAnimationOnly) {
  poke32(kWork + 8, 0x00000003);
  poke8(kWork + 13, 0);
  poke16(kWork + 818, 0);
  poke16(kWork + 86, 700);
  poke8(kWork + 172, 4);
  poke8(kWork + 0, 3);
  expect_calls({});
  expect_effect(kWork, {{172, 1, 10}, {10, 1, 1}, {818, 2, 1}});
  call(kScripted, kWork);
  EXPECT_EQ(peek8(kWork + 172), 10u);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(peek16(kWork + 86), 700u);
  EXPECT_EQ(peek8(kWork + 0), 3u);
  EXPECT_EQ(peek16(kWork + 818), 1u);
  expect_calls({{"func_8002FEA4", {kWork, 256, 0, 0}}});
  expect_effect(kWork, {{68, 2, 256}, {86, 2, 701}, {818, 2, 2}});
  call(kScripted, kWork);
  EXPECT_EQ(peek16(kWork + 86), 701u);
  EXPECT_EQ(args_of("func_8002FEA4", 1), std::vector<uint32_t>{256});
}

// With the same animation asked for and no tick flag (0x0010), the frame
// restarts the animation at its current frame +164; then the shadow.
TEST_F(St06BomberTest, TheSameAnimationWithoutTheTickFlagRestartsAtItsFrame) {
  poke32(kWork + 8, 0x00000003);  // the scripted flight
  poke8(kWork + 13, 5);           // a mode that only counts
  poke16(kWork + 812, 0);
  poke8(kWork + 172, 4);
  poke8(kWork + 164, 17);
  expect_calls({{"rand"},
                {"SquareRoot0"},
                {kScripted, {kWork}},
                {"func_800322A8", {kWork, 4u, 17u}},
                {"func_8002CA10", {kWork + 20, 256u, 512u, 0u}}});
  const std::vector<uint8_t> before = bytes(kWork, 960);
  expect_effect(kWork, frame_fields(before, {{818, 2, peek16(kWork + 818) + 1u}}));
  call(kMain, kWork);
}

}  // namespace st06_bomber_test
