// Stage 00's ruin climber: the set-up (over its whole work), the frame's
// kept place and animation call, the follow-up after an action, the damage
// step and its knock-backs by behaviour, a dormant climber's scenario flag,
// stage 00's home rectangle and the walk back, the weighted choice, the
// floor idle, the swivel, the crawl, the chase and the turn, the drop, the
// leap up, the three knock-backs and the floor hop frame by frame; stage
// 13's rows on its own tables.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

#include "tests/stage_common/ruin_fixture.h"

namespace ruin_climber_test {

using namespace ruin_test;

constexpr uint32_t kMain = 0x8010A68C, kInit = 0x8010A844, kAct = 0x8010A9C8,
                   kDamage = 0x8010C35C, kChoose = 0x8010C294, kSwivel = 0x8010AE00,
                   kChase = 0x8010B1C0, kKnockCeiling = 0x8010B9DC, kReturn = 0x8010C070,
                   kFloorIdle = 0x8010AD08, kDrop = 0x8010B4B0, kLeapUp = 0x8010B6C8,
                   kKnockFloor = 0x8010B8CC, kKnockHop = 0x8010BBF4, kHop = 0x8010BED4;
constexpr uint32_t kPl0Pos = 0x800B51C4;
constexpr uint32_t kModes = 0x8011C178, kBehaviours = 0x8011C184, kRectA = 0x8011C1C0,
                   kRectB = 0x8011C1C8, kWeights = 0x8011C1D0, kTarget = 0x80122458;
constexpr uint32_t kClassWord = 0x8009884C, kRecords = 0x80181000, kRecord = 0x80181100;
constexpr uint32_t kClass = 5;
constexpr uint32_t kShot = 0x8009CF88;
constexpr uint32_t kFlagWord = 1248;

class ClimberTest : public RuinTest {
 protected:
  ClimberTest() {
    load(&q5_st00::kModule);
    // The return target point (an SVECTOR), and the scratchpad part angle
    // the frame sets for the model's pose (0x1F80013C).
    also_writes(kTarget, 8);
    also_writes(0x1F80013C, 2);
    stage(0);
    poke32(kClassWord, kRecords);
    poke32(kRecords + 4 * kClass, kRecord);
    // Row 0 of the class record over a pattern: the fields the climber
    // reads, 160 hit points, stagger limit 32, no contact power, single
    // shots, target kind 3.
    fill_pattern(kRecord, 16);
    put_fields(kRecord, {{8, 1, 10}, {9, 1, 2}, {10, 1, 0}, {11, 1, 0}, {15, 1, 3}});
    // Home rectangle A: x 300..999, z -900..699; B: x 2000..2100, z
    // 500..539 (x0 2000, width 101).
    put_words(kRectA, {uint32_t(-900) << 16 | 300, 1600u << 16 | 700});
    put_words(kRectB, {(500u << 16) | 2000, (40u << 16) | 101});
    for (const char* quiet : {"func_80032538", "func_80032304", "func_8003346C", "func_8002C8CC",
                              "func_80036478", "func_800322A8", "func_80047228", "rand"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_8003648C", [this](const port_test::import_call&) { return in_range; });
    answer_import("func_80048E6C", [this](const port_test::import_call&) { return uint32_t(floor); });
    answer_import("func_80049448", [this](const port_test::import_call&) { return uint32_t(ceiling); });
    answer_import("func_8004B414", [this](const port_test::import_call&) { return collision; });
    answer_import("func_80031BEC", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031518", [this](const port_test::import_call&) { return shot; });
    answer_import("func_80031618", [this](const port_test::import_call&) { return effect; });
    // Moves: the vertical word in sixteenths.
    answer_import("func_8002FEA4", [this](const port_test::import_call& c) {
      const uint32_t w = c.args[0];
      poke16(w + 22, uint32_t(peek_s16(w + 22) + (int32_t(c.args[2]) >> 4)));
      return 0u;
    });
    w = take_patterned(kPool1444, 2, 66);
    placed(0x80);  // awake
    set_up();
    // The animation's frame marker: an unmarked frame (no step sounds)
    // unless a case marks it.
    poke8(w + 166, 0);
  }
  // The climber as the placement spawner leaves it in the work its
  // allocator hands out, over the kit's pattern: the allocator's header
  // (class, state bytes and the parameter word cleared, so the variant row
  // is 0; run flags 3), active and shadowed (+0 3), class 5, placement bits
  // `bits`, at (640, -400, -720) with its scenario flag number 1777 in the
  // fourth halfword, facing 1000, the place also in 16.16 and as the
  // previous place.
  void placed(uint32_t bits) {
    fill_pattern(w, 1444);
    poke8(w + 1, 66);
    as_allocated(w, true);
    poke8(w, 3);
    poke8(w + 2, kClass);
    poke8(w + 3, bits);
    put_svector(w + 20, 640, -400, -720);
    poke16(w + 26, 1777);
    put_words(w + 28, {640u << 16, uint32_t(-400) << 16, uint32_t(-720) << 16});
    put_svector(w + 44, 640, -400, -720);
    poke16(w + 50, 1777);
    put_words(w + 52, {640u << 16, uint32_t(-400) << 16, uint32_t(-720) << 16});
    put_svector(w + 84, 0, 1000, 0);
    put_svector(w + 92, 0, 1000, 0);
  }
  // What the set-up leaves in it (awake on the ceiling: the swivel, at
  // the ceiling's height -400), the set-up's own fields.
  void set_up() { put_fields(w, setup_fields(1, -400)); }
  void sub_state(uint32_t s, uint32_t step = 1) {
    poke8(w + 9, s);
    poke8(w + 10, step);
  }
  uint32_t flags() { return peek16(w + kFlagWord); }
  std::vector<uint32_t> sound_ids() {
    std::vector<uint32_t> out;
    for (const auto& s : sounds()) out.push_back(s[0]);
    return out;
  }

  static uint32_t half(int32_t v) { return uint32_t(v) & 0xFFFF; }
  // The set-up's whole effect for the start behaviour and height: shadow
  // on, act mode, the cleared words, the flags 0x2E, the model's scale and
  // colour, 160 hit points, the collision record, the scenario flag.
  static std::vector<field_value> setup_fields(uint32_t sub, int32_t h,
                                               uint32_t record = 0x8011C1B4,
                                               uint32_t scenario = 1777) {
    return {{0, 1, 3},        {8, 1, 1},          {9, 1, sub},       {10, 2, 0},
            {16, 4, 0},       {22, 2, half(h)},   {32, 4, uint32_t(h) << 16},
            {84, 2, 0},       {88, 2, 0},         {100, 4, 0},       {110, 2, 160},
            {120, 4, record}, {176, 2, 160},      {178, 2, 160},     {344, 2, 512},
            {346, 2, 512},    {348, 2, 512},      {350, 2, 0x4210},  {1248, 2, 0x2E},
            {1252, 4, 0},     {1256, 4, 0},       {1268, 4, 0},      {1272, 4, 0},
            {1300, 4, 0},     {1304, 4, 0},       {1308, 2, scenario}, {1310, 2, half(h)}};
  }
  // The set-up's calls: the model, the target record (kind 3, -96), the
  // start height, the start animation.
  std::vector<port_test::expected_call> setup_calls(bool floor_start) {
    return {{"func_8002F9C4", {w, 0u}},
            {"func_80036478", {w + 1284, 3u, uint32_t(-96)}},
            {floor_start ? "func_80048E6C" : "func_80049448", {w}},
            {"func_800322A8", {w, floor_start ? 0u : 1u, 0u}}};
  }
  // The drop the swivel, the crawl and the chase start.
  std::vector<field_value> drop_fields() {
    return {{9, 1, 4}, {10, 2, 0}, {172, 1, peek8(w + 173)}};
  }
  // The place put back from the frame's start copies (+44, +52, +60).
  std::vector<field_value> restored_fields() {
    std::vector<field_value> f;
    for (uint32_t i = 0; i < 24; ++i) f.push_back({20 + i, 1, peek8(w + 44 + i)});
    return f;
  }

  uint32_t w = 0;
  uint32_t in_range = 0, collision = 0, shot = 0, effect = 0;
  int32_t floor = 0, ceiling = -400;
};

TEST_F(ClimberTest, SetUpStartsOnTheCeilingOrTheFloor) {
  const struct {
    uint32_t placement, sub;
    int32_t height;
  } cases[] = {{0x80, 1, -400}, {0x01, 0, 0}, {0x00, 1, -400}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.placement);
    placed(c.placement);
    expect_calls(setup_calls(c.sub == 0));
    expect_effect(w, setup_fields(c.sub, c.height));
    call(kInit, w);
    EXPECT_EQ(peek8(w + 8), 1u);
    EXPECT_EQ(peek8(w + 9), c.sub);
    EXPECT_EQ(peek_s16(w + 22), c.height);
    EXPECT_EQ(peek_s32(w + 32), c.height * 65536);
    EXPECT_EQ(peek_s16(w + 1310), c.height);
    EXPECT_EQ(flags(), 0x2Eu);
    EXPECT_EQ(peek16(w + 1308), 1777u);
    EXPECT_EQ(peek_s16(w + 110), 160);
    EXPECT_EQ(peek32(w + 120), 0x8011C1B4u);
  }
}

// The frame: the swivel handed to the posing, the body volume carrying the
// contact power, the hit word cleared after the mode routine.
TEST_F(ClimberTest, TheFrameCarriesTheSwivelAndTheContactPower) {
  put_words(kModes, {kRoutineA, kRoutineA});
  poke8(w, 1);  // alive, not drawn
  poke8(w + 8, 1);
  poke16(w + kFlagWord, 0x08);
  poke16(w + 1304, 0x123);
  poke16(w + 1256, 7);
  poke32(w + 1268, 0x08000010);
  put_svector(w + 384, 11, 22, 33);
  poke16(w + 390, 0x0044);
  poke8(w + 172, 1);  // the swivel's animation asked for last frame
  answer_import("func_800341BC", [](const port_test::import_call&) { return 0u; });
  // The mode's routine, the animation tick, the posing, then (alive, no
  // shadow) the hit volume at the first part's place with power 7.
  expect_calls({{"rand"},
                {kRoutineA, {w}},
                {"func_80032538", {w}},
                {"func_8003346C", {w}},
                {"func_800341BC", {w + 1260, 80u, 0u, 0x8000u, 66u, w + 1268, 0x05880007u,
                                   0x800000u, 0u}}});
  std::vector<field_value> f = start_copies(bytes(w, 1444));
  f.insert(f.end(), {{350, 2, 0x4210}, {173, 1, 1}, {1250, 2, 0}, {1260, 2, 11}, {1262, 2, 22},
                     {1264, 2, 33}, {1266, 2, 0x0044}, {1268, 4, 0}});
  expect_effect(w, f);
  expect_effect(0x1F80013C, 2, {{0, 2, 0x123}});  // the swivel angle for the posing
  call(kMain, w);
  EXPECT_EQ(called(), std::vector<uint32_t>{kRoutineA});
  EXPECT_EQ(peek16(0x1F80013C), 0x123u);
  EXPECT_EQ(args_of("func_800341BC", 9),
            (std::vector<std::vector<uint32_t>>{
                {w + 1260, 80, 0, 0x8000, 66, w + 1268, 0x05880007, 0x800000, 0}}));
  EXPECT_EQ(std::vector<int32_t>({peek_s16(w + 1260), peek_s16(w + 1262)}),
            (std::vector<int32_t>{11, 22}));
  EXPECT_EQ(peek32(w + 1268), 0u);
  EXPECT_EQ(peek16(w + 350), 0x4210u);
  // Object flags 1: alive but not drawn, so no shadow.
  EXPECT_TRUE(calls_of("func_8002C8CC").empty());
}

// The follow-up when an action has ended.
TEST_F(ClimberTest, AFinishedActionIsFollowedBySubState) {
  put_words(kBehaviours, {kRoutineA, kRoutineA, kRoutineA, kRoutineA, kRoutineA, kRoutineA,
                         kRoutineA, kRoutineA, kRoutineA, kRoutineA, kRoutineA, kRoutineA});
  put_words(kWeights, {0});  // the choice: swivel
  const struct {
    uint32_t sub;
    bool in_range;
    uint32_t next;
  } cases[] = {{0, true, 5}, {0, false, 0}, {10, true, 5}, {10, false, 0}, {4, true, 5},
               {4, false, 10}, {5, false, 3}, {6, false, 5}, {8, true, 5}, {11, true, 1},
               {1, true, 3},  {2, false, 1}, {9, true, 3},  {3, false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sub << (c.in_range ? " in range" : ""));
    poke16(w + 110, 50);
    put_svector(w + 20, 500, 0, 500);
    sub_state(c.sub, 7);
    poke16(w + kFlagWord, 0x21);
    in_range = c.in_range;
    // The target check, the behaviour's routine; the follow-up: the next
    // behaviour (the choice, on weights 0: the swivel), its sub-state halfword
    // cleared, the finish bit cleared.
    expect_calls({{"func_8003648C", {w + 1284, w}}, {kRoutineA, {w}}});
    expect_effect(w, {{9, 1, c.next}, {10, 2, 0}, {kFlagWord, 2, c.in_range ? 0x30u : 0x20u}});
    call(kAct, w);
    EXPECT_EQ(peek8(w + 9), c.next);
    EXPECT_EQ(peek16(w + 10), 0u);
    EXPECT_EQ(flags() & 1, 0u);
  }
  // A knock-back that ends without hit points: the death.
  poke16(w + 110, 0);
  sub_state(7, 4);
  poke16(w + kFlagWord, 0x21);
  forget_calls();
  // No effect work free: the release, the burst of row 0, sound 161.
  expect_calls({{"func_8003648C", {w + 1284, w}},
                {kRoutineA, {w}},
                {"func_80031618"},
                {"func_8003187C", {w}},
                {"func_80047228", {w, w + 20, 0u}},
                {"Sound_call2", {161u, w + 20}}});
  expect_effect(w, {{0, 1, 0}, {10, 2, 0}, {kFlagWord, 2, 0x20}});
  call(kAct, w);
  EXPECT_TRUE(released(kPool1444, 2));
  EXPECT_EQ(sound_ids(), std::vector<uint32_t>{161});
}

TEST_F(ClimberTest, DamageCountsOnlyWeaponKindsAndKnocksBackAtTheLimit) {
  const struct {
    const char* what;
    uint32_t sub;
    int32_t y, accumulator;
    uint32_t hit;
    std::vector<uint32_t> sounds;
    int32_t next;  // -1: removed
  } cases[] = {
      {"no blow", 0, 0, 0, 0x38000000, {}, 0},
      {"no kind", 0, 0, 0, 40, {163}, 0},
      {"below the limit", 0, 0, 0, 0x08000010, {160}, 0},
      {"one below", 1, -400, 15, 0x08000010, {160}, 1},
      {"floor idle", 0, 0, 16, 0x08000010, {162}, 6},
      {"swivel", 1, -400, 16, 0x08000010, {162}, 7},
      {"return", 11, -400, 16, 0x08000010, {162}, 7},
      {"drop, on the floor", 4, 0, 16, 0x08000010, {162}, 6},
      {"leap, on the ceiling", 5, -400, 16, 0x08000010, {162}, 7},
      {"hop, in mid-air", 10, -100, 16, 0x08000010, {162, 161}, -1},
      {"already knocked back", 6, 0, 16, 0x08000010, {162}, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    w = take_patterned(kPool1444, 2, 66);
    placed(0x80);
    set_up();
    poke16(w + kFlagWord, 0x2E);
    poke16(w + 110, 100);
    poke16(w + 22, uint32_t(c.y));
    poke16(w + 1258, uint32_t(c.accumulator));
    sub_state(c.sub, 3);
    poke32(w + 1268, c.hit);
    forget_calls();
    // The blow's sound; at the limit in mid-flight behaviours the floor and
    // ceiling heights, and in mid-air the death (no effect work free, the
    // release, the burst of row 0, sound 161).
    const bool counted = (c.hit & 0x38000000) && (c.hit & 0xFFFFFF);
    std::vector<port_test::expected_call> calls;
    if (!c.sounds.empty()) calls.push_back({"Sound_call2", {c.sounds[0], w + 20}});
    const bool flying = c.sub == 4 || c.sub == 5 || c.sub == 10;
    if (c.sounds.size() && c.sounds[0] == 162 && flying) {
      calls.push_back({"func_80048E6C", {w}});
      if (c.y != 0) calls.push_back({"func_80049448", {w}});
    }
    if (c.next < 0)
      calls.insert(calls.end(), {{"func_80031618"},
                                 {"func_8003187C", {w}},
                                 {"func_80047228", {w, w + 20, 0u}},
                                 {"Sound_call2", {161u, w + 20}}});
    expect_calls(calls);
    std::vector<field_value> f;
    if (counted) {
      f = {{178, 2, 100}, {110, 2, 84}, {350, 2, 0x7FFF}};
      if (c.sounds[0] == 160) f.push_back({1258, 2, uint32_t(c.accumulator + 16)});
      if (c.sounds[0] == 162) f.insert(f.end(), {{1258, 2, 0}, {10, 2, 0}});
      if (c.next >= 0) f.push_back({9, 1, uint32_t(c.next)});
      if (c.next < 0) f.push_back({0, 1, 0});
    }
    expect_effect(w, f);
    call(kDamage, w);
    EXPECT_EQ(sound_ids(), c.sounds);
    if (c.next < 0) {
      EXPECT_TRUE(released(kPool1444, 2));
      continue;
    }
    EXPECT_EQ(peek8(w + 9), uint32_t(c.next));
    const bool knocked = c.sounds == std::vector<uint32_t>{162};
    EXPECT_EQ(peek8(w + 10), knocked ? 0u : 3u);
    if (knocked) { EXPECT_EQ(peek16(w + 1258), 0u); }
    EXPECT_EQ(peek_s16(w + 110), (c.hit & 0x38000000) && (c.hit & 0xFFFFFF) ? 84 : 100);
  }
}

// A knock-back in mid-air kills at once: the death's effect (class 0x80,
// subtype 0x40, flags 5) where the climber was, the release, the burst of
// its row and sound 161.
TEST_F(ClimberTest, AKnockBackInMidAirLeavesTheDeathEffect) {
  effect = 0x800A3B40 + 72 * 5;
  fill_pattern(effect, 72);
  const std::vector<uint8_t> before = bytes(effect, 72);
  poke16(w + kFlagWord, 0x2E);
  poke16(w + 110, 100);
  poke8(w + 13, uint32_t(-2));
  put_svector(w + 20, 300, -100, 700);
  poke16(w + 26, 0x1234);
  poke16(w + 1258, 16);
  sub_state(10, 3);
  poke32(w + 1268, 0x08000010);
  // The knock-back sound, neither on the floor nor on the ceiling: the
  // death's effect, the release, the burst of row -2, sound 161.
  expect_calls({{"Sound_call2", {162u, w + 20}},
                {"func_80048E6C", {w}},
                {"func_80049448", {w}},
                {"func_80031618"},
                {"func_8003187C", {w}},
                {"func_80047228", {w, w + 20, uint32_t(-2)}},
                {"Sound_call2", {161u, w + 20}}});
  expect_effect(w, {{0, 1, 0}, {10, 2, 0}, {110, 2, 84}, {178, 2, 100}, {1258, 2, 0},
                    {350, 2, 0x7FFF}});
  call(kDamage, w);
  EXPECT_TRUE(writes_only(effect, before, {{0, 1, 5}, {2, 2, 0x4080}, {56, 2, 300},
                                           {58, 2, uint32_t(-100)}, {60, 2, 700},
                                           {62, 2, 0x1234}}));
  EXPECT_TRUE(released(kPool1444, 2));
  const auto burst = args_of("func_80047228", 3);
  EXPECT_EQ(burst, (std::vector<std::vector<uint32_t>>{{w, w + 20, uint32_t(-2)}}));
  EXPECT_EQ(sound_ids(), (std::vector<uint32_t>{162, 161}));
}

// A climber that no longer reacts still sounds each blow, 160 below the
// limit and 162 at it, without a knock-back or a change of the count.
TEST_F(ClimberTest, ABlowWhileItCannotReactOnlySounds) {
  for (int32_t accumulator : {15, 16}) {
    SCOPED_TRACE(accumulator);
    forget_calls();
    poke16(w + kFlagWord, 0x2A);  // damageable, not reactive
    poke16(w + 110, 100);
    poke16(w + 1258, uint32_t(accumulator));
    sub_state(1, 2);
    poke32(w + 1268, 0x08000004);
    expect_calls({{"Sound_call2", {160u, w + 20}}});
    expect_effect(w, {{178, 2, 100}, {110, 2, 96}, {350, 2, 0x7FFF}});
    call(kDamage, w);
    EXPECT_EQ(sound_ids(), std::vector<uint32_t>{accumulator < 32 ? 160u : 162u});
    EXPECT_EQ(peek_s16(w + 1258), accumulator);
    EXPECT_EQ(peek8(w + 9), 1u);
    EXPECT_EQ(peek8(w + 10), 2u);
    EXPECT_EQ(peek_s16(w + 110), 96);
  }
  // At the limit: 162, still no knock-back.
  forget_calls();
  poke16(w + 1258, 40);
  expect_calls({{"Sound_call2", {162u, w + 20}}});
  expect_effect(w, {{178, 2, 96}, {110, 2, 92}, {350, 2, 0x7FFF}});
  call(kDamage, w);
  EXPECT_EQ(sound_ids(), std::vector<uint32_t>{162});
  EXPECT_EQ(peek8(w + 9), 1u);
}

// The killing hit adds the limit itself: not damageable any more, reactive.
TEST_F(ClimberTest, AKillingHitAlwaysKnocksBack) {
  poke16(w + kFlagWord, 0x2A);  // not reactive
  poke16(w + 110, 5);
  sub_state(1, 2);
  poke32(w + 1268, 0x10000009);
  // Hit points -4: not damageable, reactive, the limit added: knocked back
  // off the swivel (7).
  expect_calls({{"Sound_call2", {162u, w + 20}}});
  expect_effect(w, {{9, 1, 7}, {10, 2, 0}, {110, 2, half(-4)}, {178, 2, 5}, {1248, 2, 0x2C},
                    {1258, 2, 0}, {350, 2, 0x7FFF}});
  call(kDamage, w);
  EXPECT_EQ(peek8(w + 9), 7u);
  EXPECT_EQ(flags() & 6, 4u);
  EXPECT_EQ(sound_ids(), std::vector<uint32_t>{162});
}

// Rectangle A: x0 and z0 inside, one less outside, x0 + width and z0 +
// depth outside, one less inside; only in stage 00. Outside, the return's
// entry step runs in the same frame.
TEST_F(ClimberTest, StrayingOutOfTheHomeRectangleStartsTheWalkBackInStage00) {
  put_words(kBehaviours, {kRoutineA, kRoutineA, kRoutineA, kRoutineA, kRoutineA, kRoutineA,
                         kRoutineA, kRoutineA, kRoutineA, kRoutineA, kRoutineA, kReturn});
  const struct {
    uint32_t stage;
    int32_t x, z;
    bool returns;
  } cases[] = {{0, 300, 500, false},  {0, 299, 500, true},   {0, 999, 500, false},
               {0, 1000, 500, true},  {0, 640, -900, false}, {0, 640, -901, true},
               {0, 640, 699, false},  {0, 640, 700, true},   {0, 300, -900, false},
               {0, 999, 699, false},  {1, 1000, 500, false}, {1, 640, 700, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "stage " << c.stage << " x " << c.x << " z " << c.z);
    stage(c.stage);
    poke16(w + 110, 50);
    poke16(w + kFlagWord, 0x2E);
    put_svector(w + 20, c.x, -400, c.z);
    sub_state(4, 2);
    // The target check (out of range), no blow; outside rectangle A the
    // return, whose entry step runs at once (animation 4, its timer 15,
    // not reactive), else the drop's routine.
    expect_calls({{"func_8003648C", {w + 1284, w}}, {c.returns ? kReturn : kRoutineA, {w}}});
    if (c.returns) {
      expect_effect(w, {{9, 1, 11}, {10, 1, 1}, {11, 1, 0}, {172, 1, 4}, {1252, 2, 15},
                        {1256, 2, 0}, {kFlagWord, 2, 0x6A}});
      // The target point: rectangle B's middle (2000 + 101 / 2, 0, 500 + 40 / 2).
      expect_effect(kTarget, 8, {{0, 2, 2050}, {2, 2, 0}, {4, 2, 520}});
    } else {
      expect_effect(w, {});
    }
    call(kAct, w);
    EXPECT_EQ(peek8(w + 9), c.returns ? 11u : 4u);
    EXPECT_EQ((flags() & 0x40) != 0, c.returns);
    if (c.returns) {
      EXPECT_EQ(peek8(w + 10), 1u);  // its entry step ran
      EXPECT_EQ(flags() & 4, 0u);
      // Rectangle B of width 101 from x0 2000: T at x0 + 50.
      EXPECT_EQ(std::vector<int32_t>({peek_s16(kTarget), peek_s16(kTarget + 2),
                                      peek_s16(kTarget + 4)}),
                (std::vector<int32_t>{2050, 0, 520}));
    }
  }
}

// The walk back ends in its 301st walking frame when B is never reached
// (the climber just outside each of B's sides), and in its first inside B
// (at either inner corner).
TEST_F(ClimberTest, TheWalkBackEndsInIts301stWalkingFrame) {
  const struct {
    int32_t x, z, walking_frames;
  } cases[] = {{1999, 520, 301}, {2101, 520, 301}, {2050, 499, 301}, {2050, 540, 301},
               {2000, 500, 1},   {2100, 539, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " z " << c.z);
    w = take_patterned(kPool1444, 2, 66);
    placed(0x80);
    set_up();
    poke8(w + 166, 0);
    put_svector(w + 20, c.x, -400, c.z);
    poke16(w + kFlagWord, 0x6A);
    sub_state(11, 0);
    forget_calls();
    // The entry: animation 4, its timer 15, the turn toward T (limit 128)
    // from its heading 1000.
    expect_calls({{"func_80031BEC", {w + 20, kTarget, 1000u, 128u}}});
    expect_effect(w, {{172, 1, 4}, {10, 1, 1}, {1252, 2, 15}, {1256, 2, 0}});
    // The target point: rectangle B's middle (2000 + 101 / 2, 0, 500 + 40 / 2).
    expect_effect(kTarget, 8, {{0, 2, 2050}, {2, 2, 0}, {4, 2, 520}});
    call(kReturn, w);
    for (uint32_t j = 1; j <= 15; ++j) {
      SCOPED_TRACE(j);
      expect_calls({{"func_80031BEC", {w + 20, kTarget, 1000u, 128u}}});
      expect_effect(w, {{1252, 2, 15 - j}});
      call(kReturn, w);
    }
    int frames = 0;
    while ((flags() & 1) == 0 && frames < 400) {
      SCOPED_TRACE(frames);
      // Walking frame k (the first one starts the walk: animation 3, 300
      // frames): the turn (limit 32), the walk step and the map test; the
      // last finishes, reactive again and the return re-armed.
      const uint32_t k = uint32_t(frames) + 1;
      expect_calls({{"func_80031BEC", {w + 20, kTarget, 1000u, 32u}},
                    {"func_8002FEA4", {w, 112u, 0u, 0u}},
                    {"func_8004B414", {w}}});
      std::vector<field_value> f = {{1252, 2, half(300 - int32_t(k))}};
      if (k == 1) f.insert(f.end(), {{172, 1, 3}, {10, 1, 2}, {1256, 2, 0}});
      if (int32_t(k) == c.walking_frames) f.push_back({kFlagWord, 2, 0x2F});
      expect_effect(w, f);
      call(kReturn, w);
      if (peek8(w + 10) == 2) ++frames;
    }
    EXPECT_EQ(frames, c.walking_frames);
    EXPECT_EQ(flags(), 0x2Fu);  // finished, reactive, return re-armed
  }
}

TEST_F(ClimberTest, TheWeightsPickTheCrawlOrTheSwivel) {
  const struct {
    uint8_t w0, w1, w2;
    uint32_t random, sub;
    int32_t turn;
  } cases[] = {{16, 0, 0, 15, 2, 0}, {0, 0, 0, 0, 1, 99}, {4, 4, 4, 5, 2, 6},
               {4, 4, 4, 9, 2, -6}, {4, 4, 4, 12, 1, 99}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.random);
    put_words(kWeights, {uint32_t(c.w0) | uint32_t(c.w1) << 8 | uint32_t(c.w2) << 16});
    poke16(w + 102, 99);
    poke16(w + 1250, 0xFFF0 | c.random);
    sub_state(0, 5);
    if (c.sub == 2)
      expect_effect(w, {{9, 1, 2}, {102, 2, half(c.turn)}});
    else
      expect_effect(w, {{9, 1, 1}});
    call(kChoose, w);
    EXPECT_EQ(peek8(w + 9), c.sub);
    EXPECT_EQ(peek_s16(w + 102), c.turn);
    EXPECT_EQ(peek8(w + 10), 5u);
  }
}

// 0x1FFFF is near, 0x20000 is not: the swivel drops only for the first.
TEST_F(ClimberTest, TheSwivelDropsForANearPlayer) {
  for (uint32_t distance : {0x1FFFFu, 0x20000u}) {
    SCOPED_TRACE(distance);
    sub_state(1, 2);
    poke16(w + 1252, 5);
    poke32(w + 128, distance);
    std::vector<field_value> f = {{1252, 2, 4}};
    if (distance == 0x1FFFF) {
      const std::vector<field_value> d = drop_fields();
      f.insert(f.end(), d.begin(), d.end());
    }
    expect_effect(w, f);
    call(kSwivel, w);
    EXPECT_EQ(peek8(w + 9), distance == 0x1FFFF ? 4u : 1u);
  }
}

// Row +11 = 0: single shots 120 frames apart; a shot frame never drops.
TEST_F(ClimberTest, TheChaseShootsSingleShotsAndNeverDropsInAShotFrame) {
  shot = kShot;
  in_range = 1;
  poke16(w + kFlagWord, 0x3E);
  put_svector(w + 384, 100, -380, 200);
  poke16(w + 390, 0x0044);
  poke16(w + 1250, 0x1ABC);
  poke32(w + 128, 0x100);  // right below
  sub_state(3, 1);
  // The shot at the first part, 96 lower, on a random heading, its sound;
  // single shots (row +11 = 0): 120 frames of cool-down; no drop; the turn
  // from its heading 1000 toward the player and the walk step.
  expect_calls({{"func_80031518"},
                {"Sound_call2", {178u, w + 20}},
                {"func_80031BEC", {w + 20, kPl0Pos, 1000u, 32u}},
                {"func_8002FEA4", {w, 256u, 0u, 0u}},
                {"func_8004B414", {w}}});
  expect_effect(w, {{1300, 2, 120}, {11, 1, 0}, {102, 2, 0}});
  expect_effect(kShot, {{0, 1, 1},    {2, 1, 6},  {20, 2, 100}, {22, 2, half(-284)},
                        {24, 2, 200}, {26, 2, 0x0044}, {28, 4, 100u << 16},
                        {32, 4, uint32_t(-284) << 16}, {36, 4, 200u << 16}, {100, 2, 0xABC},
                        {156, 4, 0},  {160, 4, 0}});
  call(kChase, w);
  EXPECT_EQ(peek8(w + 9), 3u);
  EXPECT_EQ(peek8(kShot + 2), 6u);
  EXPECT_EQ(peek8(kShot), 1u);
  EXPECT_EQ(peek_s16(kShot + 22), -284);
  EXPECT_EQ(peek_s32(kShot + 32), -284 * 65536);
  EXPECT_EQ(peek_s32(kShot + 28), 100 * 65536);
  EXPECT_EQ(peek16(kShot + 100), 0xABCu);
  EXPECT_EQ(peek_s16(w + 1300), 120);
  EXPECT_EQ(peek8(w + 11), 0u);
  EXPECT_EQ(sounds(), (std::vector<std::vector<uint32_t>>{{178, w + 20}}));
  // The next frame, cool-down running: the drop.
  expect_effect(w, drop_fields());
  call(kChase, w);
  EXPECT_EQ(peek8(w + 9), 4u);
}

// Off the ceiling: alive it lands silently, without hit points with 211.
TEST_F(ClimberTest, ACeilingKnockBackLandsSilentlyAliveAnd211Dead) {
  for (int32_t hp : {20, 0}) {
    SCOPED_TRACE(hp);
    poke16(w + 110, uint32_t(hp));
    poke16(w + 22, uint32_t(-400));
    poke16(w + 386, uint32_t(-400));
    poke16(w + kFlagWord, 0x2E);
    sub_state(7, 0);
    forget_calls();
    // The speed of the fall before each frame from the jump on.
    int32_t speed = 256, y = -184;
    for (int i = 0; i < 40 && peek8(w + 10) < 3 && (flags() & 1) == 0; ++i) {
      SCOPED_TRACE(i);
      std::vector<port_test::expected_call> calls;
      std::vector<field_value> f;
      if (i == 0) {
        // The entry: animation 15, the fall's speed and its change, the
        // floor as the height to reach, not reactive; its first count.
        calls = {{"func_80048E6C", {w}}};
        f = {{172, 1, 15}, {10, 1, 1},   {70, 2, 256},  {78, 2, 256},
             {1256, 2, 0}, {1252, 2, 2}, {1310, 2, 0},  {kFlagWord, 2, 0x2A}};
      } else if (i < 3) {
        f = {{1252, 2, uint32_t(2 - i)}};
      } else {
        // The jump of 200 (frame 3), then each fall of a sixteenth of the
        // speed; past the floor it lands there.
        calls = {{"func_8002FEA4", {w, 0u, uint32_t(speed), 0u}}, {"func_8004B414", {w}}};
        if (i == 3) {
          f = {{1252, 2, 0xFFFF}, {172, 1, 17}, {10, 1, 2}, {386, 2, half(-200)}};
        } else {
          y += speed / 16;
        }
        speed += 256;
        f.push_back({70, 2, uint32_t(speed)});
        if (y >= 0) {
          f.insert(f.end(), {{22, 2, 0}, {32, 4, 0}});
          if (hp > 0) {
            f.insert(f.end(), {{172, 1, 16}, {10, 1, 3}, {1252, 2, 16}});
          } else {
            calls.push_back({"Sound_call2", {211u, w + 20}});
            f.push_back({kFlagWord, 2, 0x2F});
          }
        } else {
          f.insert(f.end(), {{22, 2, half(y)}, {32, 4, uint32_t(y) << 16}});
        }
      }
      expect_calls(calls);
      expect_effect(w, f);
      call(kKnockCeiling, w);
    }
    EXPECT_EQ(peek_s16(w + 22), 0);
    if (hp > 0) {
      EXPECT_TRUE(sound_ids().empty());
      EXPECT_EQ(peek8(w + 10), 3u);
      EXPECT_EQ(peek8(w + 172), 16u);
    } else {
      EXPECT_EQ(sound_ids(), std::vector<uint32_t>{211});
      EXPECT_EQ(flags() & 5, 5u);
    }
  }
}

// The frame keeps last frame's place (position, 16.16 position, rotation)
// and the animation in force before the mode routine runs, a fresh random
// word; a routine that requests another animation starts it from frame 0,
// else the animation ticks.
TEST_F(ClimberTest, TheFrameKeepsLastFramesPlaceAndPicksTheAnimationCall) {
  const struct {
    const char* what;
    uint32_t routine;
    const char* call;
  } cases[] = {{"same animation", kRoutineB, "func_80032538"},
               {"the floor idle's entry asks for animation 0", kFloorIdle, "func_80032304"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    put_words(kModes, {kRoutineA, c.routine});
    for (uint32_t i = 0; i < 80; ++i) poke8(w + 20 + i, 0x31 + 7 * i);
    poke8(w + 8, 1);
    sub_state(0, 0);
    poke8(w + 172, 9);
    poke8(w + 173, 3);
    poke16(w + kFlagWord, 0);
    answer_import("rand", [](const port_test::import_call&) { return 0x5A3Cu; });
    forget_calls();
    const bool idle = c.routine == kFloorIdle;
    // The mode's routine, the animation call, the posing and the shadow.
    expect_calls({{"rand"},
                  {c.routine, {w}},
                  idle ? port_test::expected_call{"func_80032304", {w, 0u, 0u}}
                       : port_test::expected_call{"func_80032538", {w}},
                  {"func_8003346C", {w}},
                  {"func_8002C8CC", {w, 128u, 512u, 0u}}});
    std::vector<field_value> f = start_copies(bytes(w, 1444));
    f.insert(f.end(), {{173, 1, 9}, {350, 2, 0x4210}, {1250, 2, 0x5A3C}});
    // The floor idle's entry step: animation 0, step 1, power 0, its timer
    // 15 counted once.
    if (idle) f.insert(f.end(), {{172, 1, 0}, {10, 1, 1}, {1256, 2, 0}, {1252, 2, 14}});
    expect_effect(w, f);
    call(kMain, w);
    EXPECT_EQ(bytes(w + 44, 8), bytes(w + 20, 8));
    EXPECT_EQ(bytes(w + 52, 8), bytes(w + 28, 8));
    EXPECT_EQ(bytes(w + 60, 8), bytes(w + 36, 8));
    EXPECT_EQ(bytes(w + 92, 8), bytes(w + 84, 8));
    EXPECT_EQ(peek8(w + 173), 9u);
    EXPECT_EQ(peek16(w + 1250), 0x5A3Cu);
    EXPECT_EQ(called(), c.routine == kRoutineB ? std::vector<uint32_t>{kRoutineB}
                                               : std::vector<uint32_t>{});
    ASSERT_EQ(calls_of(c.call).size(), 1u);
    EXPECT_EQ(calls_of(c.call)[0].args[0], w);
    if (c.routine == kFloorIdle) {
      EXPECT_EQ(args_of("func_80032304", 3), (std::vector<std::vector<uint32_t>>{{w, 0, 0}}));
      EXPECT_TRUE(calls_of("func_80032538").empty());
    } else {
      EXPECT_TRUE(calls_of("func_80032304").empty());
    }
    // Object flags 3: the shadow; no volume flag: no hit volume.
    EXPECT_EQ(args_of("func_8002C8CC", 4), (std::vector<std::vector<uint32_t>>{{w, 128, 512, 0}}));
    EXPECT_TRUE(calls_of("func_800341BC").empty());
  }
}

// A climber placed without bit 7 sleeps until its scenario flag: no damage,
// no drop, the floor idle frozen after its entry step.
TEST_F(ClimberTest, ADormantClimberWakesOnlyWithItsScenarioFlag) {
  put_words(kBehaviours, {kRoutineA, kRoutineA, kRoutineA, kRoutineA, kRoutineA, kRoutineA,
                         kRoutineA, kRoutineA, kRoutineA, kRoutineA, kRoutineA, kRoutineA});
  stage(1);
  const struct {
    uint32_t placement;
    bool flag;
    bool awake;
  } cases[] = {{0x00, false, false}, {0x00, true, true}, {0x80, false, true}, {0x01, false, false},
               {0x01, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "placement " << c.placement << (c.flag ? " flag" : ""));
    poke8(w + 3, c.placement);
    poke16(w + 1308, 301);
    set_flag(301, c.flag);
    set_flag(300, true);  // a neighbour's flag never wakes it
    set_flag(302, true);
    // The act: a damaging hit counts only while awake.
    poke16(w + kFlagWord, 0x2E);
    poke16(w + 110, 100);
    poke16(w + 1258, 0);
    sub_state(2, 1);
    poke32(w + 1268, 0x08000010);
    forget_calls();
    // Placed without bit 7 it asks for its scenario flag (301) each time.
    const bool asks = (c.placement & 0x80) == 0;
    std::vector<port_test::expected_call> calls = {{"func_8003648C", {w + 1284, w}}};
    if (asks) calls.push_back({"Sce_flag_test", {301u}});
    if (c.awake) calls.push_back({"Sound_call2", {160u, w + 20}});
    calls.push_back({kRoutineA, {w}});
    expect_calls(calls);
    // Awake: 16 off, the accumulator 16 lowered by the frame's count.
    if (c.awake)
      expect_effect(w, {{110, 2, 84}, {178, 2, 100}, {350, 2, 0x7FFF}, {1258, 2, 15}});
    else
      expect_effect(w, {});
    call(kAct, w);
    EXPECT_EQ(peek_s16(w + 110), c.awake ? 84 : 100);
    // The swivel with the player right below: a drop only while awake.
    sub_state(1, 2);
    poke16(w + 1252, 5);
    poke32(w + 128, 0x100);
    poke32(w + 1268, 0);
    expect_calls(asks ? std::vector<port_test::expected_call>{{"Sce_flag_test", {301u}}}
                      : std::vector<port_test::expected_call>{});
    std::vector<field_value> f = {{1252, 2, 4}};
    if (c.awake) {
      const std::vector<field_value> d = drop_fields();
      f.insert(f.end(), d.begin(), d.end());
    }
    expect_effect(w, f);
    call(kSwivel, w);
    EXPECT_EQ(peek8(w + 9), c.awake ? 4u : 1u);
    // The floor idle: after its entry step, a hit hops only while awake.
    sub_state(0, 0);
    poke32(w + 1268, 0x08000010);
    expect_calls(asks ? std::vector<port_test::expected_call>{{"Sce_flag_test", {301u}}}
                      : std::vector<port_test::expected_call>{});
    // The entry step; awake, the hit starts the hop.
    if (c.awake)
      expect_effect(w, {{172, 1, 0}, {9, 1, 10}, {10, 2, 0}, {1256, 2, 0}, {1252, 2, 15}});
    else
      expect_effect(w, {{172, 1, 0}, {10, 1, 1}, {1256, 2, 0}, {1252, 2, 15}});
    call(kFloorIdle, w);
    EXPECT_EQ(peek8(w + 9), c.awake ? 10u : 0u);
    if (!c.awake) {
      EXPECT_EQ(peek8(w + 10), 1u);
      EXPECT_EQ(peek_s16(w + 1252), 15);
      EXPECT_EQ(peek8(w + 172), 0u);
    }
  }
}

// The floor idle's timer shields its first 16 frames from the distance
// test; then a player below 245000 starts the hop.
TEST_F(ClimberTest, TheFloorIdleHopsForANearPlayerAfterItsTimer) {
  for (uint32_t distance : {244999u, 245000u}) {
    SCOPED_TRACE(distance);
    sub_state(0, 0);
    poke32(w + 128, distance);
    int frames = 0;
    while (peek8(w + 9) == 0 && frames < 40) {
      SCOPED_TRACE(frames);
      // The entry (animation 0, timer 15) counts its first frame; the
      // timer runs down to -1; then a near player starts the hop.
      std::vector<field_value> f;
      if (frames == 0)
        f = {{172, 1, 0}, {10, 1, 1}, {1256, 2, 0}, {1252, 2, 14}};
      else if (frames <= 15)
        f = {{1252, 2, half(14 - frames)}};
      else if (distance == 244999u)
        f = {{9, 1, 10}, {10, 2, 0}};
      expect_effect(w, f);
      call(kFloorIdle, w);
      ++frames;
    }
    if (distance == 244999u) {
      EXPECT_EQ(frames, 17);
      EXPECT_EQ(peek16(w + 10), 0u);
    } else {
      EXPECT_EQ(peek8(w + 9), 0u);
      EXPECT_EQ(peek_s16(w + 1252), -1);
    }
  }
  // In range at the end of a frame: the action ends.
  sub_state(0, 1);
  poke16(w + 1252, 7);
  poke32(w + 128, 0x300000);
  poke16(w + kFlagWord, 0x3E);
  expect_effect(w, {{1252, 2, 6}, {kFlagWord, 2, 0x3F}});
  call(kFloorIdle, w);
  EXPECT_EQ(flags(), 0x3Fu);
  EXPECT_EQ(peek_s16(w + 1252), 6);
}

// Collision answers scripted frame by frame (0 past the end), with the
// height each call saw.
class ClimberFallTest : public ClimberTest {
 protected:
  ClimberFallTest() {
    answer_import("func_8004B414", [this](const port_test::import_call& c) {
      seen.push_back(peek_s16(c.args[0] + 22));
      if (script.empty()) return 0u;
      const uint32_t r = script.front();
      script.pop_front();
      return r;
    });
    floor = 300;
    ceiling = -450;
    poke8(kRecord + 10, 9);  // contact power while dropping
    poke8(w + 166, 0);
    poke16(w + kFlagWord, 0x2A);
  }
  // States frame n (from 0) of a run: its calls and its whole effect.
  using frame_statement = std::function<void(int)>;
  void state(std::vector<port_test::expected_call> calls, std::vector<field_value> f) {
    expect_calls(calls);
    expect_effect(w, f);
  }
  // Calls until the step byte or the finish flag changes, each frame
  // stated; the calls made.
  int until_step(uint32_t address, uint32_t step, const frame_statement& frame, int limit = 100) {
    int n = 0;
    while (peek8(w + 10) != step && (flags() & 1) == 0 && n < limit) {
      SCOPED_TRACE(n);
      frame(n);
      call(address, w);
      ++n;
    }
    return n;
  }
  int until_finished(uint32_t address, const frame_statement& frame, int limit = 100) {
    int n = 0;
    while ((flags() & 1) == 0 && n < limit) {
      SCOPED_TRACE(n);
      frame(n);
      call(address, w);
      ++n;
    }
    return n;
  }
  // Frames that only count the step timer down to `last` (at frame n it
  // holds last + count - 1 - n), then `end` and `end_calls` stated for the
  // frame after; `each` is every frame's call.
  frame_statement counting(int32_t last, int count, std::vector<field_value> end,
                           std::vector<port_test::expected_call> end_calls = {},
                           std::vector<port_test::expected_call> each = {}) {
    return [this, last, count, end, end_calls, each](int n) {
      if (n < count) {
        state(each, {{1252, 2, half(last + count - 1 - n)}});
      } else {
        std::vector<port_test::expected_call> calls = each;
        calls.insert(calls.end(), end_calls.begin(), end_calls.end());
        state(calls, end);
      }
    };
  }
  std::vector<int32_t> vertical_moves() {
    std::vector<int32_t> out;
    for (const auto& a : args_of("func_8002FEA4", 4)) {
      EXPECT_EQ(a[0], w);
      EXPECT_EQ(a[1], 0u);
      EXPECT_EQ(a[3], 0u);
      out.push_back(int32_t(a[2]));
    }
    return out;
  }
  std::deque<uint32_t> script;
  std::vector<int32_t> seen;
};

// The drop: 21 frames clinging, the jump of 200, a fall that speeds up by
// 256 sixteenths a frame to the floor taken at the entry, then 4 frames of
// landing and 25 of recovery.
TEST_F(ClimberFallTest, TheDropFallsToTheFloorAndRecovers) {
  put_svector(w + 20, 640, -400, -720);
  put_svector(w + 384, 640, -410, -720);
  poke8(w + 173, 3);
  sub_state(4, 0);
  // The entry: animation 6, the fall's speed and change, the contact
  // power of row +10, the floor (300) to reach; its first count.
  state({{"func_80048E6C", {w}}}, {{172, 1, 6}, {10, 1, 1}, {70, 2, 256}, {78, 2, 256},
                                   {1252, 2, 19}, {1256, 2, 9}, {1310, 2, 300}});
  call(kDrop, w);
  EXPECT_EQ(peek8(w + 172), 6u);
  EXPECT_EQ(peek_s16(w + 70), 256);
  EXPECT_EQ(peek_s16(w + 78), 256);
  EXPECT_EQ(peek16(w + 1256), 9u);
  EXPECT_EQ(peek_s16(w + 1310), 300);
  EXPECT_EQ(peek_s16(w + 1252), 19);
  // 19 frames of clinging, then the jump of 200.
  EXPECT_EQ(1 + until_step(kDrop, 2,
                           counting(0, 19, {{1252, 2, 0xFFFF}, {172, 1, 7}, {10, 1, 2},
                                            {22, 2, half(-200)}, {386, 2, half(-210)},
                                            {32, 4, uint32_t(-200) << 16}})),
            21);
  EXPECT_EQ(peek8(w + 172), 7u);
  EXPECT_EQ(peek_s16(w + 22), -200);
  EXPECT_EQ(peek_s16(w + 386), -210);
  EXPECT_EQ(peek_s32(w + 32), -200 * 65536);
  forget_calls();
  // Falls of 16, 32, ... 128 from -200: the eighth passes the floor.
  EXPECT_EQ(until_step(kDrop, 3,
                       [&](int n) {
                         // Frame n falls 16 (n + 1) and tests the map; past
                         // the floor it lands (animation 8, sound 211, the
                         // landing's first count).
                         const int32_t v = 256 * (n + 1), q = -200 + 8 * (n + 1) * (n + 2);
                         std::vector<port_test::expected_call> calls = {
                             {"func_8002FEA4", {w, 0u, uint32_t(v), 0u}}, {"func_8004B414", {w}}};
                         std::vector<field_value> f = {{70, 2, uint32_t(v + 256)}};
                         if (q < 300) {
                           f.insert(f.end(), {{22, 2, half(q)}, {32, 4, uint32_t(q) << 16}});
                         } else {
                           calls.push_back({"Sound_call2", {211u, w + 20}});
                           f.insert(f.end(), {{22, 2, 300}, {32, 4, 300u << 16}, {172, 1, 8},
                                              {10, 1, 3}, {1252, 2, 2}});
                         }
                         state(calls, f);
                       }),
            8);
  EXPECT_EQ(vertical_moves(), (std::vector<int32_t>{256, 512, 768, 1024, 1280, 1536, 1792, 2048}));
  // The collision sees the first part's height plus this frame's step.
  EXPECT_EQ(seen, (std::vector<int32_t>{-194, -178, -162, -146, -130, -114, -98, -82}));
  EXPECT_EQ(peek_s16(w + 22), 300);
  EXPECT_EQ(peek_s32(w + 32), 300 * 65536);
  EXPECT_EQ(peek8(w + 172), 8u);
  EXPECT_EQ(peek_s16(w + 1252), 2);
  EXPECT_EQ(sounds(), (std::vector<std::vector<uint32_t>>{{211, w + 20}}));
  EXPECT_EQ(until_step(kDrop, 4, counting(0, 2, {{10, 1, 4}, {1252, 2, 24}})), 3);
  EXPECT_EQ(peek_s16(w + 1252), 24);
  EXPECT_EQ(peek_s16(w + 1302), 0);
  EXPECT_EQ(until_finished(kDrop, counting(0, 24, {{1252, 2, 0xFFFF}, {1302, 2, 120},
                                                   {kFlagWord, 2, 0x2B}})),
            25);
  EXPECT_EQ(peek_s16(w + 1302), 120);
  EXPECT_EQ(peek16(w + 1256), 9u);  // the power stays until the next entry step
}

// A fall also ends on the collision's floor bit, landing at the height
// taken at the entry, and a mid-fall frame keeps the moved height.
TEST_F(ClimberFallTest, TheDropLandsOnTheFloorBit) {
  const struct {
    uint32_t collision;
    int32_t y;
    uint32_t step;
  } cases[] = {{0x1000, 300, 3}, {0x2000, -184, 2}, {0x0F00, -184, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.collision);
    poke16(w + 22, uint32_t(-200));
    poke16(w + 386, uint32_t(-210));
    poke16(w + 70, 256);
    poke16(w + 78, 256);
    poke16(w + 1310, 300);
    sub_state(4, 2);
    script = {c.collision};
    forget_calls();
    // The fall of 16; on the floor bit the landing, sound 211 and step 3's
    // first frame (3 frames, one counted).
    std::vector<port_test::expected_call> calls = {{"func_8002FEA4", {w, 0u, 256u, 0u}},
                                                   {"func_8004B414", {w}}};
    std::vector<field_value> f = {{22, 2, half(c.y)}, {32, 4, uint32_t(c.y) << 16}, {70, 2, 512}};
    if (c.step == 3) {
      calls.push_back({"Sound_call2", {211u, w + 20}});
      f.insert(f.end(), {{172, 1, 8}, {10, 1, 3}, {1252, 2, 2}});
    }
    expect_calls(calls);
    expect_effect(w, f);
    call(kDrop, w);
    EXPECT_EQ(peek_s16(w + 22), c.y);
    EXPECT_EQ(peek_s32(w + 32), c.y * 65536);
    EXPECT_EQ(peek8(w + 10), c.step);
    EXPECT_EQ(peek_s16(w + 70), 512);
    EXPECT_EQ(sounds().size(), c.step == 3 ? 1u : 0u);
  }
}

// The leap up: 10 frames of crouch, the jump of 350 with sound 209, a rise
// to the ceiling taken at the entry, 46 frames on the ceiling with the
// ceiling step sound on marked frames.
TEST_F(ClimberFallTest, TheLeapUpRisesToTheCeiling) {
  put_svector(w + 20, -530, 300, 870);
  put_svector(w + 384, -530, 290, 870);
  poke16(w + 1256, 9);
  poke8(w + 166, 1);
  sub_state(5, 0);
  // The entry: animation 10, the rise's speed and change, power 0, the
  // ceiling (-450) to reach; its first count.
  state({{"func_80049448", {w}}}, {{172, 1, 10}, {10, 1, 1}, {70, 2, half(-256)},
                                   {78, 2, half(-256)}, {1256, 2, 0}, {1252, 2, 9},
                                   {1310, 2, half(-450)}});
  call(kLeapUp, w);
  EXPECT_EQ(peek8(w + 172), 10u);
  EXPECT_EQ(peek_s16(w + 70), -256);
  EXPECT_EQ(peek_s16(w + 78), -256);
  EXPECT_EQ(peek16(w + 1256), 0u);
  EXPECT_EQ(peek_s16(w + 1310), -450);
  EXPECT_EQ(peek_s16(w + 1252), 9);
  // 8 more frames of crouch, then the jump of 350 with sound 209.
  EXPECT_EQ(1 + until_step(kLeapUp, 2, [&](int n) {
              if (n < 8)
                state({}, {{1252, 2, uint32_t(8 - n)}});
              else
                state({{"Sound_call2", {209u, w + 20}}},
                      {{1252, 2, 0}, {172, 1, 11}, {10, 1, 2}, {22, 2, half(-50)},
                       {386, 2, half(-60)}, {32, 4, uint32_t(-50) << 16}});
            }),
            10);
  EXPECT_EQ(peek8(w + 172), 11u);
  EXPECT_EQ(peek_s16(w + 22), -50);
  EXPECT_EQ(peek_s16(w + 386), -60);
  EXPECT_EQ(peek_s32(w + 32), -50 * 65536);
  EXPECT_EQ(sounds(), (std::vector<std::vector<uint32_t>>{{209, w + 20}}));
  forget_calls();
  // Rises of 16, 32, ... 112 from -50: the seventh passes the ceiling.
  EXPECT_EQ(until_step(kLeapUp, 3,
                       [&](int n) {
                         // Frame n rises 16 (n + 1); past the ceiling it
                         // clings there (animation 12, sound 210) and runs
                         // step 3's first frame (the step sound, 45 counted once).
                         const int32_t v = -256 * (n + 1), y = -50 - 8 * (n + 1) * (n + 2);
                         std::vector<port_test::expected_call> calls = {
                             {"func_8002FEA4", {w, 0u, uint32_t(v), 0u}}, {"func_8004B414", {w}}};
                         std::vector<field_value> f = {{70, 2, half(v - 256)}};
                         if (y > -450) {
                           f.insert(f.end(), {{22, 2, half(y)}, {32, 4, uint32_t(y) << 16}});
                         } else {
                           calls.insert(calls.end(), {{"Sound_call2", {210u, w + 20}},
                                                      {"Sound_call2", {212u, w + 20}}});
                           f.insert(f.end(), {{22, 2, half(-450)}, {32, 4, uint32_t(-450) << 16},
                                              {172, 1, 12}, {10, 1, 3}, {1252, 2, 44}});
                         }
                         state(calls, f);
                       }),
            7);
  EXPECT_EQ(vertical_moves(),
            (std::vector<int32_t>{-256, -512, -768, -1024, -1280, -1536, -1792}));
  EXPECT_EQ(seen, (std::vector<int32_t>{-44, -28, -12, 4, 20, 36, 52}));
  EXPECT_EQ(peek_s16(w + 22), -450);
  EXPECT_EQ(peek_s32(w + 32), -450 * 65536);
  EXPECT_EQ(peek8(w + 172), 12u);
  EXPECT_EQ(peek_s16(w + 1252), 44);
  EXPECT_EQ(sounds(), (std::vector<std::vector<uint32_t>>{{210, w + 20}, {212, w + 20}}));
  EXPECT_EQ(until_finished(kLeapUp, counting(0, 44, {{1252, 2, 0xFFFF}, {kFlagWord, 2, 0x2B}},
                                             {}, {{"Sound_call2", {212u, w + 20}}})),
            45);
  EXPECT_EQ(sounds().size(), 2u + 45u);
  EXPECT_EQ(sounds().back(), (std::vector<uint32_t>{212, w + 20}));
}

// A rise stops at once on the ceiling bit; the floor bit does not stop it.
TEST_F(ClimberFallTest, TheLeapUpClingsOnTheCeilingBit) {
  const struct {
    uint32_t collision;
    int32_t y;
    uint32_t step;
  } cases[] = {{0x2000, -450, 3}, {0x1000, -66, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.collision);
    poke16(w + 22, uint32_t(-50));
    poke16(w + 386, uint32_t(-60));
    poke16(w + 70, uint32_t(-256));
    poke16(w + 78, uint32_t(-256));
    poke16(w + 1310, uint32_t(-450));
    sub_state(5, 2);
    script = {c.collision};
    forget_calls();
    // The rise of 16, the collision at the first part's height less the
    // step; on the ceiling bit the landing, sound 210 and step 3's first
    // frame (45 frames, one counted).
    std::vector<port_test::expected_call> calls = {{"func_8002FEA4", {w, 0u, uint32_t(-256), 0u}},
                                                   {"func_8004B414", {w}}};
    std::vector<field_value> f = {{22, 2, half(c.y)}, {32, 4, uint32_t(c.y) << 16},
                                  {70, 2, half(-512)}};
    if (c.step == 3) {
      calls.push_back({"Sound_call2", {210u, w + 20}});
      f.insert(f.end(), {{172, 1, 12}, {10, 1, 3}, {1252, 2, 44}});
    }
    expect_calls(calls);
    expect_effect(w, f);
    call(kLeapUp, w);
    EXPECT_EQ(peek_s16(w + 22), c.y);
    EXPECT_EQ(peek8(w + 10), c.step);
    EXPECT_EQ(peek_s16(w + 70), -512);
  }
}

// The floor knock-back: alive it plays animation 19 for 19 more frames; at
// no hit points it ends at the end of step 2, the timer lowered once more.
TEST_F(ClimberFallTest, TheFloorKnockBackEndsEarlyWithoutHitPoints) {
  const struct {
    int32_t hp;
    int frames_of_step2, frames_of_step3;
    int32_t timer;
  } cases[] = {{30, 17, 19, -1}, {0, 17, 0, -2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hp);
    poke16(w + 110, uint32_t(c.hp));
    poke16(w + 1256, 9);
    poke16(w + kFlagWord, 0x2E);
    sub_state(6, 0);
    // The entry: animation 14, power 0, 2 frames, not reactive.
    state({}, {{172, 1, 14}, {10, 1, 1}, {1256, 2, 0}, {1252, 2, 2}, {kFlagWord, 2, 0x2A}});
    call(kKnockFloor, w);
    EXPECT_EQ(peek8(w + 172), 14u);
    EXPECT_EQ(peek16(w + 1256), 0u);
    EXPECT_EQ(peek_s16(w + 1252), 2);
    EXPECT_EQ(flags(), 0x2Au);
    EXPECT_EQ(until_step(kKnockFloor, 2, counting(0, 2, {{1252, 2, 16}, {172, 1, 16}, {10, 1, 2}})),
              3);
    EXPECT_EQ(peek8(w + 172), 16u);
    EXPECT_EQ(peek_s16(w + 1252), 16);
    // Alive: animation 19 for 18 frames; without hit points the timer once
    // more and done, reactive.
    const std::vector<field_value> end =
        c.hp > 0 ? std::vector<field_value>{{172, 1, 19}, {10, 1, 3}, {1252, 2, 18}}
                 : std::vector<field_value>{{1252, 2, 0xFFFE}, {kFlagWord, 2, 0x2F}};
    EXPECT_EQ(until_step(kKnockFloor, 3, counting(0, 16, end)), c.frames_of_step2);
    if (c.frames_of_step3 > 0) {
      EXPECT_EQ(peek8(w + 172), 19u);
      EXPECT_EQ(peek_s16(w + 1252), 18);
      EXPECT_EQ(until_finished(kKnockFloor,
                               counting(0, 18, {{1252, 2, 0xFFFF}, {kFlagWord, 2, 0x2F}})),
                c.frames_of_step3);
    }
    EXPECT_EQ(flags(), 0x2Fu);
    EXPECT_EQ(peek_s16(w + 1252), c.timer);
  }
}

// The ceiling knock-back: 4 frames hanging, the jump of 200, the fall, then
// (alive) animation 16 for 17 frames and 19 for 19 more.
TEST_F(ClimberFallTest, TheCeilingKnockBackFallsAndRecovers) {
  put_svector(w + 20, 710, -400, -260);
  put_svector(w + 384, 710, -410, -260);
  poke16(w + 110, 40);
  poke16(w + kFlagWord, 0x2E);
  sub_state(7, 0);
  // The entry: animation 15, the fall's speed and change, the floor (300)
  // to reach, not reactive; its first count.
  state({{"func_80048E6C", {w}}}, {{172, 1, 15}, {10, 1, 1}, {70, 2, 256}, {78, 2, 256},
                                   {1256, 2, 0}, {1252, 2, 2}, {1310, 2, 300},
                                   {kFlagWord, 2, 0x2A}});
  call(kKnockCeiling, w);
  EXPECT_EQ(peek8(w + 172), 15u);
  EXPECT_EQ(peek_s16(w + 70), 256);
  EXPECT_EQ(peek_s16(w + 78), 256);
  EXPECT_EQ(peek_s16(w + 1310), 300);
  EXPECT_EQ(flags(), 0x2Au);
  EXPECT_EQ(peek_s16(w + 1252), 2);
  // The frame the timer runs out also jumps and falls its first step.
  forget_calls();
  EXPECT_EQ(until_step(kKnockCeiling, 2,
                       counting(0, 2,
                                {{1252, 2, 0xFFFF}, {172, 1, 17}, {10, 1, 2}, {386, 2, half(-210)},
                                 {22, 2, half(-184)}, {32, 4, uint32_t(-184) << 16}, {70, 2, 512}},
                                {{"func_8002FEA4", {w, 0u, 256u, 0u}}, {"func_8004B414", {w}}})),
            3);
  EXPECT_EQ(peek8(w + 172), 17u);
  EXPECT_EQ(peek_s16(w + 386), -210);
  EXPECT_EQ(peek_s16(w + 22), -184);
  EXPECT_EQ(seen, std::vector<int32_t>{-194});
  EXPECT_EQ(until_step(kKnockCeiling, 3,
                       [&](int n) {
                         // Frame n falls 16 (n + 2); past the floor it
                         // lands alive, silently: animation 16 for 17 frames.
                         const int32_t v = 256 * (n + 2), y = -200 + 8 * (n + 2) * (n + 3);
                         std::vector<field_value> f = {{70, 2, uint32_t(v + 256)}};
                         if (y < 300)
                           f.insert(f.end(), {{22, 2, half(y)}, {32, 4, uint32_t(y) << 16}});
                         else
                           f.insert(f.end(), {{22, 2, 300}, {32, 4, 300u << 16}, {172, 1, 16},
                                              {10, 1, 3}, {1252, 2, 16}});
                         state({{"func_8002FEA4", {w, 0u, uint32_t(v), 0u}}, {"func_8004B414", {w}}},
                               f);
                       }),
            7);
  EXPECT_EQ(peek_s16(w + 22), 300);
  EXPECT_EQ(peek_s32(w + 32), 300 * 65536);
  EXPECT_EQ(peek8(w + 172), 16u);
  EXPECT_EQ(peek_s16(w + 1252), 16);
  EXPECT_TRUE(sounds().empty());
  EXPECT_EQ(until_step(kKnockCeiling, 4, counting(0, 16, {{172, 1, 19}, {10, 1, 4}, {1252, 2, 18}})),
            17);
  EXPECT_EQ(peek8(w + 172), 19u);
  EXPECT_EQ(peek_s16(w + 1252), 18);
  EXPECT_EQ(until_finished(kKnockCeiling,
                           counting(0, 18, {{1252, 2, 0xFFFF}, {kFlagWord, 2, 0x2F}})),
            19);
  EXPECT_EQ(flags(), 0x2Fu);
}

// The hop-and-fall knock-back: a hop of nine frames (rise 32, 24, 16, 8,
// rest, fall 8 .. 32), then a fall from speed 256; striking the ceiling
// starts the fall in the same frame.
TEST_F(ClimberFallTest, TheHopKnockBackRisesFallsAndLands) {
  floor = 400;
  const struct {
    const char* what;
    std::deque<uint32_t> script;
    int frames;
    std::vector<int32_t> moves;
  } cases[] = {
      {"a full hop", {}, 10, {-512, -384, -256, -128, 0, 128, 256, 384, 512, 256}},
      {"the ceiling struck", {0, 0x2000}, 2, {-512, -384, 256}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    put_svector(w + 20, 150, 300, -90);
    put_svector(w + 384, 150, 290, -90);
    poke16(w + 110, 40);
    poke16(w + kFlagWord, 0x2E);
    sub_state(8, 0);
    script = c.script;
    forget_calls();
    // The entry: animation 18, power 0, 9 frames, not reactive, the floor
    // (400) to reach; the hop's first frame: a rise of 32.
    state({{"func_80048E6C", {w}},
           {"func_8002FEA4", {w, 0u, uint32_t(-512), 0u}},
           {"func_8004B414", {w}}},
          {{172, 1, 18}, {10, 1, 1}, {1256, 2, 0}, {1252, 2, 8}, {kFlagWord, 2, 0x2A},
           {1310, 2, 400}, {70, 2, half(-4)}, {22, 2, 268}});
    call(kKnockHop, w);
    EXPECT_EQ(peek8(w + 172), 18u);
    EXPECT_EQ(flags(), 0x2Au);
    EXPECT_EQ(peek_s16(w + 1310), 400);
    EXPECT_EQ(peek_s16(w + 70), -4);
    int32_t y = 268;
    const bool strikes = !c.script.empty();
    EXPECT_EQ(1 + until_step(kKnockHop, 2, [&](int n) {
                // Hop frame h moves (5 - h) x 8; when the hop is over or the
                // ceiling is struck, the fall starts at once at speed 256.
                const int32_t h = 8 - n;
                std::vector<port_test::expected_call> calls;
                std::vector<field_value> f;
                if (h > 0) {
                  calls = {{"func_8002FEA4", {w, 0u, uint32_t((5 - h) * 128), 0u}},
                           {"func_8004B414", {w}}};
                  y += (5 - h) * 8;
                  f.push_back({1252, 2, uint32_t(h - 1)});
                } else {
                  f.push_back({1252, 2, 0xFFFF});
                }
                if (h == 0 || (strikes && n == 0)) {
                  calls.insert(calls.end(),
                               {{"func_8002FEA4", {w, 0u, 256u, 0u}}, {"func_8004B414", {w}}});
                  y += 16;
                  f.insert(f.end(), {{172, 1, 17}, {10, 1, 2}, {70, 2, 512}, {78, 2, 256}});
                } else {
                  f.push_back({70, 2, half(5 - h)});
                }
                f.push_back({22, 2, half(y)});
                state(calls, f);
              }),
              c.frames);
    EXPECT_EQ(vertical_moves(), c.moves);
    EXPECT_EQ(peek8(w + 172), 17u);
    EXPECT_EQ(peek_s16(w + 70), 512);
    EXPECT_EQ(peek_s16(w + 78), 256);
    // Back at the floor: landed alive, animation 16, no sound.
    int32_t speed = 512;
    until_step(kKnockHop, 3, [&](int) {
      // The fall speeds up by 16 a frame; at the floor it lands alive.
      y += speed / 16;
      std::vector<field_value> f = {{70, 2, uint32_t(speed + 256)}};
      if (y < 400)
        f.push_back({22, 2, half(y)});
      else
        f.insert(f.end(), {{22, 2, 400}, {32, 4, 400u << 16}, {172, 1, 16}, {10, 1, 3},
                           {1252, 2, 16}});
      state({{"func_8002FEA4", {w, 0u, uint32_t(speed), 0u}}, {"func_8004B414", {w}}}, f);
      speed += 256;
    });
    EXPECT_EQ(peek_s16(w + 22), 400);
    EXPECT_EQ(peek_s32(w + 32), 400 * 65536);
    EXPECT_EQ(peek_s16(w + 386), 290);
    EXPECT_EQ(peek8(w + 172), 16u);
    EXPECT_EQ(peek_s16(w + 1252), 16);
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(until_step(kKnockHop, 4, counting(0, 16, {{172, 1, 19}, {10, 1, 4}, {1252, 2, 18}})),
              17);
    EXPECT_EQ(peek8(w + 172), 19u);
    EXPECT_EQ(until_finished(kKnockHop,
                             counting(0, 18, {{1252, 2, 0xFFFF}, {kFlagWord, 2, 0x2F}})),
              19);
    EXPECT_EQ(flags(), 0x2Fu);
  }
}

// Landing without hit points: the first part set to the floor too, done at
// once with sound 211.
TEST_F(ClimberFallTest, ALethalHopKnockBackLandsWith211) {
  put_svector(w + 20, 150, 280, -90);
  put_svector(w + 384, 150, 250, -90);
  poke16(w + 110, 0);
  poke16(w + 70, 512);
  poke16(w + 78, 256);
  poke16(w + 1310, 300);
  sub_state(8, 2);
  // The fall of 32 passes the floor: landed, the first part with it, done
  // and reactive, sound 211.
  expect_calls({{"func_8002FEA4", {w, 0u, 512u, 0u}},
                {"func_8004B414", {w}},
                {"Sound_call2", {211u, w + 20}}});
  expect_effect(w, {{22, 2, 300}, {32, 4, 300u << 16}, {70, 2, 768}, {386, 2, 300},
                    {1248, 2, 0x2F}});
  call(kKnockHop, w);
  EXPECT_EQ(peek_s16(w + 22), 300);
  EXPECT_EQ(peek_s16(w + 386), 300);
  EXPECT_EQ(flags() & 5, 5u);
  EXPECT_EQ(peek8(w + 10), 2u);
  EXPECT_EQ(sounds(), (std::vector<std::vector<uint32_t>>{{211, w + 20}}));
}

// The floor hop: a sixteenth of the angle to the player each frame, up at
// 512 sixteenths slowing by 64, back on the floor in the 17th frame, then
// 13 frames.
TEST_F(ClimberFallTest, TheFloorHopTurnsTowardThePlayerAndLands) {
  put_svector(w + 20, 420, 300, -380);
  poke16(w + 86, 4000);
  poke16(w + 1256, 9);
  answer_import("func_80031BEC", [](const port_test::import_call&) { return 0x320u; });
  sub_state(10, 0);
  forget_calls();
  // The entry: animation 7, the whole angle to the player, sound 209, the
  // floor (300) to reach; the first frame turns a sixteenth and rises 32.
  state({{"func_80031BEC", {w + 20, kPl0Pos, 4000u, 2048u}},
         {"Sound_call2", {209u, w + 20}},
         {"func_80048E6C", {w}},
         {"func_8002FEA4", {w, 0u, uint32_t(-512), 0u}},
         {"func_8004B414", {w}}},
        {{172, 1, 7}, {10, 1, 1}, {1256, 2, 0}, {1252, 2, 16}, {78, 2, 64}, {70, 2, half(-448)},
         {102, 2, 50}, {1310, 2, 300}, {86, 2, 4050}, {22, 2, 268}});
  call(kHop, w);
  EXPECT_EQ(args_of("func_80031BEC", 4),
            (std::vector<std::vector<uint32_t>>{{w + 20, kPl0Pos, 4000, 2048}}));
  EXPECT_EQ(peek8(w + 172), 7u);
  EXPECT_EQ(peek16(w + 1256), 0u);
  EXPECT_EQ(peek_s16(w + 102), 50);
  EXPECT_EQ(peek_s16(w + 78), 64);
  EXPECT_EQ(peek_s16(w + 1310), 300);
  EXPECT_EQ(sounds(), (std::vector<std::vector<uint32_t>>{{209, w + 20}}));
  EXPECT_EQ(peek_s16(w + 86), (4000 + 50) & 0xFFF);
  EXPECT_EQ(peek_s16(w + 70), -448);
  int32_t y = 268;
  EXPECT_EQ(1 + until_step(kHop, 2, [&](int n) {
              // Frame k turns a sixteenth more and moves by its speed, which
              // slows by 64; at the floor it lands (animation 8, sound 211,
              // 13 frames counted once).
              const int32_t k = n + 1, v = -512 + 64 * k;
              y += v / 16;
              std::vector<port_test::expected_call> calls = {
                  {"func_8002FEA4", {w, 0u, uint32_t(v), 0u}}, {"func_8004B414", {w}}};
              std::vector<field_value> f = {{86, 2, uint32_t((4000 + 50 * (k + 1)) & 0xFFF)},
                                            {70, 2, half(v + 64)}};
              if (y < 300) {
                f.push_back({22, 2, half(y)});
              } else {
                calls.push_back({"Sound_call2", {211u, w + 20}});
                f.insert(f.end(), {{22, 2, 300}, {32, 4, 300u << 16}, {172, 1, 8}, {10, 1, 2},
                                   {1252, 2, 12}});
              }
              state(calls, f);
            }),
            17);
  EXPECT_EQ(vertical_moves().front(), -512);
  EXPECT_EQ(vertical_moves().back(), 512);
  EXPECT_EQ(peek_s16(w + 86), (4000 + 17 * 50) & 0xFFF);
  EXPECT_EQ(peek_s16(w + 22), 300);
  EXPECT_EQ(peek8(w + 172), 8u);
  EXPECT_EQ(peek_s16(w + 1252), 12);
  EXPECT_EQ(sounds().back(), (std::vector<uint32_t>{211, w + 20}));
  EXPECT_EQ(until_finished(kHop, counting(0, 12, {{1252, 2, 0xFFFF}, {kFlagWord, 2, 0x2B}})), 13);
}

// Stage 13's copies run on its own tables: the collision record, the
// behaviour table, the weights and rectangle B with its target point.
TEST_F(ClimberTest, Stage13sCopiesReadItsOwnTables) {
  load(&q5_st13::kModule);
  stage(1);
  // Set-up: this stage's collision record.
  placed(0x80);
  poke16(w + 26, 0);
  expect_calls(setup_calls(false));
  expect_effect(w, setup_fields(1, -400, 0x8011860C, 0));
  call(0x801119CC, w);
  EXPECT_EQ(peek32(w + 120), 0x8011860Cu);
  // The act: this stage's behaviour table.
  put_words(0x801185DC, {kRoutineA, kRoutineA, kRoutineB});
  sub_state(2, 1);
  forget_calls();
  // The target check (out of range), no blow, this stage's row 2.
  expect_calls({{"func_8003648C", {w + 1284, w}}, {kRoutineB, {w}}});
  expect_effect(w, {});
  call(0x80111B50, w);
  EXPECT_EQ(called(), std::vector<uint32_t>{kRoutineB});
  // The choice: this stage's weights 16, 0, 0 crawl straight (stage 00's,
  // all 0, would swivel).
  put_words(0x80118628, {16});
  poke16(w + 102, 99);
  poke16(w + 1250, 0x000B);
  expect_effect(w, {{9, 1, 2}, {102, 2, 0}});
  call(0x8011341C, w);
  EXPECT_EQ(peek8(w + 9), 2u);
  EXPECT_EQ(peek_s16(w + 102), 0);
  // The return: the target point from this stage's rectangle B.
  put_words(0x80118620, {(uint32_t(uint16_t(-700)) << 16) | 300, (61u << 16) | 41});
  fill(0x80118D2C, 6, 0x77);
  also_writes(0x80118D2C, 6);  // this stage's return target point
  sub_state(11, 0);
  // The return's entry: animation 4, its timer 15, not reactive, the turn
  // toward this stage's target point.
  expect_calls({{"func_80031BEC", {w + 20, 0x80118D2Cu, 1000u, 128u}}});
  expect_effect(w, {{10, 1, 1}, {172, 1, 4}, {1252, 2, 15}, {1256, 2, 0}, {kFlagWord, 2, 0x2A}});
  // Rectangle B's middle: (300 + 41 / 2, 0, -700 + 61 / 2).
  expect_effect(0x80118D2C, 6, {{0, 2, 320}, {2, 2, 0}, {4, 2, uint32_t(-670) & 0xFFFF}});
  call(0x801131F8, w);
  EXPECT_EQ(std::vector<int32_t>({peek_s16(0x80118D2C), peek_s16(0x80118D2E), peek_s16(0x80118D30)}),
            (std::vector<int32_t>{320, 0, -670}));
  EXPECT_EQ(args_of("func_80031BEC", 4),
            (std::vector<std::vector<uint32_t>>{{w + 20, 0x80118D2C, 1000, 128}}));
}

// The ceiling crawl: 90 frames of walk steps of 112 turning by its step;
// a wall or a ledge (a jump of more than 32) turns it about, the ledge
// also puts it back where it was; a near player or a hit drops it first.
TEST_F(ClimberTest, TheCrawlTurnsAboutAtWallsAndLedgesAndDropsWhenNear) {
  constexpr uint32_t kCrawl = 0x8010AFF8;
  const struct {
    const char* what;
    uint32_t step;
    int16_t timer;
    uint32_t distance, hit, wall;
    int32_t jump;
    uint32_t sub_after, step_after, anim;
    int32_t timer_after, heading;
    bool walked, restored, finished;
  } rows[] = {
      {"entry", 0, 7, 0x30000, 0, 0, 0, 2, 1, 3, 89, 1006, true, false, false},
      {"a frame", 1, 40, 0x30000, 0, 0, 0, 2, 1, 9, 39, 1006, true, false, false},
      {"the last frame", 1, 1, 0x30000, 0, 0, 0, 2, 1, 9, 0, 1006, true, false, true},
      {"a wall", 1, 40, 0x30000, 0, 0x0400, 0, 2, 1, 9, 39, 3054, true, false, false},
      {"a ledge of 33", 1, 40, 0x30000, 0, 0, 33, 2, 1, 9, 39, 3054, true, true, false},
      {"a drop of 33", 1, 40, 0x30000, 0, 0, -33, 2, 1, 9, 39, 3054, true, true, false},
      {"a ledge of 32", 1, 40, 0x30000, 0, 0, 32, 2, 1, 9, 39, 1006, true, false, false},
      {"a wall at a ledge", 1, 40, 0x30000, 0, 0x0100, 40, 2, 1, 9, 39, 1006, true, true, false},
      {"near", 1, 40, 0x1FFFF, 0, 0, 0, 4, 0, 5, 40, 1000, false, false, false},
      {"hit", 1, 40, 0x30000, 0x000010, 0, 0, 4, 0, 5, 40, 1000, false, false, false},
      {"step 2", 2, 40, 0x1FFFF, 0, 0, 0, 2, 2, 9, 40, 1000, false, false, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    answer_import("func_8004B414", [&](const port_test::import_call&) { return r.wall; });
    answer_import("func_8002FEA4", [&](const port_test::import_call& c) {
      poke16(c.args[0] + 22, uint32_t(-400 + r.jump));
      return 0u;
    });
    forget_calls();
    sub_state(2, r.step);
    poke16(w + 1252, uint16_t(r.timer));
    poke32(w + 128, r.distance);
    poke32(w + 1268, r.hit);
    poke16(w + kFlagWord, 0x2A);
    poke16(w + 1256, 9);
    poke8(w + 166, 1);
    poke8(w + 172, 9);
    poke8(w + 173, 5);
    poke16(w + 86, 1000);
    poke16(w + 102, 6);
    put_svector(w + 20, 510, -400, 610);
    put_svector(w + 44, 500, -400, 600);
    for (uint32_t i = 0; i < 16; ++i) poke8(w + 52 + i, 0x40 + i);
    for (uint32_t i = 0; i < 16; ++i) poke8(w + 28 + i, 0x90 + i);
    // The walk step, the map test and the step sound; a drop first for a
    // near player or a hit.
    std::vector<port_test::expected_call> calls;
    if (r.walked)
      calls = {{"func_8002FEA4", {w, 112u, 0u, 0u}},
               {"func_8004B414", {w}},
               {"Sound_call2", {213u, w + 20}}};
    expect_calls(calls);
    std::vector<field_value> f;
    if (r.sub_after == 4) {
      f = drop_fields();
    } else {
      f = {{10, 1, r.step_after}, {172, 1, r.anim}};
    }
    f.insert(f.end(), {{1252, 2, half(r.timer_after)}, {86, 2, half(r.heading)},
                       {kFlagWord, 2, r.finished ? 0x2Bu : 0x2Au},
                       {1256, 2, r.step == 0 ? 0u : 9u}});
    if (r.restored) {
      const std::vector<field_value> back = restored_fields();
      f.insert(f.end(), back.begin(), back.end());
    } else if (r.walked) {
      f.push_back({22, 2, half(-400 + r.jump)});
    }
    expect_effect(w, f);
    call(kCrawl, w);
    EXPECT_EQ(peek8(w + 9), r.sub_after);
    EXPECT_EQ(peek8(w + 10), r.step_after);
    EXPECT_EQ(peek8(w + 172), r.anim);
    EXPECT_EQ(peek_s16(w + 1252), r.timer_after);
    EXPECT_EQ(peek_s16(w + 86), r.heading);
    EXPECT_EQ(flags() & 1, r.finished ? 1u : 0u);
    EXPECT_EQ(peek16(w + 1256), r.step == 0 ? 0u : 9u);
    if (r.walked) {
      EXPECT_EQ(args_of("func_8002FEA4", 4), (std::vector<std::vector<uint32_t>>{{w, 112, 0, 0}}));
      EXPECT_EQ(calls_of("func_8004B414").size(), 1u);
      EXPECT_EQ(sounds(), (std::vector<std::vector<uint32_t>>{{213, w + 20}}));
    } else {
      EXPECT_TRUE(calls_of("func_8002FEA4").empty());
      EXPECT_TRUE(sounds().empty());
    }
    if (r.restored) {
      EXPECT_EQ(bytes(w + 20, 8), bytes(w + 44, 8));
      EXPECT_EQ(bytes(w + 28, 16), bytes(w + 52, 16));
    } else {
      EXPECT_EQ(peek_s16(w + 20), 510);
      EXPECT_EQ(peek8(w + 28), 0x90u);
    }
  }
}

// The set-up writes only what it should: the whole work, filled with a
// pattern, compared with the pattern plus the set-up's fields.
TEST_F(ClimberTest, TheSetUpWritesItsFieldsAndNothingElse) {
  fill_pattern(w, 1444);
  poke8(w + 0, 0x01);
  poke8(w + 2, kClass);
  poke8(w + 3, 0x80);  // on the ceiling
  poke8(w + 8, 0);
  poke8(w + 13, 0);
  poke16(w + 26, 1777);
  std::vector<uint8_t> expected = bytes(w, 1444);
  auto put = [&](uint32_t at, uint32_t bytes_n, uint32_t v) {
    for (uint32_t k = 0; k < bytes_n; ++k) expected[at + k] = uint8_t(v >> (8 * k));
  };
  put(0, 1, 0x03);
  put(8, 1, 1);
  put(9, 1, 1);  // the ceiling swivel
  put(10, 2, 0);
  put(16, 4, 0);
  put(22, 2, uint32_t(-400));
  put(32, 4, uint32_t(-400) << 16);
  put(84, 2, 0);
  put(88, 2, 0);
  put(100, 4, 0);
  put(110, 2, 160);
  put(120, 4, 0x8011C1B4);
  put(176, 2, 160);
  put(178, 2, 160);
  put(344, 2, 512);
  put(346, 2, 512);
  put(348, 2, 512);
  put(350, 2, 0x4210);
  put(1248, 2, 0x2E);
  put(1252, 8, 0);
  put(1268, 8, 0);
  put(1300, 8, 0);
  put(1308, 2, 1777);
  put(1310, 2, uint32_t(-400));
  expect_calls(setup_calls(false));
  expect_effect(w, setup_fields(1, -400));
  call(kInit, w);
  const std::vector<uint8_t> after = bytes(w, 1444);
  for (uint32_t i = 0; i < 1444; ++i) {
    if (after[i] != expected[i]) ADD_FAILURE() << "byte +" << i << ": " << int(after[i])
                                               << ", expected " << int(expected[i]);
  }
  EXPECT_EQ(args_of("func_80036478", 3),
            (std::vector<std::vector<uint32_t>>{{w + 1284, 3, uint32_t(-96)}}));
  EXPECT_EQ(args_of("func_800322A8", 3), (std::vector<std::vector<uint32_t>>{{w, 1, 0}}));
  EXPECT_EQ(args_of("func_8002F9C4", 2), (std::vector<std::vector<uint32_t>>{{w, 0}}));
}

// The swivel's entry picks its length and step from the random word's two
// low bits and runs its first swivel step in the same frame.
TEST_F(ClimberTest, TheSwivelsLengthAndStepComeFromTheRandomWord) {
  const struct {
    uint32_t random;
    int32_t length, step;
  } rows[] = {{0xFFFC, 10, -512}, {0xFFFD, 5, -1024}, {0xFFFE, 10, 512}, {0xFFFF, 5, 1024}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.random);
    sub_state(1, 0);
    poke16(w + 1250, r.random);
    poke16(w + 1304, 1000);
    poke32(w + 128, 0x300000);
    poke8(w + 172, 9);
    poke16(w + 1256, 9);
    expect_effect(w, {{172, 1, 1}, {10, 1, 1}, {1256, 2, 0}, {1254, 2, half(r.length)},
                      {1306, 2, half(r.step)}, {1252, 2, half(r.length - 1)},
                      {1304, 2, uint32_t((1000 + r.step) & 0xFFF)}});
    call(kSwivel, w);
    EXPECT_EQ(peek8(w + 172), 1u);
    EXPECT_EQ(peek8(w + 10), 1u);
    EXPECT_EQ(peek16(w + 1256), 0u);
    EXPECT_EQ(peek_s16(w + 1254), r.length);
    EXPECT_EQ(peek_s16(w + 1306), r.step);
    EXPECT_EQ(peek_s16(w + 1252), r.length - 1);
    EXPECT_EQ(peek_s16(w + 1304), (1000 + r.step) & 0xFFF);
  }
}

// The swivel's turns: a turn of +1254 frames ends at 1 left (8 frames of
// rest follow, counted in +11); the rest's end starts the next turn, and
// after the fourth rest an awake climber is done.
TEST_F(ClimberTest, TheSwivelTurnsAndRestsFourTimesBeforeItIsDone) {
  const struct {
    uint32_t step, turns;
    int16_t timer;
    uint32_t placement;
    uint32_t step_after, turns_after;
    int16_t timer_after;
    bool finished;
  } cases[] = {
      {1, 0, 3, 0x80, 1, 0, 2, false},  {1, 0, 1, 0x80, 2, 1, 8, false},
      {2, 1, 3, 0x80, 2, 1, 2, false},  {2, 1, 0, 0x80, 1, 1, 5, false},
      {2, 4, 0, 0x80, 1, 4, 5, true},   {2, 3, 0, 0x80, 1, 3, 5, false},
      {2, 4, 0, 0x00, 1, 4, 5, false},  // dormant: never done
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.step << " " << c.turns << " " << c.timer << " "
                                    << c.placement);
    forget_calls();
    poke8(w + 3, c.placement);
    poke16(w + kFlagWord, 0x2E);
    sub_state(1, c.step);
    poke8(w + 11, c.turns);
    poke16(w + 1252, uint32_t(c.timer));
    poke16(w + 1254, 5);
    poke16(w + 1304, 100);
    poke16(w + 1306, 512);
    poke32(w + 128, 0x300000);
    poke32(w + 1268, 0);
    // A dormant climber asks for its scenario flag (+1308, 1777 from the
    // set-up) at the rest's end and for the drop test.
    if (c.placement == 0)
      expect_calls({{"Sce_flag_test", {1777u}}, {"Sce_flag_test", {1777u}}});
    expect_effect(w, {{10, 1, c.step_after}, {11, 1, c.turns_after},
                      {1252, 2, uint32_t(uint16_t(c.timer_after))},
                      {1304, 2, c.step == 1 ? 612u : 100u},
                      {kFlagWord, 2, c.finished ? 0x2Fu : 0x2Eu}});
    call(kSwivel, w);
    EXPECT_EQ(peek8(w + 10), c.step_after);
    EXPECT_EQ(peek8(w + 11), c.turns_after);
    EXPECT_EQ(peek_s16(w + 1252), c.timer_after);
    EXPECT_EQ((flags() & 1) != 0, c.finished);
    EXPECT_EQ(peek16(w + 1304), c.step == 1 ? 612u : 100u) << "turning only in step 1";
  }
}

// The act's target check runs only while bit 0x20 of the flags is set;
// without it the player is out of range.
TEST_F(ClimberTest, TheTargetCheckRunsOnlyWhileTheClimberChecks) {
  put_words(kBehaviours, {kRoutineA, kRoutineA, kRoutineA, kRoutineA, kRoutineA, kRoutineA,
                         kRoutineA, kRoutineA, kRoutineA, kRoutineA, kRoutineA, kRoutineA});
  for (uint32_t checking : {0x20u, 0x00u}) {
    SCOPED_TRACE(checking);
    forget_calls();
    in_range = 1;
    poke16(w + kFlagWord, 0x10 | checking);
    put_svector(w + 20, 310, -400, -890);  // inside rectangle A
    sub_state(1, 2);
    std::vector<port_test::expected_call> calls;
    if (checking) calls.push_back({"func_8003648C", {w + 1284, w}});
    calls.push_back({kRoutineA, {w}});
    expect_calls(calls);
    expect_effect(w, {{kFlagWord, 2, checking ? 0x30u : 0u}});
    call(kAct, w);
    EXPECT_EQ(calls_of("func_8003648C").size(), checking ? 1u : 0u);
    EXPECT_EQ(flags() & 0x10, checking ? 0x10u : 0u);
  }
}

// A volley: while +11 is below the row's count the next shot follows 30
// frames later; the last waits 120 and starts the count again.
TEST_F(ClimberTest, AVolleyFiresItsRowsCountOfShots) {
  poke8(kRecord + 11, 2);
  const struct {
    uint32_t fired;
    uint32_t cool_after, fired_after;
  } cases[] = {{0, 30, 1}, {1, 30, 2}, {2, 120, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fired);
    forget_calls();
    // The shot work as its allocator hands it out.
    shot = kShot;
    fill_pattern(kShot, 268);
    as_allocated(kShot, true);
    sub_state(3, 1);
    poke16(w + kFlagWord, 0x3A);
    poke32(w + 128, 0x100000);
    poke16(w + 1300, 0);
    poke16(w + 1302, 5);
    poke8(w + 11, c.fired);
    put_svector(w + 20, 510, -400, 610);
    put_svector(w + 44, 510, -400, 610);
    put_svector(w + 384, 505, -395, 605);
    poke16(w + 390, 0x0044);
    poke16(w + 1250, 0x2DEF);
    expect_calls({{"func_80031518"},
                  {"Sound_call2", {178u, w + 20}},
                  {"func_80031BEC", {w + 20, kPl0Pos, 1000u, 32u}},
                  {"func_8002FEA4", {w, 256u, 0u, 0u}},
                  {"func_8004B414", {w}}});
    expect_effect(w, {{1300, 2, c.cool_after}, {11, 1, c.fired_after}, {102, 2, 0}});
    // The shot at the first part, 96 lower, on the random word's heading.
    expect_effect(kShot, {{0, 1, 1}, {2, 1, 6}, {20, 2, 505}, {22, 2, half(-299)}, {24, 2, 605},
                          {26, 2, 0x0044}, {28, 4, 505u << 16}, {32, 4, uint32_t(-299) << 16},
                          {36, 4, 605u << 16}, {100, 2, 0xDEF}, {156, 4, 0}, {160, 4, 0}});
    call(kChase, w);
    EXPECT_EQ(peek8(kShot + 2), 6u);
    EXPECT_EQ(peek16(w + 1300), c.cool_after);
    EXPECT_EQ(peek8(w + 11), c.fired_after);
  }
}

// Steps that the behaviours do not have leave the climber alone.
TEST_F(ClimberTest, StepsTheSubStatesDoNotHaveDoNothing) {
  constexpr uint32_t kCrawl = 0x8010AFF8, kTurn = 0x8010BDF0;
  const struct {
    uint32_t routine, sub, step;
  } cases[] = {{kFloorIdle, 0, 2}, {kCrawl, 2, 2},    {kChase, 3, 2},     {kTurn, 9, 2},
               {kDrop, 4, 5},      {kLeapUp, 5, 5},   {kKnockFloor, 6, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine);
    forget_calls();
    poke16(w + kFlagWord, 0x3E);
    poke32(w + 128, 0x100);
    poke32(w + 1268, 0x08000010);
    sub_state(c.sub, c.step);
    const std::vector<uint8_t> before = bytes(w, 1444);
    call(c.routine, w);
    EXPECT_EQ(bytes(w, 1444), before);
    EXPECT_TRUE(import_calls.empty());
  }
}

// The turn on a wall: a sixteenth of the whole angle to the player a
// frame for 16 frames.
TEST_F(ClimberTest, TheTurnTakesASixteenthOfTheAngleAFrame) {
  constexpr uint32_t kTurn = 0x8010BDF0;
  for (const int32_t angle : {800, -800}) {
    SCOPED_TRACE(angle);
    answer_import("func_80031BEC", [&](const port_test::import_call&) { return uint32_t(angle); });
    forget_calls();
    sub_state(9, 0);
    poke16(w + 86, 2000);
    poke8(w + 166, 1);
    // The whole angle to the player, a sixteenth of it this frame, the
    // step sound.
    expect_calls({{"func_80031BEC", {w + 20, kPl0Pos, 2000u, 2048u}},
                  {"Sound_call2", {213u, w + 20}}});
    expect_effect(w, {{172, 1, 4}, {10, 1, 1}, {1256, 2, 0}, {1252, 2, 15},
                      {102, 2, half(angle / 16)}, {86, 2, half(2000 + angle / 16)}});
    call(kTurn, w);
    EXPECT_EQ(args_of("func_80031BEC", 4),
              (std::vector<std::vector<uint32_t>>{{w + 20, kPl0Pos, 2000, 2048}}));
    EXPECT_EQ(peek8(w + 172), 4u);
    EXPECT_EQ(peek_s16(w + 102), angle / 16);
    EXPECT_EQ(peek_s16(w + 86), 2000 + angle / 16);
    EXPECT_EQ(peek_s16(w + 1252), 15);
    int frames = 1;
    while ((flags() & 1) == 0 && frames < 40) {
      SCOPED_TRACE(frames);
      // Frame k turns on by a sixteenth; the 16th finds its timer at 1 and ends.
      const int32_t k = frames + 1;
      std::vector<field_value> f = {{1252, 2, uint32_t(16 - k)}, {86, 2, half(2000 + k * angle / 16)}};
      if (k == 16) f.push_back({kFlagWord, 2, 0x2F});
      expect_calls({{"Sound_call2", {213u, w + 20}}});
      expect_effect(w, f);
      call(kTurn, w);
      ++frames;
    }
    EXPECT_EQ(frames, 16);
    EXPECT_EQ(peek_s16(w + 86), 2000 + angle);
    EXPECT_EQ(sounds().size(), 16u);
    poke16(w + kFlagWord, 0x2E);
  }
}

// The chase: a shot within 0x1FFFFF when the cool-down allows, else the
// drop when very near; then a turn of at most 32 toward the player, a
// walk step of 256, the step sound; a wall sends it to the turn, a ledge
// puts it back without turning; out of range the action ends.
TEST_F(ClimberTest, TheChaseShootsTurnsWalksAndMeetsWallsAndLedges) {
  const struct {
    const char* what;
    uint32_t flags, distance;
    int16_t shot_cool, drop_cool;
    uint32_t wall;
    int32_t jump;
    uint32_t sub_after, anim;
    bool shot, walked, restored, finished;
  } rows[] = {
      {"a shot at the edge", 0x3A, 0x1FFFFF, 0, 5, 0, 0, 3, 9, true, true, false, false},
      {"out of shot range", 0x3A, 0x200000, 0, 5, 0, 0, 3, 9, false, true, false, false},
      {"cooling down, near", 0x3A, 0x1FFFF, 5, 0, 0, 0, 4, 5, false, false, false, false},
      {"cooling down, not near", 0x3A, 0x20000, 5, 0, 0, 0, 3, 9, false, true, false, false},
      {"a wall", 0x3A, 0x300000, 5, 5, 0x0800, 0, 9, 5, false, true, false, false},
      {"a ledge", 0x3A, 0x300000, 5, 5, 0, 40, 3, 9, false, true, true, false},
      {"out of range", 0x2A, 0x300000, 5, 5, 0, 0, 3, 5, false, false, false, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    answer_import("func_8004B414", [&](const port_test::import_call&) { return r.wall; });
    answer_import("func_8002FEA4", [&](const port_test::import_call& c) {
      poke16(c.args[0] + 22, uint32_t(-400 + r.jump));
      return 0u;
    });
    answer_import("func_80031BEC", [](const port_test::import_call&) { return uint32_t(-32); });
    // The shot work as its allocator hands it out.
    shot = kShot;
    fill_pattern(kShot, 268);
    as_allocated(kShot, true);
    forget_calls();
    sub_state(3, 1);
    poke16(w + kFlagWord, r.flags);
    poke32(w + 128, r.distance);
    poke16(w + 1300, uint16_t(r.shot_cool));
    poke16(w + 1302, uint16_t(r.drop_cool));
    poke8(w + 11, 0);
    poke8(w + 166, 1);
    poke8(w + 172, 9);
    poke8(w + 173, 5);
    poke16(w + 86, 100);
    put_svector(w + 20, 510, -400, 610);
    put_svector(w + 44, 500, -400, 600);
    put_svector(w + 384, 505, -395, 605);
    poke16(w + 390, 0x0044);
    poke16(w + 1250, 0x2DEF);
    // The shot (no volley: 120 frames), else the drop; the turn of -32, the
    // walk step, the map test and the step sound; a wall sends it to the
    // turn, a ledge puts it back.
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> f;
    if (r.shot) {
      calls = {{"func_80031518"}, {"Sound_call2", {178u, w + 20}}};
      f = {{1300, 2, 120}, {11, 1, 0}};
      // At the first part, 96 lower, on the random word's heading.
      expect_effect(kShot, {{0, 1, 1}, {2, 1, 6}, {20, 2, 505}, {22, 2, half(-299)},
                            {24, 2, 605}, {26, 2, 0x0044}, {28, 4, 505u << 16},
                            {32, 4, uint32_t(-299) << 16}, {36, 4, 605u << 16}, {100, 2, 0xDEF},
                            {156, 4, 0}, {160, 4, 0}});
    }
    if (r.walked) {
      calls.insert(calls.end(), {{"func_80031BEC", {w + 20, kPl0Pos, 100u, 32u}},
                                 {"func_8002FEA4", {w, 256u, 0u, 0u}},
                                 {"func_8004B414", {w}},
                                 {"Sound_call2", {213u, w + 20}}});
      f.insert(f.end(), {{102, 2, half(-32)}, {86, 2, 68}});
      if (r.restored) {
        const std::vector<field_value> back = restored_fields();
        f.insert(f.end(), back.begin(), back.end());
      }
    }
    if (r.sub_after == 4) f = drop_fields();
    if (r.sub_after == 9) f.insert(f.end(), {{9, 1, 9}, {10, 2, 0}, {172, 1, 5}});
    if (r.finished) f = {{kFlagWord, 2, 0x2B}, {172, 1, 5}};
    expect_calls(calls);
    expect_effect(w, f);
    call(kChase, w);
    EXPECT_EQ(peek8(w + 9), r.sub_after);
    EXPECT_EQ(peek8(w + 172), r.anim);
    EXPECT_EQ(peek8(kShot + 2), r.shot ? 6u : 0u);
    EXPECT_EQ(flags() & 1, r.finished ? 1u : 0u);
    if (r.walked) {
      EXPECT_EQ(args_of("func_80031BEC", 4),
                (std::vector<std::vector<uint32_t>>{{w + 20, kPl0Pos, 100, 32}}));
      EXPECT_EQ(peek_s16(w + 102), -32);
      EXPECT_EQ(peek_s16(w + 86), 68);
      EXPECT_EQ(args_of("func_8002FEA4", 4), (std::vector<std::vector<uint32_t>>{{w, 256, 0, 0}}));
      EXPECT_EQ(sounds().back(), (std::vector<uint32_t>{213, w + 20}));
    } else {
      EXPECT_TRUE(calls_of("func_8002FEA4").empty());
    }
    EXPECT_EQ(peek_s16(w + 20), r.restored ? 500 : 510);
    if (r.sub_after == 9) {
      EXPECT_EQ(peek8(w + 10), 0u);
    }
  }
}

// Stage 13's rows of the behaviour routines run the same steps: each
// entry step asks for its first animation and moves to step 1.
TEST_F(ClimberTest, Stage13sSubStateRowsStartTheirAnimations) {
  load(&q5_st13::kModule);
  calls_not_stated("stage 13's copies of the entry steps, damage and release; the stage 00 "
                   "cases state their calls");
  effects_not_stated("stage 13's copies of the entry steps, damage and release; the stage 00 "
                     "cases state their effects");
  const struct {
    const char* what;
    uint32_t entry, sub, anim;
  } rows[] = {
      {"floor idle", 0x80111E90, 0, 0},    {"swivel", 0x80111F88, 1, 1},
      {"crawl", 0x80112180, 2, 3},         {"chase", 0x80112348, 3, 4},
      {"drop", 0x80112638, 4, 6},          {"leap up", 0x80112850, 5, 10},
      {"floor knock-back", 0x80112A54, 6, 14}, {"ceiling knock-back", 0x80112B64, 7, 15},
      {"hop knock-back", 0x80112D7C, 8, 18},   {"turn", 0x80112F78, 9, 4},
      {"hop", 0x8011305C, 10, 7},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    put_svector(w + 20, 700, -400, 900);
    poke32(w + 128, 0x300000);
    poke32(w + 1268, 0);
    poke16(w + kFlagWord, 0x3E);
    poke8(w + 172, 0x55);
    poke16(w + 1256, 9);
    sub_state(r.sub, 0);
    call(r.entry, w);
    EXPECT_EQ(peek8(w + 172), r.anim);
    EXPECT_EQ(peek8(w + 10), 1u);
    EXPECT_EQ(peek8(w + 9), r.sub);
  }
  // The damage row: a blow without a weapon kind plays 163 only.
  forget_calls();
  poke32(w + 1268, 40);
  call(0x801134E4, w);
  EXPECT_EQ(sound_ids(), std::vector<uint32_t>{163});
  // The release row frees the work.
  call(0x80111E70, w);
  EXPECT_TRUE(released(kPool1444, 2));
}

}  // namespace ruin_climber_test
