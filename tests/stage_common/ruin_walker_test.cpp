// The walking ruin enemy in q5_st09: its main routine's hits (death,
// heavy, light, quick hits, turning about) and choices by the facing test
// and the distance, the dormant start, footsteps, the ground step, its
// volumes, the fading kind's colour steps, and its patrol, charge, lunge,
// strike, jump, knock-back, death and withdrawal.
#include <gtest/gtest.h>

#include <vector>

#include "tests/stage_common/ruin_fixture.h"

namespace ruin_walker_test {

using namespace ruin_test;

constexpr uint32_t kInit = 0x8010AEEC;
constexpr uint32_t kMain = 0x8010B084;
constexpr uint32_t kDormant = 0x8010B9B8;
constexpr uint32_t kPatrol = 0x8010BA74;
constexpr uint32_t kWalk = 0x8010BB60;
constexpr uint32_t kQuarter = 0x8010BCC8;
constexpr uint32_t kPause = 0x8010BD50;
constexpr uint32_t kLookStart = 0x8010BDB4;
constexpr uint32_t kChase = 0x8010BED8;
constexpr uint32_t kCharge = 0x8010BFE4;
constexpr uint32_t kChargeRun = 0x8010C20C;
constexpr uint32_t kLunge = 0x8010C4A4;
constexpr uint32_t kStrike = 0x8010C5F8;
constexpr uint32_t kJump = 0x8010CAB4;
constexpr uint32_t kJumpFly = 0x8010CCE0;
constexpr uint32_t kKnock = 0x8010CDEC;
constexpr uint32_t kDie = 0x8010D0C0;
constexpr uint32_t kWithdrawRun = 0x8010D3A4;
constexpr uint32_t kStep = 0x8010D4FC;

constexpr uint32_t kSubs = 0x8011E00C;
constexpr uint32_t kPatrolSteps = 0x8011E030;
constexpr uint32_t kChargeSteps = 0x8011E04C;
constexpr uint32_t kStrikeSteps = 0x8011E060;
constexpr uint32_t kJumpSteps = 0x8011E07C;

constexpr uint32_t kClassWord = 0x80098844;
constexpr uint32_t kClassTable = 0x801E8000;
constexpr uint32_t kClassRecord = 0x801E8100;
constexpr uint32_t kWalkerClass = 9;

constexpr uint32_t kSub = 9, kStepB = 10, kSide = 14, kMark = 15, kSpeed = 68, kVSpeed = 70,
                   kHeading = 86, kRed = 100, kGreen = 101, kBlue = 102, kHp = 110, kAir = 116,
                   kEvent = 166, kCtl = 167, kAnim = 172, kBlocked = 197, kPower = 200,
                   kFlags = 202, kChaseCount = 203, kColour = 350, kSum = 472, kRandom = 474,
                   kQuick = 476, kWindow = 477, kChargeT = 478, kHitWord = 848, kTarget = 896,
                   kRate = 898, kWalkCount = 900, kTimer = 901, kCooldown = 902, kStretch = 917;

class RuinWalkerTest : public RuinTest {
 protected:
  RuinWalkerTest() {
    load(&q5_st09::kModule);
    work = take(kPool960, 9, 0x29);
    poke8(work, 3);
    poke8(work + 2, kWalkerClass);
    poke8(work + 8, 1);
    poke32(kClassWord, kClassTable);
    poke32(kClassTable + 4 * kWalkerClass, kClassRecord);
    // Hit points 2 x 16, stagger 20, body value 10, strike 6, lunge 9.
    put_words(kClassRecord, {0, 0, 0x060A1402, 0x00000009});
    for (uint32_t i = 0; i < 9; ++i) poke32(kSubs + 4 * i, kRoutineA);
    put_words(kPatrolSteps,
              {kWalk, kQuarter, kPause, kLookStart, 0x8010BE0C, 0x8010BE3C, kChase});
    put_words(kChargeSteps, {0x8010C0F4, 0x8010C144, kChargeRun, 0x8010C37C, 0x8010C470});
    put_words(kStrikeSteps, {0x8010C634, 0x8010C6DC, 0x8010C6F8, 0x8010C720, 0x8010C758,
                             0x8010C7F4, 0x8010C8BC});
    put_words(kJumpSteps, {0x8010CC98, kJumpFly, 0x8010CD7C});
    answer_import("func_8003648C", [this](const port_test::import_call&) { return noticed; });
    answer_import("func_80031DCC", [this](const port_test::import_call&) { return facing; });
    answer_import("func_80031F84", [this](const port_test::import_call&) { return blow; });
    answer_import("func_80048E6C", [this](const port_test::import_call&) { return uint32_t(ground); });
    answer_import("func_8004B414", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return uint32_t(turn); });
    answer_import("func_80031618", [this](const port_test::import_call&) { return effect; });
    answer_import("ApplyMatrix", [this](const port_test::import_call& c) {
      reach_y.push_back(peek_s16(c.args[1] + 2));
      put_vector(c.args[2], 10, 20, 30);
      return 0u;
    });
    answer_import("func_800341BC", [this](const port_test::import_call& c) {
      volumes.push_back({uint32_t(peek_s16(c.args[0])), uint32_t(peek_s16(c.args[0] + 2)),
                         uint32_t(peek_s16(c.args[0] + 4)), c.args[1], c.args[6], c.args[7],
                         c.args[8]});
      return 1u;
    });
    for (const char* quiet : {"func_8002FEA4", "func_8002FFC4", "func_800322A8", "func_80032488",
                              "func_8002C8CC", "func_80036478", "func_80047148", "func_8003354C"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  }
  void at(uint32_t sub, uint32_t step) {
    poke8(work + kSub, sub);
    poke8(work + kStepB, step);
  }
  std::vector<uint32_t> sound_ids() const {
    std::vector<uint32_t> out;
    for (const auto& s : sounds()) out.push_back(s[0]);
    return out;
  }
  std::vector<uint32_t> anims() const {
    std::vector<uint32_t> out;
    for (const auto& c : calls_of("func_800322A8")) out.push_back(c.args[1]);
    return out;
  }
  void forget() {
    forget_calls();
    volumes.clear();
    reach_y.clear();
  }

  uint32_t work = 0;
  uint32_t noticed = 0, facing = 1, blow = 0x100, effect = 0;
  int32_t ground = 0, turn = 0;
  std::vector<std::vector<uint32_t>> volumes;  // x, y, z, size, attack, extra, mask
  std::vector<int32_t> reach_y;
};

// The hits of the main routine.
TEST_F(RuinWalkerTest, TheMainRoutinesHits) {
  const struct {
    const char* what;
    uint32_t sub, hp, flags, sum, window, hit, facing, blow;
    uint32_t sub_after, step_after, hp_after, colour;
    std::vector<uint32_t> sounds, anims;
  } cases[] = {
      {"spent exactly", 0, 7, 0x02, 0, 0, 0x10000007, 1, 0, 7, 0, 0, 0x4210, {}, {}},
      {"15 + 5 reaches 20", 0, 32, 0, 16, 0, 0x10000005, 1, 0x100, 6, 0, 27, 0x7FFF, {162}, {8}},
      {"14 + 5 stays light", 0, 32, 0, 15, 0, 0x10000005, 1, 0, 0, 0, 27, 0x7FFF, {160}, {}},
      {"heavy bit in the jump", 5, 32, 0, 0, 0, 0x20000001, 1, 0, 5, 0, 31, 0x7FFF, {}, {}},
      {"heavy bit while thrown", 0, 32, 0x10, 0, 0, 0x20000001, 1, 0x10100, 6, 1, 31, 0x7FFF,
       {162}, {10}},
      {"thrown: no summed heavy", 0, 32, 0x10, 40, 0, 0x10000005, 1, 0, 0, 0, 27, 0x7FFF, {160},
       {}},
      {"from behind", 0, 32, 0, 0, 0, 0x10000001, 0, 0, 6, 4, 31, 0x7FFF, {160}, {13}},
      {"from behind, withdrawing", 8, 32, 0, 0, 0, 0x10000001, 0, 0, 8, 0, 31, 0x7FFF, {160}, {}},
      {"from behind, window open", 0, 32, 0, 0, 9, 0x10000001, 0, 0, 0, 0, 31, 0x7FFF, {160}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    forget();
    at(c.sub, 0);
    poke16(work + kHp, c.hp);
    poke8(work + kFlags, c.flags);
    poke16(work + kSum, c.sum);
    poke8(work + kQuick, 0);
    poke8(work + kWindow, c.window);
    poke32(work + kHitWord, c.hit);
    poke16(work + kColour, 0x4210);
    poke16(work + kHeading, 0x300);
    facing = c.facing;
    blow = c.blow;
    call(kMain, work);
    EXPECT_EQ(peek8(work + kSub), c.sub_after);
    EXPECT_EQ(peek8(work + kStepB), c.step_after);
    EXPECT_EQ(peek16(work + kHp) & 0xFFFF, c.hp_after);
    EXPECT_EQ(peek16(work + kColour), c.colour);
    EXPECT_EQ(sound_ids(), c.sounds);
    EXPECT_EQ(anims(), c.anims);
    if (c.sub_after == 6 && c.step_after < 2) {
      EXPECT_EQ(peek16(work + kSum), 0u);
      EXPECT_EQ(peek16(work + kQuick), 0x1E00u);
      EXPECT_EQ(peek8(work + kFlags) & 0x12, 0x10u);
      EXPECT_EQ(peek_s16(work + kSpeed), 192);
      EXPECT_EQ(peek_s16(work + kVSpeed), -192);
      EXPECT_EQ(peek16(work + kHeading), (c.blow & 0xFFF) ^ 0x800);
    }
  }
}

// Three light hits while charging, the 2nd and 3rd within the window the
// 1st opened, make the walker hop away.
TEST_F(RuinWalkerTest, ThreeQuickHitsWhileChargingMakeItHop) {
  at(1, 2);
  poke16(work + kHp, 32);
  for (int hit = 1; hit <= 3; ++hit) {
    SCOPED_TRACE(hit);
    poke32(work + kHitWord, 0x10000001);
    call(kMain, work);
    poke32(work + kHitWord, 0);
    call(kMain, work);
    EXPECT_EQ(peek8(work + kSub), hit < 3 ? 1u : 5u);
  }
  EXPECT_EQ(peek8(work + kStepB), 0u);
  EXPECT_EQ(peek8(work + kAnim), 6u);
  EXPECT_EQ(peek8(work + kFlags) & 0x40, 0x40u);
}

// The choices without a hit, by the facing test, the distance and the
// strike cooldown.
TEST_F(RuinWalkerTest, TheMainRoutinesChoices) {
  const struct {
    const char* what;
    uint32_t variant, noticed, facing, dist, cooldown, flags, step;
    uint32_t sub_after, step_after, rate, flags_after;
  } cases[] = {
      {"far: charge", 0, 1, 1, 0x80001, 0, 0, 0, 1, 0, 99, 0x08},
      {"middle: wind-up", 0, 1, 1, 0x80000, 0, 0, 0, 4, 6, 16, 0x0B},
      {"middle, wound up: chase", 0, 1, 1, 125000, 0, 0x01, 0, 0, 6, 16, 0x89},
      {"fading, middle: chase", 2, 1, 1, 125000, 0, 0, 0, 0, 6, 16, 0x88},
      {"near: strike", 0, 1, 1, 124999, 0, 0, 0, 3, 0, 128, 0x08},
      {"near, cooling down: chase", 0, 1, 1, 124999, 5, 0x01, 0, 0, 6, 16, 0x89},
      {"near, fading: strike with a fade", 2, 1, 1, 124999, 0, 0, 0, 3, 5, 128, 0x08},
      {"behind, near: strike", 0, 1, 0, 124999, 0, 0x80, 0, 3, 0, 128, 0x08},
      {"behind, middle: chase", 0, 1, 0, 125000, 0, 0, 0, 0, 6, 16, 0x88},
      {"lost: the chase ends", 0, 0, 1, 125000, 0, 0xEF, 6, 0, 0, 99, 0x66},
      {"thrown: nothing", 0, 1, 1, 0x90000, 0, 0x10, 0, 0, 0, 99, 0x18},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    forget();
    at(0, c.step);
    poke8(work + 3, c.variant);
    poke8(work, 3);
    poke16(work + kColour, 0x4210);
    poke8(work + kBlue, 9);
    noticed = c.noticed;
    facing = c.facing;
    poke32(work + 128, c.dist);
    poke8(work + kCooldown, c.cooldown);
    poke8(work + kFlags, c.flags);
    poke16(work + kRate, 99);
    call(kMain, work);
    EXPECT_EQ(peek8(work + kSub), c.sub_after);
    EXPECT_EQ(peek8(work + kStepB), c.step_after);
    EXPECT_EQ(peek16(work + kRate), c.rate);
    EXPECT_EQ(peek8(work + kFlags), c.flags_after);
    if (c.step_after == 5) {
      EXPECT_EQ(peek8(work + kBlue), 0u);
    }
  }
  // Outside the sub-states that decide, nothing is chosen.
  at(2, 0);
  noticed = 1;
  poke8(work + kFlags, 0);
  poke32(work + 128, 0x90000);
  call(kMain, work);
  EXPECT_EQ(peek8(work + kSub), 2u);
}

// Waking, footsteps, the ground step, the volumes.
TEST_F(RuinWalkerTest, WakeFootstepsGroundAndVolumes) {
  const struct {
    uint32_t dist, stage_room;
    bool wakes;
  } wake[] = {{0x80000, 0, true}, {0x80001, 541, true}, {0x80001, 542, false}};
  for (const auto& c : wake) {
    SCOPED_TRACE(c.dist);
    poke8(work + 8, 3);
    poke8(work + 3, 2);
    poke32(work + 128, c.dist);
    poke16(0x800C1B60, c.stage_room);
    poke8(work + kFlags, 0);
    call(kDormant, work);
    EXPECT_EQ(peek8(work + 8), c.wakes ? 1u : 3u);
    if (c.wakes) {
      EXPECT_EQ(peek8(work + kSub), 5u);
      EXPECT_EQ(peek8(work + kFlags), 0x40u);
    }
    EXPECT_EQ(peek16(work + kColour), 0x8000u) << "the fading kind stays invisible";
  }

  for (uint32_t event : {0x0Cu, 0x08u}) {
    forget();
    at(0, 0);
    poke8(work + 3, 0);
    poke8(work + kEvent, event);
    call(kMain, work);
    EXPECT_EQ(sound_ids(), std::vector<uint32_t>{event == 0x0C ? 345u : 346u});
  }
  poke8(work + kEvent, 0);

  for (int32_t drop : {15, 16}) {
    at(0, 0);
    poke16(work + 46, 100);
    ground = 100 + drop;
    call(kStep, work);
    EXPECT_EQ(peek8(work + kSub), drop == 15 ? 0u : 5u);
    if (drop == 15) {
      EXPECT_EQ(peek_s16(work + 22), 115);
    }
  }

  // Body value -1, a hidden fading walker's mask, the attack points.
  put_words(kClassRecord, {0, 0, 0x06FF1402, 0x00000009});
  call(kInit, work);
  EXPECT_EQ(peek8(work + 115), 0xFFu);
  forget();
  at(0, 0);
  poke8(work + 3, 2);
  poke8(work + 8, 1);
  poke8(work, 3);
  poke16(work + kColour, 0x8000);
  poke8(work + kBlue, 0);
  poke8(work + kFlags, 0x02);
  poke16(work + kPower, 6);
  put_words(work + 400, {0x00C80064, 0x0000012C});  // part 2 at 100, 200, 300
  put_words(work + 416, {0x00020001, 0x00000003});  // part 4 at 1, 2, 3
  noticed = 0;
  ground = 0;
  poke16(work + 46, 0);
  call(kMain, work);
  EXPECT_EQ(peek8(work) & 2, 0u) << "hidden";
  ASSERT_EQ(volumes.size(), 3u);
  EXPECT_EQ(volumes[0][3], 80u);
  EXPECT_EQ(volumes[0][4], 0xFFFFFFFFu) << "the body value sign-extended";
  EXPECT_EQ(volumes[0][6], 128u) << "hidden";
  EXPECT_EQ(volumes[1], (std::vector<uint32_t>{110, 220, 330, 40, 0x05080006, 0, 128}));
  EXPECT_EQ(volumes[2], (std::vector<uint32_t>{11, 22, 33, 40, 0x05080006, 0, 128}));
  EXPECT_EQ(reach_y, (std::vector<int32_t>{1232, 1232}));
  const auto mats = calls_of("ApplyMatrix");
  EXPECT_EQ(mats[0].args[0], work + 552);
  EXPECT_EQ(mats[1].args[0], work + 616);
  EXPECT_TRUE(calls_of("func_8002C8CC").empty()) << "the fading kind casts no shadow";
}

// The fading kind's colour steps, frame by frame.
TEST_F(RuinWalkerTest, TheFadeWordsPerFrame) {
  poke8(work + 3, 2);
  poke32(kChargeSteps + 4, kRoutineB);
  at(1, 1);
  poke8(work + 903, 0);
  poke32(work + kRed, 0);
  std::vector<uint32_t> in;
  for (int i = 0; i < 21; ++i) {
    call(kCharge, work);
    in.push_back(peek16(work + kColour));
  }
  EXPECT_EQ(std::vector<uint32_t>(in.begin(), in.begin() + 3),
            (std::vector<uint32_t>{0x8000, 0x8400, 0x8800}));
  EXPECT_EQ(std::vector<uint32_t>(in.begin() + 15, in.end()),
            (std::vector<uint32_t>{0x3C00, 0x4084, 0x4108, 0x418C, 0x4210, 0x4210}));

  poke32(kPatrolSteps, kRoutineB);
  at(0, 0);
  std::vector<uint32_t> out;
  for (int i = 0; i < 7; ++i) {
    call(kPatrol, work);
    out.push_back(peek16(work + kColour));
  }
  EXPECT_EQ(out, (std::vector<uint32_t>{0x4210, 0x418C, 0x4108, 0x4084, 0xC000, 0xBC00, 0xB800}));
}

// The patrol: a wall turns it 128 at once, signed; a quarter turn wraps;
// the look-around by the coin; the fading chase ends at 180.
TEST_F(RuinWalkerTest, ThePatrol) {
  const struct {
    uint32_t heading, target, anim, after;
  } walls[] = {{0x100, 0x900, 13, 0x180}, {0x900, 0x100, 14, 0x880}};
  for (const auto& c : walls) {
    forget();
    at(0, 0);
    poke8(work + kBlocked, 0x01);
    poke16(work + kHeading, c.heading);
    call(kWalk, work);
    EXPECT_EQ(peek8(work + kStepB), 5u);
    EXPECT_EQ(peek16(work + kTarget), c.target);
    EXPECT_EQ(anims(), std::vector<uint32_t>{c.anim});
    EXPECT_EQ(peek16(work + kHeading), c.after);
    EXPECT_TRUE(calls_of("func_8002FEA4").empty());
  }
  poke8(work + kBlocked, 0);

  at(0, 1);
  poke16(work + kHeading, 0x20);
  poke16(work + kTarget, 0x20);
  poke8(work + kSide, 0);
  call(kQuarter, work);
  EXPECT_EQ(peek16(work + kHeading), 0xFE0u);
  int frames = 1;
  while (peek8(work + kStepB) == 1 && frames < 40) {
    call(kQuarter, work);
    ++frames;
  }
  EXPECT_EQ(frames, 17);
  EXPECT_EQ(peek8(work + kTimer), 5u);

  // Mark 3, coin 0: another walk (counter stays 0); coin 0 again after a
  // reset: the counter becomes 1 and the look-around follows.
  at(0, 0);
  poke8(work + kEvent, 1);
  poke8(work + kTimer, 0);
  poke8(work + kMark, 3);
  poke8(work + kWalkCount, 0);
  poke16(work + kRandom, 0);
  call(kWalk, work);
  EXPECT_EQ(peek8(work + kStepB), 0u);
  EXPECT_EQ(peek8(work + kTimer), 120u);
  EXPECT_EQ(peek8(work + kWalkCount), 0u);
  EXPECT_EQ(peek8(work + kMark), 0u);
  poke8(work + kTimer, 0);
  poke16(work + kHeading, 0x333);
  call(kWalk, work);
  EXPECT_EQ(peek8(work + kStepB), 3u);
  EXPECT_EQ(peek8(work + kMark), 3u);
  EXPECT_EQ(peek16(work + kWalkCount), 0x0A00u);
  EXPECT_EQ(peek16(work + kTarget), 0x333u);
  for (uint32_t coin : {0u, 1u}) {
    forget();
    poke16(work + kRandom, coin);
    call(kLookStart, work);
    EXPECT_EQ(anims(), std::vector<uint32_t>{14 - coin});
    EXPECT_EQ(peek8(work + kSide), coin ^ 1);
    EXPECT_EQ(peek8(work + kStepB), 1u);
  }

  poke8(work + 3, 2);
  at(0, 6);
  poke8(work + kChaseCount, 0);
  forget();
  frames = 0;
  while (peek8(work + kSub) == 0 && frames < 300) {
    call(kChase, work);
    ++frames;
  }
  EXPECT_EQ(frames, 181);
  EXPECT_EQ(calls_of("func_8002FEA4").size(), 180u);
  EXPECT_EQ(peek8(work + kSub), 1u);
  EXPECT_EQ(peek8(work + kStepB), 0u);
}

// The charge ends after 90 facing frames (the fading kind hops away), a
// lunge starts at 79999, not at 80000; after the lunge the pause stands
// 256 frames; the strike stretches part 3 by 8 a frame and back.
TEST_F(RuinWalkerTest, ChargeLungeAndStrike) {
  for (uint32_t variant : {0u, 2u}) {
    SCOPED_TRACE(variant);
    poke8(work + 3, variant);
    at(1, 2);
    poke8(work + kChargeT, 90);
    poke32(work + 128, 80000);
    facing = 1;
    int frames = 0;
    while (peek8(work + kSub) == 1 && peek8(work + kStepB) == 2 && frames < 200) {
      call(kChargeRun, work);
      ++frames;
    }
    EXPECT_EQ(frames, 91);
    EXPECT_EQ(peek8(work + kSub), variant == 2 ? 5u : 1u);
    EXPECT_EQ(peek8(work + kStepB), variant == 2 ? 0u : 3u);
  }

  poke8(work + 3, 0);
  forget();
  at(1, 2);
  poke8(work + kChargeT, 90);
  poke32(work + 128, 79999);
  poke8(work + kEvent, 3);
  call(kChargeRun, work);
  EXPECT_EQ(peek8(work + kSub), 2u);
  EXPECT_EQ(sound_ids(), std::vector<uint32_t>{347});
  EXPECT_EQ(peek16(work + kPower), 9u);
  EXPECT_EQ(peek8(work + kFlags) & 2, 2u);

  poke8(work + kCtl, 0xFF);
  poke8(work + kTimer, 0);
  call(kLunge, work);
  EXPECT_EQ(peek8(work + kSub), 0u);
  EXPECT_EQ(peek8(work + kStepB), 2u) << "the patrol's pause";
  EXPECT_EQ(peek8(work + kCooldown), 60u);
  EXPECT_EQ(peek8(work + kFlags) & 0x82, 0x80u);
  int frames = 0;
  while (peek8(work + kStepB) == 2 && frames < 300) {
    call(kPause, work);
    ++frames;
  }
  EXPECT_EQ(frames, 256);

  at(3, 2);
  poke8(work + kCtl, 0);
  poke8(work + kStretch, 32);
  poke8(work + kEvent, 0);
  poke8(work + kFlags, 0x02);
  std::vector<uint32_t> stretch;
  for (int i = 0; i < 8; ++i) {
    if (i == 2) poke8(work + kEvent, 1);
    if (i == 3) poke8(work + kEvent, 0);
    call(kStrike, work);
    stretch.push_back(peek8(work + kStretch));
  }
  EXPECT_EQ(stretch, (std::vector<uint32_t>{40, 48, 56, 48, 40, 32, 32, 32}));
  EXPECT_EQ(peek8(work + kStepB), 4u);
  EXPECT_EQ(peek8(work + kFlags) & 2, 0u);
}

// The jump lands without a leap when the ground comes back before the
// moment; a leap's vertical speed turns non-negative on the 11th frame;
// the knock-back lands only when the ground equals y; a thrown fading
// walker withdraws with its animation kept; death with a full pool; the
// withdrawal runs up to 0x200000.
TEST_F(RuinWalkerTest, JumpKnockBackDeathAndWithdrawal) {
  at(5, 0);
  poke8(work + kFlags, 0);
  poke8(work + kEvent, 0);
  poke16(work + 46, 100);
  ground = 110;
  forget();
  call(kJump, work);
  EXPECT_EQ(peek8(work + kStepB), 2u);
  EXPECT_EQ(anims(), std::vector<uint32_t>{7});
  EXPECT_TRUE(sounds().empty()) << "no leap";

  at(5, 1);
  poke16(work + kVSpeed, uint32_t(-512));
  poke16(work + 78, 48);
  poke8(work + kFlags, 0x40);
  for (int n = 1; n <= 11; ++n) {
    call(kJumpFly, work);
    EXPECT_EQ(peek8(work + kFlags) & 0x40, n < 11 ? 0x40u : 0u) << n;
  }
  EXPECT_EQ(peek_s16(work + kVSpeed), 16);

  at(6, 0);
  poke8(work + kFlags, 0x10);
  poke16(work + 22, 11);
  ground = 10;
  call(kKnock, work);
  EXPECT_EQ(peek8(work + kStepB), 0u);
  ground = 11;
  forget();
  call(kKnock, work);
  EXPECT_EQ(peek8(work + kStepB), 2u);
  EXPECT_EQ(anims(), std::vector<uint32_t>{9});
  EXPECT_EQ(peek8(work + kFlags), 0x30u);

  for (uint32_t variant : {2u, 0u}) {
    forget();
    poke8(work + 3, variant);
    at(6, 3);
    poke8(work + kCtl, 0xFF);
    poke8(work + kFlags, 0x30);
    ground = 0;
    call(kKnock, work);
    EXPECT_EQ(peek8(work + kSub), variant == 2 ? 8u : 0u);
    EXPECT_EQ(anims(), variant == 2 ? std::vector<uint32_t>{} : std::vector<uint32_t>{1});
    EXPECT_EQ(peek8(work + kFlags), 0u);
    EXPECT_EQ(peek8(work + kStretch), 32u);
  }

  forget();
  effect = 0;
  call(kDie, work);
  EXPECT_EQ(peek8(work + 8), 2u);
  EXPECT_EQ(peek8(work) & 2, 0u);
  EXPECT_TRUE(calls_of("func_80047148").empty());

  for (uint32_t dist : {0x200000u, 0x200001u}) {
    forget();
    at(8, 3);
    poke16(work + kHeading, 0x100);
    poke32(work + 128, dist);
    call(kWithdrawRun, work);
    EXPECT_EQ(peek8(work + kStepB), dist == 0x200000 ? 3u : 4u);
    EXPECT_EQ(calls_of("func_8002FEA4").size(), dist == 0x200000 ? 1u : 0u);
  }
  EXPECT_EQ(peek16(work + kTarget), 0x900u);
}

}  // namespace ruin_walker_test
