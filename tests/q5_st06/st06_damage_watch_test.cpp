// The destructible structure's watch and its smoke columns: the frame's
// drop, columns by threshold, the scenes by flags and their order, events
// and a negative life holding the scenes back, the ruin flag after the
// closing scene, a column the pool could not give; the columns' build,
// their first put-back, their sprites and grey levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"

namespace st06_damage_watch_test {

constexpr uint32_t kWatch = 0x800A2D08;   // an event work (slot 0 of its pool)
constexpr uint32_t kHelper = 0x800BF118;  // the 80-byte work the init makes
constexpr uint32_t kInit = 0x8011B00C, kRun = 0x8011B164, kRelease = 0x8011B3E0,
                   kDrop = 0x8011B444;
constexpr uint32_t kColumns = 0x8012BB20, kLast = 0x8012BB3C;
constexpr uint32_t kFx = 0x800A3B40;  // 72-byte works
constexpr uint32_t kPrims = 0x80171000;

uint32_t fx(uint32_t k) { return kFx + 72 * k; }

class St06DamageWatchTest : public st06_fixture::St06Test {
 protected:
  St06DamageWatchTest() {
    // The smoke columns' records and the last column's word and counters
    // (0x8012BB20 to 0x8012BB57).
    also_writes(kColumns, 0x38);
    record({"func_8001D854", "func_80031988", "Close_EVE_WORK"});
    answer_import("func_80048C60", [](const port_test::import_call& c) { return c.args[0]; });
    answer_import("func_80037C14", [this](const port_test::import_call& c) {
      return uint32_t(hp[(c.args[0] - 0x80125A80) / 8]);
    });
    answer_import("func_80042208", [this](const port_test::import_call&) { return hold; });
    answer_import("func_80031734", [](const port_test::import_call&) { return kHelper; });
    answer_import("func_80031518", [](const port_test::import_call&) { return 0x8009CF88u; });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      return next_fx < fx_pool.size() ? fx_pool[next_fx++] : 0u;
    });
    for (uint32_t k = 0; k < 6; ++k) fx_pool.push_back(fx(k));
    also_writes_works_listed(kColumns, 6);  // the watch switches its smoke columns on
    clear_flags(1569, 1577);
    set_flag(1600, false);
  }
  // The init with flag 1600 clear: the helper works, the six columns and
  // the seven cells' hit points read; phase 0, state 1.
  void start() {
    std::vector<port_test::expected_call> made = {
        {"Sce_flag_test", {1600}}, {"func_80031734"}, {"func_80031518"}};
    for (uint32_t k = 0; k < 6; ++k) made.push_back({"func_80031618"});
    for (const auto& c : cell_reads()) made.push_back(c);
    expect_calls(made);
    expect_effect(kWatch, {{8, 1, 1}, {9, 1, 0}, {28, 4, kHelper}});
    // The class-19 and class-15 helpers, each columns made off with its
    // start phase and index, the column words (0 for one the pool could
    // not give) and the cells' points.
    expect_effect(kHelper, {{0, 1, 1}, {2, 2, 19}, {4, 1, 0}, {12, 4, 0}});
    expect_effect(0x8009CF88, {{0, 1, 1}, {2, 2, 15}, {12, 4, 0}});
    const uint8_t phases[] = {6, 4, 2, 0, 0xFE, 0xFC};
    std::vector<field_value> vars;
    for (uint32_t k = 0; k < 6; ++k) {
      const uint32_t w = next_fx + k < fx_pool.size() ? fx_pool[next_fx + k] : 0;
      vars.push_back({4 * k, 4, w});
      if (w != 0)
        expect_effect(w, {{0, 1, 1}, {2, 2, 12}, {9, 1, phases[k]}, {10, 1, 0}, {12, 4, k << 16}});
    }
    for (uint32_t k = 0; k < 7; ++k) vars.push_back({kLast - kColumns + 4 * k, 4, uint32_t(hp[k])});
    expect_effect(kColumns, 0x38, vars);
    call(kInit, kWatch);
    ASSERT_EQ(peek8(kWatch + 8), 1u);
  }
  // The seven watched cells: each record's cell, then its hit point.
  static std::vector<port_test::expected_call> cell_reads() {
    std::vector<port_test::expected_call> c;
    for (uint32_t k = 0; k < 7; ++k) {
      c.push_back({"func_80048C60", {0x80125A80 + 8 * k}});
      c.push_back({"func_80037C14", {0x80125A80 + 8 * k}});
    }
    return c;
  }
  // The next drop's result from the cells' stored and new points (the
  // lowest point that fell, 187 when none fell), with its store of the new
  // points.
  int32_t expect_drop() {
    int32_t c = 187;
    std::vector<field_value> vars;
    for (uint32_t k = 0; k < 7; ++k) {
      if (hp[k] < peek_s32(kLast + 4 * k) && hp[k] < c) c = hp[k];
      vars.push_back({kLast - kColumns + 4 * k, 4, uint32_t(hp[k])});
    }
    expect_effect(kColumns, 0x38, vars);
    return c;
  }
  // The columns switched on by the drop c (155, 124, 93, 61, 30 and 0 for
  // columns 0 to 5) and, at 0, all six on their second base.
  void expect_smoke(int32_t c) {
    const int32_t limits[] = {155, 124, 93, 61, 30, 0};
    for (uint32_t k = 0; k < 6; ++k) {
      const uint32_t w = peek32(kColumns + 4 * k);
      if (w == 0) continue;
      std::vector<field_value> f;
      if (k < 5 ? c <= limits[k] : c == 0) f.push_back({15, 1, 1});
      if (c == 0) f.push_back({38, 2, 1});
      expect_effect(w, f);
    }
  }
  // One frame in which cell 2 falls to `value`, making the cells' reads and
  // then `calls`, and changing the watch's `fields`.
  void shot(int32_t value, const std::vector<port_test::expected_call>& calls,
            const std::vector<field_value>& fields = {}) {
    hp[2] = value;
    std::vector<port_test::expected_call> made = cell_reads();
    made.insert(made.end(), calls.begin(), calls.end());
    expect_calls(made);
    expect_effect(kWatch, fields);
    expect_smoke(expect_drop());
    call(kRun, kWatch);
  }
  // Phase 0's scene tests of a frame with no drop to 125 or below and flags
  // 1575 and 1576 clear.
  static std::vector<port_test::expected_call> no_scene() {
    return {{"Sce_flag_test", {1575}}, {"Sce_flag_test", {1576}}};
  }
  int32_t hp[7] = {187, 187, 187, 187, 187, 187, 187};
  uint32_t hold = 1;
  std::vector<uint32_t> fx_pool;
  size_t next_fx = 0;
};

TEST_F(St06DamageWatchTest, InitMakesHelpersAndSixColumnsOff) {
  hp[4] = 90;
  start();
  EXPECT_EQ(peek32(kWatch + 28), kHelper);
  EXPECT_EQ(peek16(kHelper + 2), 19u);
  EXPECT_EQ(peek16(0x8009CF88 + 2), 15u);
  const uint8_t phases[] = {6, 4, 2, 0, 0xFE, 0xFC};
  for (uint32_t k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(peek32(kColumns + 4 * k), fx(k));
    EXPECT_EQ(peek8(fx(k)), 1u);
    EXPECT_EQ(peek16(fx(k) + 2), 12u);
    EXPECT_EQ(peek8(fx(k) + 9), phases[k]);
    EXPECT_EQ(peek32(fx(k) + 12), k << 16);
  }
  EXPECT_EQ(peek32(kLast + 16), 90u);

  // With the story over, straight to idle and nothing made.
  set_flag(1600);
  poke8(kWatch + 8, 0);
  next_fx = 0;
  expect_calls({{"Sce_flag_test", {1600}}});
  expect_effect(kWatch, {{8, 1, 2}});
  call(kInit, kWatch);
  EXPECT_EQ(peek8(kWatch + 8), 2u);
  EXPECT_EQ(next_fx, 0u);
}

TEST_F(St06DamageWatchTest, DropIsTheLowestFallenValueOr187) {
  start();
  expect_calls(cell_reads());
  expect_drop();
  EXPECT_EQ(call(kDrop), 187u);  // no hit
  hp[1] = 150;
  hp[5] = 120;
  hp[6] = 190;  // a rise counts not
  expect_calls(cell_reads());
  expect_drop();
  EXPECT_EQ(call(kDrop), 120u);
  EXPECT_EQ(peek32(kLast + 4), 150u);
  EXPECT_EQ(peek32(kLast + 24), 190u);
  hp[5] = 121;
  expect_calls(cell_reads());
  expect_drop();
  EXPECT_EQ(call(kDrop), 187u);
}

TEST_F(St06DamageWatchTest, OneShotFrom160To100LightsTwoColumnsAndAsksForTheFirstScene) {
  hp[2] = 160;
  start();
  shot(100, {{"Sce_flag_test", {1575}},
             {"Sce_flag_test", {1571}},
             {"Sce_flag_test", {1572}},
             {"Sce_flag_test", {1573}},
             {"func_80042208"},
             {"Sce_flag_on", {1569}},
             {"Sce_flag_on", {1571}}});
  EXPECT_EQ(peek8(fx(0) + 15), 1u);
  EXPECT_EQ(peek8(fx(1) + 15), 1u);
  EXPECT_EQ(peek8(fx(2) + 15), 0u);
  EXPECT_TRUE(flag(1569));
  EXPECT_TRUE(flag(1571));
  EXPECT_FALSE(flag(1572));
}

TEST_F(St06DamageWatchTest, ScenesComeInOrderWhateverTheDrop) {
  using calls = std::vector<port_test::expected_call>;
  struct row {
    int32_t drop;
    std::vector<uint32_t> before;
    uint32_t asked;  // 0: none
    calls made;      // after the cells' reads
  };
  // The tests of the three damage flags, then the hold where they allow a
  // scene, and the request with its scene's flag.
  const calls damage = {{"Sce_flag_test", {1575}},
                        {"Sce_flag_test", {1571}},
                        {"Sce_flag_test", {1572}},
                        {"Sce_flag_test", {1573}}};
  auto then = [](calls a, const calls& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const calls ask_1571 = {{"func_80042208"}, {"Sce_flag_on", {1569}}, {"Sce_flag_on", {1571}}};
  const calls ask_1572 = {{"func_80042208"}, {"Sce_flag_on", {1569}}, {"Sce_flag_on", {1572}}};
  const calls ask_1573 = {{"func_80042208"},
                          {"Sce_flag_on", {1569}},
                          {"Sce_flag_on", {1573}},
                          {"Sce_flag_test", {1577}},
                          {"Sce_flag_on", {1577}}};
  const calls none = {{"Sce_flag_test", {1576}}};
  const std::vector<row> rows = {
      {62, {}, 1571, then(damage, ask_1571)},          // before the first scene
      {62, {1571}, 1572, then(damage, ask_1572)},      // after it
      {63, {1571}, 0, then(damage, none)},             //
      {0, {}, 1571, then(damage, ask_1571)},           // destruction needs both scenes
      {0, {1571}, 1572, then(damage, ask_1572)},       //
      {0, {1571, 1572}, 1573, then(damage, ask_1573)}, //
      {0, {1571, 1572, 1573}, 0, then(damage, none)},  //
      {187, {}, 0, no_scene()},                        // no hit
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.drop * 10 + r.before.size());
    clear_flags(1569, 1577);
    for (uint32_t n : r.before) set_flag(n);
    hp[2] = 187;
    next_fx = 0;
    poke8(kWatch + 8, 0);
    start();
    shot(r.drop, r.made);
    EXPECT_EQ(flag(1569), r.asked != 0);
    if (r.asked != 0) { EXPECT_TRUE(flag(r.asked)); }
    EXPECT_EQ(flag(1577), r.asked == 1573);
  }
}

TEST_F(St06DamageWatchTest, NoSceneDuringAnEventOrWithANegativeLifeButColumnsStillLight) {
  struct row {
    uint8_t event;
    uint32_t hold;
  };
  for (const row r : {row{1, 1}, row{0, 0}}) {
    SCOPED_TRACE(r.event);
    clear_flags(1569, 1577);
    next_fx = 0;
    hp[2] = 187;
    poke8(kWatch + 8, 0);
    start();
    poke8(0x800C4C48, r.event);
    hold = r.hold;
    // During an event nothing is tested; with a negative life the hold
    // refuses the first damage scene, and no other is due.
    if (r.event) {
      shot(100, {});
    } else {
      shot(100, {{"Sce_flag_test", {1575}},
                 {"Sce_flag_test", {1571}},
                 {"Sce_flag_test", {1572}},
                 {"Sce_flag_test", {1573}},
                 {"func_80042208"},
                 {"Sce_flag_test", {1576}}});
    }
    EXPECT_EQ(peek8(fx(1) + 15), 1u);
    for (uint32_t n = 1569; n <= 1577; ++n) EXPECT_FALSE(flag(n)) << n;
    poke8(0x800C4C48, 0);
  }
}

TEST_F(St06DamageWatchTest, TrioScenesAndTheClosingSceneThenTheEnd) {
  start();
  set_flag(1575);
  shot(187, {{"Sce_flag_test", {1575}},
             {"Sce_flag_test", {1570}},
             {"func_80042208"},
             {"Sce_flag_on", {1569}},
             {"Sce_flag_on", {1570}}});
  EXPECT_TRUE(flag(1570));
  clear_flags(1569, 1569);
  set_flag(1576);
  shot(187, {{"Sce_flag_test", {1575}},
             {"Sce_flag_test", {1570}},
             {"Sce_flag_test", {1576}},
             {"Sce_flag_test", {1574}},
             {"func_80042208"},
             {"Sce_flag_on", {1569}},
             {"Sce_flag_on", {1574}}},
       {{9, 1, 1}});
  EXPECT_TRUE(flag(1574));
  EXPECT_EQ(peek8(kWatch + 9), 1u);
  // Phase 1: a drop to 0 marks the ruin, flag 1600 ends the watch.
  shot(0, {{"Sce_flag_test", {1577}}, {"Sce_flag_on", {1577}}, {"Sce_flag_test", {1600}}});
  EXPECT_TRUE(flag(1577));
  EXPECT_EQ(peek16(fx(3) + 38), 1u);
  set_flag(1600);
  // No fall this time (the cell stays at 0): the drop is 187.
  shot(0, {{"Sce_flag_test", {1600}}, {"func_8001D854", {16}}}, {{9, 1, 0}, {8, 1, 2}});
  EXPECT_EQ(args_of("func_8001D854"), std::vector<uint32_t>{16});
  EXPECT_EQ(peek8(kWatch + 8), 2u);
}

TEST_F(St06DamageWatchTest, AColumnThePoolCouldNotGiveIsSkipped) {
  fx_pool = {fx(0), 0, fx(2), fx(3), fx(4), fx(5)};
  poke32(kColumns + 4, 0x80000010);  // an earlier watch's word
  start();
  EXPECT_EQ(peek32(kColumns + 4), 0u);
  shot(0, {{"Sce_flag_test", {1575}},
           {"Sce_flag_test", {1571}},
           {"Sce_flag_test", {1572}},
           {"Sce_flag_test", {1573}},
           {"func_80042208"},
           {"Sce_flag_on", {1569}},
           {"Sce_flag_on", {1571}}});
  EXPECT_EQ(peek8(fx(5) + 15), 1u);
  EXPECT_EQ(peek32(0x10 + 12), 0u);
  // Releasing passes over the missing column's word.
  expect_calls({{"func_80031988", {fx(0)}},
                {"func_80031988", {fx(2)}},
                {"func_80031988", {fx(3)}},
                {"func_80031988", {fx(4)}},
                {"func_80031988", {fx(5)}},
                {"Close_EVE_WORK", {kWatch}}});
  expect_effect(kWatch, {});
  call(kRelease, kWatch);
  EXPECT_EQ(args_of("func_80031988"), (std::vector<uint32_t>{fx(0), fx(2), fx(3), fx(4), fx(5)}));
  EXPECT_EQ(args_of("Close_EVE_WORK"), std::vector<uint32_t>{kWatch});
}

class St06SmokeColumnTest : public st06_fixture::St06Test {
 protected:
  St06SmokeColumnTest() {
    also_writes(0x8012BB88, 6 * 128);  // the six columns' sixteen smoke points
    also_writes(kPrims, 16 * 40);  // the sixteen primitives the allocator stand-in hands out
    answer_import("rand", [](const port_test::import_call&) { return 0x55u; });
    answer_import("func_8002D464", [this](const port_test::import_call&) {
      if (prims_left == 0) return 0u;
      --prims_left;
      return kPrims + 40 * (prim_count++ % 16);
    });
    poke16(0x8012B954 + 8 * 2, 1000);
    poke16(0x8012B954 + 8 * 2 + 2, uint16_t(-200));
    poke16(0x8012B954 + 8 * 2 + 4, 3000);
    poke16(0x8012B984 + 4, uint16_t(-100));
    poke32(0x8012B950, 0x8012F400);
    poke32(0x8012B94C, 0x8012F500);
    fill_pattern(0x8012BB88, 6 * 128);
    fill_pattern(kPrims, 16 * 40);
  }
  // The stores of the next build of column w: its sixteen points stacked
  // 40 apart up from the base, x and z scattered by the stand-ins' draws
  // (0x55 & 0x7F).
  void expect_build(uint32_t w) {
    const uint32_t j = peek8(w + 14), b = 0x8012B954 + 8 * j;
    std::vector<field_value> pts;
    for (uint32_t i = 0; i < 16; ++i) {
      const uint32_t at = 128 * j + 8 * i;
      pts.push_back({at, 2, uint16_t(peek_s16(b) - 0x55)});
      pts.push_back({at + 2, 2, uint16_t(peek_s16(b + 2) - 40 * int32_t(i))});
      pts.push_back({at + 4, 2, uint16_t(peek_s16(b + 4) - 0x55)});
    }
    expect_effect(0x8012BB88, 6 * 128, pts);
  }
  // The stores of the next run frame of column w on its points and the
  // primitives it is handed: each point drifts (x by 0x55 & 7 and z by
  // 0x55 & 3 on even frames, y by 0x55 & 7), gets its sprite by age and
  // flicker, and the point due at the frame's end of a 32 goes back to
  // the base.
  void expect_run(uint32_t w) {
    const uint32_t e = peek8(w + 9), s = peek8(w + 10), j = peek8(w + 14);
    const uint32_t b = 0x8012B954 + 8 * j;
    const uint32_t h = 0x2E404040u - ((e >> 3) & 3) * 0x010101u;
    const int32_t l = s == 1 ? 8 - int32_t(e / 32) : (e < 32 ? 0 : 16 - int32_t(e / 32));
    std::vector<field_value> pts;
    uint32_t next = prim_count, left = prims_left;
    for (int32_t i = 0; i < 16; ++i) {
      const uint32_t o = (i < l ? e / 32 + uint32_t(i) + 8 * s : uint32_t(i - l)) & 0xFF;
      const uint32_t at = 128 * j + 8 * uint32_t(i);
      int32_t x = peek_s16(0x8012BB88 + at), y = peek_s16(0x8012BB88 + at + 2),
              z = peek_s16(0x8012BB88 + at + 4);
      if (e % 2 == 0) {
        x -= 5;
        z -= 1;
      }
      y -= 5;
      x = int16_t(x);
      y = int16_t(y);
      z = int16_t(z);
      if (left > 0) {
        --left;
        expect_effect(kPrims + 40 * (next++ % 16), 40,
                      {{4, 4, h - o * 0x040404u},
                       {8, 4, uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16},
                       {12, 4, 0x3D48001F},
                       {16, 4, uint32_t(z)},
                       {20, 4, 0x004E003F},
                       {24, 4, 256 + 16 * o + ((e >> 1) & 15)},
                       {28, 4, 0x201F},
                       {32, 4, 0},
                       {36, 4, 0x203F}});
      }
      if ((e & 31) == 31 && (i == l - 1 || (s == 0 && e < 32 && i == 15))) {
        x = peek_s16(b) - 0x55;
        y = peek16(w + 38) == 1 ? peek_s16(0x8012B984 + 2 * j) : peek_s16(b + 2);
        z = peek_s16(b + 4) - 0x55;
      }
      pts.push_back({at, 2, uint16_t(x)});
      pts.push_back({at + 2, 2, uint16_t(y)});
      pts.push_back({at + 4, 2, uint16_t(z)});
    }
    expect_effect(0x8012BB88, 6 * 128, pts);
  }
  // A column as the damage watch makes it: a fresh 72-byte work of class
  // 12, subtype 0, switched on.
  void column(uint32_t w, uint8_t e) {
    as_allocated(w, false);
    poke8(w + 2, 12);
    poke8(w + 9, e);
    poke8(w + 10, 0);
    poke8(w + 13, 0);
    poke8(w + 14, 2);
    poke8(w + 15, 1);
  }
  uint32_t point(uint32_t i) { return 0x8012BB88 + 128 * 2 + 8 * i; }
  // A frame of the run at counter e: for each point a primitive, the
  // drift's draws (x and z on even frames, y in every frame) and, for the
  // point put back (`back`, or -1), its scatter on x and z.
  static std::vector<port_test::expected_call> run_calls(uint32_t e, int back) {
    std::vector<port_test::expected_call> c;
    for (int i = 0; i < 16; ++i) {
      c.push_back({"func_8002D464"});
      if (e % 2 == 0) {
        c.push_back({"rand"});
        c.push_back({"rand"});
      }
      c.push_back({"rand"});
      if (i == back) {
        c.push_back({"rand"});
        c.push_back({"rand"});
      }
    }
    return c;
  }
  // The build's scatter draws, x then z for each of the sixteen points.
  static std::vector<port_test::expected_call> build_calls() {
    return std::vector<port_test::expected_call>(32, {"rand"});
  }
  uint32_t prims_left = 100000;
  uint32_t prim_count = 0;
};

TEST_F(St06SmokeColumnTest, ClassPicksBuildThenRun) {
  column(fx(0), 6);
  expect_calls({{0x8012F500u, {fx(0)}}});
  expect_effect(fx(0), {});
  call(0x80121560, fx(0));
  poke8(fx(0) + 13, 1);
  expect_calls({{0x8012F400u, {fx(0)}}});
  expect_effect(fx(0), {});
  call(0x80121560, fx(0));
  EXPECT_EQ(called(), (std::vector<uint32_t>{0x8012F500, 0x8012F400}));
}

TEST_F(St06SmokeColumnTest, BuildStacksPointsOnceSwitchedOn) {
  column(fx(0), 6);
  poke8(fx(0) + 15, 0);
  expect_calls({});
  expect_effect(fx(0), {});
  call(0x801215CC, fx(0));
  EXPECT_EQ(peek8(fx(0) + 13), 0u);
  poke8(fx(0) + 15, 1);
  expect_calls(build_calls());
  expect_effect(fx(0), {{13, 1, 1}});
  expect_build(fx(0));
  call(0x801215CC, fx(0));
  EXPECT_EQ(peek8(fx(0) + 13), 1u);
  EXPECT_EQ(peek_s16(point(0)), 1000 - 0x55);
  EXPECT_EQ(peek_s16(point(15) + 2), -200 - 600);
  EXPECT_EQ(peek_s16(point(15) + 4), 3000 - 0x55);
}

TEST_F(St06SmokeColumnTest, StartingAtSixTheFirstPointBackIsFifteenAtFrame31) {
  column(fx(0), 6);
  expect_calls(build_calls());
  expect_effect(fx(0), {{13, 1, 1}});
  expect_build(fx(0));
  call(0x801215CC, fx(0));
  for (uint32_t frame = 6; frame < 31; ++frame) {
    expect_calls(run_calls(frame, -1));
    expect_effect(fx(0), {{9, 1, frame + 1}});
    expect_run(fx(0));
    call(0x801216D8, fx(0));
  }
  EXPECT_EQ(peek8(fx(0) + 9), 31u);
  const int16_t before = peek_s16(point(15) + 2);
  EXPECT_LT(before, -200 - 600);
  expect_calls(run_calls(31, 15));
  expect_effect(fx(0), {{9, 1, 32}});
  expect_run(fx(0));
  call(0x801216D8, fx(0));
  EXPECT_EQ(peek_s16(point(15) + 2), -200);
  EXPECT_EQ(peek_s16(point(15)), 1000 - 0x55);
  // The next one back (point 14) at frame 63, at the lowered base now.
  poke16(fx(0) + 38, 1);
  for (uint32_t frame = 32; frame <= 63; ++frame) {
    // From 32 on the split index is 16 - 1 = 15: point 14 goes back at 63.
    expect_calls(run_calls(frame, frame == 63 ? 14 : -1));
    expect_effect(fx(0), {{9, 1, frame + 1}});
    expect_run(fx(0));
    call(0x801216D8, fx(0));
  }
  EXPECT_EQ(peek_s16(point(14) + 2), -100);
  EXPECT_EQ(peek_s16(point(14) + 4), 3000 - 0x55);
}

// The points drift: up by rand & 7 every frame, and on even frames back on
// x by rand & 7 and on z by rand & 3 as well.
TEST_F(St06SmokeColumnTest, PointsDriftOnXAndZOnlyOnEvenFrames) {
  column(fx(0), 6);
  expect_calls(build_calls());
  expect_effect(fx(0), {{13, 1, 1}});
  expect_build(fx(0));
  call(0x801215CC, fx(0));
  const int16_t x = peek_s16(point(3)), y = peek_s16(point(3) + 2), z = peek_s16(point(3) + 4);
  expect_calls(run_calls(6, -1));
  expect_effect(fx(0), {{9, 1, 7}});
  expect_run(fx(0));
  call(0x801216D8, fx(0));  // frame 6
  EXPECT_EQ(peek_s16(point(3)), x - 5);
  EXPECT_EQ(peek_s16(point(3) + 2), y - 5);
  EXPECT_EQ(peek_s16(point(3) + 4), z - 1);
  expect_calls(run_calls(7, -1));
  expect_effect(fx(0), {{9, 1, 8}});
  expect_run(fx(0));
  call(0x801216D8, fx(0));  // frame 7
  EXPECT_EQ(peek_s16(point(3)), x - 5);
  EXPECT_EQ(peek_s16(point(3) + 2), y - 10);
  EXPECT_EQ(peek_s16(point(3) + 4), z - 1);
}

TEST_F(St06SmokeColumnTest, SixColumnsDrawNinetySixSpritesThatNeverGoBlack) {
  for (uint32_t k = 0; k < 6; ++k) {
    column(fx(k), uint8_t(6 - 2 * k));
    poke8(fx(k) + 13, 1);
    poke8(fx(k) + 14, 2);
  }
  for (uint32_t k = 0; k < 6; ++k) {
    const uint32_t e = 6 - 2 * k;  // 6, 4, 2, 0, 0xFE, 0xFC
    expect_calls(run_calls(e & 0xFF, -1));
    expect_effect(fx(k), {{9, 1, (e + 1) & 0xFF}});
    expect_run(fx(k));
    call(0x801216D8, fx(k));
  }
  EXPECT_EQ(prim_count, 96u);
  calls_not_stated("a whole cycle of 512 frames, whose single frames the cases above state");
  effects_not_stated("a whole cycle of 512 frames, whose single frames the cases above state");
  // Every age and flicker over a whole cycle: grey above 0, size by age.
  uint32_t lowest = 0xFF;
  for (int frame = 0; frame < 512; ++frame) {
    call(0x801216D8, fx(0));
    for (uint32_t p = 0; p < 16; ++p) {
      const uint32_t code = peek32(kPrims + 40 * p + 4);
      EXPECT_EQ(code >> 24, 0x2Eu);
      lowest = std::min(lowest, code & 0xFF);
    }
  }
  EXPECT_EQ(lowest, 1u);  // 0x40 - 3 flicker - 15 x 4
  EXPECT_EQ(peek32(kPrims + 12), 0x3D48001Fu);
  EXPECT_EQ(peek32(kPrims + 20), 0x004E003Fu);
  EXPECT_EQ(peek32(kPrims + 28), 0x201Fu);
  EXPECT_EQ(peek32(kPrims + 36), 0x203Fu);
}

TEST_F(St06SmokeColumnTest, AFullPrimitiveListSkipsSpritesButNotMotion) {
  column(fx(0), 6);
  poke8(fx(0) + 13, 1);
  prims_left = 0;
  poke16(point(3) + 2, 500);
  expect_calls(run_calls(6, -1));
  expect_effect(fx(0), {{9, 1, 7}});
  expect_run(fx(0));
  call(0x801216D8, fx(0));
  EXPECT_EQ(peek_s16(point(3) + 2), 500 - 5);
  EXPECT_EQ(peek32(4), 0u);
  EXPECT_EQ(peek8(fx(0) + 9), 7u);
}

}  // namespace st06_damage_watch_test
