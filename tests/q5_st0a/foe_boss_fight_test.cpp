// Stage 0A's large foe coming into the arena and leaving it: the spawner,
// the circling's choices, the side swipe, the collapse and its cue frames,
// the paired throw with one or both works, and the defeat's explosions and
// fall.
#include <gtest/gtest.h>

#include <vector>

#include "tests/q5_st0a/boss_fixture.h"

namespace foe_boss_fight_test {

using namespace st0a_boss_fixture;

constexpr uint32_t kSpawn = 0x8010EB40;
constexpr uint32_t kCircleRoutine = 0x8010DD20;
constexpr uint32_t kSideSwipe = 0x8010E164;
constexpr uint32_t kCollapse = 0x8010DAA8;
constexpr uint32_t kStumble = 0x8010DC08;
constexpr uint32_t kThrowPair = 0x8010E590;
constexpr uint32_t kDefeat = 0x8010E254;
constexpr uint32_t kTeardown = 0x8010F0D4;
constexpr uint32_t kHeldA = 0x8009CF88;
constexpr uint32_t kHeldB = 0x8009D094;

class St0aBossFightTest : public BossTest {
 protected:
  St0aBossFightTest() {
    for (const char* quiet : {"Swing_Camera2", "func_8005D620", "func_8005D6E8", "func_80052528",
                              "func_80030150"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  }
  void targeted(bool on) {
    poke8(kLockOn, on ? 1 : 0);
    poke32(kLockWork, kBoss);
  }
};

// Ruling: a full pool makes nothing and answers 1; a free work is set up to
// run the foe's class routine at its arena start, with its popup.
TEST_F(St0aBossFightTest, TheSpawnerPlacesTheFoeOrReportsAFullPool) {
  answer_import("func_80031498", [](const port_test::import_call&) { return 0u; });
  expect_calls({{"func_80031498"}});
  EXPECT_EQ(call(kSpawn), 1u);
  EXPECT_TRUE(calls_of("func_8005D620").empty());
  EXPECT_TRUE(calls_of("func_80030150").empty());

  answer_import("func_80031498", [](const port_test::import_call&) { return kBoss; });
  fill(kBoss, 40, 0xEE);
  poke16(kBoss + 110, 99);
  poke16(kBoss + 176, 99);
  // Flags 1, class 1 subtype 0, routine 1, +12 = 1, the request halfword
  // cleared, link bits 1, the 16.16 place (-5376, -1, 6656), both HPs 0.
  expect_effect(kBoss, {{0, 1, 1},
                        {2, 2, 1},
                        {4, 1, 1},
                        {12, 1, 1},
                        {13, 2, 0},
                        {15, 1, 1},
                        {28, 4, 0xEB000000},
                        {32, 4, 0xFFFF0000},
                        {36, 4, 0x1A000000},
                        {110, 2, 0},
                        {176, 2, 0}});
  expect_calls({{"func_80031498"},
                {"func_80030150", {kBoss + 28, kBoss + 20}},
                {"func_8005D620", {kBoss, 0, 0, 80, 0x208080}}});
  EXPECT_EQ(call(kSpawn), 0u);
  EXPECT_EQ(peek8(kBoss), 1u);
  EXPECT_EQ(peek16(kBoss + 2), 1u);
  EXPECT_EQ(peek8(kBoss + 4), 1u);
  EXPECT_EQ(peek8(kBoss + 12), 1u);
  EXPECT_EQ(peek16(kBoss + 13), 0u);
  EXPECT_EQ(peek8(kBoss + 15), 1u);
  EXPECT_EQ(words(kBoss + 28, 3), (std::vector<uint32_t>{0xEB000000, 0xFFFF0000, 0x1A000000}));
  EXPECT_EQ(peek16(kBoss + 110), 0u);
  EXPECT_EQ(peek16(kBoss + 176), 0u);
  ASSERT_EQ(calls_of("func_80030150").size(), 1u);
  EXPECT_EQ(calls_of("func_80030150")[0].args[0], kBoss + 28);
  EXPECT_EQ(calls_of("func_80030150")[0].args[1], kBoss + 20);
  ASSERT_EQ(calls_of("func_8005D620").size(), 1u);
  const port_test::call_words popup = calls_of("func_8005D620")[0].args;
  EXPECT_EQ((std::vector<uint32_t>{popup[0], popup[1], popup[2], popup[3], popup[4]}),
            (std::vector<uint32_t>{kBoss, 0, 0, 80, 0x208080}));
}

// While the player targets the foe it circles 121 frames and then always
// launches.
TEST_F(St0aBossFightTest, ATargetedFoeCirclesFor121FramesThenLaunches) {
  fighting(0);
  targeted(true);
  poke16(kBoss + 1090, 0x0004);
  int frames = 0;
  while ((peek16(kBoss + 1088) & 1) == 0 && frames < 200) {
    // Every frame the same four calls (no turn, the centre at the origin);
    // the timer runs from 120 down, and past 0 the launch is chosen:
    // random word 4 while targeted gives 4.
    expect_calls({{"func_8002FFC4", {kBoss + 1192, kBoss + 1200, 0u, 2048u, 0u, 0u}},
                  {"func_80031BEC", {kBoss + 20, kBoss + 1192, 0u, 32u}},
                  {"func_80031198", {kCircle, kBoss + 20}},
                  {"func_8002FFC4", {kBoss + 1192, kBoss + 1200, 0u, 20480u, 0u, 0u}}});
    const uint32_t timer = uint32_t(119 - frames) & 0xFFFF;
    if (frames == 0)
      expect_effect(kBoss, {{10, 1, 1}, {172, 1, 1}, {1092, 2, timer}, {1330, 2, 1}});
    else if (frames < 120)
      expect_effect(kBoss, {{1092, 2, timer}});
    else
      expect_effect(kBoss, {{13, 1, 4}, {1088, 2, 1}, {1092, 2, timer}, {1156, 2, 0}});
    call(kCircleRoutine, kBoss);
    ++frames;
  }
  EXPECT_EQ(frames, 121);
  EXPECT_EQ(peek8(kBoss + 13), 4u);
  EXPECT_EQ(peek16(kBoss + 1330) & 1, 1u);
}

// The front sector's test: a turn of 127 is inside, 128 (the clamp) is not;
// level and near gives 2, level and far nothing, the cooldown nothing.
TEST_F(St0aBossFightTest, TheCirclingChoosesFromWhereThePlayerStands) {
  struct {
    uint32_t turn, distance;
    int16_t cooldown;
    uint32_t choice;
  } cases[] = {
      {127, 0x1FFFFF, 0, 2}, {128, 0x1FFFFF, 0, 0}, {127, 0x11FFFFF, 0, 11},
      {0, 0x1200000, 0, 0},  {0, 0x100, 3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.turn);
    fighting(0);
    targeted(false);
    poke8(kBoss + 10, 0);
    poke8(kBoss + 13, 0xEE);
    poke16(kBoss + 1152, uint16_t(c.cooldown));
    poke32(kBoss + 128, c.distance);
    poke16(kPlayerY, 0);
    poke16(kBoss + 86, 0);
    poke16(kBoss + 1154, 0);
    turn = c.turn;
    // Both turns answer c.turn: the body turns by it toward the point ahead
    // (the centre at the origin, no circling speed); off the cooldown, the
    // front sector's test at the player.
    std::vector<port_test::expected_call> calls = {
        {"func_8002FFC4", {kBoss + 1192, kBoss + 1200, 0u, 2048u, 0u, 0u}},
        {"func_80031BEC", {kBoss + 20, kBoss + 1192, 0u, 32u}},
        {"func_80031198", {kCircle, kBoss + 20}},
        {"func_8002FFC4", {kBoss + 1192, kBoss + 1200, 0u, 20480u, 0u, 0u}}};
    if (c.cooldown == 0) calls.push_back({"func_80031BEC", {kBoss + 20, 0x800B51C4, c.turn, 128u}});
    expect_calls(calls);
    std::vector<field_value> fields = {{10, 1, 1}, {86, 2, c.turn}, {172, 1, 1}, {1092, 2, 119},
                                       {1154, 2, (0x1000 - c.turn) & 0xFFF}, {1330, 2, 1}};
    if (c.choice != 0) {
      fields.push_back({13, 1, c.choice});
      fields.push_back({1088, 2, 1});
      fields.push_back({1156, 2, 0});  // the body turn and heading cancel
    }
    expect_effect(kBoss, fields);
    call(kCircleRoutine, kBoss);
    EXPECT_EQ(peek8(kBoss + 13), c.choice == 0 ? 0xEEu : c.choice);
    EXPECT_EQ(peek16(kBoss + 1088) & 1, c.choice == 0 ? 0u : 1u);
  }
}

// Started twice with the outside-cone flag, the circling reverses twice.
TEST_F(St0aBossFightTest, StartingTheCirclingTwiceReversesItTwice) {
  fighting(0x0080);
  poke16(kBoss + 100, 12);
  poke16(kBoss + 102, 1024);
  poke16(kBoss + 1152, 5);
  // The circle's centre (300, -40, 500), as a short and a 16.16 vector.
  put_halves(kCircle, {300, -40, 500, 0});
  put_words(kCircle + 8, {300u << 16, uint32_t(-40) << 16, 500u << 16, 0x12345678});
  uint32_t body_turn = 0;
  for (int16_t speed : {-12, 12}) {
    poke8(kBoss + 10, 0);
    // The point 128 ahead where the body wants to face, the turn toward
    // it, the direction from the centre, and the point on the circle
    // `speed` further on; no choice while the cooldown runs.
    const uint32_t along = uint32_t(speed) & 0xFFF;
    expect_calls({{"func_8002FFC4", {kBoss + 1192, kBoss + 1200, body_turn, 2048u, 0u, 0u}},
                  {"func_80031BEC", {kBoss + 20, kBoss + 1192, 0u, 32u}},
                  {"func_80031198", {kCircle, kBoss + 20}},
                  {"func_8002FFC4", {kBoss + 1192, kBoss + 1200, along, 20480u, 0u, 0u}}});
    const uint32_t offset = uint32_t(speed * 1024 / 12) & 0xFFFF;
    body_turn = (offset + along) & 0xFFF;
    // Step 1, animation 1, the speed and offset reversed, the timer 120 - 1,
    // the foe on the centre (the stand-ins leave the point there), the
    // engine sound's bit.
    expect_effect(kBoss, {{10, 1, 1}, {20, 2, 300}, {22, 2, uint32_t(-40) & 0xFFFF},
                          {24, 2, 500}, {26, 2, 0}, {28, 4, 300u << 16},
                          {32, 4, uint32_t(-40) << 16}, {36, 4, 500u << 16}, {40, 4, 0x12345678},
                          {100, 2, uint32_t(speed) & 0xFFFF}, {102, 2, offset}, {172, 1, 1},
                          {1092, 2, 119}, {1154, 2, body_turn}, {1192, 2, 300},
                          {1194, 2, uint32_t(-40) & 0xFFFF}, {1196, 2, 500}, {1198, 2, 0},
                          {1200, 4, 300u << 16}, {1204, 4, uint32_t(-40) << 16},
                          {1208, 4, 500u << 16}, {1212, 4, 0x12345678}, {1330, 2, 1}});
    call(kCircleRoutine, kBoss);
    EXPECT_EQ(s16(kBoss + 100), speed);
    EXPECT_EQ(s16(kBoss + 102), speed * 1024 / 12);
    EXPECT_EQ(s16(kBoss + 1092), 119);
  }
}

// The swipe uses the holding part on the player's side and ends with its
// animation.
TEST_F(St0aBossFightTest, TheSideSwipeStrikesWithThePartOnThePlayersSide) {
  for (uint32_t side : {1u, 0u}) {
    SCOPED_TRACE(side);
    fighting(0x0160);
    poke8(kBoss + 10, 0);
    answer_import("func_80031DCC", [side](const port_test::import_call&) { return side; });
    // The side test against heading + 1024, the animation and holding
    // part's volume of that side, the swipe's sound.
    expect_calls({{"func_80031DCC", {kBoss + 28, 1024, 1024, 0x800B51CC, peek16(0x800B5206), 2048}},
                  {"Sound_call2", {252, kBoss + 20}}});
    expect_effect(kBoss, {{10, 1, 1}, {172, 1, side ? 6u : 7u}, {1088, 2, side ? 0x0140u : 0x0120u}});
    call(kSideSwipe, kBoss);
    EXPECT_EQ(peek8(kBoss + 172), side ? 6u : 7u);
    EXPECT_EQ(peek16(kBoss + 1088) & 0x60, side ? 0x40u : 0x20u);
    poke8(kBoss + 167, 0x80);
    expect_calls({});
    expect_effect(kBoss, {{1088, 2, 0x0001}});
    call(kSideSwipe, kBoss);
    EXPECT_EQ(peek16(kBoss + 1088) & 0x0161, 0x0001u);
  }
}

// The collapse shows the body white through step 2, the hand-over frame
// included, takes pending damage A and ends with a cooldown; the stumble
// does neither.
TEST_F(St0aBossFightTest, TheCollapseWhitensTheBodyThroughItsMiddleAnimation) {
  for (uint32_t entry : {kCollapse, kStumble}) {
    SCOPED_TRACE(entry);
    import_calls.clear();
    fighting(0);
    fill(kBoss + 384, 128, 0);
    poke16(kBoss + 1152, 0);
    poke8(kBoss + 10, 1);
    poke8(kBoss + 167, 0x80);
    const bool collapse = entry == kCollapse;
    // The first animation ended: animation 8, step 2; the collapse sounds
    // 161 and 162 and sets the pending damage A.
    if (collapse)
      expect_calls({{"Sound_call2", {161, kBoss + 20}}, {"Sound_call2", {162, kBoss + 20}}});
    else
      expect_calls({});
    expect_effect(kBoss, {{172, 1, 8}, {10, 1, 2}, {1088, 2, collapse ? 0x0400u : 0u}});
    call(entry, kBoss);
    EXPECT_EQ(peek8(kBoss + 10), 2u);
    EXPECT_EQ(peek16(kBoss + 1088) & 0x0400, entry == kCollapse ? 0x0400u : 0u);
    EXPECT_EQ(sounds(), entry == kCollapse ? (std::vector<uint32_t>{161, 162}) : std::vector<uint32_t>{});
    poke16(kBoss + 390, 0x4210);
    {
      std::vector<field_value> fields = {{172, 1, 11}, {10, 1, 3}};
      if (collapse)
        for (uint32_t i = 0; i < 15; ++i) fields.push_back({384 + 8 * i + 6, 2, 0x7FFF});
      expect_calls({});
      expect_effect(kBoss, fields);
    }
    call(entry, kBoss);  // the animation has ended: the hand-over
    EXPECT_EQ(peek8(kBoss + 10), 3u);
    EXPECT_EQ(peek16(kBoss + 390), entry == kCollapse ? 0x7FFFu : 0x4210u);
    EXPECT_EQ(peek16(kBoss + 502), entry == kCollapse ? 0x7FFFu : 0u);
    expect_calls({});
    if (collapse)
      expect_effect(kBoss, {{1152, 2, 120}, {1088, 2, 0x0401}});
    else
      expect_effect(kBoss, {{1088, 2, 0x0001}});
    call(entry, kBoss);
    EXPECT_EQ(peek16(kBoss + 1088) & 1, 1u);
    EXPECT_EQ(peek16(kBoss + 1152), entry == kCollapse ? 120u : 0u);
  }
}

// Both parts take a work; the throw waits for both to be ready (turning
// meanwhile), and the release flips bit 7 of each ready byte.
TEST_F(St0aBossFightTest, ThePairedThrowWaitsForBothWorksAndFlipsTheirReadyBit) {
  uint32_t next = kHeldA;
  answer_import("func_80031518", [&next](const port_test::import_call&) {
    const uint32_t w = next;
    next = next == kHeldA ? kHeldB : 0;
    return w;
  });
  fill(kHeldA, 268, 0);
  fill(kHeldB, 268, 0);
  also_writes_works_listed(kBoss + 1216, 2);  // the two held works it throws
  fighting(0);
  poke8(kBoss + 10, 1);
  poke8(kBoss + 167, 0x80);
  poke16(kBoss + 86, 100);
  turn = 16;
  // Steps 1 to 4 turn by 16 toward the player first (the turning part the
  // other way); step 1 makes both held works (on the zero part records).
  auto aim = [](uint32_t heading) {
    return port_test::expected_call{"func_80031BEC", {kBoss + 20, 0x800B51C4, heading, 16}};
  };
  const std::vector<field_value> made = {{0, 1, 1}, {2, 2, 2}, {4, 1, 0}, {13, 1, 0}};
  expect_calls({aim(100), {"func_80031518"}, {"func_80031518"}});
  expect_effect(kBoss, {{86, 2, 116}, {1154, 2, 0xFF0}, {1216, 4, kHeldA}, {1220, 4, kHeldB}, {10, 1, 2}});
  expect_effect(kHeldA, made);
  expect_effect(kHeldB, made);
  call(kThrowPair, kBoss);
  EXPECT_EQ(peek8(kBoss + 10), 2u);
  EXPECT_EQ(peek32(kBoss + 1216), kHeldA);
  EXPECT_EQ(peek32(kBoss + 1220), kHeldB);
  poke8(kHeldA + 12, 1);
  expect_calls({aim(116)});
  expect_effect(kBoss, {{86, 2, 132}, {1154, 2, 0xFE0}});
  call(kThrowPair, kBoss);
  EXPECT_EQ(peek8(kBoss + 10), 2u) << "part 8's work is not ready";
  EXPECT_EQ(peek16(kBoss + 86), 100u + 2 * 16) << "turning meanwhile";
  poke8(kHeldB + 12, 0x81);
  expect_calls({aim(132)});
  expect_effect(kBoss, {{86, 2, 148}, {1154, 2, 0xFD0}, {172, 1, 14}, {10, 1, 5}});
  call(kThrowPair, kBoss);
  EXPECT_EQ(peek8(kBoss + 10), 5u);
  EXPECT_EQ(peek8(kBoss + 172), 14u);
  // The release: no turn in step 5; each held work's byte +12 + 128.
  expect_calls({});
  expect_effect(kBoss, {{10, 1, 6}, {172, 1, 15}, {1216, 4, 0}, {1220, 4, 0}});
  expect_effect(kHeldA, {{12, 1, 0x81}});
  expect_effect(kHeldB, {{12, 1, 0x01}});
  call(kThrowPair, kBoss);
  EXPECT_EQ(peek8(kBoss + 10), 6u);
  EXPECT_EQ(peek8(kHeldA + 12), 0x81u);
  EXPECT_EQ(peek8(kHeldB + 12), 0x01u) << "bit 7 flipped, not set";
  EXPECT_EQ(words(kBoss + 1216, 2), (std::vector<uint32_t>{0, 0}));
}

// With text output off window 0 never opens: after its 32 explosions the
// defeat ends in the first frame of step 3, setting flag 1540 and hiding
// the foe; the model blinks every 8 frames throughout.
TEST_F(St0aBossFightTest, TheDefeatWithTextOffEndsInTheFirstFrameOfStep3) {
  fighting(0x0806);
  poke8(kBoss + 9, 8);
  poke8(kBoss + 10, 0);
  // A place with non-zero parts on every axis (the explosions' work point
  // starts there); the 72-byte slot keeps the pool's pattern.
  put_halves(kBoss + 20, {300, -40, 700, 0x1234});
  put_words(kBoss + 28, {300u << 16, uint32_t(-40) << 16, 700u << 16, 0x5678});
  free72 = 0x800A3B40;
  const uint32_t flag_byte = 0x800BE378 + 1540 / 8, flag_bit = 0x80u >> (1540 & 7);
  poke8(flag_byte, 0);
  // The explosion rows by wave: speed 100 + r, vertical -10 - r.
  for (uint32_t r = 0; r < 4; ++r) put_halves(0x80116290 + 8 * r, {int(100 + r), -int(10 + r)});
  std::vector<uint32_t> colours;
  int frames = 0;
  // The tail's flash on every frame: 8 frames normal, 8 white.
  const auto tail = [](int f) {
    return std::vector<field_value>{{350, 2, (f & 15) < 8 ? 0x4210u : 0x7FFFu},
                                    {1334, 2, uint32_t(f + 1) & 15}};
  };
  while (peek8(kBoss + 10) < 2 && frames < 200) {
    std::vector<field_value> fields = tail(frames);
    std::vector<port_test::expected_call> calls;
    if (frames == 0) {
      // Animation 12, step 1 of wave 0, timer 5, message 8, messages 1-6
      // marked shown.
      calls.push_back({"MojiTaskExec2", {0u, 8u}});
      for (const field_value& v : std::vector<field_value>{
               {10, 1, 1}, {11, 1, 0}, {172, 1, 12}, {1092, 2, 5}, {1094, 2, 0}, {1330, 2, 0x7E}})
        fields.push_back(v);
    } else if (frames < 6 || (frames - 6) % 3 != 0) {
      const int timer = frames < 6 ? 5 - frames : 2 - (frames - 6) % 3;
      fields.push_back({1092, 2, uint32_t(timer)});
    } else {
      // Explosion e: 208 ahead and 32 x counter up, then out along the
      // direction counter x 512 by the wave's row; one 72-byte work.
      const uint32_t e = uint32_t(frames - 6) / 3, counter = e % 8, wave = e / 8;
      calls.push_back({"func_8002FFC4", {kBoss + 1192, kBoss + 1200, 0u, 3328u,
                                         uint32_t(-512 * int32_t(counter)), 0u}});
      calls.push_back({"func_8002FFC4", {kBoss + 1192, kBoss + 1200, counter << 9, 100 + wave,
                                         uint32_t(-int32_t(10 + wave)), 0u}});
      calls.push_back({"func_80031618"});
      // The work point from the place, 8 bytes each; the explosion there:
      // class 0x80, subtype 0x41, flags 5, +12 = 1.
      for (const auto& [to, from] : {std::pair<uint32_t, uint32_t>{1192, 20}, {1200, 28}, {1208, 36}}) {
        fields.push_back({to, 4, peek32(kBoss + from)});
        fields.push_back({to + 4, 4, peek32(kBoss + from + 4)});
      }
      expect_effect(0x800A3B40, {{0, 1, 5}, {2, 2, 0x4180}, {12, 2, 1},
                                 {56, 4, peek32(kBoss + 20)}, {60, 4, peek32(kBoss + 24)}});
      fields.push_back({1092, 2, 2});
      fields.push_back({1094, 2, (counter + 1) & 7});
      if (counter == 7) fields.push_back({11, 1, wave + 1});
      if (e == 31) {
        // The last wave: animation 8, step 2, the body's and segments'
        // volumes off.
        fields.push_back({10, 1, 2});
        fields.push_back({172, 1, 8});
        fields.push_back({1088, 2, 0x0004});
      }
    }
    expect_calls(calls);
    expect_effect(kBoss, fields);
    call(kDefeat, kBoss);
    colours.push_back(peek16(kBoss + 350));
    ++frames;
  }
  EXPECT_EQ(frames, 1 + 5 + 1 + 31 * 3);
  EXPECT_EQ(calls_of("func_80031618").size(), 32u);
  EXPECT_EQ(messages(), std::vector<uint32_t>{8});
  EXPECT_EQ(peek16(kBoss + 1330) & 0x7E, 0x7Eu);
  EXPECT_EQ(peek16(kBoss + 1088), 0x0004u) << "body and segment volumes off";
  EXPECT_EQ(peek8(kBoss + 172), 8u);
  EXPECT_EQ(peek16(0x800A3B40 + 2), 0x4180u);
  EXPECT_EQ(colours[7], 0x4210u);
  EXPECT_EQ(colours[8], 0x7FFFu);
  poke8(kBoss + 167, 0x80);
  // The animation's end: animation 9, step 3.
  expect_calls({});
  std::vector<field_value> end = tail(100);
  end.push_back({10, 1, 3});
  end.push_back({172, 1, 9});
  expect_effect(kBoss, end);
  call(kDefeat, kBoss);
  EXPECT_EQ(peek8(kBoss + 10), 3u);
  EXPECT_EQ(peek8(flag_byte) & flag_bit, 0u);
  // The window closed: behaviour 9, flag 1540, the links dropped, hidden,
  // the popup removed.
  expect_calls({{"Sce_flag_on", {1540u}}, {"func_80052528", {kBoss}}, {"func_8005D6E8", {kBoss}}});
  std::vector<field_value> gone = tail(101);
  gone.push_back({9, 1, 9});
  gone.push_back({1088, 2, 0x0200});
  expect_effect(kBoss, gone);
  call(kDefeat, kBoss);
  EXPECT_EQ(peek8(flag_byte) & flag_bit, flag_bit);
  EXPECT_EQ(peek8(kBoss + 9), 9u);
  EXPECT_EQ(peek8(kBoss + 10), 3u);
  EXPECT_EQ(peek16(kBoss + 1088), 0x0200u);
  ASSERT_EQ(calls_of("func_8005D6E8").size(), 1u);
  EXPECT_EQ(calls_of("func_8005D6E8")[0].args[0], kBoss);
  EXPECT_EQ(calls_of("func_80052528").size(), 1u);
}

// Each explosion of the defeat: the work point taken from the foe's
// position, moved 208 ahead and 32 x counter up, then out along the world
// direction counter x 512 by its wave's row; an effect of class 0x80,
// subtype 0x41 there; the counter and wave going on, the fourth wave ending
// the chain.
TEST_F(St0aBossFightTest, EachExplosionGoesOutAlongItsWavesRow) {
  constexpr uint32_t kRows = 0x80116290;
  for (uint32_t r = 0; r < 4; ++r)
    put_words(kRows + 8 * r, {(uint32_t(uint16_t(-(200 + 10 * int32_t(r)))) << 16) | (100 + 10 * r),
                              0xEEEEEEEE});
  const uint32_t fx = 0x800A3B40 + 72 * 5;
  const struct {
    uint32_t wave, counter;
    uint32_t wave_after, counter_after, step_after, anim_after, flags_after;
  } cases[] = {{0, 0, 0, 1, 1, 12, 0x0806},
               {1, 3, 1, 4, 1, 12, 0x0806},
               {2, 7, 3, 0, 1, 12, 0x0806},
               {3, 7, 4, 0, 2, 8, 0x0004}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "wave " << c.wave << ", counter " << c.counter);
    fighting(0x0806);
    put_words(kBoss + 20, {0x00C80064, 0x5A5A012C, 0x00640000, 0x00C80000, 0x012C0000, 0x77777777});
    poke16(kBoss + 86, 300);
    poke8(kBoss + 10, 1);
    poke8(kBoss + 11, c.wave);
    poke8(kBoss + 172, 12);
    poke16(kBoss + 1092, 0);
    poke16(kBoss + 1094, c.counter);
    put_words(kBoss + 1216, {0x13572468});
    fill(fx, 72, 0);
    free72 = fx;
    expect_calls({{"func_8002FFC4", {kBoss + 1192, kBoss + 1200, 300, 3328,
                                     uint32_t(-512 * int32_t(c.counter)), 0}},
                  {"func_8002FFC4", {kBoss + 1192, kBoss + 1200, c.counter << 9, 100 + 10 * c.wave,
                                     uint32_t(-(200 + 10 * int32_t(c.wave))), 0}},
                  {"func_80031618"}});
    {
      // The work point from the position (the stand-ins move it nowhere),
      // the next explosion's timer, counter, wave, step, animation and
      // flags; the tail's colour count.
      std::vector<field_value> fields;
      for (uint32_t i = 0; i < 24; ++i) fields.push_back({1192 + i, 1, peek8(kBoss + 20 + i)});
      const uint32_t tint = peek8(kBoss + 1334);
      fields.insert(fields.end(), {{1092, 2, 2},
                                   {1094, 2, c.counter_after},
                                   {11, 1, c.wave_after},
                                   {10, 1, c.step_after},
                                   {172, 1, c.anim_after},
                                   {1088, 2, c.flags_after},
                                   {1334, 1, (tint + 1) & 15},
                                   {350, 2, tint < 8 ? 0x4210u : 0x7FFFu}});
      expect_effect(kBoss, fields);
      expect_effect(fx, {{0, 1, 5}, {2, 2, 0x4180}, {12, 2, 1}, {56, 4, 0x00C80064}, {60, 4, 0x5A5A012C}});
    }
    call(kDefeat, kBoss);
    EXPECT_EQ(words(kBoss + 1192, 6), words(kBoss + 20, 6)) << "the work point from the position";
    EXPECT_EQ(peek32(kBoss + 1216), 0x13572468u) << "part 3's slot after the point";
    EXPECT_EQ(words(fx + 56, 2), words(kBoss + 1192, 2));
    EXPECT_EQ(peek16(fx + 2), 0x4180u);
    EXPECT_EQ(peek16(fx + 12), 1u);
    EXPECT_EQ(peek8(fx), 5u);
    EXPECT_EQ(peek8(kBoss + 11), c.wave_after);
    EXPECT_EQ(peek16(kBoss + 1094), c.counter_after);
    EXPECT_EQ(peek16(kBoss + 1092), 2u);
    EXPECT_EQ(peek8(kBoss + 10), c.step_after);
    EXPECT_EQ(peek8(kBoss + 172), c.anim_after);
    EXPECT_EQ(peek16(kBoss + 1088), c.flags_after);
  }
}

// A cue frame (byte +166 non-zero) of the collapse's and the defeat's fall
// sounds 337 at the foe and swings the camera 16 from 1024 to 8192; the
// collapse's toll and knock sound at the foe.
TEST_F(St0aBossFightTest, CueFramesSoundAndSwingTheCamera) {
  uint32_t flash = 0;  // the defeat's flash counter, from 0
  for (const uint32_t entry : {kCollapse, kStumble, kDefeat}) {
    for (const uint32_t cue : {0u, 1u}) {
      SCOPED_TRACE(testing::Message() << std::hex << entry << " cue " << cue);
      import_calls.clear();
      fighting(0);
      poke8(kBoss + 10, 2);
      poke8(kBoss + 166, cue);
      poke8(kBoss + 167, 0);
      if (cue)
        expect_calls({{"Sound_call2", {337u, kBoss + 20}},
                      {"Swing_Camera2", {16u, 1024u, 8192u, kBoss + 20}}});
      else
        expect_calls({});
      std::vector<field_value> fields;
      // The collapse shows the 15 parts white; the defeat's tail counts its
      // flash (8 frames of the normal colour first).
      if (entry == kCollapse)
        for (uint32_t n = 0; n < 15; ++n) fields.push_back({390 + 8 * n, 2, 0x7FFF});
      if (entry == kDefeat) {
        fields.push_back({350, 2, flash < 8 ? 0x4210u : 0x7FFFu});
        fields.push_back({1334, 2, ++flash});
      }
      expect_effect(kBoss, fields);
      call(entry, kBoss);
      EXPECT_EQ(args_of("Sound_call2"), cue ? std::vector<uint32_t>{337} : std::vector<uint32_t>{});
      EXPECT_EQ(args_of("Sound_call2", 1),
                cue ? std::vector<uint32_t>{kBoss + 20} : std::vector<uint32_t>{});
      const auto swings = calls_of("Swing_Camera2");
      ASSERT_EQ(swings.size(), cue);
      if (cue) {
        EXPECT_EQ(std::vector<uint32_t>(swings[0].args.w, swings[0].args.w + 4),
                  (std::vector<uint32_t>{16, 1024, 8192, kBoss + 20}));
      }
    }
  }
  import_calls.clear();
  poke8(kBoss + 10, 1);
  poke8(kBoss + 167, 0x80);
  // Step 1's end: animation 8, step 2, the two sounds, pending damage A.
  expect_calls({{"Sound_call2", {161u, kBoss + 20}}, {"Sound_call2", {162u, kBoss + 20}}});
  expect_effect(kBoss, {{10, 1, 2}, {172, 1, 8}, {1088, 2, 0x0400}});
  call(kCollapse, kBoss);
  EXPECT_EQ(args_of("Sound_call2", 1), (std::vector<uint32_t>{kBoss + 20, kBoss + 20}));
}

// Only part 8 takes a work (the pool full for part 3's): the throw waits
// for part 8's alone.
TEST_F(St0aBossFightTest, ThePairedThrowWithOnlyPart8sWorkWaitsForIt) {
  uint32_t answers = 0;
  answer_import("func_80031518", [&answers](const port_test::import_call&) {
    return answers++ == 0 ? 0u : kHeldB;
  });
  fill(kHeldB, 268, 0);
  also_writes_works_listed(kBoss + 1216, 2);  // the held work it throws
  fighting(0);
  poke8(kBoss + 10, 1);
  poke8(kBoss + 167, 0x80);
  // Every frame's turn (the stand-in answers 0 at heading 0); part 3's
  // work is refused, part 8's work made on its (zero) part record; only
  // part 8 holds one: step 4.
  const port_test::expected_call aim = {"func_80031BEC", {kBoss + 20, 0x800B51C4, 0, 16}};
  const std::vector<field_value> turned = {{86, 2, 0}, {1154, 2, 0}};
  expect_calls({aim, {"func_80031518"}, {"func_80031518"}});
  expect_effect(kBoss, {{86, 2, 0}, {1154, 2, 0}, {1216, 4, 0}, {1220, 4, kHeldB}, {10, 1, 4}});
  expect_effect(kHeldB, {{0, 1, 1}, {2, 2, 2}, {4, 1, 0}, {13, 1, 0}});
  call(kThrowPair, kBoss);
  EXPECT_EQ(words(kBoss + 1216, 2), (std::vector<uint32_t>{0, kHeldB}));
  EXPECT_EQ(peek8(kBoss + 10), 4u);
  expect_calls({aim});
  expect_effect(kBoss, turned);
  call(kThrowPair, kBoss);
  EXPECT_EQ(peek8(kBoss + 10), 4u) << "not ready";
  poke8(kHeldB + 12, 1);
  expect_calls({aim});
  expect_effect(kBoss, {{86, 2, 0}, {1154, 2, 0}, {172, 1, 14}, {10, 1, 5}});
  call(kThrowPair, kBoss);
  EXPECT_EQ(peek8(kBoss + 10), 5u);
  EXPECT_EQ(peek8(kBoss + 172), 14u);
}

// While the defeat message stays open, the fall's two animations take
// turns: an ended animation 9 goes back to step 2 with animation 8.
TEST_F(St0aBossFightTest, TheDefeatsFallAlternatesWhileTheMessageStays) {
  fighting(0x0004);
  poke32(kMojiMask, 0x08000000);
  for (const uint32_t ended : {0u, 0x80u}) {
    SCOPED_TRACE(ended);
    poke8(kBoss + 10, 3);
    poke8(kBoss + 172, 9);
    poke8(kBoss + 167, ended);
    // The window stays open: only an ended animation goes back to step 2
    // with animation 8; the tail counts +1334 on, normal colour below 8.
    const uint32_t c = peek8(kBoss + 1334);
    std::vector<field_value> fields = {{1334, 1, (c + 1) & 15}, {350, 2, 0x4210}};
    if (ended) {
      fields.push_back({10, 1, 2});
      fields.push_back({172, 1, 8});
    }
    expect_calls({});
    expect_effect(kBoss, fields);
    call(kDefeat, kBoss);
    EXPECT_EQ(peek8(kBoss + 10), ended ? 2u : 3u);
    EXPECT_EQ(peek8(kBoss + 172), ended ? 8u : 9u);
    EXPECT_NE(peek8(kBoss + 9), 9u) << "not handed over while the message stays";
  }
}

// The teardown's second entry releases the foe as the first does.
TEST_F(St0aBossFightTest, TheTeardownsSecondEntryReleasesTheFoe) {
  put_words(kBoss + 1216, {0, 0});
  put_words(kBoss + 1320, {0, 0});
  expect_calls({{"func_8003187C", {kBoss}}});
  call(kTeardown, kBoss);
  ASSERT_EQ(calls_of("func_8003187C").size(), 1u);
  EXPECT_EQ(calls_of("func_8003187C")[0].args[0], kBoss);
  EXPECT_TRUE(calls_of("func_800318D8").empty());
}

// The paired throw step by step: the turn toward the player in steps 1 to
// 4 (heading and body turn wrapped), the held works it gets, the waits for
// their ready bytes, the release of what is held and the request.
TEST_F(St0aBossFightTest, ThePairedThrowStepByStep) {
  struct throw_row {
    const char* what;
    uint8_t step;
    bool ended = false;
    uint32_t held_a = 0, held_b = 0;  // the works in the two slots
    uint8_t ready_a = 0, ready_b = 0;
    std::vector<uint32_t> spawns = {};  // the 268-byte pool's answers in step 1
    uint8_t next = 0;
    int anim = -1;
    bool turns = false;
    std::vector<field_value> writes = {};
  };
  std::vector<uint32_t> spawns;
  answer_import("func_80031518", [&](const port_test::import_call&) {
    if (spawns.empty()) return 0u;
    const uint32_t w = spawns.front();
    spawns.erase(spawns.begin());
    return w;
  });
  also_writes_work(kHeldA);  // the held works it makes and throws
  also_writes_work(kHeldB);
  const throw_row rows[] = {
      {.what = "0: the reach", .step = 0, .next = 1, .anim = 13},
      {.what = "1 turns while it reaches", .step = 1, .next = 1, .turns = true},
      {.what = "1 with the pool full", .step = 1, .ended = true, .next = 6, .anim = 15,
       .turns = true},
      {.what = "1 with part 3's work only", .step = 1, .ended = true, .spawns = {kHeldA},
       .next = 3, .turns = true},
      {.what = "1 with part 8's work only", .step = 1, .ended = true, .spawns = {0, kHeldB},
       .next = 4, .turns = true},
      {.what = "2 waits for part 8's", .step = 2, .held_a = kHeldA, .held_b = kHeldB,
       .ready_a = 1, .next = 2, .turns = true},
      {.what = "2 waits for part 3's", .step = 2, .held_a = kHeldA, .held_b = kHeldB,
       .ready_b = 1, .next = 2, .turns = true},
      {.what = "2 with both ready", .step = 2, .held_a = kHeldA, .held_b = kHeldB, .ready_a = 1,
       .ready_b = 2, .next = 5, .anim = 14, .turns = true},
      {.what = "3 waits", .step = 3, .held_a = kHeldA, .next = 3, .turns = true},
      {.what = "3 ready", .step = 3, .held_a = kHeldA, .ready_a = 4, .next = 5, .anim = 14,
       .turns = true},
      {.what = "4 waits", .step = 4, .held_b = kHeldB, .next = 4, .turns = true},
      {.what = "4 ready", .step = 4, .held_b = kHeldB, .ready_b = 4, .next = 5, .anim = 14,
       .turns = true},
      {.what = "5 while it throws", .step = 5, .held_b = kHeldB, .ready_b = 4, .next = 5},
      {.what = "5 lets part 8's go", .step = 5, .ended = true, .held_b = kHeldB, .ready_b = 4,
       .next = 6, .anim = 15, .writes = {{1220, 4, 0}}},
      {.what = "6 while the last animation plays", .step = 6, .next = 6},
      {.what = "6 at its end: the request", .step = 6, .ended = true, .next = 6,
       .writes = {{1152, 2, 120}, {1088, 2, 0x5A5B}}},
      {.what = "7 does nothing", .step = 7, .next = 7},
  };
  for (const throw_row& r : rows) {
    SCOPED_TRACE(r.what);
    on_both_patterns([&] {
      fill_pattern(kBoss, 1444);
      poke8(kBoss + 10, r.step);
      poke8(kBoss + 167, r.ended ? 0x80 : 0x7F);
      poke16(kBoss + 86, 4090);
      poke16(kBoss + 1154, 5);
      poke16(kBoss + 1088, 0x5A5A);
      put_words(kBoss + 1216, {r.held_a, r.held_b});
      fill_pattern(kHeldA, 268);
      fill_pattern(kHeldB, 268);
      poke8(kHeldA + 12, r.ready_a);
      poke8(kHeldB + 12, r.ready_b);
      spawns = r.spawns;
      // The release flips bit 7 of each held work's ready byte.
      if (r.step == 5 && r.ended) {
        if (r.held_a) expect_effect(kHeldA, {{12, 1, uint32_t(r.ready_a + 128) & 0xFF}});
        if (r.held_b) expect_effect(kHeldB, {{12, 1, uint32_t(r.ready_b + 128) & 0xFF}});
      }
      turn = 16;
      const std::vector<uint8_t> before = bytes(kBoss, 1444);
      if (r.spawns.empty() && !(r.step == 1 && r.ended))
        expect_calls(r.turns ? std::vector<port_test::expected_call>{
                                   {"func_80031BEC", {kBoss + 20, 0x800B51C4, 4090, 16}}}
                             : std::vector<port_test::expected_call>{});
      if (r.step == 1 && r.ended) {
        // The turn, then a held work asked for part 3 and for part 8; each
        // one given is placed on its part's record (+384 + 8 x part).
        expect_calls({{"func_80031BEC", {kBoss + 20, 0x800B51C4, 4090, 16}},
                      {"func_80031518"},
                      {"func_80031518"}});
        const uint32_t a = r.spawns.size() > 0 ? r.spawns[0] : 0, b = r.spawns.size() > 1 ? r.spawns[1] : 0;
        std::vector<field_value> fields = {{86, 2, 10}, {1154, 2, 4085}, {10, 1, r.next}, {1216, 4, a}, {1220, 4, b}};
        if (r.anim >= 0) fields.push_back({172, 1, uint32_t(r.anim)});
        expect_effect(kBoss, fields);
        for (const auto& [held, part] : {std::pair<uint32_t, uint32_t>{a, 3}, {b, 8}}) {
          if (held == 0) continue;
          const uint32_t rec = kBoss + 384 + 8 * part;
          expect_effect(held, {{0, 1, 1},
                               {2, 2, 2},
                               {4, 1, 0},
                               {13, 1, 0},
                               {20, 4, peek32(rec)},
                               {24, 4, peek32(rec + 4)},
                               {28, 4, peek16(rec) << 16},
                               {32, 4, peek16(rec + 2) << 16},
                               {36, 4, peek16(rec + 4) << 16}});
        }
      }
      call(kThrowPair, kBoss);
      if (r.step == 1 && r.ended) {
        EXPECT_EQ(peek8(kBoss + 10), r.next);
        EXPECT_EQ(peek32(kBoss + 1216), r.spawns.size() > 0 ? r.spawns[0] : 0u);
        EXPECT_EQ(peek32(kBoss + 1220), r.spawns.size() > 1 ? r.spawns[1] : 0u);
        if (r.anim >= 0) {
          EXPECT_EQ(peek8(kBoss + 172), uint32_t(r.anim));
        }
        return;
      }
      std::vector<field_value> writes = r.writes;
      writes.push_back({10, 1, r.next});
      if (r.anim >= 0) writes.push_back({172, 1, uint32_t(r.anim)});
      if (r.turns) {
        writes.push_back({86, 2, 10});
        writes.push_back({1154, 2, 4085});
      }
      EXPECT_TRUE(writes_only(kBoss, before, writes));
      if (r.step == 5 && r.ended) {
        EXPECT_EQ(peek8(kHeldB + 12), 132u);
      }
    });
  }
}

// The collapse's and the stumble's later steps do nothing; with the
// animation still playing their steps wait.
TEST_F(St0aBossFightTest, TheFallsWaitForTheirAnimations) {
  for (uint32_t entry : {kCollapse, kStumble}) {
    for (const uint8_t step : {1, 3, 4}) {
      SCOPED_TRACE(testing::Message() << std::hex << entry << " step " << int(step));
      expect_unchanged(
          kBoss, 1444,
          [&] {
            poke8(kBoss + 10, step);
            poke8(kBoss + 167, 0x7F);
          },
          {}, [&] { call(entry, kBoss); });
    }
  }
}

// The falls' first step asks for animation 12; their middle step's cue
// frames sound 337 and swing the camera (16 from 1024 to 8192 units).
TEST_F(St0aBossFightTest, TheFallsStartAndShakeOnTheirCueFrames) {
  for (uint32_t entry : {kCollapse, kStumble}) {
    SCOPED_TRACE(entry);
    on_both_patterns([&] {
      fill_pattern(kBoss, 1444);
      poke8(kBoss + 10, 0);
      std::vector<uint8_t> before = bytes(kBoss, 1444);
      expect_calls({});
      call(entry, kBoss);
      EXPECT_TRUE(writes_only(kBoss, before, {{172, 1, 12}, {10, 1, 1}}));

      fill_pattern(kBoss, 1444);
      poke8(kBoss + 10, 2);
      poke8(kBoss + 166, 1);
      poke8(kBoss + 167, 0x7F);
      // The collapse shows the body white: the colour words of parts 0-14
      // (+6 of each part's 8-byte record from +384); the stumble leaves them.
      std::vector<field_value> white;
      if (entry == kCollapse)
        for (uint32_t i = 0; i < 15; ++i) white.push_back({384 + 8 * i + 6, 2, 0x7FFF});
      expect_effect(kBoss, white);
      expect_calls({{"Sound_call2", {337, kBoss + 20}},
                    {"Swing_Camera2", {16, 1024, 8192, kBoss + 20}}});
      call(entry, kBoss);
      EXPECT_EQ(peek8(kBoss + 10), 2u);
    });
  }
}

// The defeat's step 3 while the message stays: a played animation hands
// back to step 2 with animation 8; a playing one waits. Step 4 only blinks.
TEST_F(St0aBossFightTest, TheDefeatAlternatesWhileTheMessageStays) {
  for (const bool ended : {false, true}) {
    SCOPED_TRACE(ended);
    on_both_patterns([&] {
      fill_pattern(kBoss, 1444);
      poke8(kBoss + 10, 3);
      poke8(kBoss + 167, ended ? 0x80 : 0x7F);
      poke16(kBoss + 1334, 9);
      poke32(kMojiMask, 0x08000000);
      const std::vector<uint8_t> before = bytes(kBoss, 1444);
      expect_calls({});
      call(kDefeat, kBoss);
      std::vector<field_value> writes = {{1334, 2, 10}, {350, 2, 0x7FFF}};
      if (ended) {
        writes.push_back({10, 1, 2});
        writes.push_back({172, 1, 8});
      }
      EXPECT_TRUE(writes_only(kBoss, before, writes));
    });
  }
  fill_pattern(kBoss, 1444);
  poke8(kBoss + 10, 4);
  poke16(kBoss + 1334, 15);
  const std::vector<uint8_t> before = bytes(kBoss, 1444);
  expect_calls({});
  call(kDefeat, kBoss);
  EXPECT_TRUE(writes_only(kBoss, before, {{1334, 2, 0}, {350, 2, 0x7FFF}}));
}

// The foe's other behaviours past their last steps do nothing.
TEST_F(St0aBossFightTest, LaterStepsDoNothing) {
  const std::pair<uint32_t, uint8_t> past_last[] = {
      {kCollapse, 4}, {0x8010CE0C, 5}, {0x8010D2F4, 7}};
  for (const auto& [entry, step] : past_last) {
    SCOPED_TRACE(testing::Message() << std::hex << entry);
    expect_unchanged(kBoss, 1444, [&] { poke8(kBoss + 10, step); }, {},
                     [&] { call(entry, kBoss); });
  }
  // The swing keeps circling in every step; past its last it asks for
  // nothing more.
  fighting(0x0800);
  poke8(kBoss + 10, 6);
  poke16(kBoss + 1152, 0);
  {
    // Every frame keeps to the circle: the centre record into the work point
    // and the position (the bearing stand-in answers 0), the engine sound
    // bit, the body turn along the circle.
    constexpr uint32_t kCentre = 0x80116248;
    const uint32_t speed = peek16(kBoss + 100), facing = peek16(kBoss + 102),
                   heading = peek16(kBoss + 86);
    std::vector<field_value> fields;
    for (uint32_t i = 0; i < 24; ++i) {
      fields.push_back({20 + i, 1, peek8(kCentre + i)});
      fields.push_back({1192 + i, 1, peek8(kCentre + i)});
    }
    fields.push_back({1330, 1, peek8(kBoss + 1330) | 1});
    fields.push_back({1154, 2, (speed + facing - heading) & 0xFFF});
    expect_calls({{"func_80031198", {kCentre, kBoss + 20}},
                  {"func_8002FFC4", {kBoss + 1192, kBoss + 1200, speed & 0xFFF, 20480, 0, 0}}});
    expect_effect(kBoss, fields);
  }
  call(kSwing, kBoss);
  EXPECT_EQ(peek8(kBoss + 10), 6u);
  EXPECT_EQ(peek16(kBoss + 1088), 0x0800u);
  EXPECT_EQ(peek16(kBoss + 1152), 0u);
}

}  // namespace foe_boss_fight_test
