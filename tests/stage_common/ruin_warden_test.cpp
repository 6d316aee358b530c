// The ruin warden on q5_st13: its set-up and frame, the damage step
// (vulnerability, decay, knock-back, the blows while down), the ground and
// body volume steps, the wake, the fall and the getting up; the walk and
// its attacks (on-screen count, reach, cone, the choice, the cooldown), the
// slow walk, the hop back with its stream and the lunge with its spin.
#include <gtest/gtest.h>

#include <vector>

#include "tests/stage_common/ruin_fixture.h"

namespace ruin_warden_test {

using namespace ruin_test;

constexpr uint32_t kInit = 0x80100BAC, kMain = 0x80100CA0, kDamage = 0x80100DDC,
                   kBodyRegister = 0x80100FA4, kGround = 0x8010103C, kWalkStart = 0x8010127C,
                   kChase = 0x801012E8, kSlow = 0x8010150C, kShoot = 0x80101614,
                   kLunge = 0x8010185C, kLungeSpin = 0x801018E4, kGetupEnd = 0x80101ADC,
                   kAnimSwitch = 0x80101B28, kWalkReset = 0x80101BD8, kAttackSet = 0x80101C94,
                   kTop = 0x80101D3C;
constexpr uint32_t kModes = 0x80117540, kSubStates = 0x80117518, kKnockSteps = 0x80117534;
constexpr uint32_t kClassWord = 0x8009884C, kRecords = 0x80181000, kRecord = 0x80181100;
constexpr uint32_t kClass = 2;
constexpr uint32_t kFrameCounter = 0x1F800002;

class WardenTest : public RuinTest {
 protected:
  WardenTest() {
    load(&q5_st13::kModule);
    put_words(kModes, {kInit, kMain, 0x80101D1C});
    put_words(kSubStates, {0x80101134, 0x8010123C, kSlow, 0x8010160C, kShoot, 0x8010181C,
                           0x80101938});
    put_words(kKnockSteps, {0x80101974, 0x80101A84, kGetupEnd});
    poke32(kClassWord, kRecords);
    poke32(kRecords + 4 * kClass, kRecord);
    fill(kRecord, 16, 0);
    poke8(kRecord + 8, 5);   // 80 hit points
    poke8(kRecord + 9, 2);   // knocked down from 32
    poke8(kRecord + 10, 9);  // lunge power
    for (const char* quiet : {"func_80032488", "func_800322A8", "func_8002C8CC", "func_80036478",
                              "func_80047148", "func_80031BEC"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("rand", [this](const port_test::import_call&) { return random; });
    answer_import("func_8003648C", [this](const port_test::import_call&) { return in_area; });
    answer_import("func_80031DCC", [this](const port_test::import_call&) { return cone; });
    answer_import("func_80031F84", [](const port_test::import_call&) { return 0x10ABCu; });
    answer_import("func_80031618", [this](const port_test::import_call&) { return effect; });
    answer_import("func_80031518", [this](const port_test::import_call&) { return stream; });
    answer_import("func_80048E6C", [this](const port_test::import_call&) { return ground; });
    answer_import("func_8004B414", [this](const port_test::import_call& c) {
      if (lands) poke8(c.args[0] + 116, 0);
      return collision;
    });
    answer_import("func_8002FEA4", [](const port_test::import_call&) { return 0u; });
    w = take(kPool1444, 1, 65);
    poke8(w, 3);
    poke8(w + 2, kClass);
    poke16(w + 110, 80);
    poke16(w + 176, 80);
    poke8(w + 13, 1);
    poke8(w + 8, 1);
  }
  void at(uint32_t sub, uint32_t step) {
    poke8(w + 9, sub);
    poke8(w + 10, step);
  }
  std::vector<uint32_t> sound_ids() {
    std::vector<uint32_t> out;
    for (const auto& s : sounds()) out.push_back(s[0]);
    return out;
  }
  // The animations started, with their first frames.
  std::vector<std::vector<uint32_t>> starts() { return args_of("func_800322A8", 3); }
  std::vector<std::vector<uint32_t>> moves() { return args_of("func_8002FEA4", 4); }

  uint32_t w = 0;
  uint32_t random = 0, in_area = 0, cone = 1, effect = 0, stream = 0, ground = 0, collision = 0;
  bool lands = false;
};

TEST_F(WardenTest, TheSetUpPutsItToSleep) {
  poke8(w + 8, 0);
  poke32(w + 1296, 7);
  poke32(w + 1264, 1);
  call(kTop, w);
  EXPECT_EQ(peek32(w + 8), 1u);
  EXPECT_EQ(peek_s16(w + 110), 80);
  EXPECT_EQ(peek_s16(w + 176), 80);
  EXPECT_EQ(peek32(w + 1296), 0u);
  EXPECT_EQ(peek32(w + 1264), 0u);
  EXPECT_EQ(peek32(w + 120), 0x8011750Cu);
  EXPECT_EQ(peek8(w) & 2, 2u);
  EXPECT_EQ(words(w + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));
  EXPECT_EQ(args_of("func_80036478", 3),
            (std::vector<std::vector<uint32_t>>{{w + 1248, 7, uint32_t(-96)}}));
  EXPECT_EQ(starts(), (std::vector<std::vector<uint32_t>>{{w, 3, 0}}));
}

// Without +13 the warden is never hurt, has no body volume and, unhurt,
// sleeps for ever; with +13 but no sight test (+12 = 0) it wakes at once.
TEST_F(WardenTest, ItWakesOnlyWhenVulnerableAndInItsArea) {
  const struct {
    uint32_t vulnerable, sighted, in_area, hit;
    bool wakes;
  } cases[] = {{0, 0, 1, 10, false}, {0, 1, 1, 10, false}, {1, 0, 0, 0, true},
               {1, 1, 0, 0, false},  {1, 1, 1, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vulnerable * 10 + c.sighted);
    forget_calls();
    at(0, 0);
    poke8(w + 13, c.vulnerable);
    poke8(w + 12, c.sighted);
    in_area = c.in_area;
    poke32(w + 1280, c.hit);
    call(kMain, w);
    EXPECT_EQ(peek8(w + 10), c.wakes ? 1u : 0u);
    EXPECT_EQ(peek_s16(w + 110), 80);
    EXPECT_EQ(calls_of("func_800341BC").size(), c.vulnerable);
  }
}

TEST_F(WardenTest, AHurtWardenWakesAndWalksWhenItsAnimationEnds) {
  poke8(w + 13, 0);
  poke16(w + 110, 79);
  at(0, 0);
  call(kMain, w);
  EXPECT_EQ(starts(), (std::vector<std::vector<uint32_t>>{{w, 4, 0}}));
  poke8(w + 167, 0x80);
  poke16(w + 1302, 9);
  call(kMain, w);
  EXPECT_EQ(peek8(w + 9), 1u);
  EXPECT_EQ(peek16(w + 1302), 0u);
  EXPECT_EQ(peek16(w + 1300), 60u);
  EXPECT_EQ(peek32(w + 68), 512u);
}

TEST_F(WardenTest, TheAccumulatorDecaysEveryFourthFrameWhileVulnerable) {
  for (uint32_t vulnerable : {0u, 1u}) {
    poke8(w + 13, vulnerable);
    poke16(w + 178, 10);
    for (uint32_t frame = 1; frame <= 8; ++frame) {
      poke16(kFrameCounter, frame);
      call(kDamage, w);
    }
    EXPECT_EQ(peek16(w + 178), vulnerable ? 8u : 10u);
  }
  poke16(w + 178, 0);
  poke16(kFrameCounter, 4);
  call(kDamage, w);
  EXPECT_EQ(peek16(w + 178), 0u);
}

TEST_F(WardenTest, BlowsHurtAndKnockBackAtTheThresholdOrNoHitPoints) {
  const struct {
    uint32_t sub, hit;
    int32_t hp, acc;
    int32_t hp_after;
    bool knocked;
    std::vector<uint32_t> sounds;
  } cases[] = {
      {1, 0x10000000, 80, 0, 80, false, {}},           // no damage bits
      {1, 0x1000000A, 80, 0, 70, false, {160}},        // under the threshold
      {1, 0x0000000A, 80, 22, 70, true, {160}},        // 32 reached
      {1, 0x00000050, 80, 0, 0, true, {160}},          // exactly 0
      {4, 0x00000064, 80, 0, 0, true, {160}},          // below 0
      {6, 0x00000064, 80, 0, 80, false, {163}},        // while down only the sound
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hit);
    forget_calls();
    at(c.sub, 3);
    poke16(kFrameCounter, 1);
    poke16(w + 110, uint32_t(c.hp));
    poke16(w + 178, uint32_t(c.acc));
    poke16(w + 350, 0x4210);
    poke32(w + 1280, c.hit);
    call(kDamage, w);
    EXPECT_EQ(peek_s16(w + 110), c.hp_after);
    EXPECT_EQ(sound_ids(), c.sounds);
    EXPECT_EQ(peek8(w + 9), c.knocked ? 6u : c.sub);
    EXPECT_EQ(peek16(w + 350), c.sounds == std::vector<uint32_t>{160} ? 0x7FFFu : 0x4210u);
    if (c.knocked) {
      EXPECT_EQ(peek_s16(w + 178), 0);
    }
  }
}

TEST_F(WardenTest, AKnockBackFacesTheBlowAndThrowsTheWardenUpAndBack) {
  at(5, 1);
  poke16(w + 86, 0x123);
  poke16(w + 72, 7);
  poke32(w + 1296, 0x1000009);
  poke32(w + 1280, 0x50);
  call(kDamage, w);
  EXPECT_EQ(args_of("func_80031F84", 4),
            (std::vector<std::vector<uint32_t>>{{w + 20, w + 1288, 0x123, 0}}));
  EXPECT_EQ(peek16(w + 86), 0xABCu);
  EXPECT_EQ(starts(), (std::vector<std::vector<uint32_t>>{{w, 11, 0}}));
  EXPECT_EQ(moves(), (std::vector<std::vector<uint32_t>>{{w, uint32_t(-1024), uint32_t(-256), 7}}));
  EXPECT_EQ(peek8(w + 116), 1u);
  EXPECT_EQ(peek_s16(w + 78), 64);
  EXPECT_EQ(peek_s16(w + 68), -1024);
  EXPECT_EQ(peek_s16(w + 70), -192);
  EXPECT_EQ(peek32(w + 1296), 0u);
  EXPECT_EQ(peek8(w + 10), 0u);
}

// The fall runs before the ground step: the landing is seen a frame late.
TEST_F(WardenTest, ItLandsAFrameLateAndGetsUpFacingAQuarterTurnAway) {
  at(6, 0);
  poke8(w + 116, 1);
  poke16(w + 70, 10);
  poke16(w + 78, 64);
  lands = true;
  call(kMain, w);
  EXPECT_EQ(peek_s16(w + 70), 74);
  EXPECT_EQ(moves().size(), 1u);
  EXPECT_TRUE(starts().empty());
  call(kMain, w);
  EXPECT_EQ(sound_ids(), (std::vector<uint32_t>{444}));
  EXPECT_EQ(starts(), (std::vector<std::vector<uint32_t>>{{w, 12, 0}}));
  EXPECT_EQ(peek8(w + 10), 1u);
  poke8(w + 167, 0x80);
  call(kMain, w);
  EXPECT_EQ(peek8(w + 10), 2u);
  poke16(w + 86, 0x100);
  poke16(w + 1302, 5);
  call(kMain, w);
  EXPECT_EQ(peek8(w + 9), 1u);
  EXPECT_EQ(peek16(w + 86), 0xD00u);
  EXPECT_EQ(peek16(w + 1302), 0u);
}

TEST_F(WardenTest, WithNoHitPointsItDiesOnLandingWithOrWithoutItsEffect) {
  const uint32_t fx = take(kPool72, 4, 9);
  for (uint32_t e : {0u, fx}) {
    SCOPED_TRACE(e);
    forget_calls();
    effect = e;
    w = take(kPool1444, 1, 65);
    poke8(w, 3);
    poke8(w + 2, kClass);
    poke8(w + 8, 1);
    at(6, 0);
    poke16(w + 110, 0);
    put_svector(w + 20, 100, -200, 300);
    call(kTop, w);
    EXPECT_EQ(peek16(w + 8), 2u);
    EXPECT_EQ(args_of("func_80047148", 2), (std::vector<std::vector<uint32_t>>{{w, w + 20}}));
    EXPECT_TRUE(calls_of("func_8004B414").empty());
    if (e) {
      EXPECT_EQ(peek16(fx + 2), 128u);
      EXPECT_EQ(peek8(fx), 5u);
      EXPECT_EQ(words(fx + 56, 2), words(w + 20, 2));
    }
    call(kTop, w);
    EXPECT_TRUE(released(kPool1444, 1));
  }
}

TEST_F(WardenTest, TheGroundStepRefusesLedgesAndFollowsLevelGround) {
  const struct {
    uint32_t airborne, prev_airborne, collision, ground;
    uint32_t status;
    int32_t y;
  } cases[] = {{0, 0, 0, 40, 2, 40},     {0, 0, 0x100, 41, 7, 40}, {0, 1, 0, 41, 2, 50},
               {1, 0, 0x800, 41, 1, 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    poke8(w + 116, c.airborne);
    poke8(w + 117, c.prev_airborne);
    collision = c.collision;
    ground = c.ground;
    put_svector(w + 44, 0, 40, 0);
    put_svector(w + 20, 5, 50, 5);
    call(kGround, w);
    EXPECT_EQ(peek32(w + 1268), c.status);
    EXPECT_EQ(peek_s16(w + 22), c.y);
  }
}

TEST_F(WardenTest, TheBodyVolumeSitsAboveTheFeetAndCarriesTheAttackWord) {
  put_svector(w + 20, 100, -50, 300);
  poke32(w + 1296, 0x1000009);
  poke32(w + 1280, 44);
  call(kBodyRegister, w);
  EXPECT_EQ(peek_s16(w + 1272), 100);
  EXPECT_EQ(peek_s16(w + 1274), -178);
  EXPECT_EQ(peek32(w + 1280), 0u);
  EXPECT_EQ(args_of("func_800341BC", 9),
            (std::vector<std::vector<uint32_t>>{
                {w + 1272, 128, 0, 0x8000, 65, w + 1280, 0x5080009, 0x800000, 0}}));
}

// The first attack comes in the 30th frame on screen; 640000 is in reach,
// one more is not; rand & 15 below 7 shoots, else lunges.
TEST_F(WardenTest, TheChaseAttacksFromTheThirtiethFrameOnScreenWithinReach) {
  const struct {
    uint32_t distance, choice;
    uint32_t sub;
  } cases[] = {{640000, 6, 4}, {640000, 7, 5}, {640001, 7, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance + c.choice);
    at(1, 1);
    poke8(w + 6, 0x80);
    poke16(w + 1304, 0);
    poke16(w + 1302, 0);
    poke16(w + 1300, 60);
    poke32(w + 128, c.distance);
    random = 0x30 | c.choice;
    for (int frame = 1; frame < 30; ++frame) call(kChase, w);
    EXPECT_EQ(peek8(w + 9), 1u);
    EXPECT_EQ(peek16(w + 1304), 29u);
    call(kChase, w);
    EXPECT_EQ(peek8(w + 9), c.sub);
  }
  EXPECT_EQ(peek16(w + 1302), 0u);
}

TEST_F(WardenTest, ALungeKeepsItsCooldownThroughTheSpin) {
  at(1, 1);
  call(kAttackSet, w);
  EXPECT_EQ(peek8(w + 9), 5u);
  EXPECT_EQ(peek16(w + 1302), 60u);
  EXPECT_EQ(peek32(w + 68), 1024u);
  EXPECT_EQ(peek32(w + 1296), 0x1000009u);
  EXPECT_EQ(sounds(), (std::vector<std::vector<uint32_t>>{{441, w + 20}}));
  call(kLunge, w);
  EXPECT_EQ(moves().size(), 1u);
  poke8(w + 167, 0x80);
  for (uint32_t r : {1u, 2u}) {
    at(5, 0);
    poke32(w + 1296, 0x1000009);
    random = r;
    call(kLunge, w);
    EXPECT_EQ(peek8(w + 10), 1u);
    EXPECT_EQ(peek32(w + 1296), 0u);
    EXPECT_EQ(peek_s16(w + 1306), r == 1 ? 32 : -32);
  }
  poke8(w + 167, 0);
  poke16(w + 86, 0x10);
  call(kLungeSpin, w);
  EXPECT_EQ(peek16(w + 86), 0xFF0u);
  poke8(w + 167, 0x80);
  call(kLungeSpin, w);
  EXPECT_EQ(peek8(w + 9), 1u);
  EXPECT_EQ(peek16(w + 1302), 60u);
  call(kWalkReset, w);
  EXPECT_EQ(peek16(w + 1302), 0u);
  // Sixty chase frames on screen pass before the next choice.
  at(1, 1);
  poke8(w + 167, 0);
  poke8(w + 6, 0x80);
  poke16(w + 1304, 30);
  poke16(w + 1302, 60);
  poke32(w + 128, 0);
  poke32(w + 1264, 1);
  random = 7;
  for (int frame = 0; frame < 60; ++frame) call(kChase, w);
  EXPECT_EQ(peek8(w + 9), 1u);
  call(kChase, w);
  EXPECT_EQ(peek8(w + 9), 5u);
}

TEST_F(WardenTest, OffScreenItNeverAttacksAndTheWalkTimerSlowsItOutsideItsArea) {
  at(1, 1);
  poke16(w + 1304, 25);
  poke16(w + 1302, 3);
  poke16(w + 1300, 2);
  call(kChase, w);
  EXPECT_EQ(peek16(w + 1304), 0u);
  EXPECT_EQ(peek16(w + 1302), 2u);
  poke32(w + 1264, 1);
  call(kChase, w);
  EXPECT_EQ(peek16(w + 1300), 60u);
  EXPECT_EQ(peek8(w + 9), 1u);
  poke16(w + 1300, 1);
  poke32(w + 1264, 0);
  forget_calls();
  call(kChase, w);
  EXPECT_EQ(peek8(w + 9), 2u);
  EXPECT_EQ(peek32(w + 68), 256u);
  EXPECT_EQ(moves().size(), 1u);
  // The slow walk has no timeout.
  for (int frame = 0; frame < 80; ++frame) call(kSlow, w);
  EXPECT_EQ(peek8(w + 9), 2u);
}

TEST_F(WardenTest, TheChaseTurnsItsAnimationByTheFacingChange) {
  const struct {
    int32_t change;
    uint32_t anim;
  } cases[] = {{16, 2}, {-16, 2}, {17, 7}, {-17, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    forget_calls();
    at(1, 255);
    poke16(w + 1300, 60);
    poke8(w + 173, 99);
    poke8(w + 164, 4);
    poke16(w + 94, 0x800);
    poke16(w + 86, uint32_t(0x800 + c.change));
    call(kChase, w);
    EXPECT_EQ(starts(), (std::vector<std::vector<uint32_t>>{{w, c.anim, 4}}));
    EXPECT_EQ(peek8(w + 10), 0u);  // the change count wraps
  }
  forget_calls();
  poke8(w + 173, 2);
  poke16(w + 86, 0x800);
  poke8(w + 164, 2);
  call(kAnimSwitch, w, 2);
  EXPECT_TRUE(starts().empty());
  EXPECT_EQ(calls_of("func_80032488").size(), 1u);
  call(kChase, w);
  EXPECT_EQ(sound_ids(), (std::vector<uint32_t>{440}));
}

TEST_F(WardenTest, TheSlowWalkEndsWhenThePlayerIsInItsAreaOnScreen) {
  for (uint32_t r : {0u, 1u}) {
    at(2, 0);
    poke32(w + 1264, 1);
    poke8(w + 6, 0x80);
    poke16(w + 1302, 4);
    random = r;
    call(kSlow, w);
    EXPECT_EQ(peek8(w + 9), r ? 4u : 1u);
    EXPECT_EQ(peek16(w + 1302), r ? 4u : 0u);
  }
  forget_calls();
  at(2, 0);
  poke8(w + 6, 0);
  for (uint32_t frame : {4u, 5u, 19u}) {
    poke8(w + 164, frame);
    call(kSlow, w);
  }
  EXPECT_EQ(sound_ids(), (std::vector<uint32_t>{439, 439}));
}

TEST_F(WardenTest, TheHopBackSendsAStreamFromModelPartOne) {
  at(4, 0);
  const struct {
    uint32_t frame;
    int32_t speed;
  } hops[] = {{3, -1536}, {4, -1536}, {9, -1024}, {11, 0}};
  poke16(w + 68, 77);
  for (const auto& h : hops) {
    poke8(w + 164, h.frame);
    call(kShoot, w);
    EXPECT_EQ(peek_s16(w + 68), h.speed);
  }
  poke8(w + 167, 0x80);
  call(kShoot, w);
  EXPECT_EQ(peek8(w + 10), 1u);
  const uint32_t s = take(kPool268, 6, 44);
  put_svector(w + 392, 10, -20, 30);
  for (uint32_t given : {0u, s}) {
    forget_calls();
    stream = given;
    at(4, 1);
    call(kShoot, w);
    EXPECT_EQ(peek8(w + 10), 2u);
    EXPECT_EQ(sound_ids(), (std::vector<uint32_t>{442}));
  }
  EXPECT_EQ(peek16(s + 2), 5u);
  EXPECT_EQ(peek8(s), 1u);
  EXPECT_EQ(peek8(s + 15), 65u);
  EXPECT_EQ(words(s + 20, 2), words(w + 392, 2));
  EXPECT_EQ(words(s + 28, 3), (std::vector<uint32_t>{0x000A0000, 0xFFEC0000, 0x001E0000}));
  poke16(w + 1302, 8);
  call(kShoot, w);
  EXPECT_EQ(peek8(w + 9), 1u);
  EXPECT_EQ(peek16(w + 1302), 0u);
}

TEST_F(WardenTest, TheWalkStartsAfterItsFirstAnimation) {
  at(1, 0);
  call(0x8010123C, w);
  EXPECT_EQ(moves().size(), 1u);
  poke8(w + 167, 0x80);
  call(0x8010123C, w);
  EXPECT_EQ(peek8(w + 10), 1u);
  EXPECT_EQ(moves().size(), 1u);
  EXPECT_EQ(starts(), (std::vector<std::vector<uint32_t>>{{w, 2, 0}}));
  at(1, 0);
  poke8(w + 167, 0);
  call(kWalkStart, w);
  EXPECT_EQ(moves().size(), 2u);
}

}  // namespace ruin_warden_test
