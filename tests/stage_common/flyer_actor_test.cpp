// The flyer on each stage's copy (03, 05, 0A, 0C and 10, each with its own
// state table): its frame routine, start-up and home check; the flight's
// drift and step on every stage's bob table (stage 12's too) and the
// release; stage 03's talking actors' shared behaviours and frame routine.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace flyer_actor_test {

// One stage's copy of the flyer: its routines and its state table.
struct flyer_copy {
  const char* name;
  const port::module_def* module;
  uint32_t main, init, home_check, modes;
};

const flyer_copy kCopies[] = {
    {"Stage03", &q5_st03::kModule, 0x8010E4D8, 0x8010E5C8, 0x8010E720, 0x80117178},
    {"Stage05", &q5_st05::kModule, 0x80116578, 0x80116668, 0x801167C0, 0x801317DC},
    {"Stage08", &q5_st08::kModule, 0x80107B80, 0x80107C70, 0x80107DC8, 0x80113AFC},
    {"Stage0A", &q5_st0a::kModule, 0x8010B848, 0x8010B938, 0x8010BA90, 0x801161D8},
    {"Stage0C", &q5_st0c::kModule, 0x801087C8, 0x801088B8, 0x80108A10, 0x8010D6B8},
    {"Stage10", &q5_st10::kModule, 0x801084EC, 0x801085DC, 0x80108734, 0x801146E8},
};

// One stage's flight routines: the drift with its timer, the flight step
// with its bob table, and the release (0 where the stage keeps it
// elsewhere). Stage 12's and stage 1B's town flyers fly on them too.
struct flight_copy {
  const char* name;
  const port::module_def* module;
  uint32_t turn_fly, move_step, bob, release;
};

const flight_copy kFlights[] = {
    {"Stage03", &q5_st03::kModule, 0x8010E6C8, 0x8010E820, 0x80117188, 0},
    {"Stage05", &q5_st05::kModule, 0x80116768, 0x801168C0, 0x801317EC, 0x801168A0},
    {"Stage06", &q5_st06::kModule, 0x80115CAC, 0x80115E04, 0x80125590, 0x80115DE4},
    {"Stage08", &q5_st08::kModule, 0x80107D70, 0x80107EC8, 0x80113B0C, 0x80107EA8},
    {"Stage0A", &q5_st0a::kModule, 0x8010BA38, 0x8010BB90, 0x801161E8, 0x8010BB70},
    {"Stage0C", &q5_st0c::kModule, 0x801089B8, 0x80108B10, 0x8010D6C8, 0x80108AF0},
    {"Stage10", &q5_st10::kModule, 0x801086DC, 0x80108834, 0x801146F8, 0x80108814},
    {"Stage12", &q5_st12::kModule, 0x80105408, 0x80105560, 0x801093A4, 0x80105540},
    {"Stage1B", &q5_st1b::kModule, 0x80107434, 0x8010758C, 0x8010E7D0, 0x8010756C},
};

constexpr uint32_t kIdle = 0x8010C954;
constexpr uint32_t kGesture = 0x8010CAB8;
constexpr uint32_t kActorMain = 0x8010E0A8;

constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kActorModes = 0x80117168;
constexpr uint32_t kCue = 0x80098A5A;
constexpr uint32_t kRoutine = 0x801E0100;

class FlyerFixture : public port_test::StageLibraryTest {
 protected:
  explicit FlyerFixture(const flyer_copy& copy) : StageLibraryTest({copy.module}), cp(copy) {
    load(cp.module);
    fill_pattern(kWork, 960);
    answer_import("rand", [this](const port_test::import_call&) {
      const uint32_t v = rand_values.empty() ? 0 : rand_values.front();
      if (!rand_values.empty()) rand_values.pop_front();
      return v;
    });
    for (const char* quiet : {"func_8002FEA4", "func_80048DAC", "func_8002F9C4", "func_800322A8",
                              "func_80032488", "func_8002C8CC"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return 1000u; });
    answer_import("func_800302E4", [this](const port_test::import_call&) { return distance; });
    answer_import("func_80031BEC", [](const port_test::import_call&) { return 40u; });
  }

  const flyer_copy& cp;
  std::deque<uint32_t> rand_values;
  uint32_t distance = 0;
};

class FlyerTest : public FlyerFixture, public testing::WithParamInterface<flyer_copy> {
 protected:
  FlyerTest() : FlyerFixture(GetParam()) {}
  // Every entry of the copy's bob table `value`.
  void seed_bob(int16_t value) {
    uint32_t bob = 0;
    for (const flight_copy& f : kFlights)
      if (std::string(f.name) == cp.name) bob = f.bob;
    ASSERT_NE(bob, 0u);
    for (uint32_t k = 0; k < 8; ++k) poke16(bob + 2 * k, uint16_t(value));
  }
  // A flyer in state 3 and behaviour `sub` over what its slot held (the
  // kit's pattern), as its start-up and its flight leave it: alive and
  // drawn, at speed 16 without a climb, off the origin at (-1500, 700,
  // 2700) in both forms, home at (0x111, 900, 0x333), its drift timer at 0.
  void flying(uint32_t sub) {
    fill_pattern(kWork, 960);
    poke8(kWork, 0x03);
    poke8(kWork + 8, 3);
    poke8(kWork + 9, sub);
    put_svector(kWork + 20, -1500, 700, 2700);
    put_words(kWork + 28, {uint32_t(-1500) << 16, 700u << 16, 2700u << 16});
    put_halves(kWork + 68, {16, 0});
    put_halves(kWork + 868, {0x111, 900, 0x333, 0});
    poke16(kWork + 844, 0);
  }
  // The home distance, then the flight step: the move by the speeds (16
  // and the climb), the map-grid test, the ground under it.
  static std::vector<port_test::expected_call> check_calls(std::vector<port_test::expected_call> mid,
                                                           uint32_t climb) {
    std::vector<port_test::expected_call> v = {{"func_800302E4", {kWork + 20, kWork + 868}}};
    v.insert(v.end(), mid.begin(), mid.end());
    v.push_back({"func_8002FEA4", {kWork, 16, climb, 0}});
    v.push_back({"func_80048DAC", {kWork + 20}});
    v.push_back({"func_80048E6C", {kWork}});
    return v;
  }
  // A new drift: timer (0xFF & 0x7E) | 1, climb (0xFF & 15) + 8, drift
  // (0 & 15) - 8; back to drifting.
  static std::vector<field_value> new_drift() {
    return {{8, 1, 1}, {9, 1, 0}, {70, 2, 23}, {102, 2, 0xFFF8}, {844, 2, 0x7F}};
  }
};

// Stage 03's copy alone: the talking actors.
class FlyerActorTest : public FlyerFixture {
 protected:
  FlyerActorTest() : FlyerFixture(kCopies[0]) {}
};

// Start-up: turn speed 128, angles 0, drawn, a drift of (rand & 15) - 8,
// 100 above the ground (the 16.16 height too) at speed 16, home where it
// starts, an odd timer, animation 0 posed and mode 1.
TEST_P(FlyerTest, AFlyerStartsAHundredAboveTheGround) {
  // A new flyer as its pool hands it out over what the slot held (the
  // kit's pattern), alive.
  fill_pattern(kWork, 960);
  as_allocated(kWork, true);
  poke8(kWork, 0x01);
  fill(kWork + 84, 6, 0x33);
  put_words(kWork + 20, {0x02220111, 0x00000333});
  poke32(kWork + 120, 0x1234);
  poke8(kWork + 11, 1);
  rand_values = {0x1F, 0xFF};
  expect_calls({{"rand"}, {"func_8002F9C4", {kWork, 0}}, {"func_80048E6C", {kWork}}, {"rand"},
                {"func_800322A8", {kWork, 0, 0}}});
  expect_effect(kWork, {{0, 1, 3},         {8, 1, 1},           {11, 1, 0},
                        {22, 2, 900},      {32, 4, 900u << 16}, {68, 2, 16},
                        {70, 2, 0},        {72, 2, 0},          {84, 2, 0},
                        {86, 2, 0},        {88, 2, 0},          {100, 2, 128},
                        {102, 2, 7},       {110, 2, 0},         {120, 4, 0},
                        {176, 4, 0},       {344, 2, 384},       {346, 2, 384},
                        {348, 2, 384},     {350, 2, 0x4210},    {844, 2, 0x7F},
                        {868, 4, 0x03840111}, {872, 4, 0x00000333}});
  call(cp.init, kWork);
  EXPECT_EQ(peek16(kWork + 100), 128u);
  EXPECT_EQ(bytes(kWork + 84, 6), std::vector<uint8_t>(6, 0));
  EXPECT_EQ(peek8(kWork) & 2, 2u);
  EXPECT_EQ(peek_s16(kWork + 102), 7);
  EXPECT_EQ(peek32(kWork + 120), 0u);
  expect_svector(kWork + 344, 384, 384, 384);
  EXPECT_EQ(peek16(kWork + 350), 0x4210u);
  EXPECT_EQ(peek_s16(kWork + 22), 900);
  EXPECT_EQ(peek32(kWork + 32), 900u << 16);
  EXPECT_EQ(peek16(kWork + 68), 16u);
  EXPECT_EQ(peek16(kWork + 70), 0u);
  expect_svector(kWork + 868, 0x111, 900, 0x333);
  EXPECT_EQ(peek16(kWork + 844), 0x7Fu);
  const port_test::call_words anim = calls_of("func_800322A8")[0].args;
  EXPECT_EQ(std::vector<uint32_t>(anim.w, anim.w + 3), (std::vector<uint32_t>{kWork, 0, 0}));
  EXPECT_EQ(peek8(kWork + 11), 0u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
}

// The frame: previous copies, the mode routine by +8, a shadow (12, 512, 0)
// while drawn, and no animation advance on the first frame after start-up.
TEST_P(FlyerTest, AFlyersFirstFrameDoesNotAdvance) {
  poke32(cp.modes + 4 * 3, kRoutine);
  poke8(kWork + 8, 3);
  poke8(kWork, 2);
  poke8(kWork + 11, 0);  // as the start-up leaves it
  put_words(kWork + 20, {0x00020001, 0x3});
  expect_calls({{kRoutine, {kWork}}, {"func_8002C8CC", {kWork, 12, 512, 0}}});
  std::vector<field_value> fields = start_copies(bytes(kWork, 960));
  fields.push_back({11, 1, 1});
  expect_effect(kWork, fields);
  call(cp.main, kWork);
  EXPECT_EQ(called(), (std::vector<uint32_t>{kRoutine}));
  EXPECT_EQ(words(kWork + 44, 2), (std::vector<uint32_t>{0x00020001, 0x3}));
  EXPECT_EQ(names(), (std::vector<std::string>{"func_8002C8CC"}));
  const port_test::call_words shadow = calls_of("func_8002C8CC")[0].args;
  EXPECT_EQ(std::vector<uint32_t>(shadow.w, shadow.w + 4), (std::vector<uint32_t>{kWork, 12, 512, 0}));
  EXPECT_EQ(peek8(kWork + 11), 1u);
  import_calls.clear();
  poke8(kWork, 0);
  expect_calls({{kRoutine, {kWork}}, {"func_80032488", {kWork}}});
  expect_effect(kWork, start_copies(bytes(kWork, 960)));
  call(cp.main, kWork);
  EXPECT_EQ(names(), (std::vector<std::string>{"func_80032488"}));
}

// The home check's decision: leash 0 and leashes of 128 and above never
// send it home (signed byte, unsigned compare); a leash that the distance
// >> 7 reaches does; otherwise a new random drift starts at once.
TEST_P(FlyerTest, TheLeashDecidesTheReturn) {
  struct {
    uint32_t leash, distance;
    bool home;
  } cases[] = {{0, 100000, false}, {128, 100000, false}, {255, 100000, false},
               {2, 256, true},     {2, 255, false},      {127, 127 * 128, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.leash << " " << c.distance);
    flying(0);
    poke8(kWork + 13, c.leash);
    poke16(kWork + 22, 700);
    distance = c.distance;
    rand_values = {0xFF, 0xFF, 0};
    seed_bob(7);
    // In the band 100 to 400 above the ground: only the bob of 7.
    std::vector<field_value> fields = {{22, 2, 707}, {848, 4, c.distance >> 7}};
    if (c.home) {
      expect_calls(check_calls({}, 0));
      fields.push_back({9, 1, 1});
    } else {
      expect_calls(check_calls({{"rand"}, {"rand"}, {"rand"}}, 23));
      const std::vector<field_value> d = new_drift();
      fields.insert(fields.end(), d.begin(), d.end());
    }
    expect_effect(kWork, fields);
    call(cp.home_check, kWork);
    EXPECT_EQ(peek32(kWork + 848), c.distance >> 7);
    EXPECT_EQ(peek8(kWork + 8), c.home ? 3u : 1u);
    EXPECT_EQ(peek8(kWork + 9), c.home ? 1u : 0u);
    EXPECT_EQ(peek16(kWork + 844), c.home ? 0u : 0x7Fu);
  }
}

// Returning: the heading turns toward home by func_80031BEC's step (turn
// speed 128) while it flies; within 255 units a new drift starts.
TEST_P(FlyerTest, AReturningFlyerTurnsHomeUntilNear) {
  for (uint32_t d : {384u, 256u, 255u}) {
    SCOPED_TRACE(d);
    import_calls.clear();
    flying(1);
    poke16(kWork + 86, 1000);
    poke16(kWork + 100, 128);
    poke16(kWork + 22, 700);
    distance = d;
    rand_values = {0xFF, 0xFF, 0};
    seed_bob(7);
    const bool near = d < 256;
    const port_test::expected_call turn_home = {"func_80031BEC", {kWork + 20, kWork + 868, 1000, 128}};
    std::vector<field_value> fields = {{22, 2, 707}, {86, 2, 1040}, {848, 4, d >> 7}};
    if (near) {
      expect_calls(check_calls({turn_home, {"rand"}, {"rand"}, {"rand"}}, 23));
      const std::vector<field_value> n = new_drift();
      fields.insert(fields.end(), n.begin(), n.end());
    } else {
      expect_calls(check_calls({turn_home}, 0));
    }
    expect_effect(kWork, fields);
    call(cp.home_check, kWork);
    EXPECT_EQ(peek16(kWork + 86), 1040u);
    const port_test::call_words turn = calls_of("func_80031BEC")[0].args;
    EXPECT_EQ(std::vector<uint32_t>(turn.w, turn.w + 4),
              (std::vector<uint32_t>{kWork + 20, kWork + 868, 1000, 128}));
    EXPECT_EQ(calls_of("func_8002FEA4").size(), 1u);
    EXPECT_EQ(peek8(kWork + 8), near ? 1u : 3u);
    EXPECT_EQ(peek8(kWork + 9), near ? 0u : 1u);
    EXPECT_EQ(calls_of("rand").size(), near ? 3u : 0u);
  }
}

// Any behaviour but deciding (0) and returning (1) only keeps the home
// distance >> 7 and moves: no turn, no leash test, no new drift, the mode
// kept; in the band the height takes the bob (7 in every entry here).
TEST_P(FlyerTest, AnyOtherSubStateOnlyMoves) {
  uint32_t bob = 0;
  for (const flight_copy& f : kFlights)
    if (std::string(f.name) == cp.name) bob = f.bob;
  ASSERT_NE(bob, 0u);
  for (uint32_t k = 0; k < 8; ++k) poke16(bob + 2 * k, 7);
  for (uint32_t sub : {2u, 0x80u, 255u}) {
    SCOPED_TRACE(sub);
    flying(sub);
    poke8(kWork + 13, 2);
    put_svector(kWork + 20, -1500, 700, 2700);
    poke16(kWork + 68, 40);
    poke16(kWork + 70, 12);
    distance = 100000;
    expect_calls({{"func_800302E4", {kWork + 20, kWork + 868}},
                  {"func_8002FEA4", {kWork, 40, 12, 0}},
                  {"func_80048DAC", {kWork + 20}},
                  {"func_80048E6C", {kWork}}});
    expect_effect(kWork, {{848, 4, 100000 >> 7}, {22, 2, 707}});
    call(cp.home_check, kWork);
    EXPECT_EQ(peek8(kWork + 9), sub);
    EXPECT_EQ(peek_s16(kWork + 22), 707);
  }
}

INSTANTIATE_TEST_SUITE_P(EachStage, FlyerTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<flyer_copy>& i) {
                           return std::string(i.param.name);
                         });

// Every stage's flight on its own bob table (b[k] = 3k - 10; frame counter
// 0x0105, so b = 5; ground 1000): the step moves by the speeds (+68, +70)
// and keeps the height between 100 and 400 above the ground, turning the
// climb to -16 or 16 at the band's edges and adding the bob; off the map
// grid the flyer is released and keeps its height. The drift counts the
// timer +844 down, turns the heading by +102 and, at 0, sets state 3 with
// behaviour 0 before the step. The release hands the work back.
class FlightTest : public port_test::StageLibraryTest {
 protected:
  FlightTest()
      : StageLibraryTest({&q5_st03::kModule, &q5_st05::kModule, &q5_st06::kModule,
                          &q5_st08::kModule, &q5_st0a::kModule, &q5_st0c::kModule,
                          &q5_st10::kModule, &q5_st12::kModule, &q5_st1b::kModule}) {
    for (const char* quiet : {"func_8002FEA4", "func_80031824"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return 1000u; });
    answer_import("func_80048DAC", [this](const port_test::import_call&) { return outside; });
  }
  uint32_t outside = 0;
};

TEST_F(FlightTest, EachStagesFlightKeepsItsBandWithItsBob) {
  const struct {
    const char* what;
    int16_t y;
    uint32_t off;
    int16_t climb_after, y_after;
  } steps[] = {{"low", 950, 0, -16, 905},   {"at 100", 900, 0, 12, 905},
               {"high", 550, 0, 16, 605},   {"at 400", 600, 0, 12, 605},
               {"in the band", 700, 0, 12, 705}, {"off the map", 700, 1, 12, 700}};
  for (const flight_copy& cp : kFlights) {
    SCOPED_TRACE(cp.name);
    load(cp.module);
    for (uint32_t k = 0; k < 8; ++k) poke16(cp.bob + 2 * k, uint16_t(3 * k - 10));
    poke16(0x1F800002, 0x0105);
    for (const auto& c : steps) {
      SCOPED_TRACE(c.what);
      import_calls.clear();
      fill_pattern(kWork, 960);
      put_svector(kWork + 20, -1500, c.y, 2700);
      poke16(kWork + 68, 40);
      poke16(kWork + 70, 12);
      outside = c.off;
      std::vector<uint8_t> expected = bytes(kWork, 960);
      // The move, the grid test; off the map the release ends the step,
      // else the ground under it.
      std::vector<port_test::expected_call> calls = {{"func_8002FEA4", {kWork, 40, 12, 0}},
                                                     {"func_80048DAC", {kWork + 20}}};
      calls.push_back(c.off ? port_test::expected_call{"func_80031824", {kWork}}
                            : port_test::expected_call{"func_80048E6C", {kWork}});
      expect_calls(calls);
      call(cp.move_step, kWork);
      expected[70] = uint8_t(c.climb_after);
      expected[71] = uint8_t(uint16_t(c.climb_after) >> 8);
      expected[22] = uint8_t(c.y_after);
      expected[23] = uint8_t(uint16_t(c.y_after) >> 8);
      EXPECT_EQ(bytes(kWork, 960), expected);
      EXPECT_TRUE(writes_only(kWork, expected, {})) << "the whole work";
      const port_test::call_words mv = calls_of("func_8002FEA4").at(0).args;
      EXPECT_EQ(std::vector<uint32_t>(mv.w, mv.w + 4), (std::vector<uint32_t>{kWork, 40, 12, 0}));
      EXPECT_EQ(args_of("func_80048DAC"), std::vector<uint32_t>{kWork + 20});
      EXPECT_EQ(args_of("func_80031824"), c.off ? std::vector<uint32_t>{kWork} : std::vector<uint32_t>{});
    }
    // The bob entry is the frame counter's low three bits: 0x000D takes
    // b[5] = 5, 0x1232 takes b[2] = -4.
    for (const auto& [counter, y_after] : {std::pair<uint16_t, int16_t>{0x000D, 705}, {0x1232, 696}}) {
      SCOPED_TRACE(counter);
      fill_pattern(kWork, 960);
      put_svector(kWork + 20, -1500, 700, 2700);
      poke16(kWork + 68, 40);
      poke16(kWork + 70, 12);
      outside = 0;
      poke16(0x1F800002, counter);
      expect_calls({{"func_8002FEA4", {kWork, 40, 12, 0}},
                    {"func_80048DAC", {kWork + 20}},
                    {"func_80048E6C", {kWork}}});
      expect_effect(kWork, {{22, 2, uint32_t(y_after)}});
      call(cp.move_step, kWork);
      EXPECT_EQ(peek_s16(kWork + 22), y_after);
    }
    poke16(0x1F800002, 0x0105);
    for (int16_t timer : {2, 1}) {
      SCOPED_TRACE(timer);
      import_calls.clear();
      fill_pattern(kWork, 960);
      put_svector(kWork + 20, -1500, 700, 2700);
      poke16(kWork + 844, uint16_t(timer));
      poke16(kWork + 86, 4090);
      poke16(kWork + 102, 9);
      poke16(kWork + 8, 0x0201);
      poke16(kWork + 68, 40);
      poke16(kWork + 70, 12);
      // The timer down, the heading by the drift; at 0 the home check with
      // behaviour 0; then the step in the band with bob b[5] = 5.
      expect_calls({{"func_8002FEA4", {kWork, 40, 12, 0}},
                    {"func_80048DAC", {kWork + 20}},
                    {"func_80048E6C", {kWork}}});
      std::vector<field_value> fields = {{22, 2, 705}, {86, 2, 3}, {844, 2, uint32_t(timer - 1)}};
      if (timer == 1) fields.push_back({8, 2, 3});
      expect_effect(kWork, fields);
      call(cp.turn_fly, kWork);
      EXPECT_EQ(peek_s16(kWork + 844), timer - 1);
      EXPECT_EQ(peek16(kWork + 86), 3u);
      EXPECT_EQ(peek16(kWork + 8), timer == 1 ? 3u : 0x0201u);
      EXPECT_EQ(calls_of("func_8002FEA4").size(), 1u) << "the step follows";
    }
    if (cp.release) {
      import_calls.clear();
      expect_calls({{"func_80031824", {kWork}}});
      expect_effect(kWork, {});
      call(cp.release, kWork);
      EXPECT_EQ(args_of("func_80031824"), std::vector<uint32_t>{kWork});
    }
  }
}

// The standing behaviour requests animation 0 on its first frame only.
TEST_F(FlyerActorTest, TheIdleBehaviourStandsOnce) {
  poke8(kWork + 10, 0);  // its first frame
  expect_calls({});
  expect_effect(kWork, {{10, 1, 1}, {172, 1, 0}});
  call(kIdle, kWork);
  EXPECT_EQ(peek8(kWork + 172), 0u);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  poke8(kWork + 172, 5);
  expect_calls({});
  expect_effect(kWork, {});
  call(kIdle, kWork);
  EXPECT_EQ(peek8(kWork + 172), 5u);
  EXPECT_EQ(peek8(kWork + 10), 1u);
}

// The gesture: stand, gesture 8 on cue 0x20 (also on the first frame),
// stand again after the gesture's last frame, and gesture again while the
// cue stays set.
TEST_F(FlyerActorTest, TheGestureFollowsTheCue) {
  poke8(kWork + 10, 0);  // its first frame
  poke8(kWork + 172, 3);
  poke8(kCue, 0xDF);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 1}, {172, 1, 0}});
  call(kGesture, kWork);
  EXPECT_EQ(peek8(kWork + 172), 0u);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  poke8(kCue, 0x20);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 2}, {172, 1, 8}});
  call(kGesture, kWork);
  EXPECT_EQ(peek8(kWork + 172), 8u);
  EXPECT_EQ(peek8(kWork + 10), 2u);
  poke8(kWork + 167, 0x7F);
  expect_calls({});
  expect_effect(kWork, {});
  call(kGesture, kWork);
  EXPECT_EQ(peek8(kWork + 10), 2u) << "the gesture is not over";
  poke8(kWork + 167, 0x80);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 1}, {172, 1, 0}});
  call(kGesture, kWork);
  EXPECT_EQ(peek8(kWork + 172), 0u);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 2}, {172, 1, 8}});
  call(kGesture, kWork);
  EXPECT_EQ(peek8(kWork + 172), 8u) << "again while the cue stays";
  poke8(kWork + 10, 0);
  expect_calls({});
  expect_effect(kWork, {{10, 1, 2}, {172, 1, 8}});
  call(kGesture, kWork);
  EXPECT_EQ(peek8(kWork + 172), 8u);
  EXPECT_EQ(peek8(kWork + 10), 2u);
}

// The actors' frame: previous copies, the mode routine by +8, a shadow (48,
// 512, 0) while drawn, and no animation advance while the step is 0.
TEST_F(FlyerActorTest, TheActorFrameSkipsTheAdvanceOnStepZero) {
  poke32(kActorModes + 4 * 2, kRoutine);
  poke8(kWork + 8, 2);
  poke8(kWork, 2);
  poke8(kWork + 10, 0);
  put_words(kWork + 84, {0x00050004, 0x6});
  expect_calls({{kRoutine, {kWork}}, {"func_8002C8CC", {kWork, 48, 512, 0}}});
  std::vector<field_value> fields = start_copies(bytes(kWork, 960));
  fields.push_back({10, 1, 1});
  expect_effect(kWork, fields);
  call(kActorMain, kWork);
  EXPECT_EQ(called(), (std::vector<uint32_t>{kRoutine}));
  EXPECT_EQ(words(kWork + 92, 2), (std::vector<uint32_t>{0x00050004, 0x6}));
  EXPECT_EQ(names(), (std::vector<std::string>{"func_8002C8CC"}));
  EXPECT_EQ(calls_of("func_8002C8CC")[0].args[1], 48u);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  import_calls.clear();
  expect_calls({{kRoutine, {kWork}}, {"func_8002C8CC", {kWork, 48, 512, 0}}, {"func_80032488", {kWork}}});
  expect_effect(kWork, start_copies(bytes(kWork, 960)));
  call(kActorMain, kWork);
  EXPECT_EQ(names(), (std::vector<std::string>{"func_8002C8CC", "func_80032488"}));
}

}  // namespace flyer_actor_test
