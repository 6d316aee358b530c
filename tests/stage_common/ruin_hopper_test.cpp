// The ruin hopper in q5_st09: the flip meter that decays before each blow,
// the heavy blow, the blows it ignores while flung, its hit points on its
// back and the death that ends the frame, the ground step, the timers that
// act on their N-th run, the approach's cone, the wind-up and charge, and
// the flights and bounces when flung.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "tests/stage_common/ruin_fixture.h"

namespace ruin_hopper_test {

using namespace ruin_test;

constexpr uint32_t kModeDispatch = 0x8010D584;
constexpr uint32_t kInit = 0x8010D5C0;
constexpr uint32_t kMain = 0x8010D6EC;
constexpr uint32_t kDamage = 0x8010D838;
constexpr uint32_t kGround = 0x8010DB84;
constexpr uint32_t kIdle = 0x8010DCB4;
constexpr uint32_t kWalk = 0x8010DD00;
constexpr uint32_t kTurn = 0x8010DD90;
constexpr uint32_t kApproach = 0x8010DDF4;
constexpr uint32_t kAttack = 0x8010DED8;
constexpr uint32_t kAim = 0x8010DF14;
constexpr uint32_t kCharge = 0x8010DFF4;
constexpr uint32_t kRest = 0x8010E12C;
constexpr uint32_t kBack = 0x8010E168;
constexpr uint32_t kJump = 0x8010E208;
constexpr uint32_t kLie = 0x8010E3B0;
constexpr uint32_t kRelease = 0x8010E460;
constexpr uint32_t kModes = 0x8011E09C;
constexpr uint32_t kColl = 0x8011E0A8;
constexpr uint32_t kSubs = 0x8011E0B4;
constexpr uint32_t kSteps = 0x8011E0D8;

constexpr uint32_t kClassWord = 0x80098844;
constexpr uint32_t kClassTable = 0x801E8000;
constexpr uint32_t kClassRecord = 0x801E8100;
constexpr uint32_t kHopperClass = 3;

constexpr uint32_t kSub = 9, kStep = 10, kForward = 68, kVertical = 70, kSide = 72,
                   kGravity = 78, kHeading = 86, kHp = 110, kAir = 116, kPrevAir = 117,
                   kPose = 164, kAnim = 172, kMeter = 178, kColour = 350, kSeen = 856,
                   kContact = 860, kHitWord = 872, kPower = 888, kIdleT = 892, kWalkT = 894,
                   kAttackT = 896, kBackT = 898, kTarget = 900, kBackDamage = 902;

class RuinHopperTest : public RuinTest {
 protected:
  RuinHopperTest() {
    load(&q5_st09::kModule);
    work = take(kPool960, 4, 0x24);
    poke8(work + 2, kHopperClass);
    put_words(kModes, {kInit, kMain, kRelease});
    put_words(kSubs, {kIdle, kWalk, kTurn, kApproach, kAttack, kRoutineA, kJump, kLie, kJump});
    put_words(kSteps, {kAim, kCharge, kRest});
    poke32(kClassWord, kClassTable);
    poke32(kClassTable + 4 * kHopperClass, kClassRecord);
    // Hit points 5 x 16, threshold 2 x 16, charge power 9, power 4.
    put_words(kClassRecord, {0, 0, 0x04090205});
    answer_import("func_8003648C", [this](const port_test::import_call&) { return seen; });
    answer_import("func_8004B414", [this](const port_test::import_call&) { return collision; });
    answer_import("func_80048E6C", [this](const port_test::import_call&) { return uint32_t(ground); });
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return uint32_t(turn); });
    answer_import("func_80031DCC", [this](const port_test::import_call&) { return ahead; });
    answer_import("func_80031F84", [this](const port_test::import_call&) { return blow; });
    answer_import("func_80031618", [this](const port_test::import_call&) { return effect; });
    for (const char* quiet : {"func_8002FEA4", "func_8002C8CC", "func_80036478", "func_80047148",
                              "func_800322A8", "func_80032488", "Swing_Camera2"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  }
  void hopper(uint32_t sub, uint32_t step = 0) {
    poke8(work + 8, 1);
    poke8(work + kSub, sub);
    poke8(work + kStep, step);
  }
  std::vector<uint32_t> sound_ids() const {
    std::vector<uint32_t> out;
    for (const auto& s : sounds()) out.push_back(s[0]);
    return out;
  }
  std::vector<std::vector<int32_t>> moves() const {
    std::vector<std::vector<int32_t>> out;
    for (const auto& c : calls_of("func_8002FEA4"))
      out.push_back({int32_t(c.args[1]), int32_t(c.args[2])});
    return out;
  }

  uint32_t work = 0;
  uint32_t seen = 0, collision = 0, ahead = 0, blow = 0, effect = 0;
  int32_t ground = 0, turn = 0;
};

// Start-up: hit points by 16, the threshold's class, the timers and power.
TEST_F(RuinHopperTest, StartUpTakesItsClassRecord) {
  poke8(work, 1);
  call(kModeDispatch, work);
  EXPECT_EQ(words(work + 8, 1)[0], 1u);
  EXPECT_EQ(peek16(work + kHp), 80u);
  EXPECT_EQ(peek16(work + 176), 80u);
  EXPECT_EQ(peek16(work + kIdleT), 256u);
  EXPECT_EQ(peek16(work + kWalkT), 64u);
  EXPECT_EQ(peek32(work + kPower), 0x01000004u);
  EXPECT_EQ(peek32(work + 120), kColl);
  EXPECT_EQ(peek8(work), 3u);
  EXPECT_EQ(peek16(work + 344), 512u);
  EXPECT_EQ(peek16(work + 348), 512u);
  const auto sight = calls_of("func_80036478");
  ASSERT_EQ(sight.size(), 1u);
  EXPECT_EQ(sight[0].args[0], work + 840);
  EXPECT_EQ(sight[0].args[1], 4u);
  EXPECT_EQ(sight[0].args[2], uint32_t(-96));
}

// Upright, blows add to a meter that loses 1 each frame, also before the
// blow; it flips at the class threshold (32) or on a heavy blow; the kind
// bits are never tested; flung, blows only sound 163.
TEST_F(RuinHopperTest, TheFlipMeterDecaysBeforeEachBlow) {
  const struct {
    uint32_t sub, meter, hit;
    uint32_t sub_after, meter_after;
    std::vector<uint32_t> sounds;
  } cases[] = {
      {0, 20, 0x0000000C, 0, 31, {163}},    // 19 + 12 stays below 32
      {1, 20, 0x0000000D, 6, 0, {407}},     // 19 + 13 reaches it
      {3, 0, 0x00000020, 6, 0, {407}},      // one blow of 16 x 2
      {3, 0, 0x0000001F, 3, 31, {163}},
      {2, 0, 0x20000001, 6, 0, {407}},      // heavy
      {0, 5, 0x38000000, 0, 4, {}},         // no damage: only the decay
      {0, 5, 0x00000003, 0, 7, {163}},      // no kind bits, counted all the same
      {6, 9, 0x28000050, 6, 8, {163}},
      {8, 9, 0x20000050, 8, 8, {163}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sub << " " << std::hex << c.hit);
    forget_calls();
    hopper(c.sub, 3);
    poke16(work + kHp, 80);
    poke16(work + kMeter, c.meter);
    poke32(work + kHitWord, c.hit);
    poke16(work + kBackDamage, 77);
    poke32(work + kPower, 0x01000009);
    poke16(work + kHeading, 0x100);
    blow = 0x10000 | 0x100;
    call(kDamage, work);
    EXPECT_EQ(peek8(work + kSub), c.sub_after);
    EXPECT_EQ(peek16(work + kMeter), c.meter_after);
    EXPECT_EQ(peek16(work + kHp), 80u) << "upright blows never cost hit points";
    EXPECT_EQ(sound_ids(), c.sounds);
    if (c.sub_after == 6 && c.sub != 6) {
      EXPECT_EQ(peek8(work + kStep), 0u);
      EXPECT_EQ(peek8(work + kAnim), 3u);
      EXPECT_EQ(peek16(work + kBackDamage), 0u);
      EXPECT_EQ(peek32(work + kPower), 0x01000004u);
      EXPECT_EQ(peek16(work + kHeading), 0x900u) << "away from the blow";
      EXPECT_EQ(moves(), (std::vector<std::vector<int32_t>>{{128, -640}}));
      EXPECT_EQ(peek_s16(work + kVertical), -576) << "gravity 64 after the move";
      EXPECT_EQ(peek8(work + kAir), 1u);
    }
  }
}

// On its back each blow costs hit points and adds up; at the threshold or a
// heavy blow it is flung upright, unless the blow killed it; a killing blow
// ends the frame at once.
TEST_F(RuinHopperTest, OnItsBackBlowsCostHitPointsUntilItFlipsOrBursts) {
  const struct {
    uint32_t hp, taken, hit;
    int32_t hp_after;
    uint32_t sub_after, mode_after;
  } cases[] = {
      {80, 0, 0x10, 64, 7, 1},      // 16 taken, below 32
      {80, 16, 0x10, 64, 8, 1},     // 32 taken: upright
      {80, 0, 0x20000001, 79, 8, 1},
      {16, 0, 0x2000000F, 1, 8, 1},
      {16, 20, 0x10, 0, 0, 2},      // spent: the burst, not the flip
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hp << " " << c.taken << " " << std::hex << c.hit);
    forget_calls();
    hopper(7);
    poke8(work, 3);
    poke16(work + kHp, c.hp);
    poke16(work + kBackDamage, c.taken);
    poke32(work + kHitWord, c.hit);
    poke16(work + kMeter, 0);
    effect = 0x800A3B40;
    fill(effect, 72, 0);
    call(kMain, work);
    EXPECT_EQ(peek_s16(work + kHp), c.hp_after);
    EXPECT_EQ(peek8(work + kSub), c.sub_after);
    EXPECT_EQ(peek8(work + 8), c.mode_after);
    EXPECT_EQ(sound_ids().front(), 160u);
    if (c.mode_after == 2) {
      EXPECT_EQ(peek16(effect + 2), 0x80u);
      EXPECT_EQ(peek8(effect), 5u);
      EXPECT_EQ(calls_of("func_80047148").size(), 1u);
      EXPECT_EQ(peek16(work + kColour), 0x7FFFu);
      for (const char* none : {"func_8003648C", "func_8004B414", "func_800341BC",
                               "func_8002C8CC", "func_80032488"})
        EXPECT_TRUE(calls_of(none).empty()) << none;
    } else {
      EXPECT_EQ(calls_of("func_800341BC").size(), 1u);
      EXPECT_EQ(peek32(work + kHitWord), 0u) << "cleared at the registration";
    }
    if (c.sub_after == 8) { EXPECT_EQ(peek8(work + kAnim), 5u); }
  }
  call(kModeDispatch, work);
  EXPECT_TRUE(released(kPool960, 4));
}

// A standing hopper's step onto ground of another height is undone, except
// in the frame it lands.
TEST_F(RuinHopperTest, AStepOntoAnotherHeightIsUndoneButNotALanding) {
  const struct {
    uint32_t air, prev_air, wall;
    int32_t ground;
    uint32_t contact;
    int32_t y;
  } cases[] = {{0, 0, 0, 100, 2, 100}, {0, 0, 0x200, 90, 7, 100}, {0, 1, 0, 90, 2, 95},
               {1, 0, 0x100, 90, 1, 95}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.air << c.prev_air << c.ground);
    poke16(work + 22, 95);
    poke32(work + 32, 95u << 16);
    poke16(work + 46, 100);
    poke32(work + 56, 100u << 16);
    poke8(work + kAir, c.air);
    poke8(work + kPrevAir, c.prev_air);
    collision = c.wall;
    ground = c.ground;
    call(kGround, work);
    EXPECT_EQ(peek32(work + kContact), c.contact);
    EXPECT_EQ(peek_s16(work + 22), c.y);
    EXPECT_EQ(peek32(work + 32), uint32_t(c.y) << 16);
  }
}

// Each timer acts on its N-th run: idle 256 then walk, walk 64 then idle,
// a wall turns it about in 128 frames, the sight check only while idle,
// walking or turning.
TEST_F(RuinHopperTest, TimersActOnTheirNthRun) {
  hopper(0);
  poke16(work + kIdleT, 3);
  for (int i = 0; i < 2; ++i) call(kIdle, work);
  EXPECT_EQ(peek8(work + kSub), 0u);
  call(kIdle, work);
  EXPECT_EQ(peek8(work + kSub), 1u);
  EXPECT_EQ(peek16(work + kWalkT), 64u);
  EXPECT_EQ(peek16(work + kForward), 24u);
  for (int i = 0; i < 63; ++i) call(kWalk, work);
  EXPECT_EQ(moves().size(), 63u);
  EXPECT_EQ(peek8(work + kSub), 1u);
  call(kWalk, work);
  EXPECT_EQ(peek8(work + kSub), 0u);
  EXPECT_EQ(peek16(work + kIdleT), 256u);

  hopper(1);
  poke16(work + kHeading, 0x010);
  poke32(work + kContact, 4);
  call(kWalk, work);
  EXPECT_EQ(peek8(work + kSub), 2u);
  EXPECT_EQ(peek16(work + kTarget), 0x810u);
  poke32(work + kContact, 0);
  int frames = 0;
  while (peek8(work + kSub) == 2 && frames < 300) {
    call(kTurn, work);
    ++frames;
  }
  EXPECT_EQ(frames, 129) << "128 turning frames, then the walk";
  EXPECT_EQ(peek16(work + kHeading), 0x810u);

  seen = 1;
  poke32(work + kSeen, 1);
  for (uint32_t sub : {0u, 1u, 2u}) {
    hopper(sub);
    poke16(work + kIdleT, 9);
    poke16(work + kWalkT, 9);
    poke16(work + kTarget, 0x400);
    poke32(work + kContact, 0);
    const uint32_t routines[] = {kIdle, kWalk, kTurn};
    call(routines[sub], work);
    EXPECT_EQ(peek8(work + kSub), 3u) << sub;
    EXPECT_EQ(peek16(work + kForward), 32u);
  }
}

// The approach attacks only with the player in its cone and within 1000;
// the wind-up sounds on poses 0 and 4 and ends on its 16th frame; the
// charge runs straight for 60 frames, a wall ends it and swings the camera
// only when the hopper is on screen; rest 48, then back off 12.
TEST_F(RuinHopperTest, TheApproachWindUpAndCharge) {
  const struct {
    uint32_t ahead, dist, sub;
  } cone[] = {{1, 1000000, 4}, {1, 1000001, 3}, {0, 10, 3}};
  for (const auto& c : cone) {
    hopper(3);
    poke32(work + kContact, 0);
    ahead = c.ahead;
    poke32(work + 128, c.dist);
    call(kApproach, work);
    EXPECT_EQ(peek8(work + kSub), c.sub) << c.dist;
  }
  EXPECT_EQ(peek16(work + kAttackT), 16u);

  hopper(4, 0);
  poke16(work + kAttackT, 16);
  poke16(work + kHeading, 100);
  turn = 7;
  for (int i = 0; i < 16; ++i) {
    poke8(work + kPose, uint32_t(i % 6));
    forget_calls();
    call(kAttack, work);
    EXPECT_EQ(sound_ids(), (i % 6 == 0 || i % 6 == 4) ? std::vector<uint32_t>{406}
                                                       : std::vector<uint32_t>{})
        << i;
  }
  EXPECT_EQ(peek16(work + kHeading), 100u + 16 * 7);
  EXPECT_EQ(peek8(work + kStep), 1u);
  EXPECT_EQ(peek16(work + kForward), 512u);
  EXPECT_EQ(peek32(work + kPower), 0x01000009u);

  forget_calls();
  poke8(work + kPose, 1);
  int frames = 0;
  while (peek8(work + kStep) == 1 && frames < 100) {
    call(kAttack, work);
    ++frames;
  }
  EXPECT_EQ(frames, 60);
  EXPECT_EQ(moves().size(), 59u);
  EXPECT_TRUE(calls_of("func_80031BEC").empty()) << "the charge does not steer";
  EXPECT_EQ(peek16(work + kAttackT), 48u);
  EXPECT_EQ(peek32(work + kPower), 0x01000004u);

  for (uint32_t on_screen : {0u, 0x80u}) {
    forget_calls();
    hopper(4, 1);
    poke16(work + kAttackT, 30);
    poke32(work + kContact, 1);
    poke8(work + 6, on_screen);
    call(kAttack, work);
    EXPECT_EQ(peek8(work + kStep), 2u);
    EXPECT_TRUE(moves().empty());
    EXPECT_EQ(calls_of("Swing_Camera2").size(), on_screen ? 1u : 0u);
  }
  const auto swing = calls_of("Swing_Camera2");
  EXPECT_EQ(swing[0].args[0], 30u);
  EXPECT_EQ(swing[0].args[1], 1000u);
  EXPECT_EQ(swing[0].args[2], 5000u);
  EXPECT_EQ(swing[0].args[3], work + 20);

  poke16(work + kAttackT, 2);
  call(kRest, work);
  call(kRest, work);
  EXPECT_EQ(peek8(work + kSub), 5u);
  EXPECT_EQ(peek_s16(work + kForward), -128);
  poke32(work + kContact, 4);
  forget_calls();
  for (int i = 0; i < 11; ++i) call(kBack, work);
  EXPECT_EQ(peek8(work + kSub), 5u);
  EXPECT_EQ(moves().front()[0], 0) << "a ledge stops the motion, not the state";
  call(kBack, work);
  EXPECT_EQ(peek8(work + kSub), 1u);
}

// Flung over, the knock-back flight goes on until it stands, then a bounce
// of -224 (flung upright: -160) with gravity 32; landing lies it on its
// back, or turns it about.
TEST_F(RuinHopperTest, FlightsAndBouncesWhenFlung) {
  for (uint32_t sub : {6u, 8u}) {
    SCOPED_TRACE(sub);
    forget_calls();
    hopper(sub);
    poke8(work + kAir, 1);
    poke16(work + kForward, 128);
    poke16(work + kVertical, uint32_t(-576));
    poke16(work + kGravity, 64);
    poke16(work + kSide, 5);
    poke32(work + kContact, 0);
    call(kJump, work);
    EXPECT_EQ(peek8(work + kStep), 0u);
    poke32(work + kContact, 1);
    call(kJump, work);
    EXPECT_EQ(peek16(work + kForward), 0u) << "a wall stops the forward and side speeds";
    EXPECT_EQ(peek16(work + kSide), 0u);
    poke32(work + kContact, 0);
    poke8(work + kAir, 0);
    call(kJump, work);
    EXPECT_EQ(peek8(work + kStep), 1u);
    EXPECT_EQ(moves(), (std::vector<std::vector<int32_t>>{
                           {128, -576}, {0, -512}, {64, sub == 6 ? -224 : -160}}));
    EXPECT_EQ(peek16(work + kGravity), 32u);
    call(kJump, work);
    EXPECT_EQ(peek8(work + kSub), sub);
    poke8(work + kAir, 0);
    call(kJump, work);
    EXPECT_EQ(peek8(work + kSub), sub == 6 ? 7u : 2u);
    if (sub == 6) { EXPECT_EQ(peek8(work + kAnim), 4u); }
  }
}

}  // namespace ruin_hopper_test
