// Stage 17's riding trials: the director's start (room-event count, an
// event running), the set-up's works and the gauge, full pools, the staged
// take-over of the player, and the finale's window and sub-mode.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st17/st17_fixture.h"

namespace st17_trial_test {

using port_test::any_word;
using st17_fixture::St17Test;

constexpr uint32_t kStateDispatch = 0x80114D94, kCtrl = 0x80114DD0, kSubtypeDispatch = 0x80114EC4,
                   kFinale = 0x80114F00, kSetup = 0x80115034, kPlace = 0x80115274,
                   kPlace2 = 0x801153D0, kCastSpawn = 0x80115C24;
constexpr uint32_t kTrial = 0x8009F108;
constexpr uint32_t kVehicle = 0x80180000, kCounter = 0x80181000, kAdversary = 0x80182000;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kGauge = 0x800C1B6C, kGaugeMax = 0x800C1B6E, kWon = 0x800C1C84;
constexpr uint32_t kEventCount = 0x800989FC, kEventState = 0x800C4C48;
constexpr uint32_t kVehicleG = 0x80122B48, kCounterG = 0x80122B4C, kAdversaryG = 0x80122B50;
constexpr uint32_t kClassTable = 0x80190000, kVehicleParams = 0x80190100;
constexpr uint32_t kVariantTable = 0x8011C630;
constexpr uint32_t kMojiFlagsByte = 0x80098A5B, kSubMode = 0x800C1B10;

class St17TrialTest : public St17Test {
 protected:
  St17TrialTest() {
    // The trial's globals: the durability gauge (current, maximum), the
    // trial-won mark and the scripted pad's held-button word.
    also_writes(0x800C1B6C, 4);
    also_writes(0x800C1C84, 2);
    also_writes(0x800C0F96, 2);
    also_writes(0x800C1B10, 1);   // Game_status: the game sub-mode
    also_writes(0x800B51EC, 4);   // the player's previous-position copy +60
    also_writes(0x800B5204, 16);  // its heading words +84..+91 and their copies +92..+99
    // The trial directs the works its variables name (vehicle, counter,
    // adversary).
    also_writes(kVehicle, 960);
    also_writes(kCounter, 960);
    also_writes(kAdversary, 1444);
    // The vehicle, the counter and the adversary, works outside the pools
    // (960, 960 and 1444 bytes).
    declare_work(kVehicle, 960);
    declare_work(kCounter, 960);
    declare_work(kAdversary, 1444);
    declare_scene_records();
    record({"func_8005D844", "func_8005D620", "Pl00_shot_enable_off", "func_8001D854",
            "func_80053AA4", "func_8001D494", "MojiTaskExec2", "Sound_call",
            "Sound_key_off_voice"});
    // The allocators hand the works out as they do, over what they held.
    answer_import("func_80031418", [this](const port_test::import_call&) {
      const uint32_t w = next960.empty() ? 0u : take(next960);
      if (w) as_allocated(w, true);
      return w;
    });
    answer_import("func_80031498", [this](const port_test::import_call&) {
      if (big) as_allocated(big, true);
      return big;
    });
    answer_import("func_80042238", [this](const port_test::import_call&) { return taken; });
    // The trial as its room's placement leaves it, off the origin; the
    // works it spawns over what they held.
    trial_placed();
    fill_pattern(kVehicle, 960);
    fill_pattern(kCounter, 960);
    fill_pattern(kAdversary, 1444);
    // The player over the pattern, its flags and action byte clear.
    fill_pattern(kPlayer, 1524);
    poke8(kPlayer, 0);
    poke8(kPlayer + 189, 0);
    poke32(0x80098844, kClassTable);
    poke32(kClassTable + 40, kVehicleParams);
    poke8(kVehicleParams + 8, 2);    // maximum 64
    poke8(kVehicleParams + 10, 7);   // shown on the HUD
    poke8(kVehicleParams + 11, 1);   // refill 32
    put_words(kVariantTable, {0x80170000, 0x80170100, 0x80170200});
    poke8(kEventState, 0);
  }
  // The trial work as the room's spawn list places it (state 0, its steps
  // cleared by the allocator).
  void trial_placed() {
    fill_pattern(kTrial, 960);
    as_placed(kTrial, 1, 0x3C, 0, 256, -512, 4096, 0x400);
  }
  // The trial as a set-up leaves it for the director: state 1, steps 0.
  void trial_set_up() {
    trial_placed();
    poke32(kTrial + 8, 1);
  }
  static uint32_t take(std::vector<uint32_t>& v) {
    const uint32_t a = v.front();
    v.erase(v.begin());
    return a;
  }
  std::vector<uint32_t> next960{kVehicle, kCounter};
  uint32_t big = kAdversary;
  uint32_t taken = 0;
  // The cast's spawn with variant 0: the vehicle, the gauge on the HUD,
  // the counter.
  const std::vector<port_test::expected_call> kSpawnCounter = {
      {"func_80031418"}, {"func_8005D844", {port_test::any_word, port_test::any_word, 7}}, {"func_80031418"}};
  static uint32_t h(int v) { return uint32_t(v) & 0xFFFF; }
  // The fields `writes` over the record's bytes `before`, with the 8-byte
  // previous-place copies the spawns and the placement take of the result:
  // +44 of +20, +52 of +28, +60 of +36 and +92 of +84.
  static std::vector<field_value> with_copies(const std::vector<uint8_t>& before, std::vector<field_value> writes) {
    std::vector<uint8_t> after = before;
    for (const field_value& f : writes)
      for (uint32_t b = 0; b < f.width; ++b) after[f.offset + b] = uint8_t(f.value >> (8 * b));
    for (const auto& [from, to] : {std::pair{20u, 44u}, {28u, 52u}, {36u, 60u}, {84u, 92u}})
      for (uint32_t i = 0; i < 8; ++i) writes.push_back({to + i, 1, after[from + i]});
    return writes;
  }
  // The vehicle as the cast spawn makes it for the trial's variant: class
  // 10 of the variant in routine 1, alive, at (0, -1024, 0) unturned (the
  // words +84 and +88) and still (the words +68 and +72), linked back to
  // the trial, its animation forced: 0 from frame 0 for variant 0, 1 from
  // frame 46 for the others.
  std::vector<field_value> vehicle(uint32_t variant) {
    return with_copies(bytes(kVehicle, 960), merged({handed_out(true), {{0, 1, 1},   {2, 1, 10},  {3, 1, variant}, {4, 1, 1},   {20, 2, 0},
                        {22, 2, h(-1024)}, {24, 2, 0}, {28, 4, 0}, {32, 4, 0xFC000000}, {36, 4, 0},
                        {68, 4, 0},  {72, 4, 0},  {84, 4, 0},     {88, 4, 0},  {808, 4, kTrial},
                        {173, 1, 255}, {172, 1, variant == 0 ? 0u : 1u}, {12, 1, variant == 0 ? 0u : 46u}}}));
  }
  // The target counter: class 102, alive, at (0, -3072, 12400) unturned
  // (the words +84 and +88) and still, five targets left.
  std::vector<field_value> counter() {
    return with_copies(bytes(kCounter, 960),
                       merged({handed_out(true),
                               {{0, 1, 1}, {2, 2, 102}, {20, 4, 0xF4000000}, {24, 2, 12400}, {28, 4, 0},
                                {32, 4, 0xF4000000}, {36, 4, 0x30700000}, {68, 4, 0}, {72, 4, 0}, {84, 4, 0},
                                {88, 4, 0}, {12, 1, 5}}}));
  }
  // The adversary of variant 1 (the boss, class 18 / 1 at (0, -6656,
  // 1536), linked back to the trial) or 2 (the mover, class 15 at (0,
  // -2048, 2048) heading 1024): alive, unturned but its heading, still
  // (the words +68 and +72), no hit points, the low byte of its start hit
  // points cleared.
  std::vector<field_value> adversary(uint32_t variant) {
    const bool boss = variant == 1;
    std::vector<field_value> f = {{0, 1, 1},   {2, 2, boss ? 274u : 15u}, {4, 1, 0},  {20, 2, 0},
                                  {22, 2, h(boss ? -6656 : -2048)},       {24, 2, boss ? 1536u : 2048u},
                                  {28, 4, 0},  {32, 4, boss ? 0xE6000000u : 0xF8000000u},
                                  {36, 4, boss ? 0x06000000u : 0x08000000u},
                                  {68, 4, 0},  {72, 4, 0},  {84, 2, 0},  {86, 2, boss ? 0u : 1024u},
                                  {88, 2, 0},  {110, 2, 0}, {176, 1, 0}};
    if (boss) f.push_back({960, 4, kTrial});
    return with_copies(bytes(kAdversary, 1444), merged({handed_out(true), f}));
  }
  // The player placed on the vehicle: at (0, -1473, -256) heading 2048,
  // linked to `vehicle`, alive and shown, with its previous-place copies;
  // and the fields `more`.
  std::vector<field_value> placed(uint32_t vehicle, std::vector<field_value> more) {
    std::vector<field_value> f = {{0, 1, peek8(kPlayer) | 3u}, {20, 2, 0}, {22, 2, h(-1473)}, {24, 2, h(-256)},
                                  {28, 4, 0}, {32, 4, 0xFA3F0000}, {36, 4, 0xFF000000}, {84, 4, 0x08000000},
                                  {88, 2, 0}, {116, 1, 0}, {118, 1, 1}, {192, 4, vehicle}};
    f.insert(f.end(), more.begin(), more.end());
    return with_copies(bytes(kPlayer, 1524), f);
  }
  // The cast spawn's globals: the gauge (current, maximum) and the works
  // named at 0x80122B48 (vehicle, counter, adversary, 0 for a full pool;
  // -1: not the variant's).
  void expect_cast(uint32_t gauge, int64_t vehicle_w, int64_t counter_w, int64_t adversary_w) {
    expect_effect(kGauge, 4, {{0, 2, gauge}, {2, 2, 64}});
    std::vector<field_value> g;
    if (vehicle_w >= 0) g.push_back({0, 4, uint32_t(vehicle_w)});
    if (counter_w >= 0) g.push_back({4, 4, uint32_t(counter_w)});
    if (adversary_w >= 0) g.push_back({8, 4, uint32_t(adversary_w)});
    expect_effect(kVehicleG, 12, g);
  }
  // The set-up's frame that asks whether the player can be taken.
  const std::vector<port_test::expected_call> kAsk = {{"func_80042238", {kPlayer}}};
};

// Each row: the room-event count, the state after the first director
// frame, the variant and the sequence routine called (0: none).
TEST_F(St17TrialTest, DirectorPicksTheVariantFromTheRoomEventCount) {
  const struct {
    uint8_t count;
    uint32_t state, variant, routine;
  } cases[] = {
      {0, 3, 0, 0}, {1, 1, 0, 0x80170000}, {2, 1, 1, 0x80170100},
      {3, 1, 2, 0x80170200}, {4, 3, 0, 0}, {0xFF, 3, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "count " << int(c.count));
    address_calls.clear();
    trial_set_up();
    poke16(kWon, 0xFFFF);
    poke8(kEventCount, c.count);
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> fields = {{6, 1, 0x23}, {8, 1, c.state}};  // bit 0x20 over the run flags 3
    if (c.routine) {
      calls.push_back({c.routine, {kTrial}});
      for (const field_value& f : std::vector<field_value>{{3, 1, c.variant}, {9, 1, 1}, {10, 2, 0}, {28, 4, 0}})
        fields.push_back(f);
    }
    expect_calls(calls);
    expect_effect(kTrial, fields);
    expect_effect(kWon, 2, {{0, 2, 0}});  // the trial-won mark cleared
    call(kCtrl, kTrial);
    EXPECT_EQ(peek16(kWon), 0u);
    EXPECT_EQ(peek8(kTrial + 6) & 0x20, 0x20u);
    EXPECT_EQ(peek8(kTrial + 8), c.state);
    if (c.routine) {
      EXPECT_EQ(called(), std::vector<uint32_t>{c.routine});
      EXPECT_EQ(peek8(kTrial + 3), c.variant);
      EXPECT_EQ(peek8(kTrial + 9), 1u);
      EXPECT_EQ(bytes(kTrial + 10, 2), (std::vector<uint8_t>{0, 0}));
      EXPECT_EQ(peek32(kTrial + 28), 0u);
    } else {
      EXPECT_TRUE(called().empty());
    }
  }
}

TEST_F(St17TrialTest, DirectorWaitsWhileAnEventRunsThenRunsTheVariantEachFrame) {
  trial_set_up();
  poke8(kEventCount, 2);
  poke16(kWon, 0xFFFF);
  poke8(kEventState, 1);
  expect_calls({});
  expect_effect(kTrial, {});
  expect_effect(kWon, 2, {});
  call(kCtrl, kTrial);
  EXPECT_EQ(peek16(kWon), 0xFFFFu) << "nothing while an event runs";
  EXPECT_EQ(peek8(kTrial + 6), 3u) << "the run flags as the allocator left them";
  EXPECT_TRUE(called().empty());
  poke8(kEventState, 0);
  expect_calls({{0x80170100u, {kTrial}}});
  expect_effect(kTrial, {{3, 1, 1}, {6, 1, 0x23}, {9, 1, 1}, {10, 2, 0}, {28, 4, 0}});
  expect_effect(kWon, 2, {{0, 2, 0}});
  call(kCtrl, kTrial);
  poke8(kEventCount, 3);  // read only on the first frame
  expect_calls({{0x80170100u, {kTrial}}});
  expect_effect(kTrial, {});
  call(kCtrl, kTrial);
  EXPECT_EQ(called(), (std::vector<uint32_t>{0x80170100, 0x80170100}));
}

TEST_F(St17TrialTest, DispatchersRunTheStateAndSubtypeTables) {
  put_words(0x8011C620, {0x80171000, 0x80171100, 0x80171200, 0x80171300});
  put_words(0x8011C63C, {0x80172000, 0x80172100, 0x80172200});
  poke8(kTrial + 8, 2);
  poke8(kTrial + 3, 1);
  expect_calls({{0x80171200u, {kTrial}}});
  call(kStateDispatch, kTrial);
  expect_calls({{0x80172100u, {kTrial}}});
  call(kSubtypeDispatch, kTrial);
  EXPECT_EQ(called(), (std::vector<uint32_t>{0x80171200, 0x80172100}));
}

// Variant 0 fills the gauge and spawns the target counter; variants 1 and 2
// add the refill to what is left, never above the maximum, and spawn their
// adversary with its popup.
TEST_F(St17TrialTest, CastSpawnSetsTheGaugeAndTheOpponents) {
  const struct {
    uint8_t variant;
    uint32_t gauge_before, gauge_after;
  } cases[] = {{0, 5, 64}, {1, 10, 42}, {2, 40, 64}, {1, 64, 64}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "variant " << int(c.variant) << " gauge "
                                    << c.gauge_before);
    import_calls.clear();
    next960 = {kVehicle, kCounter};
    fill_pattern(kVehicle, 960);
    fill_pattern(kCounter, 960);
    fill_pattern(kAdversary, 1444);
    const uint32_t vehicle_slot = peek8(kVehicle + 1), adversary_link = peek32(kAdversary + 960);
    put_words(kVehicleG, {0, 0, 0});
    poke8(kTrial + 3, c.variant);
    poke16(kGauge, c.gauge_before);
    // The vehicle, the gauge on the HUD, then the counter or the adversary
    // with its popup.
    std::vector<port_test::expected_call> calls = {{"func_80031418"}, {"func_8005D844", {any_word, any_word, 7}}};
    if (c.variant == 0) {
      calls.push_back({"func_80031418"});
    } else {
      calls.push_back({"func_80031498"});
      calls.push_back({"func_8005D620", {kAdversary, any_word, any_word, c.variant == 1 ? 96u : 80u,
                                         c.variant == 1 ? 0x2C004000u : 0x2C004080u}});
    }
    expect_calls(calls);
    expect_cast(c.gauge_after, kVehicle, c.variant == 0 ? int64_t(kCounter) : -1,
                c.variant == 0 ? -1 : int64_t(kAdversary));
    expect_effect(kVehicle, vehicle(c.variant));
    expect_effect(kCounter, c.variant == 0 ? counter() : std::vector<field_value>{});
    expect_effect(kAdversary, c.variant == 0 ? std::vector<field_value>{} : adversary(c.variant));
    call(kCastSpawn, kTrial);
    EXPECT_EQ(peek16(kGaugeMax), 64u);
    EXPECT_EQ(peek16(kGauge), c.gauge_after);
    EXPECT_EQ(args_of("func_8005D844", 2), std::vector<uint32_t>{7});
    EXPECT_EQ(peek32(kVehicleG), kVehicle);
    EXPECT_EQ(bytes(kVehicle, 5), (std::vector<uint8_t>{1, uint8_t(vehicle_slot), 10, c.variant, 1}));
    EXPECT_EQ(peek_s16(kVehicle + 22), -1024);
    EXPECT_EQ(peek32(kVehicle + 32), 0xFC000000u);
    EXPECT_EQ(peek_s16(kVehicle + 46), -1024) << "previous position";
    EXPECT_EQ(peek32(kVehicle + 808), kTrial);
    EXPECT_EQ(peek8(kVehicle + 173), 255u);
    EXPECT_EQ(peek8(kVehicle + 172), c.variant == 0 ? 0u : 1u);
    EXPECT_EQ(peek8(kVehicle + 12), c.variant == 0 ? 0u : 46u);
    if (c.variant == 0) {
      EXPECT_EQ(peek32(kCounterG), kCounter);
      EXPECT_EQ(peek32(kCounter + 20), 0xF4000000u);
      EXPECT_EQ(peek16(kCounter + 24), 12400u);
      EXPECT_EQ(peek32(kCounter + 36), 0x30700000u);
      EXPECT_EQ(peek16(kCounter + 2), 102u);
      EXPECT_EQ(peek8(kCounter + 12), 5u);
      EXPECT_EQ(words(kCounter + 68, 2), (std::vector<uint32_t>{0, 0})) << "the counter stands still";
      EXPECT_TRUE(calls_of("func_8005D620").empty());
    } else {
      const bool boss = c.variant == 1;
      EXPECT_EQ(peek32(kAdversaryG), kAdversary);
      EXPECT_EQ(peek16(kAdversary + 2), boss ? 274u : 15u);
      EXPECT_EQ(peek16(kAdversary + 86), boss ? 0u : 1024u);
      EXPECT_EQ(peek_s16(kAdversary + 22), boss ? -6656 : -2048);
      EXPECT_EQ(peek32(kAdversary + 32), boss ? 0xE6000000u : 0xF8000000u);
      EXPECT_EQ(peek32(kAdversary + 36), boss ? 0x06000000u : 0x08000000u);
      EXPECT_EQ(args_of("func_8005D620", 3), std::vector<uint32_t>{boss ? 96u : 80u});
      EXPECT_EQ(args_of("func_8005D620", 4),
                std::vector<uint32_t>{boss ? 0x2C004000u : 0x2C004080u});
      EXPECT_EQ(peek32(kAdversary + 960), boss ? kTrial : adversary_link);
    }
  }
}

TEST_F(St17TrialTest, FullPoolsLeaveZeroGlobals) {
  // MENDED: the console kept an earlier trial's works in the globals.
  put_words(kVehicleG, {0x80150000, 0x80150100, 0x80150200});
  next960.clear();
  big = 0;
  poke16(kGauge, 20);
  poke8(kTrial + 3, 0);
  expect_calls(kSpawnCounter);
  expect_cast(20, 0, 0, -1);  // no vehicle: the gauge keeps its value
  call(kCastSpawn, kTrial);
  EXPECT_EQ(words(kVehicleG, 3), (std::vector<uint32_t>{0, 0, 0x80150200}));
  EXPECT_EQ(peek16(kGauge), 20u) << "no vehicle: the gauge keeps its value";
  poke8(kTrial + 3, 2);
  expect_calls({{"func_80031418"}, {"func_8005D844", {any_word, any_word, 7}}, {"func_80031498"}});
  expect_cast(20, 0, -1, 0);
  call(kCastSpawn, kTrial);
  EXPECT_EQ(peek32(kAdversaryG), 0u);
  EXPECT_TRUE(calls_of("func_8005D620").empty());
}

TEST_F(St17TrialTest, PlaceFinishesInOneFrameWithThePlayerOnTheVehicle) {
  for (uint32_t routine : {kPlace, kPlace2}) {
    SCOPED_TRACE(testing::Message() << std::hex << routine);
    next960 = {kVehicle, kCounter};
    fill_pattern(kPlayer, 200);
    poke8(kPlayer, 0);
    poke8(kPlayer + 189, 0);
    for (uint32_t a : {kVehicle, kCounter}) fill_pattern(a, 960);
    trial_placed();
    poke16(kGauge, 9);
    expect_calls(kSpawnCounter);
    expect_effect(kTrial, {{8, 4, 1}});
    expect_cast(64, kVehicle, kCounter, -1);
    expect_effect(kVehicle, vehicle(0));
    expect_effect(kCounter, counter());
    expect_effect(kPlayer, 1524, placed(kVehicle, {}));
    call(routine, kTrial);
    EXPECT_EQ(peek32(kTrial + 8), 1u);
    EXPECT_EQ(peek8(kPlayer) & 3, 3u);
    EXPECT_EQ(peek_s16(kPlayer + 22), -1473);
    EXPECT_EQ(peek_s16(kPlayer + 24), -256);
    EXPECT_EQ(peek32(kPlayer + 36), 0xFF000000u);
    EXPECT_EQ(peek16(kPlayer + 86), 2048u);
    EXPECT_EQ(peek16(kPlayer + 94), 2048u);
    EXPECT_EQ(peek8(kPlayer + 118), 1u);
    EXPECT_EQ(peek32(kPlayer + 192), kVehicle);
    EXPECT_EQ(peek8(kPlayer + 189), 0u) << "no hold, no pad change";
    EXPECT_TRUE(calls_of("func_80042238").empty());
  }
}

TEST_F(St17TrialTest, SetupTakesThePlayerOverInFourFramesAndWaitsForTheHold) {
  poke8(kPlayer + 189, 0x80);
  poke8(kPlayer + 9, 7);
  for (uint32_t a : {kVehicle, kCounter}) fill_pattern(a, 960);
  expect_calls(kSpawnCounter);
  expect_effect(kTrial, {{10, 1, 1}});
  expect_cast(64, kVehicle, kCounter, -1);
  expect_effect(kVehicle, vehicle(0));
  expect_effect(kCounter, counter());
  expect_effect(kPlayer, 1524, placed(kVehicle, {{189, 1, 0xC0}}));  // pad input ignored
  call(kSetup, kTrial);
  EXPECT_EQ(peek8(kPlayer + 189), 0xC0u);
  EXPECT_EQ(peek8(kTrial + 10), 1u);
  for (int n = 0; n < 2; ++n) {
    expect_calls(kAsk);
    expect_effect(kTrial, {});
    call(kSetup, kTrial);
  }
  EXPECT_EQ(peek8(kTrial + 10), 1u) << "the player cannot be taken yet";
  taken = 1;
  expect_calls(kAsk);
  expect_effect(kTrial, {{10, 1, 2}});
  expect_effect(kPlayer, 1524, {{8, 1, 3}, {9, 1, 0}});
  call(kSetup, kTrial);
  EXPECT_EQ(peek8(kPlayer + 8), 3u);
  EXPECT_EQ(peek8(kPlayer + 9), 0u);
  expect_calls({});
  expect_effect(kTrial, {{10, 1, 3}});
  expect_effect(kPlayer, 1524, {{9, 1, 1}});
  call(kSetup, kTrial);
  EXPECT_EQ(peek8(kPlayer + 9), 1u);
  poke16(0x800C0F96, 0xFFFF);
  expect_calls({});
  expect_effect(kTrial, {{8, 4, 1}});
  // The scripted pad with no button held takes over.
  expect_effect(0x800C0F96, 2, {{0, 2, 0}});
  expect_effect(kPlayer, 1524, {{189, 1, 0xA0}});
  call(kSetup, kTrial);
  EXPECT_EQ(peek16(0x800C0F96), 0u);
  EXPECT_EQ(peek8(kPlayer + 189), 0xA0u);
  EXPECT_EQ(peek32(kTrial + 8), 1u);
}

TEST_F(St17TrialTest, FinaleClosesAnOpenWindowFirstThenEndsTheStage) {
  poke8(kMojiFlagsByte, 0x08);
  expect_calls({{"Pl00_shot_enable_off", {kPlayer}}, {"func_8001D854", {16}}, {"func_80053AA4"},
                {"func_8001D494", {any_word, 1}}, {"MojiTaskExec2", {any_word, 16}}});
  expect_effect(kTrial, {{9, 1, 1}});
  expect_effect(kPlayer, 1524, {{1097, 1, 1}, {373, 1, 0}});  // the scene hold, no shot
  call(kFinale, kTrial);
  EXPECT_EQ(import_order({"func_80053AA4", "func_8001D494", "MojiTaskExec2"}),
            (std::vector<std::string>{"func_80053AA4", "func_8001D494", "MojiTaskExec2"}));
  EXPECT_EQ(args_of("MojiTaskExec2", 1), std::vector<uint32_t>{16});
  EXPECT_EQ(args_of("func_8001D494", 1), std::vector<uint32_t>{1});
  EXPECT_EQ(args_of("func_8001D854"), std::vector<uint32_t>{16});
  EXPECT_EQ(peek8(kPlayer + 1097), 1u);
  expect_calls({});
  expect_effect(kTrial, {});
  call(kFinale, kTrial);
  EXPECT_TRUE(calls_of("Sound_call").empty()) << "waits while window 0 is open";
  poke8(kMojiFlagsByte, 0);
  poke8(kSubMode + 1, 5);
  expect_calls({{"Sound_call", {386, 0}}, {"Sound_key_off_voice", {16}}});
  expect_effect(kTrial, {{8, 4, 3}});
  expect_effect(kSubMode, 2, {{0, 1, 10}, {1, 1, 0}});  // in-game sub-mode 10 from its step 0
  call(kFinale, kTrial);
  EXPECT_EQ(args_of("Sound_call"), std::vector<uint32_t>{386});
  EXPECT_EQ(args_of("Sound_call", 1), std::vector<uint32_t>{0});
  EXPECT_EQ(args_of("Sound_key_off_voice"), std::vector<uint32_t>{16});
  EXPECT_EQ(bytes(kSubMode, 2), (std::vector<uint8_t>{10, 0}));
  EXPECT_EQ(peek32(kTrial + 8), 3u);
}

TEST_F(St17TrialTest, FinaleWithAClosedWindowOpensTheMessageAtOnce) {
  poke8(kMojiFlagsByte, 0);
  expect_calls({{"Pl00_shot_enable_off", {kPlayer}}, {"func_8001D854", {16}}, {"MojiTaskExec2", {any_word, 16}}});
  expect_effect(kTrial, {{9, 1, 1}});
  expect_effect(kPlayer, 1524, {{1097, 1, 1}, {373, 1, 0}});
  call(kFinale, kTrial);
  EXPECT_TRUE(calls_of("func_80053AA4").empty());
  EXPECT_EQ(args_of("MojiTaskExec2", 1), std::vector<uint32_t>{16});
}

}  // namespace st17_trial_test
