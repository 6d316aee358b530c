// The lake battle event: the start-up's early end and wait, the three
// variants and their gauge, the strict mark test, the first fight's 13
// marks and its two hints, the encounter's run toggle, the foe fight's
// wait for room 3, the spawners and the loss.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st0b/st0b_fixture.h"

namespace lake_battle_test {

constexpr uint32_t kStart = 0x80116728;
constexpr uint32_t kRelease = 0x80116A68;
constexpr uint32_t kWaves = 0x80116A88;
constexpr uint32_t kWon = 0x801170A8;
constexpr uint32_t kEncounter = 0x80117300;
constexpr uint32_t kFoeFight = 0x8011754C;
constexpr uint32_t kLost = 0x80117830;
constexpr uint32_t kMarkPassed = 0x80117B14;
constexpr uint32_t kEnemySpawn = 0x80117C50;
constexpr uint32_t kGaugeCheck = 0x80117DD8;
constexpr uint32_t kMusicSwitch = 0x80117E2C;

constexpr uint32_t kEvent = 0x800A2D08;
constexpr uint32_t kCarrier = 0x8009CF88;
constexpr uint32_t kFoe = 0x800C3580;
constexpr uint32_t kEnemy = 0x8009F108;
constexpr uint32_t kGauge = 0x800C1B6C;
constexpr uint32_t kGaugeMax = 0x800C1B6E;
constexpr uint32_t kGaugeLock = 0x800C1C84;
constexpr uint32_t kWindows = 0x80098A58;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kCarrierRecord = 0x80170100;

class LakeBattleTest : public st0b_fixture::St0bTest {
 protected:
  LakeBattleTest() {
    // The battle places and holds the player, sets the camera mode byte and
    // the byte beside it, the player's aim mode, the game sub-mode byte, the
    // gauge and its lock word, and keeps the
    // carrier, the foe, the 26 swimmers and 8 gunships it spawns in its
    // table of works in the stage data.
    also_writes(0x800B51B0, 1524);
    also_writes(0x800A395C, 3);
    also_writes(0x800C1B10, 1);
    also_writes(0x800C1B93, 1);
    also_writes(kGauge, 4);
    also_writes(kGaugeLock, 4);
    also_writes(0x80120364, 4 * 36);
    record({"Sound_call", "func_80017C30", "func_8005D844", "func_8005D87C", "MojiTaskExec2",
            "func_80053AA4", "func_8001D494", "func_8001D854", "Obj_work_flag_change",
            "func_8005D620", "func_8005D6E8", "Close_EVE_WORK", "func_80031824",
            "Pl00_shot_enable_off"});
    answer_import("func_80031518", [](const port_test::import_call&) { return kCarrier; });
    answer_import("func_80031498", [](const port_test::import_call&) { return kFoe; });
    answer_import("func_80031418", [this](const port_test::import_call&) { return enemy_answer; });
    answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
    answer_import("func_8004324C", [](const port_test::import_call&) { return 0u; });
    placed_event();
    poke8(0x800C1B62, 5);
    poke8(0x800C4C48, 0);
    poke32(0x80098928, 0x80170000);
    poke32(0x80170000 + 72, kCarrierRecord);
    poke8(kCarrierRecord + 8, 10);   // gauge 160
    poke8(kCarrierRecord + 10, 3);   // HUD shift
    poke8(kCarrier + 1, 0x61);
    poke32(kWindows, 0);
    for (uint32_t n : {27u, 28u, 29u, 31u, 1540u}) set_flag(n, false);
  }
  // The battle's event work as the room's placement leaves it in an
  // event-work slot an earlier work used: the kit's pattern, the slot id
  // 192, the header the allocator clears, running (+0 = 1).
  void placed_event() {
    fill_pattern(kEvent, 36);
    poke8(kEvent + 1, 192);
    as_allocated(kEvent, false);
    poke8(kEvent, 1);
  }
  uint32_t sub_state() { return peek8(kEvent + 9); }
  uint32_t step() { return peek8(kEvent + 10); }
  void at(uint32_t sub, uint32_t st) {
    poke8(kEvent + 8, 1);
    poke8(kEvent + 9, sub);
    poke8(kEvent + 10, st);
  }
  // A mark record: kind, test, x, z.
  void mark(uint32_t table, uint32_t i, uint32_t kind, uint32_t test, int x, int z) {
    const uint32_t r = table + 6 * i;
    poke8(r, kind);
    poke8(r + 1, test);
    poke16(r + 2, uint32_t(x));
    poke16(r + 4, uint32_t(z));
  }
  void player_at(int x, int z) {
    poke16(kPlayer + 20, uint32_t(x));
    poke16(kPlayer + 24, uint32_t(z));
  }
  static uint32_t half_of(const std::vector<uint8_t>& b, uint32_t at) {
    return uint32_t(b[at] | b[at + 1] << 8);
  }
  static uint32_t word_of(const std::vector<uint8_t>& b, uint32_t at) {
    return uint32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24);
  }
  // A work placed at (x, y, z) with its heading and the angles +84, +88
  // cleared, in whole units and 16.16, with the previous-frame copies of
  // what it now holds (+44..+67 from +20..+43, +92..+99 from +84..+91; b is
  // the work before the call).
  static std::vector<field_value> placed(const std::vector<uint8_t>& b, int32_t x, int32_t y,
                                         int32_t z, uint32_t heading) {
    const uint32_t ux = uint32_t(x) & 0xFFFF, uy = uint32_t(y) & 0xFFFF, uz = uint32_t(z) & 0xFFFF;
    return {{20, 2, ux},     {22, 2, uy},         {24, 2, uz},      {28, 4, ux << 16},
            {32, 4, uy << 16}, {36, 4, uz << 16}, {84, 2, 0},       {86, 2, heading},
            {88, 2, 0},      {44, 2, ux},         {46, 2, uy},      {48, 2, uz},
            {50, 2, half_of(b, 26)}, {52, 4, ux << 16}, {56, 4, uy << 16}, {60, 4, uz << 16},
            {64, 4, word_of(b, 40)}, {92, 2, 0},  {94, 2, heading}, {96, 2, 0},
            {98, 2, half_of(b, 90)}};
  }
  // The next call's whole effect on the player work (offsets in it).
  void expect_player(std::vector<field_value> fields) {
    expect_effect(kPlayer, 1524, std::move(fields));
  }
  // The player let go: +118 and the hold byte +1097 cleared, the word +68
  // and the halfword +72 cleared, bits 0 and 1 of the flags cleared.
  std::vector<field_value> released() {
    return {{0, 1, peek8(kPlayer) & ~3u}, {118, 1, 0}, {1097, 1, 0}, {68, 4, 0}, {72, 2, 0}};
  }
  // The talk bit 0x40 of the player's +189 set or cleared.
  std::vector<field_value> talk_bit(bool on) {
    const uint32_t b = peek8(kPlayer + 189);
    return {{189, 1, on ? (b | 0x40u) : (b & ~0x40u)}};
  }
  // The gauge lock word's halfword.
  void expect_lock(uint32_t value) { expect_effect(kGaugeLock, 4, {{0, 2, value}}); }
  // A 960-byte enemy work as Lake_battle_enemy_spawn leaves it from its
  // spawn record and the parameter record of its index (b: the work before).
  std::vector<field_value> enemy(const std::vector<uint8_t>& b, uint32_t cls, uint32_t index,
                                 uint32_t record) {
    std::vector<field_value> f = placed(b, int16_t(peek16(record)), int16_t(peek16(record + 2)),
                                        int16_t(peek16(record + 4)), peek16(record + 6));
    // Only the position and its 16.16 form and the angles are placed: the
    // copies are the frame's, not the spawner's.
    f.resize(9);
    f.insert(f.end(), {{0, 1, 1}, {776, 4, kEvent}});
    if (cls == 44) {
      const uint32_t p = 0x8011C334 + 8 * index;
      f.insert(f.end(), {{2, 1, 44}, {3, 1, peek8(p)}, {4, 1, 0}, {12, 4, peek32(p + 4)}});
    } else {
      const uint32_t p = 0x8011C314 + 4 * index;
      f.insert(f.end(), {{2, 1, 50}, {3, 1, 0}, {4, 1, 2}, {12, 1, peek8(p)},
                         {13, 1, peek8(p + 1)}, {14, 1, peek8(p + 2)}});
    }
    return f;
  }
  uint32_t enemy_answer = 0;
};

TEST_F(LakeBattleTest, WithoutTheBattleEventOrWithFlag29TheEventEndsAtOnce) {
  const struct {
    uint32_t room_event;
    bool flag29;
  } cases[] = {{4, false}, {0, false}, {5, true}};
  for (const auto& c : cases) {
    poke8(kEvent + 8, 0);
    poke8(0x800C1B62, c.room_event);
    set_flag(29, c.flag29);
    import_calls.clear();
    expect_calls({{"Sce_flag_test", {29}}});
    expect_effect(kEvent, {{8, 1, 2}});
    call(kStart, kEvent);
    EXPECT_EQ(peek8(kEvent + 8), 2u);
    EXPECT_TRUE(calls_of("func_80031518").empty());
    EXPECT_TRUE(calls_of("Sound_call").empty());
  }
  expect_calls({{"Close_EVE_WORK", {kEvent}}});
  expect_effect(kEvent, {});
  call(kRelease, kEvent);
  EXPECT_EQ(args_of("Close_EVE_WORK"), std::vector<uint32_t>{kEvent});
}

TEST_F(LakeBattleTest, StartWaitsWhileAnEventSceneRuns) {
  poke8(0x800C4C48, 1);
  poke16(kGaugeLock, 0xFFFF);
  for (int i = 0; i < 3; ++i) {
    expect_calls({{"Sce_flag_test", {29}}});
    expect_effect(kEvent, {});
    call(kStart, kEvent);
  }
  EXPECT_EQ(peek8(kEvent + 8), 0u);
  EXPECT_EQ(peek16(kGaugeLock), 0xFFFFu);
  EXPECT_TRUE(calls_of("Sound_call").empty());
}

TEST_F(LakeBattleTest, VariantsByFlags27And28) {
  const struct {
    bool f27, f28;
    uint32_t variant, sub_state, gauge;
    std::vector<uint32_t> sounds;
    int x, z, heading;
    uint32_t carrier_subtype;
    bool foe;
  } cases[] = {
      {false, false, 0, 0, 160, {256}, 12800, 1024, 1024, 1, false},
      {true, false, 1, 2, 33, {16, 256}, 2560, -8192, 1536, 2, true},
      {true, true, 2, 4, 160, {16, 256}, 2560, -8192, 1536, 2, true},
  };
  for (const auto& c : cases) {
    import_calls.clear();
    placed_event();
    fill_pattern(kPlayer, 1524);  // the player's fields it leaves alone show
    poke32(0x80120368, 0);
    poke16(kGauge, 33);
    poke16(kGaugeLock, 0xFFFF);
    set_flag(27, c.f27);
    set_flag(28, c.f28);
    // Flag 29 and flag 27 always; flag 28 only once flag 27 is set.
    std::vector<port_test::expected_call> calls = {{"Sce_flag_test", {29}},
                                                   {"Sce_flag_test", {27}}};
    if (c.f27) calls.push_back({"Sce_flag_test", {28}});
    if (c.variant == 1) {
      calls.push_back({"Sce_flag_on", {28}});
      calls.push_back({"func_80017C30", {2}});
    }
    if (c.variant != 0) calls.push_back({"Sound_call", {16, 0, 0}});
    calls.push_back({"Sound_call", {256, 0, 0}});
    calls.push_back({"func_8005D844", {0, 0, 3}});
    calls.push_back({"func_80031518"});
    if (c.foe) calls.push_back({"func_80031498"});
    expect_calls(calls);
    // Variant, run flag 0x20 beside the allocator's run flags, state 1 with
    // the behaviour of the variant, the sub-state, sub-step and mark counter
    // and the timer cleared.
    expect_effect(kEvent, {{3, 1, c.variant},
                           {6, 1, 0x23},
                           {8, 1, 1},
                           {9, 1, c.sub_state},
                           {10, 1, 0},
                           {11, 1, 0},
                           {12, 1, 0},
                           {28, 4, 0}});
    // The carrier: alive, class 18 of its variant's subtype, placed at the
    // variant's point on the surface, its speeds cleared, kept through room
    // changes from variant 1 on.
    const std::vector<uint8_t> carrier = bytes(kCarrier, 268), player = bytes(kPlayer, 1524);
    std::vector<field_value> carried =
        merged({placed(carrier, c.x, -1, c.z, uint32_t(c.heading)),
                {{0, 1, 1}, {2, 1, 18}, {3, 1, c.carrier_subtype}, {68, 4, 0}, {72, 2, 0}}});
    if (c.variant != 0) carried.push_back({6, 1, carrier[6] | 0x20u});
    expect_effect(kCarrier, carried);
    // The foe: alive, class 12 routine 1, at (-512, -1, -5632) facing 3072,
    // +15 = 1, +12 the carrier's slot id.
    if (c.foe)
      expect_effect(kFoe, {{0, 1, 1}, {2, 1, 12}, {3, 1, 0}, {4, 1, 1}, {12, 1, 0x61}, {15, 1, 1},
                           {20, 2, 0xFE00}, {22, 2, 0xFFFF}, {24, 2, 0xEA00},
                           {28, 4, 0xFE000000}, {32, 4, 0xFFFF0000}, {36, 4, 0xEA000000},
                           {86, 2, 3072}});
    // The player on the carrier: drawn and held, placed 610 above the
    // surface at the variant's point, riding the carrier.
    expect_player(merged({placed(player, c.x, -610, c.z, uint32_t(c.heading)),
                          {{0, 1, player[0] | 3u}, {116, 1, 0}, {118, 1, 1},
                           {192, 4, kCarrier}, {1097, 1, 0xFF}}}));
    expect_effect(0x800A395C, 3, {{2, 1, 1}});
    expect_effect(0x800C1B93, 1, {{0, 1, 1}});
    expect_effect(kGauge, 4, {{0, 2, c.gauge}, {2, 2, 160}});
    expect_lock(0);
    if (c.foe)
      expect_effect(0x80120364, 144, {{0, 4, kCarrier}, {4, 4, kFoe}});
    else
      expect_effect(0x80120364, 144, {{0, 4, kCarrier}});
    call(kStart, kEvent);
    EXPECT_EQ(peek8(kEvent + 3), c.variant);
    EXPECT_EQ(peek8(kEvent + 8), 1u);
    EXPECT_EQ(sub_state(), c.sub_state);
    EXPECT_EQ(peek16(kGauge), c.gauge);
    EXPECT_EQ(peek16(kGaugeMax), 160u);
    EXPECT_EQ(peek16(kGaugeLock), 0u);
    EXPECT_EQ(peek8(kEvent + 6) & 0x20, 0x20u);
    EXPECT_EQ(args_of("Sound_call"), c.sounds);
    EXPECT_EQ(args_of("func_8005D844", 2), std::vector<uint32_t>{3});
    EXPECT_EQ(flag(28), c.f27) << "variant 1 sets flag 28";
    EXPECT_EQ(args_of("func_80017C30"),
              c.variant == 1 ? std::vector<uint32_t>{2} : std::vector<uint32_t>{});
    EXPECT_EQ(peek_s16(kPlayer + 20), c.x);
    EXPECT_EQ(peek_s16(kPlayer + 22), -610);
    EXPECT_EQ(peek_s16(kPlayer + 24), c.z);
    EXPECT_EQ(peek_s32(kPlayer + 36), c.z * 65536);
    EXPECT_EQ(peek16(kPlayer + 86), uint32_t(c.heading));
    EXPECT_EQ(peek8(0x800B55F9), 0xFFu);
    EXPECT_EQ(peek32(kPlayer + 192), kCarrier);
    EXPECT_EQ(peek8(kCarrier + 2), 18u);
    EXPECT_EQ(peek8(kCarrier + 3), c.carrier_subtype);
    EXPECT_EQ(peek_s16(kCarrier + 22), -1);
    EXPECT_EQ(peek_s16(kCarrier + 20), c.x);
    EXPECT_EQ(peek32(0x80120368), c.foe ? kFoe : 0u);
    if (c.foe) {
      EXPECT_EQ(peek8(kFoe + 2), 12u);
      EXPECT_EQ(peek8(kFoe + 12), 0x61u) << "the carrier's slot id";
      EXPECT_EQ(peek_s16(kFoe + 24), -5632);
    }
    set_flag(28, false);
  }
}

// Comparisons are strict and signed: a player exactly on the mark has not
// passed it.
TEST_F(LakeBattleTest, MarkTestIsStrict) {
  const struct {
    uint32_t kind, test;
    int px, pz;
    uint32_t passed;
  } cases[] = {
      {1, 3, 0, 101, 1}, {1, 3, 0, 100, 0}, {1, 0, 0, 99, 1},  {1, 0, 0, 100, 0},
      {0, 0, 51, 0, 1},  {0, 0, 50, 0, 0},  {2, 0, 49, 0, 1},  {2, 0, 50, 0, 0},
      {0, 5, 51, 99, 1}, {0, 5, 51, 100, 0}, {0, 3, 51, 101, 1}, {0, 3, 51, 100, 0},
      {255, 0, 9999, 9999, 0},
  };
  for (const auto& c : cases) {
    mark(0x8011C190, 0, c.kind, c.test, 50, 100);
    player_at(c.px, c.pz);
    EXPECT_EQ(call(kMarkPassed, kEvent, 0), c.passed) << c.kind << " " << c.test << " " << c.px
                                                      << " " << c.pz;
  }
  // Table by t (2 for any other value), record by the signed counter.
  mark(0x8011C1E4, 0, 1, 0, 0, 100);
  player_at(0, 50);
  poke8(kEvent + 12, 0);
  EXPECT_EQ(call(kMarkPassed, kEvent, 1), 1u);
  mark(0x8011C1F0 - 6, 0, 1, 3, 0, 100);
  poke8(kEvent + 12, 0xFF);
  EXPECT_EQ(call(kMarkPassed, kEvent, 7), 0u) << "record -1 of table 2: z above 100 needed";
  player_at(0, 150);
  EXPECT_EQ(call(kMarkPassed, kEvent, 7), 1u);
}

// The first fight needs 13 marks; a player past all of them reaches the
// win, the counter at 13.
TEST_F(LakeBattleTest, FirstFightRunsThrough13Marks) {
  for (uint32_t i = 0; i < 13; ++i) mark(0x8011C190, i, 0, 0, -20000, 0);
  mark(0x8011C190, 13, 255, 0, 0, 0);
  player_at(0, 500);
  poke16(kGauge, 100);
  poke16(kGaugeMax, 160);
  at(0, 0);
  // The frames of each step are stated by the cases of the single steps.
  calls_not_stated("a run through every wave step; the step cases state each frame");
  effects_not_stated("a run through every wave step; the step cases state each frame");
  int frames = 0;
  while (sub_state() == 0 && frames < 2000) {
    call(kWaves, kEvent);
    ++frames;
  }
  EXPECT_EQ(sub_state(), 1u);
  EXPECT_EQ(peek8(kEvent + 12), 13u);
  std::vector<uint32_t> messages = args_of("MojiTaskExec2", 1);
  EXPECT_EQ(messages, (std::vector<uint32_t>{1, 0, 24, 25, 26, 27, 26, 25, 26}));
  EXPECT_EQ(calls_of("func_80031418").size(), 26u + 8u);
}

TEST_F(LakeBattleTest, AKind255MarkHoldsTheScript) {
  mark(0x8011C190, 12, 255, 0, 0, 0);
  poke8(kEvent + 12, 12);
  poke16(kGauge, 100);
  at(0, 15);
  for (int i = 0; i < 5; ++i) call(kWaves, kEvent);
  EXPECT_EQ(sub_state(), 0u);
  EXPECT_EQ(step(), 15u);
}

TEST_F(LakeBattleTest, SixHundredFrameHintWaitsForPositiveZ) {
  mark(0x8011C190, 0, 255, 0, 0, 0);
  poke16(kGauge, 100);
  at(0, 8);
  poke32(kEvent + 0x1C, 599);
  player_at(0, 0);
  // The first frame counts up to 600; at 600 with z = 0 nothing changes.
  for (int i = 0; i < 4; ++i) {
    expect_calls({});
    expect_effect(kEvent, {{0x1C, 4, 600}});
    call(kWaves, kEvent);
  }
  EXPECT_EQ(peek32(kEvent + 0x1C), 600u);
  EXPECT_TRUE(calls_of("MojiTaskExec2").empty());
  player_at(0, 1);
  expect_calls({{"MojiTaskExec2", {4, 11}}});
  expect_effect(kEvent, {{0x1C, 4, 601}});
  call(kWaves, kEvent);
  // Past 600 the hint is over.
  expect_calls({});
  expect_effect(kEvent, {});
  call(kWaves, kEvent);
  EXPECT_EQ(args_of("MojiTaskExec2", 1), std::vector<uint32_t>{11});
  EXPECT_EQ(peek32(kEvent + 0x1C), 601u);
}

TEST_F(LakeBattleTest, EightFiftyFrameHintOnlyAboveHalfGauge) {
  const struct {
    int gauge;
    std::vector<uint32_t> messages;
  } cases[] = {{81, {12}}, {80, {}}};
  for (const auto& c : cases) {
    import_calls.clear();
    mark(0x8011C190, 0, 255, 0, 0, 0);
    poke16(kGauge, uint32_t(c.gauge));
    poke16(kGaugeMax, 161);  // half 80
    at(0, 11);
    poke32(kEvent + 0x1C, 849);
    expect_calls({});
    expect_effect(kEvent, {{0x1C, 4, 850}});
    call(kWaves, kEvent);
    EXPECT_EQ(peek32(kEvent + 0x1C), 850u);
    EXPECT_TRUE(calls_of("MojiTaskExec2").empty());
    std::vector<port_test::expected_call> hint;
    for (uint32_t m : c.messages) hint.push_back({"MojiTaskExec2", {4, m}});
    expect_calls(hint);
    expect_effect(kEvent, {{0x1C, 4, 851}});
    call(kWaves, kEvent);
    // Past 850 the hint is over.
    expect_calls({});
    expect_effect(kEvent, {});
    call(kWaves, kEvent);
    EXPECT_EQ(args_of("MojiTaskExec2", 1), c.messages) << c.gauge;
    EXPECT_EQ(peek32(kEvent + 0x1C), 851u);
  }
}

TEST_F(LakeBattleTest, EmptyGaugeSendsEveryScriptToTheLoss) {
  poke16(kGauge, 0);
  mark(0x8011C190, 0, 255, 0, 0, 0);
  at(0, 4);
  poke32(kWindows, 0x08000000);
  expect_calls({});
  expect_effect(kEvent, {{9, 1, 5}, {10, 1, 0}});
  call(kWaves, kEvent);
  EXPECT_EQ(sub_state(), 5u);
  at(1, 0);
  expect_calls({});
  expect_effect(kEvent, {{9, 1, 5}, {10, 1, 0}});
  call(kWon, kEvent);
  EXPECT_EQ(sub_state(), 5u);
  EXPECT_NE(peek16(kGaugeLock), 0xFFFFu);
  poke32(kWindows, 0);
  at(5, 0);
  poke8(0x800B5325, 0x77);
  // Window 0 is closed here: nothing to close before message 18.
  expect_calls({{"Pl00_shot_enable_off", {0x800B51B0}}, {"func_8001D854", {16}}, {"MojiTaskExec2", {0, 18}}});
  expect_effect(kEvent, {{10, 1, 1}});
  expect_player({{1097, 1, 1}, {373, 1, 0}});  // held, its +373 cleared
  call(kLost, kEvent);
  // The finish: state 2 with the behaviour and sub-state cleared; in-game
  // sub-mode 10 from its step 0.
  fill_pattern(0x800C1B10, 2);
  expect_calls({{"Sound_call", {257, 0, 0}}});
  expect_effect(kEvent, {{8, 1, 2}, {9, 1, 0}, {10, 1, 0}});
  expect_effect(0x800C1B10, 2, {{0, 1, 10}, {1, 1, 0}});
  call(kLost, kEvent);
  EXPECT_EQ(calls_of("Pl00_shot_enable_off").size(), 1u);
  EXPECT_EQ(peek8(0x800B55F9), 1u);
  EXPECT_EQ(args_of("MojiTaskExec2", 1), std::vector<uint32_t>{18});
  EXPECT_EQ(bytes(0x800C1B10, 2), (std::vector<uint8_t>{10, 0}));
  EXPECT_EQ(peek8(kEvent + 8), 2u);
}

// The second approach: 360 frames, then message 3 in window 4; then the
// next mark of table 1 holds the player for the talk and leads to the
// encounter. Its gauge check runs in steps 0 and 1 only.
TEST_F(LakeBattleTest, TheSecondApproachWaits360FramesThenMeetsAtTheMark) {
  constexpr uint32_t kApproach = 0x80117220;
  poke16(kGauge, 100);
  poke16(kGaugeMax, 160);
  at(2, 0);
  poke32(kEvent + 0x1C, 358);
  for (uint32_t t : {359u, 360u}) {
    expect_calls({});
    expect_effect(kEvent, {{0x1C, 4, t}});
    call(kApproach, kEvent);
  }
  EXPECT_EQ(peek32(kEvent + 0x1C), 360u);
  EXPECT_TRUE(calls_of("MojiTaskExec2").empty());
  expect_calls({{"MojiTaskExec2", {4, 3}}});
  expect_effect(kEvent, {{10, 1, 1}, {0x1C, 4, 0}});
  call(kApproach, kEvent);
  ASSERT_EQ(calls_of("MojiTaskExec2").size(), 1u);
  EXPECT_EQ(calls_of("MojiTaskExec2")[0].args[0], 4u);
  EXPECT_EQ(calls_of("MojiTaskExec2")[0].args[1], 3u);
  EXPECT_EQ(peek32(kEvent + 0x1C), 0u);
  EXPECT_EQ(step(), 1u);

  poke8(kEvent + 12, 3);
  mark(0x8011C1E4, 3, 1, 0, 0, 100);
  poke8(0x800B526D, 0x01);
  poke32(kEvent + 0x1C, 77);
  player_at(0, 150);
  expect_calls({});
  expect_effect(kEvent, {});
  call(kApproach, kEvent);
  EXPECT_EQ(sub_state(), 2u);
  EXPECT_EQ(peek8(0x800B526D), 0x01u);
  player_at(0, 50);
  // Behaviour 3 with sub-state 0, the timer cleared and the counter at 4.
  expect_calls({});
  expect_effect(kEvent, {{9, 1, 3}, {10, 1, 0}, {12, 1, 4}, {0x1C, 4, 0}});
  expect_player(talk_bit(true));
  call(kApproach, kEvent);
  EXPECT_EQ(peek8(0x800B526D), 0x41u);
  EXPECT_EQ(sub_state(), 3u);
  EXPECT_EQ(step(), 0u);
  EXPECT_EQ(peek32(kEvent + 0x1C), 0u);
  EXPECT_EQ(peek8(kEvent + 12), 4u);

  poke16(kGauge, 0);
  at(2, 1);
  player_at(0, 150);
  expect_calls({});
  expect_effect(kEvent, {{9, 1, 5}, {10, 1, 0}});
  call(kApproach, kEvent);
  EXPECT_EQ(sub_state(), 5u) << "an empty gauge loses in step 1";
  at(2, 2);
  expect_calls({});
  expect_effect(kEvent, {});
  call(kApproach, kEvent);
  EXPECT_EQ(sub_state(), 2u) << "no gauge check past step 1";
}

TEST_F(LakeBattleTest, EncounterTogglesTheRunBitsThenSetsThem) {
  const struct {
    bool flag1540;
    uint32_t message, step_after;
  } cases[] = {{true, 5, 4}, {false, 6, 3}};
  for (const auto& c : cases) {
    import_calls.clear();
    set_flag(1540, c.flag1540);
    poke16(kGauge, 50);
    at(3, 0);
    expect_calls({});
    expect_effect(kEvent, {{10, 1, 1}});
    expect_player(talk_bit(true));
    expect_lock(0xFFFF);
    call(kEncounter, kEvent);
    EXPECT_EQ(peek16(kGaugeLock), 0xFFFFu);
    // The player idle: the world stopped, message 4 in window 0, sound 257.
    expect_calls({{"func_8004324C", {kPlayer}},
                  {"Obj_work_flag_change", {127, 1}},
                  {"MojiTaskExec2", {0, 4}},
                  {"Sound_call", {257, 0, 0}}});
    expect_effect(kEvent, {{10, 1, 2}, {28, 4, 0}});  // the timer cleared
    call(kEncounter, kEvent);
    // Window 0 closed: the world runs again; flag 1540 picks message 5 (to
    // step 4) or message 6 and sound 256 (to step 3).
    std::vector<port_test::expected_call> calls = {{"Obj_work_flag_change", {127, 2}},
                                                   {"Sce_flag_test", {1540}},
                                                   {"MojiTaskExec2", {4, c.message}}};
    if (!c.flag1540) calls.push_back({"Sound_call", {256, 0, 0}});
    expect_calls(calls);
    expect_effect(kEvent, {{10, 1, c.step_after}});
    call(kEncounter, kEvent);
    EXPECT_EQ(args_of("Obj_work_flag_change", 1), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(args_of("Obj_work_flag_change", 0), (std::vector<uint32_t>{127, 127}));
    EXPECT_EQ(args_of("MojiTaskExec2", 1), (std::vector<uint32_t>{4, c.message}));
    EXPECT_EQ(step(), c.step_after);
  }
  expect_calls({});
  // The foe fight from its step 0, the lock off and the talk bit cleared.
  expect_effect(kEvent, {{9, 1, 4}, {10, 1, 0}});
  expect_player(talk_bit(false));
  expect_lock(0);
  call(kEncounter, kEvent);
  EXPECT_EQ(sub_state(), 4u) << "without flag 1540 the foe fight follows";
  EXPECT_EQ(peek16(kGaugeLock), 0u);
}

TEST_F(LakeBattleTest, FoeFightWaitsOutsideRoom3WithTheGaugeChecked) {
  poke32(0x80120368, kFoe);
  also_writes_works_listed(0x80120368, 1);  // the stage's foe, which it cues
  poke8(0x800C1B61, 2);
  poke16(kGauge, 10);
  at(4, 0);
  for (int i = 0; i < 3; ++i) {
    expect_calls({});
    expect_effect(kEvent, {});
    call(kFoeFight, kEvent);
  }
  EXPECT_EQ(step(), 0u);
  poke16(kGauge, 0);
  expect_calls({});
  expect_effect(kEvent, {{9, 1, 5}, {10, 1, 0}});
  call(kFoeFight, kEvent);
  EXPECT_EQ(sub_state(), 5u);
  // In room 3 the marks lead to the popup and the foe's text.
  poke16(kGauge, 10);
  poke8(0x800C1B61, 3);
  mark(0x8011C1F0, 0, 1, 3, 0, -100);
  mark(0x8011C1F0, 1, 1, 3, 0, -100);
  player_at(0, 0);
  at(4, 0);
  // The counter cleared; message 7 at the first mark; at the second
  // message 9 and the foe's popup, the sub-step and timer cleared.
  expect_calls({});
  expect_effect(kEvent, {{10, 1, 1}, {12, 1, 0}});
  call(kFoeFight, kEvent);
  expect_calls({{"MojiTaskExec2", {4, 7}}});
  expect_effect(kEvent, {{10, 1, 2}, {12, 1, 1}});
  call(kFoeFight, kEvent);
  expect_calls({{"MojiTaskExec2", {4, 9}}, {"func_8005D620", {kFoe, 0, 0, 80, 0x2C400040}}});
  expect_effect(kEvent, {{10, 1, 3}, {11, 1, 0}, {12, 1, 2}, {0x1C, 4, 0}});
  expect_effect(kFoe, {{14, 1, 1}});  // its text windows may open
  call(kFoeFight, kEvent);
  EXPECT_EQ(step(), 3u);
  EXPECT_EQ(args_of("MojiTaskExec2", 1), (std::vector<uint32_t>{7, 9}));
  EXPECT_EQ(args_of("func_8005D620", 3), std::vector<uint32_t>{80});
  EXPECT_EQ(peek8(kFoe + 14), 1u);
}

// Step 7 releases the first four gunships that are still alive and still
// gunships; step 14 sets the hunt byte of the last four the same way. Both
// spawn their swimmers and count the mark.
TEST_F(LakeBattleTest, TheWavesTouchOnlyLiveGunships) {
  const uint32_t g[4] = {kEnemy, kEnemy + 960, kEnemy + 2 * 960, kEnemy + 3 * 960};
  const struct {
    uint32_t step, first_word;
    std::vector<uint32_t> swimmers;
    std::vector<uint32_t> messages;
  } cases[] = {{7, 0x801203D4, {7, 8, 9}, {26}}, {14, 0x801203E4, {25}, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    import_calls.clear();
    // alive and a gunship; alive but a swimmer; dead; alive and a gunship.
    const uint32_t flags[4] = {0x01, 0x80, 0x00, 0x10}, cls[4] = {50, 44, 50, 50};
    for (uint32_t j = 0; j < 4; ++j) {
      fill_pattern(g[j], 960);
      poke8(g[j], flags[j]);
      poke8(g[j] + 2, cls[j]);
      poke32(c.first_word + 4 * j, g[j]);
    }
    also_writes_works_listed(c.first_word, 4);
    // A live gunship just past the four words is not theirs.
    const uint32_t beyond = kEnemy + 960 * 5;
    fill_pattern(beyond, 960);
    poke8(beyond, 0x01);
    poke8(beyond + 2, 50);
    poke32(c.first_word + 16, beyond);
    also_writes_work(beyond);
    const std::vector<uint8_t> beyond_before = bytes(beyond, 960);
    std::vector<std::vector<uint8_t>> before;
    for (uint32_t j = 0; j < 4; ++j) before.push_back(bytes(g[j], 960));
    // Step n tests mark n - 3, here one the player is past.
    poke8(kEvent + 12, c.step - 3);
    mark(0x8011C190, c.step - 3, 0, 0, -20000, 0);
    player_at(0, 0);
    poke16(kGauge, 100);
    poke32(kEvent + 0x1C, 77);
    at(0, c.step);
    // Step 7 releases the live gunships, step 14 only marks them; then the
    // wave's swimmers and its message; the counter, the timer and the step
    // move on.
    std::vector<port_test::expected_call> calls;
    if (c.step == 7) {
      calls.push_back({"func_80031824", {g[0]}});
      calls.push_back({"func_80031824", {g[3]}});
    }
    for (size_t i = 0; i < c.swimmers.size(); ++i) calls.push_back({"func_80031418"});
    for (uint32_t m : c.messages) calls.push_back({"MojiTaskExec2", {4, m}});
    expect_calls(calls);
    expect_effect(kEvent, {{10, 1, c.step + 1}, {12, 1, c.step - 2}, {0x1C, 4, 0}});
    call(kWaves, kEvent);
    if (c.step == 7) {
      EXPECT_EQ(args_of("func_80031824"), (std::vector<uint32_t>{g[0], g[3]}));
      for (uint32_t j = 0; j < 4; ++j) EXPECT_TRUE(writes_only(g[j], before[j], {}));
    } else {
      EXPECT_TRUE(calls_of("func_80031824").empty());
      EXPECT_TRUE(writes_only(g[0], before[0], {{15, 1, 1}}));
      EXPECT_TRUE(writes_only(g[1], before[1], {}));
      EXPECT_TRUE(writes_only(g[2], before[2], {}));
      EXPECT_TRUE(writes_only(g[3], before[3], {{15, 1, 1}}));
    }
    EXPECT_EQ(calls_of("func_80031418").size(), c.swimmers.size());
    EXPECT_EQ(args_of("MojiTaskExec2", 1), c.messages);
    EXPECT_EQ(peek32(kEvent + 0x1C), 0u);
    EXPECT_EQ(peek8(kEvent + 12), c.step - 2);
    EXPECT_EQ(step(), c.step + 1);
    EXPECT_TRUE(writes_only(beyond, beyond_before, {}));
    forget_also_writes();
  }
  // Past step 15 the script does nothing but its gauge check.
  import_calls.clear();
  mark(0x8011C190, 0, 0, 0, -20000, 0);
  poke8(kEvent + 12, 0);
  at(0, 16);
  expect_calls({});
  expect_effect(kEvent, {});
  call(kWaves, kEvent);
  EXPECT_TRUE(import_calls.empty());
  EXPECT_EQ(step(), 16u);
  EXPECT_EQ(peek8(kEvent + 12), 0u);
  poke16(kGauge, 0);
  expect_calls({});
  expect_effect(kEvent, {{9, 1, 5}, {10, 1, 0}});
  call(kWaves, kEvent);
  EXPECT_EQ(sub_state(), 5u);
}

// Window 0 closed after message 24: the talk bit off, sounds 256 and 14.
// Then the swimmers and gunships of step 6 come from their own records as
// classes 44 and 50, in their own words.
TEST_F(LakeBattleTest, TheWavesStartWithTheirSoundsAndPlaceTheGunships) {
  poke8(0x800B526D, 0xC1);
  poke16(kGauge, 100);
  mark(0x8011C190, 0, 255, 0, 0, 0);
  at(0, 4);
  expect_calls({{"Sound_call", {256, 0, 0}}, {"Sound_call", {14, 0, 0}}});
  expect_effect(kEvent, {{10, 1, 5}});
  expect_player(talk_bit(false));
  call(kWaves, kEvent);
  EXPECT_EQ(peek8(0x800B526D), 0x81u);
  EXPECT_EQ(step(), 5u);

  std::vector<uint32_t> works;
  for (uint32_t k = 0; k < 7; ++k) works.push_back(kEnemy + 960 * (8 + k));
  size_t next_work = 0;
  answer_import("func_80031418", [&](const port_test::import_call&) {
    return next_work < works.size() ? works[next_work++] : 0u;
  });
  for (uint32_t w : works) fill_pattern(w, 960);
  for (uint32_t j = 0; j < 4; ++j) {
    put_halves(0x8011C2D4 + 8 * j, {int(100 + j), -1, int(300 + j), int(10 * j)});
    poke32(0x801203D4 + 4 * j, 0);
  }
  for (uint32_t i = 4; i < 7; ++i) {
    put_halves(0x8011C204 + 8 * i, {int(200 + i), -1, int(400 + i), int(20 * i)});
    poke32(0x8012036C + 4 * i, 0);
  }
  poke8(kEvent + 12, 3);
  mark(0x8011C190, 3, 0, 0, -20000, 0);
  player_at(0, 0);
  at(0, 6);
  // Swimmers 4, 5, 6 and gunships 0 to 3, then message 25 in window 4.
  expect_calls({{"func_80031418"}, {"func_80031418"}, {"func_80031418"}, {"func_80031418"},
                {"func_80031418"}, {"func_80031418"}, {"func_80031418"},
                {"MojiTaskExec2", {4, 25}}});
  expect_effect(kEvent, {{10, 1, 7}, {12, 1, 4}});
  std::vector<field_value> named;
  for (uint32_t i = 4; i < 7; ++i) {
    expect_effect(works[i - 4], enemy(bytes(works[i - 4], 960), 44, i, 0x8011C204 + 8 * i));
    named.push_back({0x8012036C + 4 * i - 0x80120364, 4, works[i - 4]});
  }
  for (uint32_t j = 0; j < 4; ++j) {
    expect_effect(works[3 + j], enemy(bytes(works[3 + j], 960), 50, j, 0x8011C2D4 + 8 * j));
    named.push_back({0x801203D4 + 4 * j - 0x80120364, 4, works[3 + j]});
  }
  expect_effect(0x80120364, 144, named);
  call(kWaves, kEvent);
  EXPECT_EQ(step(), 7u);
  for (uint32_t j = 0; j < 4; ++j) {
    SCOPED_TRACE(j);
    const uint32_t g = works[3 + j];
    EXPECT_EQ(peek32(0x801203D4 + 4 * j), g);
    EXPECT_EQ(peek8(g + 2), 50u);
    EXPECT_EQ(peek_s16(g + 20), int(100 + j));
    EXPECT_EQ(peek_s16(g + 24), int(300 + j));
    EXPECT_EQ(peek16(g + 86), 10 * j);
  }
  // Swimmers 4, 5 and 6 first, each from its own record, in its own word.
  for (uint32_t i = 4; i < 7; ++i) {
    SCOPED_TRACE(i);
    const uint32_t s = works[i - 4];
    EXPECT_EQ(peek32(0x8012036C + 4 * i), s);
    EXPECT_EQ(peek8(s + 2), 44u);
    EXPECT_EQ(peek_s16(s + 20), int(200 + i));
    EXPECT_EQ(peek_s16(s + 24), int(400 + i));
    EXPECT_EQ(peek16(s + 86), 20 * i);
  }
}

// The first fight won: the gauge locked, message 2 in window 0, the fades,
// the gauge off, the player held and let go, flag 27 and the end.
TEST_F(LakeBattleTest, TheWinEndsTheEventWithFlag27) {
  uint32_t free = 0;
  answer_import("func_80042238", [&free](const port_test::import_call&) { return free; });
  poke16(kGauge, 1);
  poke16(kGaugeLock, 0);
  poke8(0x800B526D, 0x81);
  poke32(kEvent + 0x1C, 44);
  at(1, 0);
  expect_calls({{"MojiTaskExec2", {0, 2}}});
  expect_effect(kEvent, {{10, 1, 1}, {0x1C, 4, 0}});
  expect_player(talk_bit(true));
  expect_lock(0xFFFF);
  call(kWon, kEvent);
  EXPECT_EQ(peek16(kGaugeLock), 0xFFFFu);
  EXPECT_EQ(peek8(0x800B526D), 0xC1u);
  EXPECT_EQ(peek32(kEvent + 0x1C), 0u);
  EXPECT_EQ(step(), 1u);

  poke32(kWindows, 0x08000000);
  expect_calls({});
  expect_effect(kEvent, {});
  call(kWon, kEvent);
  EXPECT_EQ(step(), 1u) << "window 0 still open";
  poke32(kWindows, 0x00800000);
  expect_calls({{"Sound_call", {257, 0, 0}}});
  expect_effect(kEvent, {{10, 1, 2}});
  call(kWon, kEvent);
  EXPECT_EQ(step(), 2u) << "only window 0 counts";

  expect_calls({{"func_8001D854", {16}}, {"func_80017C30", {10}}});
  expect_effect(kEvent, {{10, 1, 3}});
  call(kWon, kEvent);
  EXPECT_EQ(step(), 3u);

  // The fades: the screen's halfword and the music's byte must both be 0.
  const struct {
    uint32_t screen, music, step_after;
  } fades[] = {{1, 0, 3}, {0x100, 0, 3}, {0, 1, 3}, {0, 0, 4}};
  for (const auto& f : fades) {
    poke16(0x80098A72, f.screen);
    poke8(0x80098788, f.music);
    if (f.step_after == 4) {
      expect_calls({{"func_8005D87C"}});
      expect_effect(kEvent, {{10, 1, 4}});
    } else {
      expect_calls({});
      expect_effect(kEvent, {});
    }
    call(kWon, kEvent);
    EXPECT_EQ(step(), f.step_after) << f.screen << " " << f.music;
  }

  poke8(0x800B51B8, 7);
  poke8(0x800B51B9, 7);
  expect_calls({{"func_80042238", {0x800B51B0}}});
  expect_effect(kEvent, {});
  call(kWon, kEvent);
  EXPECT_EQ(step(), 4u) << "the player is not free yet";
  EXPECT_EQ(peek8(0x800B51B8), 7u);
  free = 1;
  expect_calls({{"func_80042238", {0x800B51B0}}});
  expect_effect(kEvent, {{10, 1, 5}});
  expect_player({{8, 1, 3}, {9, 1, 0}});  // scripted
  call(kWon, kEvent);
  EXPECT_EQ(step(), 5u);
  EXPECT_EQ(peek8(0x800B51B8), 3u);
  EXPECT_EQ(peek8(0x800B51B9), 0u);

  poke8(0x800B51B0, 0x87);
  poke8(0x800B5226, 1);
  poke8(0x800B55F9, 0xFF);
  poke32(0x800B51F4, 0x12345678);
  poke16(0x800B51F8, 0x4321);
  poke16(0x800B51FA, 0x5555);
  expect_calls({{"Sce_flag_on", {27}}});
  expect_effect(kEvent, {{8, 1, 2}, {9, 1, 0}, {10, 1, 0}});
  expect_player(released());
  call(kWon, kEvent);
  EXPECT_EQ(peek8(0x800B51B0), 0x84u);
  EXPECT_EQ(peek8(0x800B5226), 0u);
  EXPECT_EQ(peek8(0x800B55F9), 0u);
  EXPECT_EQ(peek32(0x800B51F4), 0u);
  EXPECT_EQ(peek16(0x800B51F8), 0u);
  EXPECT_EQ(peek16(0x800B51FA), 0x5555u) << "only the halfword at +72";
  EXPECT_TRUE(flag(27));
  EXPECT_EQ(bytes(kEvent + 8, 3), (std::vector<uint8_t>{2, 0, 0}));

  // Steps past 5 do nothing.
  at(1, 6);
  expect_calls({});
  expect_effect(kEvent, {});
  call(kWon, kEvent);
  EXPECT_EQ(step(), 6u);
}

// The encounter with flag 1540: once window 4 closes, the fades, the gauge
// off, the player held and let go, flag 31 and the end; an empty gauge in
// step 0 loses instead.
TEST_F(LakeBattleTest, TheEncounterWithFlag1540EndsWithFlag31) {
  poke16(kGauge, 0);
  poke16(kGaugeLock, 0);
  at(3, 0);
  expect_calls({});
  expect_effect(kEvent, {{9, 1, 5}, {10, 1, 0}});
  call(kEncounter, kEvent);
  EXPECT_EQ(sub_state(), 5u);
  EXPECT_EQ(step(), 0u);
  EXPECT_EQ(peek16(kGaugeLock), 0u) << "a lost encounter leaves the lock";

  poke16(kGauge, 20);
  at(3, 4);
  poke32(kWindows, 0x00800000);
  expect_calls({});
  expect_effect(kEvent, {});
  call(kEncounter, kEvent);
  EXPECT_EQ(step(), 4u);
  poke32(kWindows, 0x08000000);
  expect_calls({{"func_8001D854", {16}}, {"func_80017C30", {10}}});
  expect_effect(kEvent, {{10, 1, 5}});
  call(kEncounter, kEvent);
  EXPECT_EQ(step(), 5u) << "only window 4 counts";

  poke16(kGauge, 0);  // no gauge check past step 0
  poke16(0x80098A72, 1);
  expect_calls({});
  expect_effect(kEvent, {});
  call(kEncounter, kEvent);
  EXPECT_EQ(step(), 5u);
  poke16(0x80098A72, 0);
  poke8(0x80098788, 2);
  expect_calls({});
  expect_effect(kEvent, {});
  call(kEncounter, kEvent);
  EXPECT_EQ(step(), 5u);
  poke8(0x80098788, 0);
  expect_calls({{"func_8005D87C"}});
  expect_effect(kEvent, {{10, 1, 6}});
  call(kEncounter, kEvent);
  EXPECT_EQ(step(), 6u);
  EXPECT_EQ(sub_state(), 3u);

  answer_import("func_80042238", [](const port_test::import_call&) { return 0u; });
  poke8(0x800B51B8, 9);
  expect_calls({{"func_80042238", {0x800B51B0}}});
  expect_effect(kEvent, {});
  call(kEncounter, kEvent);
  EXPECT_EQ(step(), 6u);
  EXPECT_EQ(peek8(0x800B51B8), 9u);
  answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
  poke8(0x800B51B9, 9);
  expect_calls({{"func_80042238", {0x800B51B0}}});
  expect_effect(kEvent, {{10, 1, 7}});
  expect_player({{8, 1, 3}, {9, 1, 0}});  // scripted
  call(kEncounter, kEvent);
  EXPECT_EQ(step(), 7u);
  EXPECT_EQ(bytes(0x800B51B8, 2), (std::vector<uint8_t>{3, 0}));

  poke8(0x800B51B0, 0x03);
  poke8(0x800B5226, 5);
  poke8(0x800B55F9, 1);
  poke32(0x800B51F4, 0xFFFFFFFF);
  poke16(0x800B51F8, 0xFFFF);
  expect_calls({{"Sce_flag_on", {31}}});
  expect_effect(kEvent, {{8, 1, 2}, {9, 1, 0}, {10, 1, 0}});
  expect_player(released());
  call(kEncounter, kEvent);
  EXPECT_EQ(peek8(0x800B51B0), 0u);
  EXPECT_EQ(peek8(0x800B5226), 0u);
  EXPECT_EQ(peek8(0x800B55F9), 0u);
  EXPECT_EQ(peek32(0x800B51F4), 0u);
  EXPECT_EQ(peek16(0x800B51F8), 0u);
  EXPECT_TRUE(flag(31));
  EXPECT_EQ(bytes(kEvent + 8, 3), (std::vector<uint8_t>{2, 0, 0}));

  at(3, 8);
  expect_calls({});
  expect_effect(kEvent, {});
  call(kEncounter, kEvent);
  EXPECT_EQ(step(), 8u);
}

// The foe beaten: the gauge locked, window 4 closed, message 31, the fades,
// the foe removed with its popup, the player held, flag 29 and the end.
TEST_F(LakeBattleTest, TheBeatenFoeEndsTheFightWithFlag29) {
  fill_pattern(kFoe, 1444);
  poke16(kFoe + 110, 5);
  poke32(0x80120368, kFoe);
  also_writes_works_listed(0x80120368, 1);  // the stage's foe, which it removes
  poke16(kGauge, 30);
  poke16(kGaugeLock, 0);
  poke32(kEvent + 0x1C, 0);
  poke8(kEvent + 11, 2);  // the music already switched
  at(4, 3);
  expect_calls({});
  expect_effect(kEvent, {});
  call(kFoeFight, kEvent);
  EXPECT_EQ(step(), 3u) << "the foe still has hit points";

  // Hit points gone with an empty gauge: the loss.
  poke16(kFoe + 110, 0);
  poke16(kGauge, 0);
  expect_calls({});
  expect_effect(kEvent, {{9, 1, 5}, {10, 1, 0}});
  call(kFoeFight, kEvent);
  EXPECT_EQ(sub_state(), 5u);
  EXPECT_EQ(peek16(kGaugeLock), 0u);

  const struct {
    int hit_points;
    uint32_t windows;
    bool closes;
  } beaten[] = {{0, 0x00800000, true}, {-3, 0x08000000, false}};
  for (const auto& b : beaten) {
    SCOPED_TRACE(b.hit_points);
    poke16(kFoe + 110, uint32_t(b.hit_points));
    poke16(kGauge, 30);
    poke16(kGaugeLock, 0);
    poke32(kWindows, b.windows);
    poke8(kEvent + 11, 2);
    at(4, 3);
    if (b.closes)
      expect_calls({{"func_80053AA4", {4}}, {"func_8001D494", {0, 1, 0}}});
    else
      expect_calls({});
    expect_effect(kEvent, {{10, 1, 4}, {11, 1, 0}});
    expect_lock(0xFFFF);
    call(kFoeFight, kEvent);
    EXPECT_EQ(step(), 4u);
    EXPECT_EQ(peek8(kEvent + 11), 0u);
    EXPECT_EQ(peek16(kGaugeLock), 0xFFFFu);
  }
  poke32(kWindows, 0);

  poke16(kGauge, 0);  // no gauge check in steps 4 to 7
  answer_import("func_80042238", [](const port_test::import_call&) { return 0u; });
  expect_calls({{"func_80042238", {0x800B51B0}}});
  expect_effect(kEvent, {});
  call(kFoeFight, kEvent);
  EXPECT_EQ(step(), 4u);
  EXPECT_EQ(sub_state(), 4u);
  answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
  expect_calls({{"func_80042238", {0x800B51B0}}, {"MojiTaskExec2", {0, 31}}});
  expect_effect(kEvent, {{10, 1, 5}});
  call(kFoeFight, kEvent);
  EXPECT_EQ(step(), 5u);

  poke32(kWindows, 0x08000000);
  expect_calls({});
  expect_effect(kEvent, {});
  call(kFoeFight, kEvent);
  EXPECT_EQ(step(), 5u);
  poke32(kWindows, 0);
  expect_calls({{"func_8001D854", {16}}, {"Sound_call", {257, 0, 0}}, {"func_80017C30", {10}}});
  expect_effect(kEvent, {{10, 1, 6}});
  call(kFoeFight, kEvent);
  EXPECT_EQ(step(), 6u);

  poke16(0x80098A72, 1);
  expect_calls({});
  expect_effect(kEvent, {});
  call(kFoeFight, kEvent);
  EXPECT_EQ(step(), 6u);
  poke16(0x80098A72, 0);
  poke8(0x80098788, 1);
  expect_calls({});
  expect_effect(kEvent, {});
  call(kFoeFight, kEvent);
  EXPECT_EQ(step(), 6u);
  poke8(0x80098788, 0);
  const std::vector<uint8_t> foe_before = bytes(kFoe, 1444);
  expect_calls({{"func_8005D87C"}, {"func_8005D6E8", {kFoe}}});
  expect_effect(kEvent, {{10, 1, 7}});
  call(kFoeFight, kEvent);
  EXPECT_EQ(step(), 7u);
  EXPECT_TRUE(writes_only(kFoe, foe_before, {{8, 1, 2}}));

  answer_import("func_80042238", [](const port_test::import_call&) { return 0u; });
  poke8(0x800B51B8, 6);
  expect_calls({{"func_80042238", {0x800B51B0}}});
  expect_effect(kEvent, {});
  call(kFoeFight, kEvent);
  EXPECT_EQ(step(), 7u);
  EXPECT_EQ(peek8(0x800B51B8), 6u);
  answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
  poke8(0x800B51B9, 6);
  expect_calls({{"func_80042238", {0x800B51B0}}});
  expect_effect(kEvent, {{10, 1, 8}});
  expect_player({{8, 1, 3}, {9, 1, 0}});  // scripted
  call(kFoeFight, kEvent);
  EXPECT_EQ(step(), 8u);
  EXPECT_EQ(bytes(0x800B51B8, 2), (std::vector<uint8_t>{3, 0}));

  // Step 8 finishes with step 0, so its frame ends with the gauge check.
  poke16(kGauge, 12);
  expect_calls({{"Sce_flag_on", {29}}});
  expect_effect(kEvent, {{8, 1, 2}, {9, 1, 0}, {10, 1, 0}});
  call(kFoeFight, kEvent);
  EXPECT_TRUE(flag(29));
  EXPECT_EQ(bytes(kEvent + 8, 3), (std::vector<uint8_t>{2, 0, 0}));
  set_flag(29, false);
  at(4, 8);
  poke16(kGauge, 0);
  expect_calls({{"Sce_flag_on", {29}}});
  expect_effect(kEvent, {{8, 1, 2}, {9, 1, 5}, {10, 1, 0}});
  call(kFoeFight, kEvent);
  EXPECT_EQ(bytes(kEvent + 8, 3), (std::vector<uint8_t>{2, 5, 0}));

  at(4, 9);
  expect_calls({});
  expect_effect(kEvent, {});
  call(kFoeFight, kEvent);
  EXPECT_EQ(step(), 9u);
}

// The loss closes an open window 0 before its last message; steps past 1
// do nothing.
TEST_F(LakeBattleTest, TheLossClosesWindow0First) {
  poke32(kWindows, 0x08000000);
  at(5, 0);
  poke8(0x800B5325, 0x77);
  poke8(0x800B55F9, 0x55);
  expect_player({{1097, 1, 1}, {373, 1, 0}});  // held, its +373 cleared
  expect_calls({{"Pl00_shot_enable_off", {0x800B51B0}},
                {"func_8001D854", {16}},
                {"func_80053AA4", {0}},
                {"func_8001D494", {0, 1, 0}},
                {"MojiTaskExec2", {0, 18}}});
  expect_effect(kEvent, {{10, 1, 1}});
  call(kLost, kEvent);
  EXPECT_EQ(step(), 1u);
  EXPECT_EQ(peek8(0x800B5325), 0u);
  expect_calls({});
  expect_effect(kEvent, {});
  call(kLost, kEvent);
  EXPECT_EQ(step(), 1u) << "window 0 still open";
  at(5, 2);
  expect_calls({});
  expect_effect(kEvent, {});
  call(kLost, kEvent);
  EXPECT_EQ(step(), 2u);
}

TEST_F(LakeBattleTest, MusicSwitchAfter60Frames) {
  poke32(kEvent + 0x1C, 0);
  poke8(kEvent + 11, 0);
  for (uint32_t i = 0; i < 60; ++i) {
    expect_calls({});
    expect_effect(kEvent, {{0x1C, 4, i + 1}});
    call(kMusicSwitch, kEvent);
  }
  EXPECT_TRUE(calls_of("func_8001D854").empty());
  // At 60: the fade-out, the timer back to 0, sub-step 1.
  expect_calls({{"func_8001D854", {16}}});
  expect_effect(kEvent, {{0x1C, 4, 0}, {11, 1, 1}});
  call(kMusicSwitch, kEvent);
  EXPECT_EQ(args_of("func_8001D854"), std::vector<uint32_t>{16});
  poke8(0x80098788, 1);
  expect_calls({});
  expect_effect(kEvent, {});
  call(kMusicSwitch, kEvent);
  EXPECT_TRUE(calls_of("Sound_call").empty());
  poke8(0x80098788, 0);
  expect_calls({{"Sound_call", {42, 0, 0}}});
  expect_effect(kEvent, {{11, 1, 2}});
  call(kMusicSwitch, kEvent);
  EXPECT_EQ(args_of("Sound_call"), std::vector<uint32_t>{42});
  EXPECT_EQ(peek8(kEvent + 11), 2u);
}

TEST_F(LakeBattleTest, EnemySpawnBySwimmerOrGunship) {
  enemy_answer = kEnemy;
  put_halves(0x8011C204 + 8 * 3, {100, -1, 200, 512});
  put_words(0x8011C334 + 8 * 3, {0x00000007, 0x04030201});
  fill_pattern(kEnemy, 960);
  poke8(kEnemy + 1, 0);   // the slot's id byte, which the spawner leaves alone
  poke8(kEnemy + 15, 0);  // past the gunship's three placement bytes
  expect_calls({{"func_80031418"}});
  expect_effect(kEvent, {});
  expect_effect(kEnemy, enemy(bytes(kEnemy, 960), 44, 3, 0x8011C204 + 8 * 3));
  expect_effect(0x80120364, 144, {{0x8012036C + 12 - 0x80120364, 4, kEnemy}});
  call(kEnemySpawn, kEvent, 44, 3, 0x8011C204 + 8 * 3);
  EXPECT_EQ(peek32(0x8012036C + 12), kEnemy);
  EXPECT_EQ(bytes(kEnemy, 5), (std::vector<uint8_t>{1, 0, 44, 7, 0}));
  EXPECT_EQ(bytes(kEnemy + 12, 4), (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(peek_s32(kEnemy + 28), 100 * 65536);
  EXPECT_EQ(peek16(kEnemy + 86), 512u);
  EXPECT_EQ(peek32(kEnemy + 776), kEvent);
  put_halves(0x8011C2D4 + 8 * 5, {1, 2, 3, 4});
  put_words(0x8011C314 + 4 * 5, {0x00090807});
  fill_pattern(kEnemy, 960);
  poke8(kEnemy + 1, 0);   // the slot's id byte, which the spawner leaves alone
  poke8(kEnemy + 15, 0);  // past the gunship's three placement bytes
  expect_calls({{"func_80031418"}});
  expect_effect(kEvent, {});
  expect_effect(kEnemy, enemy(bytes(kEnemy, 960), 50, 5, 0x8011C2D4 + 8 * 5));
  expect_effect(0x80120364, 144, {{0x801203D4 + 20 - 0x80120364, 4, kEnemy}});
  call(kEnemySpawn, kEvent, 50, 5, 0x8011C2D4 + 8 * 5);
  EXPECT_EQ(peek32(0x801203D4 + 20), kEnemy);
  EXPECT_EQ(bytes(kEnemy, 5), (std::vector<uint8_t>{1, 0, 50, 0, 2}));
  EXPECT_EQ(bytes(kEnemy + 12, 4), (std::vector<uint8_t>{7, 8, 9, 0}));
  // A full pool: nothing recorded.
  enemy_answer = 0;
  poke32(0x8012036C, 0x12345678);
  expect_calls({{"func_80031418"}});
  expect_effect(kEvent, {});
  expect_effect(0x80120364, 144, {});
  call(kEnemySpawn, kEvent, 44, 0, 0x8011C204);
  EXPECT_EQ(peek32(0x8012036C), 0x12345678u);
  poke16(kGauge, 0);
  at(2, 1);
  // An empty gauge: the loss from its step 0.
  expect_calls({});
  expect_effect(kEvent, {{9, 1, 5}, {10, 1, 0}});
  call(kGaugeCheck, kEvent);
  EXPECT_EQ(sub_state(), 5u);
  EXPECT_EQ(step(), 0u);
}

// The two spawners at their own rows, on works as the pools hand them out
// (the header cleared, every other byte what the slot held): every field
// they set, the previous-frame copies of what they placed, and the word
// that names the work; a full pool leaves everything alone.
TEST_F(LakeBattleTest, TheSpawnersPlaceTheCarrierAndTheFoe) {
  auto as_allocated = [this](uint32_t work, uint32_t bytes) {
    fill_pattern(work, bytes);
    poke16(work + 2, 0);
    put_words(work + 4, {0x00030000, 0, 0, 0});
    put_words(work + 116, {0, 0});
  };
  auto half = [](const std::vector<uint8_t>& b, uint32_t at) {
    return uint32_t(b[at] | b[at + 1] << 8);
  };
  auto word = [](const std::vector<uint8_t>& b, uint32_t at) {
    return uint32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24);
  };
  const struct {
    uint32_t variant;
    int32_t x, z;
    uint32_t heading, subtype, run_flags;
  } cases[] = {{0, 12800, 1024, 1024, 1, 0x03}, {2, 2560, -8192, 1536, 2, 0x23}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variant);
    as_allocated(kCarrier, 268);
    poke8(kCarrier + 1, 0x61);
    poke32(0x80120364, 0x5A5A5A5A);
    poke8(kEvent + 3, c.variant);
    const std::vector<uint8_t> before = bytes(kCarrier, 268);
    expect_calls({{"func_80031518"}});
    expect_effect(kEvent, {});
    expect_effect(0x80120364, 144, {{0, 4, kCarrier}});
    call(0x80117938, kEvent);
    const uint32_t x = uint32_t(c.x) & 0xFFFF, z = uint32_t(c.z) & 0xFFFF;
    EXPECT_TRUE(writes_only(
        kCarrier, before,
        {{0, 1, 1}, {2, 1, 18}, {3, 1, c.subtype}, {6, 1, c.run_flags}, {20, 2, x},
         {22, 2, 0xFFFF}, {24, 2, z}, {28, 4, x << 16}, {32, 4, 0xFFFF0000}, {36, 4, z << 16},
         {68, 4, 0}, {72, 2, 0}, {84, 2, 0}, {86, 2, c.heading}, {88, 2, 0},
         {44, 4, 0xFFFF0000 | x}, {48, 4, half(before, 26) << 16 | z}, {52, 4, x << 16},
         {56, 4, 0xFFFF0000}, {60, 4, z << 16}, {64, 4, word(before, 40)},
         {92, 4, c.heading << 16}, {96, 4, half(before, 90) << 16}}));
    EXPECT_EQ(peek32(0x80120364), kCarrier);
  }

  as_allocated(kFoe, 1444);
  poke32(0x80120368, 0x5A5A5A5A);
  const std::vector<uint8_t> before = bytes(kFoe, 1444);
  expect_calls({{"func_80031498"}});
  expect_effect(kEvent, {});
  expect_effect(0x80120364, 144, {{4, 4, kFoe}});
  call(0x80117A74, kEvent);
  EXPECT_TRUE(writes_only(kFoe, before,
                          {{0, 1, 1}, {2, 1, 12}, {3, 1, 0}, {4, 1, 1}, {12, 1, 0x61}, {15, 1, 1},
                           {20, 2, 0xFE00}, {22, 2, 0xFFFF}, {24, 2, 0xEA00},
                           {28, 4, 0xFE000000}, {32, 4, 0xFFFF0000}, {36, 4, 0xEA000000},
                           {86, 2, 3072}}));
  EXPECT_EQ(peek32(0x80120368), kFoe);

  // Full pools: nothing placed, nothing named.
  answer_import("func_80031518", [](const port_test::import_call&) { return 0u; });
  answer_import("func_80031498", [](const port_test::import_call&) { return 0u; });
  poke32(0x80120364, 0x5A5A5A5A);
  poke32(0x80120368, 0x5A5A5A5A);
  expect_calls({{"func_80031518"}});
  expect_effect(kEvent, {});
  expect_effect(0x80120364, 144, {});
  call(0x80117938, kEvent);
  expect_calls({{"func_80031498"}});
  expect_effect(kEvent, {});
  expect_effect(0x80120364, 144, {});
  call(0x80117A74, kEvent);
  EXPECT_EQ(peek32(0x80120364), 0x5A5A5A5Au);
  EXPECT_EQ(peek32(0x80120368), 0x5A5A5A5Au);
}

}  // namespace lake_battle_test
