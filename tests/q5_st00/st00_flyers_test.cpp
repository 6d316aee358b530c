// Stage 00's circling flyer (set-up from its record, the swing on the
// whole-unit height, the phase's wrap, a period of 0) and event craft (set-
// up, carry, rise with its jets, hover with its jet changes, fly-off) with
// the attached-effect spawner.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/q5_st00/st00_stage.h"

namespace st00_flyers_test {

constexpr uint32_t kCirclerMain = 0x8010602C, kCirclerStep = 0x80106218;
constexpr uint32_t kRecords = 0x8011BF60;
constexpr uint32_t kCraftMain = 0x80104474, kCarry = 0x8010478C, kWaitSet = 0x8010452C,
                   kRise = 0x80104544, kHover = 0x801045EC, kFlyOff = 0x80104730,
                   kPosSync = 0x80104764, kIdle = 0x80104524, kSpawn = 0x801185BC;
constexpr uint32_t kSubStates = 0x8011BF10, kBehaviours = 0x8011BF24, kJets = 0x80122450;
constexpr uint32_t kCast0 = 0x800C4C6C;
constexpr uint32_t kWork = 0x800C3580 + 1444 * 2;
constexpr uint32_t kFx = 0x800A3B40;  // 72-byte work n at kFx + 72 n

class St00FlyersTest : public st00_stage::St00Test {
 protected:
  St00FlyersTest() : St00Test() {
    also_writes(0x80122450, 8);  // the craft's two jet effect words
    load(&q5_st00::kModule);
    // The flyer in its slot over what the slot held (the pool's pattern),
    // as the allocator hands it out, in use, placed off the origin in both
    // forms.
    as_allocated(kWork, true);
    poke8(kWork, 1);
    put_svector(kWork + 20, kX, kY, kZ);
    put_vector(kWork + 28, kX << 16, kY * 65536, kZ << 16);
    for (const char* quiet : {"func_8002F9C4", "func_800322A8", "func_80032488", "func_80053158"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("rsin", [this](const port_test::import_call& c) {
      angles.push_back(int32_t(c.args[0]));
      return sine;
    });
    answer_import("func_8002FEA4", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (free_fx.empty()) return 0u;
      const uint32_t e = free_fx.front();
      free_fx.erase(free_fx.begin());
      as_allocated(e, false);  // as the allocator hands it out
      return e;
    });
  }
  void put_record(uint32_t variant, std::vector<int32_t> v) {
    for (uint32_t i = 0; i < v.size(); ++i) poke16(kRecords + 16 * variant + 2 * i, uint32_t(v[i]));
  }
  static uint32_t fx(uint32_t n) { return kFx + 72 * n; }
  // An attached effect as the spawner sets up the work it is handed: alive,
  // class 6 of `kind`, attached to the craft at the offset (x, y, z).
  static std::vector<field_value> jet(int x, int y, int z, uint32_t kind, uint32_t parent = kWork) {
    return merged({handed_out(false),
                   {{0, 1, 1}, {2, 1, 6}, {3, 1, kind}, {13, 1, 0}, {40, 4, parent},
                    {44, 2, uint32_t(x) & 0xFFFF}, {46, 2, uint32_t(y) & 0xFFFF}, {48, 2, uint32_t(z) & 0xFFFF}}});
  }
  // The circler's set-up: the model bound with no key, the 16.16 start
  // turned into the halfword position, animation 0 started.
  static std::vector<port_test::expected_call> circler_init_calls() {
    return {{"func_8002F9C4", {kWork, 0}},
            {"func_80030150", {kWork + 28, kWork + 20}},
            {"func_800322A8", {kWork, 0}}};
  }
  // A circler's step: forward by its speed, the sine of phase x step, the
  // animation's tick.
  static std::vector<port_test::expected_call> circler_step_calls(uint32_t speed, uint32_t angle) {
    return {{"func_8002FEA4", {kWork, speed, 0, 0}},
            {"rsin", {angle}},
            {"func_80032488", {kWork}}};
  }
  // The craft as its set-up leaves it: scale 512, the neutral colour,
  // facing 3072, animation index 0, mode 1.
  void craft_set_up_effect() {
    expect_effect(kWork, {{8, 1, 1}, {86, 2, 3072}, {172, 1, 0}, {344, 2, 512}, {346, 2, 512},
                          {348, 2, 512}, {350, 2, 0x4210}});
  }
  // The craft's set-up: the model bound with no key, animation 0 started.
  static std::vector<port_test::expected_call> craft_init_calls() {
    return {{"func_8002F9C4", {kWork, 0}}, {"func_800322A8", {kWork, 0}}};
  }

  // Where the fixture places the flyer.
  static constexpr int32_t kX = 700, kY = -260, kZ = 1150;

  uint32_t sine = 0;
  std::vector<int32_t> angles;
  std::vector<uint32_t> free_fx;
};

TEST_F(St00FlyersTest, ACirclerStartsFromItsRecordAndSwingsItsWholeUnitHeight) {
  put_record(2, {100, -400, 300, 1024, 64, 8, 40, 3});
  // The set-up by the main's state 0 and by its own address alike.
  for (const uint32_t entry : {0x8010606Cu, kCirclerMain}) {
    SCOPED_TRACE(testing::Message() << std::hex << entry);
    poke8(kWork, 1);
    poke8(kWork + 8, 0);
    poke8(kWork + 3, 2);
    poke32(kWork + 68, 0xFFFFFFFF);
    poke32(kWork + 72, 0xFFFFFFFF);
    expect_calls(circler_init_calls());
    // Record 2's start, speed, heading, period 3 (step 1365), amplitude
    // and turn; drawn, mode 1; the words +70 and +72 cleared.
    expect_effect(kWork, {{0, 1, 3},           {8, 1, 1},           {20, 2, 100},
                          {22, 2, uint32_t(uint16_t(-400))},       {24, 2, 300},
                          {28, 4, 100u << 16}, {32, 4, uint32_t(-400 * 65536)},
                          {36, 4, 300u << 16}, {68, 2, 64},         {70, 4, 0},
                          {86, 2, 1024},       {344, 2, 512},       {346, 2, 512},
                          {348, 2, 512},       {350, 2, 0x4210},    {472, 2, 8},
                          {172, 1, 0},         {474, 2, uint32_t(uint16_t(-400))},      {480, 2, 0},
                          {482, 2, 3},         {484, 2, 1365},      {486, 2, 40}});
    call(entry, kWork);
    expect_vector(kWork + 28, 100 << 16, -400 * 65536, 300 << 16);
    expect_svector(kWork + 20, 100, -400, 300);
    EXPECT_EQ(peek_s16(kWork + 68), 64);
    EXPECT_EQ(peek32(kWork + 70), 0u);
    EXPECT_EQ(peek16(kWork + 86), 1024u);
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_EQ(peek_s16(kWork + 482), 3);
    EXPECT_EQ(peek_s16(kWork + 484), 1365);
    EXPECT_EQ(peek_s16(kWork + 486), 40);
    EXPECT_EQ(peek_s16(kWork + 472), 8);
    EXPECT_EQ(peek_s16(kWork + 474), -400);
    EXPECT_EQ(peek8(kWork) & 2, 2u);
  }
  sine = 2048;  // one half
  std::vector<int32_t> phases;
  const uint32_t sines[] = {0, 1365, 2730, 0};
  for (uint32_t i = 0; i < 4; ++i) {
    expect_calls(circler_step_calls(64, sines[i]));
    // The height 20 above the base (a half of 40), the turn by 8, the
    // phase on by one of 3.
    expect_effect(kWork, {{22, 2, uint32_t(uint16_t(-380))}, {86, 2, 1024 + 8 * (i + 1)},
                          {480, 2, (i + 1) % 3}});
    call(kCirclerMain, kWork);
    phases.push_back(peek_s16(kWork + 480));
  }
  EXPECT_EQ(angles, (std::vector<int32_t>{0, 1365, 2730, 0}));
  EXPECT_EQ(phases, (std::vector<int32_t>{1, 2, 0, 1}));
  EXPECT_EQ(peek_s16(kWork + 22), -380);
  EXPECT_EQ(peek_s32(kWork + 32), -400 * 65536);  // the 16.16 height stays
  EXPECT_EQ(peek16(kWork + 86), 1024u + 4 * 8);
  EXPECT_EQ(calls_of("func_8002FEA4").size(), 4u);
}

TEST_F(St00FlyersTest, CirclerEdgeRecords) {
  const struct {
    const char* what;
    std::vector<int32_t> rec;
    int32_t step, y;
    uint32_t heading;
    std::vector<int32_t> phases;
  } cases[] = {
      {"turn 0 flies straight", {0, -100, 0, 512, 64, 0, 40, 4}, 1024, -80, 512, {1, 2}},
      {"amplitude 0 keeps the base", {0, -100, 0, 512, 64, 8, 0, 4}, 1024, -100, 528, {1, 2}},
      {"period 0 keeps the phase and the base", {0, -100, 0, 512, 64, 8, 40, 0}, 0, -80, 528,
       {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    put_record(0, c.rec);
    poke8(kWork + 8, 0);
    expect_calls(circler_init_calls());
    // The record's start at (0, -100, 0), heading 512, speed 64, and its
    // turn, amplitude and period.
    const uint32_t turn = uint32_t(c.rec[5]), amp = uint32_t(c.rec[6]), period = uint32_t(c.rec[7]);
    expect_effect(kWork, {{0, 1, 3},         {8, 1, 1},          {20, 2, 0},
                          {22, 2, 0xFF9C},   {24, 2, 0},         {28, 4, 0},
                          {32, 4, uint32_t(-100 * 65536)},       {36, 4, 0},
                          {68, 2, 64},       {70, 4, 0},         {86, 2, 512},
                          {344, 2, 512},     {346, 2, 512},      {348, 2, 512},
                          {350, 2, 0x4210},  {172, 1, 0},        {472, 2, turn},     {474, 2, 0xFF9C},
                          {480, 2, 0},       {482, 2, period},   {484, 2, uint32_t(c.step)},
                          {486, 2, amp}});
    call(kCirclerMain, kWork);
    EXPECT_EQ(peek_s16(kWork + 484), c.step);
    sine = 2048;
    std::vector<int32_t> phases;
    for (int i = 0; i < 2; ++i) {
      expect_calls(circler_step_calls(64, uint32_t(i * c.step)));
      // Turned by the record's turn; the height half the amplitude above
      // the base (the sine a half); the phase on (kept at 0 for period 0).
      expect_effect(kWork, {{22, 2, uint32_t(uint16_t(c.y))},
                            {86, 2, (512 + turn * uint32_t(i + 1)) & 0xFFF},
                            {480, 2, uint32_t(c.phases[size_t(i)])}});
      call(kCirclerStep, kWork);
      phases.push_back(peek_s16(kWork + 480));
    }
    EXPECT_EQ(phases, c.phases);
    EXPECT_EQ(peek_s16(kWork + 22), c.y);
    EXPECT_EQ(peek16(kWork + 86), c.heading);
  }
}

// ---- the craft -------------------------------------------------------------------

TEST_F(St00FlyersTest, TheCraftsSetUpAndCarryPlaceCastSlot0OnIt) {
  // The set-up at its own entry, then through the frame.
  expect_calls(craft_init_calls());
  craft_set_up_effect();
  call(0x801044B4, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek16(kWork + 86), 3072u);
  EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{512 | 512u << 16, 512 | 0x4210u << 16}));
  poke8(kWork + 8, 0);
  poke16(kWork + 86, 0);
  poke32(kWork + 344, 0);
  expect_calls(craft_init_calls());
  craft_set_up_effect();
  call(kCraftMain, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek16(kWork + 86), 3072u);
  EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{512 | 512u << 16, 512 | 0x4210u << 16}));
  // Mode 1: the behaviour table by +9, then the position's rounding.
  put_words(kBehaviours, {kCarry, kCarry});
  put_words(kSubStates, {kIdle, kWaitSet, kRise, kHover, kFlyOff});
  put_vector(kWork + 28, 0x10000, 0x20000, 0x30000);
  put_svector(kWork + 84, 1, 2, 3);
  poke16(kWork + 90, 4);
  poke32(kCast0, 0x8009F108);
  import_calls.clear();
  // The behaviour's routine, then the position turned into halfwords and
  // the animation's tick.
  const std::vector<port_test::expected_call> frame{
      {kCarry, {kWork}}, {"func_80030150", {kWork + 28, kWork + 20}}, {"func_80032488", {kWork}}};
  expect_calls(frame);
  // The previous frame kept (+52.., +92..), the halfword position.
  const std::vector<field_value> kept{{20, 2, 1},       {22, 2, 2},       {24, 2, 3},
                                      {52, 4, 0x10000}, {56, 4, 0x20000}, {60, 4, 0x30000},
                                      {92, 2, 1},       {94, 2, 2},       {96, 2, 3},
                                      {98, 2, 4}};
  expect_effect(kWork, kept);
  call(kCraftMain, kWork);
  EXPECT_EQ(words(kWork + 52, 3), (std::vector<uint32_t>{0x10000, 0x20000, 0x30000}));
  expect_svector(kWork + 92, 1, 2, 3);
  const auto placed = calls_of("func_80053158");
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0].args[0], 0x8009F108u);
  EXPECT_EQ(placed[0].args[1], kWork);
  expect_svector(kWork + 20, 1, 2, 3);
  // Step 1: the rise's timer.
  poke8(kWork + 10, 1);
  poke32(kCast0, 0);  // an empty slot is skipped
  import_calls.clear();
  expect_calls(frame);
  std::vector<field_value> wait_set = kept;
  wait_set.push_back({10, 1, 2});
  wait_set.push_back({12, 2, 500});
  expect_effect(kWork, wait_set);
  call(kCraftMain, kWork);
  EXPECT_TRUE(calls_of("func_80053158").empty());
  EXPECT_EQ(peek_s16(kWork + 12), 500);
  EXPECT_EQ(peek8(kWork + 10), 2u);
}

TEST_F(St00FlyersTest, TheRiseLightsTheJetsOnItsLastFrameAndStillClimbs) {
  poke8(kWork + 10, 2);
  poke16(kWork + 12, 2);
  const int32_t y = kY * 65536;  // the fixture's place; the climb from there
  free_fx = {fx(3), fx(7)};
  expect_calls({});
  expect_effect(kWork, {{12, 2, 1}, {32, 4, uint32_t(y - 198480)}});
  call(kRise, kWork);
  EXPECT_EQ(peek32(kJets), 0u);
  EXPECT_EQ(peek_s32(kWork + 32), y - 198480);
  expect_calls({{"func_80031618", {}}, {"func_80031618", {}}});  // the two jets
  expect_effect(kWork, {{10, 1, 3}, {12, 2, 128}, {32, 4, uint32_t(y - 2 * 198480)}});
  // Two kind-0 jets either side, kept in the craft's two words.
  expect_effect(fx(3), jet(330, 10, 580, 0));
  expect_effect(fx(7), jet(-330, 10, 580, 0));
  expect_effect(kJets, 8, {{0, 4, fx(3)}, {4, 4, fx(7)}});
  call(kRise, kWork);
  EXPECT_EQ(peek_s32(kWork + 32), y - 2 * 198480);
  EXPECT_EQ(peek8(kWork + 10), 3u);
  EXPECT_EQ(peek_s16(kWork + 12), 128);
  EXPECT_EQ(words(kJets, 2), (std::vector<uint32_t>{fx(3), fx(7)}));
  const struct {
    uint32_t fx;
    int32_t x;
  } jets[] = {{fx(3), 330}, {fx(7), -330}};
  for (const auto& j : jets) {
    EXPECT_EQ(peek8(j.fx), 1u);
    EXPECT_EQ(bytes(j.fx + 2, 2), (std::vector<uint8_t>{6, 0}));
    EXPECT_EQ(peek8(j.fx + 13), 0u);
    EXPECT_EQ(peek32(j.fx + 40), kWork);
    expect_svector(j.fx + 44, j.x, 10, 580);
  }
}

TEST_F(St00FlyersTest, TheHoverChangesTheJetsAt28And4AndEndsThemAt0) {
  poke8(kWork + 10, 3);
  poke16(kWork + 12, 128);
  poke16(kWork + 86, 200);
  const int32_t y = kY * 65536;  // the fixture's place; the climb from there
  put_words(kJets, {fx(1), 0});  // the second jet found no work
  poke8(fx(1) + 8, 0);
  free_fx = {fx(2), fx(3), fx(4), fx(5)};
  for (uint32_t k = 1; k <= 5; ++k) also_writes_work(fx(k));  // the jets of its table
  const std::vector<port_test::expected_call> two_effects{{"func_80031618", {}},
                                                          {"func_80031618", {}}};
  // The hover's frame n: its timer down from 128, the climb of 67408 and
  // the heading's 3 a frame; the frame where the timer reaches 0 takes
  // the next step.
  uint32_t n = 0;
  const auto expect_frame = [&] {
    ++n;
    std::vector<field_value> frame{{12, 2, 128 - n}, {32, 4, uint32_t(y - 67408 * int32_t(n))},
                                   {86, 2, 200 + 3 * n}};
    if (n == 128) frame.push_back({10, 1, 4});
    expect_effect(kWork, frame);
  };
  for (int i = 0; i < 99; ++i) {
    expect_calls({});
    expect_frame();
    call(kHover, kWork);
  }
  EXPECT_EQ(peek8(fx(1) + 8), 0u);
  expect_calls(two_effects);
  expect_frame();
  // The kept jet ended, the missing one skipped; two kind-1 jets kept.
  expect_effect(fx(1), {{8, 1, 2}});
  expect_effect(fx(2), jet(330, 10, 580, 1));
  expect_effect(fx(3), jet(-330, 10, 580, 1));
  expect_effect(kJets, 8, {{0, 4, fx(2)}, {4, 4, fx(3)}});
  call(kHover, kWork);  // 28
  EXPECT_EQ(peek8(fx(1) + 8), 2u);
  EXPECT_EQ(words(kJets, 2), (std::vector<uint32_t>{fx(2), fx(3)}));
  EXPECT_EQ(peek8(fx(2) + 3), 1u);
  expect_svector(fx(3) + 44, -330, 10, 580);
  for (int i = 0; i < 24; ++i) {
    expect_calls(i == 23 ? two_effects : std::vector<port_test::expected_call>{});
    expect_frame();
    if (i == 23) {
      // Two kind-2 flares, not kept.
      expect_effect(fx(4), jet(330, 10, 520, 2));
      expect_effect(fx(5), jet(-330, 10, 520, 2));
      expect_effect(kJets, 8, {});
    }
    call(kHover, kWork);  // 4
  }
  EXPECT_EQ(peek8(fx(4) + 3), 2u);
  expect_svector(fx(4) + 44, 330, 10, 520);
  expect_svector(fx(5) + 44, -330, 10, 520);
  EXPECT_EQ(words(kJets, 2), (std::vector<uint32_t>{fx(2), fx(3)}));
  for (int i = 0; i < 3; ++i) {
    expect_calls({});
    expect_frame();
    call(kHover, kWork);
  }
  EXPECT_EQ(peek8(kWork + 10), 3u);
  expect_calls({});
  expect_frame();
  expect_effect(fx(2), {{8, 1, 2}});  // both kept jets ended
  expect_effect(fx(3), {{8, 1, 2}});
  call(kHover, kWork);  // 0
  EXPECT_EQ(peek8(fx(2) + 8), 2u);
  EXPECT_EQ(peek8(fx(3) + 8), 2u);
  EXPECT_EQ(peek8(fx(4) + 8), 0u);  // the flares end by themselves
  EXPECT_EQ(peek8(kWork + 10), 4u);
  EXPECT_EQ(peek_s32(kWork + 32), y - 128 * 67408);
  EXPECT_EQ(peek16(kWork + 86), 200u + 128 * 3);
}

TEST_F(St00FlyersTest, TheFlyOffTurnsAndClimbsAwayAndThePositionSyncRounds) {
  poke16(kWork + 86, 100);
  for (uint32_t i = 0; i < 2; ++i) {
    expect_calls({{"func_8002FEA4", {kWork, 2304, uint32_t(-250), 0}}});
    expect_effect(kWork, {{86, 2, 100 + 12 * (i + 1)}});  // the move is a stand-in
    call(kFlyOff, kWork);
  }
  EXPECT_EQ(peek16(kWork + 86), 124u);
  const auto moves = calls_of("func_8002FEA4");
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ((std::vector<uint32_t>{moves[0].args[0], moves[0].args[1], moves[0].args[2],
                                   moves[0].args[3]}),
            (std::vector<uint32_t>{kWork, 2304, uint32_t(-250), 0}));
  put_vector(kWork + 28, 0x18000, -0x18000, 0x7FFF);
  expect_calls({{"func_80030150", {kWork + 28, kWork + 20}}});
  expect_effect(kWork, {{20, 2, 2}, {22, 2, 0xFFFF}, {24, 2, 0}});  // rounded
  call(kPosSync, kWork);
  expect_svector(kWork + 20, 2, -1, 0);
}

TEST_F(St00FlyersTest, TheSpawnerAnswers0WhenThePoolIsFull) {
  expect_calls({{"func_80031618", {}}});
  EXPECT_EQ(call(kSpawn, kWork, 1, 2, 3, 1), 0u);
  free_fx = {fx(9)};
  expect_calls({{"func_80031618", {}}});
  expect_effect(fx(9), jet(-5, 2, 3, 1));
  EXPECT_EQ(call(kSpawn, kWork, uint32_t(-5), 2, 3, 1), fx(9));
  expect_svector(fx(9) + 44, -5, 2, 3);
  EXPECT_EQ(peek8(fx(9) + 3), 1u);
}

}  // namespace st00_flyers_test
