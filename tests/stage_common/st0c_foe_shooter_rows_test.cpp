// The forest's first shooter rows on this stage's copies with its own mode
// table: the mode set, the approach, the walk, the shots and the paired
// volley, and the wreck.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/stage_common/stage_library_test.h"

namespace st0c_foe_shooter_rows_test {

constexpr uint32_t kAct = 0x801065E4;
constexpr uint32_t kModeSet = 0x801068F8;
constexpr uint32_t kApproach = 0x8010695C;
constexpr uint32_t kWalk = 0x80106E8C;
constexpr uint32_t kFire = 0x80106FAC;
constexpr uint32_t kDie = 0x80107530;
constexpr uint32_t kFirePair = 0x80107838;
constexpr uint32_t kBehaviours = 0x8010D680;
constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kShot = 0x8009CF88;
constexpr uint32_t kEffect = 0x800A3B40;
constexpr uint32_t kClassTable = 0x80700000;
constexpr uint32_t kClassRecord = 0x80700100;

class St0cFoeShooterTest : public stage_test::StageLibraryTest {
 protected:
  St0cFoeShooterTest() : StageLibraryTest({&q5_st0c::kModule}) {
    load(&q5_st0c::kModule);
    poke32(0x80098844, kClassTable);
    poke32(kClassTable + 4 * 7, kClassRecord);
    poke8(kClassRecord + 8, 4);
    poke8(kClassRecord + 9, 30);  // stagger threshold
    answer_import("func_8003648C", [this](const port_test::import_call&) { return seen; });
    answer_import("func_80031F84", [this](const port_test::import_call&) { return side << 16; });
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return turn; });
    answer_import("func_80030628", [this](const port_test::import_call&) { return head_cone; });
    answer_import("func_80030418", [this](const port_test::import_call&) { return body_cone; });
    answer_import("func_8004B414", [this](const port_test::import_call&) { return contact; });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return 500u; });
    answer_import("func_80031518", [this](const port_test::import_call&) { return shot; });
    answer_import("func_80031618", [](const port_test::import_call&) { return kEffect; });
    for (const char* quiet : {"Sound_call2", "func_80032538", "func_8003346C", "func_80051B68",
                              "func_8002C8CC", "func_800341BC", "func_8002FEA4", "func_8002FFC4",
                              "func_80032304", "func_80030EE8", "func_80047148", "func_80052528"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    fill(kWork, 960, 0);
    poke8(kWork + 0, 0x03);
    poke8(kWork + 2, 7);
    poke8(kWork + 8, 1);
    poke16(kWork + 110, 64);
    poke8(kWork + 818, 0x08);
    poke32(kWork + 128, 0x100000);
  }
  std::vector<uint32_t> sounds() const {
    std::vector<uint32_t> out;
    for (const auto& c : calls_of("Sound_call2")) out.push_back(c.args[0]);
    return out;
  }

  uint32_t seen = 0, side = 0, turn = 0, head_cone = 0, body_cone = 0, contact = 0, shot = kShot;
};

// A hit to exactly 0 kills silently; one that leaves points flashes with
// 160, or knocks back with 162 past the stagger threshold by the
// attacker's side (front and back slide, the sides play animation 3 or
// 2); linked to the player or already knocked back, only 160.
TEST_F(St0cFoeShooterTest, HitsKillFlashOrKnockBack) {
  poke32(kBehaviours + 4 * 0, 0x801E0000);
  const struct {
    uint32_t hit, stagger, state, linked, side;
    uint32_t behaviour, sub, anim, sound, stagger_after;
  } cases[] = {
      {64, 0, 0x08, 0, 0, 6, 0, 0, 0, 0},      {63, 0, 0x08, 0, 0, 5, 0, 0, 162, 0},
      {63, 0, 0x0C, 0, 0, 0, 0, 0, 160, 63},
      {20, 0, 0x08, 0, 0, 0, 0, 0, 160, 20},   {20, 11, 0x08, 0, 0, 5, 0, 0, 162, 0},
      {20, 11, 0x08, 0, 1, 5, 1, 0, 162, 0},   {20, 11, 0x08, 0, 2, 5, 2, 3, 162, 0},
      {20, 11, 0x08, 0, 3, 5, 2, 2, 162, 0},   {20, 11, 0x08, 1, 0, 0, 0, 0, 160, 10},
      {20, 11, 0x0C, 0, 0, 0, 0, 0, 160, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hit << " " << c.stagger << " " << c.state << " "
                                    << c.linked << " " << c.side);
    import_calls.clear();
    poke16(kWork + 110, 64);
    poke16(kWork + 808, c.stagger);
    poke8(kWork + 818, c.state);
    poke8(kWork + 9, 0);
    poke8(kWork + 10, 0);
    poke8(kWork + 172, 0);
    poke16(kWork + 350, 0x4210);
    poke32(kWork + 752, 0x01000000 | c.hit);
    poke8(0x800B5226, c.linked);
    poke32(0x800B5270, c.linked ? kWork : 0);
    side = c.side;
    call(kAct, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.behaviour);
    EXPECT_EQ(peek8(kWork + 10), c.sub);
    EXPECT_EQ(peek8(kWork + 172), c.anim);
    EXPECT_EQ(sounds(), c.sound ? std::vector<uint32_t>{c.sound} : std::vector<uint32_t>{});
    EXPECT_EQ(peek16(kWork + 350), c.sound ? 0x7FFFu : 0x4210u);
    if (c.behaviour != 6) {
      EXPECT_EQ(peek16(kWork + 808), c.stagger_after);
    }
    if (c.behaviour == 6) {
      EXPECT_EQ(peek8(kWork + 818) & 0x08, 0u);
    }
    if (c.sub <= 1 && c.behaviour == 5) {
      EXPECT_EQ(peek16(kWork + 68), 140u);
      EXPECT_EQ(peek8(kWork + 819), 8u);
    }
  }
}

// While an event scene runs the behaviour is skipped but the damage and
// the attack volume go on.
TEST_F(St0cFoeShooterTest, AnEventSceneSkipsOnlyTheBehaviour) {
  poke32(kBehaviours, 0x801E0000);
  poke8(0x800C4C48, 1);
  poke32(kWork + 752, 0x01000005);
  call(kAct, kWork);
  EXPECT_TRUE(called().empty());
  EXPECT_EQ(peek_s16(kWork + 110), 59);
  EXPECT_EQ(calls_of("func_800341BC").size(), 1u);
  poke8(0x800C4C48, 0);
  call(kAct, kWork);
  EXPECT_EQ(called(), std::vector<uint32_t>{0x801E0000});
}

// Seeing the player: variants below 16 approach, 16 and above walk for
// +13 seconds read signed; the approach by the low bits: 0 turns in place,
// 1 walks (a wall backs it off for 60 frames), 2 spins and walks unseen, 5
// does nothing.
TEST_F(St0cFoeShooterTest, TheVariantChoosesTheMovement) {
  const struct {
    uint32_t variant, seconds, behaviour;
    int32_t timer;
  } picks[] = {{15, 0, 1, 0}, {16, 2, 2, 120}, {0x21, 0xFE, 2, -120}};
  for (const auto& c : picks) {
    SCOPED_TRACE(c.variant);
    poke8(kWork + 3, c.variant);
    poke8(kWork + 13, c.seconds);
    poke8(kWork + 9, 0);
    poke16(kWork + 814, 0);
    poke8(kWork + 818, 0x18);
    call(kModeSet, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.behaviour);
    EXPECT_EQ(peek_s16(kWork + 814), c.timer);
  }

  turn = 4;
  const struct {
    uint32_t variant, state, contact;
    int32_t facing;
    size_t moves;
    uint32_t behaviour;
  } moves[] = {{0, 0x18, 0, 4, 0, 1},       {0, 0x08, 0, 0, 0, 1},
               {1, 0x18, 0, 4, 1, 1},       {1, 0x18, 0x100, 4, 1, 4},
               {2, 0x08, 0, -3, 1, 1},      {5, 0x18, 0, 0, 0, 1}};
  for (const auto& c : moves) {
    SCOPED_TRACE(testing::Message() << c.variant << " " << c.state << " " << c.contact);
    import_calls.clear();
    poke8(kWork + 3, c.variant);
    poke8(kWork + 14, uint32_t(-3));
    poke8(kWork + 9, 1);
    poke8(kWork + 818, c.state);
    poke16(kWork + 86, 0);
    poke16(kWork + 814, 0);
    contact = c.contact;
    call(kApproach, kWork);
    EXPECT_EQ(peek_s16(kWork + 86), c.facing & 0xFFF);
    EXPECT_EQ(calls_of("func_8002FEA4").size(), c.moves);
    EXPECT_EQ(peek8(kWork + 9), c.behaviour);
    if (c.behaviour == 4) {
      EXPECT_EQ(peek16(kWork + 814), 60u);
    }
  }
}

// The volley: armed by the body cone, it waits 20 frames, then fires three
// pairs (sound 235 each shot) six frames apart and disarms.
TEST_F(St0cFoeShooterTest, AVolleyWaitsTwentyFramesThenFiresThreePairs) {
  body_cone = 2;
  poke8(kWork + 3, 0);
  call(0x80107640, kWork);  // the aim arms it
  EXPECT_EQ(peek8(kWork + 822), 0x02u);
  body_cone = 0;
  std::vector<int> pairs;
  for (int frame = 1; frame < 60; ++frame) {
    import_calls.clear();
    call(kFirePair, kWork);
    const size_t n = calls_of("func_80031518").size();
    if (n) {
      EXPECT_EQ(n, 2u);
      pairs.push_back(frame);
    }
  }
  EXPECT_EQ(pairs, (std::vector<int>{20, 26, 32}));
  EXPECT_EQ(peek8(kWork + 822), 0u);
}

// The head shot with no free shot work still starts its animation and
// ends with the 30-frame cool-down, restoring the saved behaviour.
TEST_F(St0cFoeShooterTest, AHeadShotWithoutAWorkEndsWithTheCoolDown) {
  poke8(kWork + 6, 0x80);
  head_cone = 2;
  shot = 0;
  poke8(kWork + 9, 1);
  poke8(kWork + 10, 0);
  call(0x80107640, kWork);
  EXPECT_EQ(peek8(kWork + 9), 3u);
  EXPECT_EQ(peek8(kWork + 173), 1u);
  const auto anim = calls_of("func_80032304");
  ASSERT_EQ(anim.size(), 1u);
  EXPECT_EQ(anim[0].args[1], 1u);
  EXPECT_TRUE(sounds().empty());
  poke8(kWork + 167, 0xFF);
  call(kFire, kWork);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(peek8(kWork + 827), 30u);
  EXPECT_EQ(peek8(kWork + 172), 0u);
}

// Death: the burst at the muzzle and the work thrown off as a wreck of
// class 0, routine 1, from its wreck joint.
TEST_F(St0cFoeShooterTest, DeathThrowsOffAWreck) {
  poke16(kWork + 392, 11);
  poke16(kWork + 394, 22);
  poke16(kWork + 396, 33);
  poke16(kWork + 400, 44);
  poke16(kWork + 402, 55);
  poke16(kWork + 404, 66);
  poke8(kWork + 9, 6);
  call(kDie, kWork);
  EXPECT_EQ(peek16(kEffect + 2), 0x4080u);
  EXPECT_EQ(peek16(kEffect + 56), 11u);
  EXPECT_EQ(peek32(kWork + 8), 0u);
  EXPECT_EQ(peek8(kWork + 4), 1u);
  EXPECT_EQ(peek16(kWork + 2), 0x0100u);
  EXPECT_EQ(peek8(kWork + 0), 1u);
  EXPECT_EQ(peek_s16(kWork + 20), 44);
  EXPECT_EQ(peek32(kWork + 28), 11u << 16);
  const auto thrown = calls_of("func_8002FEA4");
  ASSERT_EQ(thrown.size(), 1u);
  EXPECT_EQ(thrown[0].args[1], uint32_t(-768));
  EXPECT_EQ(thrown[0].args[2], uint32_t(-1024));
  EXPECT_EQ(calls_of("func_80052528").size(), 1u);
}

}  // namespace st0c_foe_shooter_rows_test
