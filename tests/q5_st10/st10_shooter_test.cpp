// Stage 10's gun turret on the stage's tables: the squared distances that
// start a burst (exact bounds, one past them, too far), the hit word with
// no damage, life that reaches exactly 0, and the behaviour row read from
// the stage's table.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st10_shooter_test {

constexpr uint32_t kAct = 0x80107A7C;
constexpr uint32_t kWatch = 0x80107BA8;
constexpr uint32_t kBehaviours = 0x801146D8;
constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kShot = 0x8009CF88;
constexpr uint32_t kEffect = 0x800A3B40;
// Behaviour tables are filled with kElsewhere + 4 * row, so the address called tells which row was
// read: 0x801E000C is row 3.
constexpr uint32_t kElsewhere = 0x801E0000;

class St10ShooterTest : public port_test::StageLibraryTest {
 protected:
  St10ShooterTest() : StageLibraryTest({&q5_st10::kModule}) {
    load(&q5_st10::kModule);
    // The answer is read from the member when the call is made, so a test can change it after
    // construction.
    answer_import("func_800364B0", [this](const port_test::import_call&) { return seen; });
    answer_import("func_80030628", [](const port_test::import_call&) { return 2u; });
    answer_import("func_80031BEC", [](const port_test::import_call&) { return 5u; });
    answer_import("func_80030D30", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031518", [](const port_test::import_call&) { return kShot; });
    answer_import("func_80031618", [](const port_test::import_call&) { return kEffect; });
    answer_import("SquareRoot0", [](const port_test::import_call&) { return 100u; });
    for (const char* quiet : {"func_80017684", "func_8003346C", "func_8002C8CC", "func_800341BC",
                              "Sound_call2", "func_80030968", "func_80047148", "func_8002FEA4"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    fill(kWork, 960, 0);
    poke8(kWork + 0, 0x03);
    poke8(kWork + 8, 1);
    poke16(kWork + 110, 100);
    poke8(kWork + 874, 0x08);
    poke16(kWork + 870, 40);
    for (uint32_t i = 0; i < 4; ++i) poke32(kBehaviours + 4 * i, kElsewhere + 4 * i);
  }
  uint32_t seen = 1;
};

TEST_F(St10ShooterTest, BurstStartsOnlyStrictlyBetweenItsDistanceBounds) {
  // Both bounds are excluded: 0x8000 and 0xA20000 start nothing, 0x8001 and 0xA1FFFF do. As these
  // are squares, the range runs from about 181 to 3258 units. 0xFFFFFFFF, which would be -1 as a
  // signed number, must start nothing either.
  const struct {
    uint32_t d2, behaviour;
  } cases[] = {{0x8000, 0}, {0x8001, 1}, {0xA1FFFF, 1}, {0xA20000, 0}, {0xFFFFFFFF, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.d2);
    // The cases share one work, so the behaviour and +877 go back to 0; otherwise a burst from an
    // earlier case would show in the next.
    poke8(kWork + 9, 0);
    poke8(kWork + 874, 0x18);
    poke32(kWork + 128, c.d2);
    poke32(kWork + 840, c.d2);
    poke8(kWork + 876, 0);
    poke8(kWork + 877, 0);
    call(kWatch, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.behaviour);
    EXPECT_EQ(peek8(kWork + 877), c.behaviour == 1 ? 3u : 0u);
  }
}

TEST_F(St10ShooterTest, DamageByTheHitWordAndDeathAtExactlyZero) {
  // Life starts at 7 and the low 24 bits of the hit word come off it: 3 leaves 4 and behaviour 0,
  // while 7 leaves 0 and selects behaviour 3. The top byte is 0x01 in each case, so the first one
  // shows that it costs no life by itself.
  const struct {
    uint32_t hit;
    int16_t life_after;
    uint32_t behaviour;
    uint16_t colour;
  } cases[] = {
      {0x01000000, 7, 0, 0x4210},  // no damage in the low 24 bits: nothing
      {0x01000003, 4, 0, 0x7FFF},
      {0x01000007, 0, 3, 0x7FFF},  // exactly 0 kills
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hit);
    address_calls.clear();
    poke8(kWork + 9, 0);
    poke16(kWork + 110, 7);
    // Set back for each case, because a damaging hit leaves 0x7FFF here.
    poke16(kWork + 350, 0x4210);
    poke32(kWork + 816, c.hit);
    call(kAct, kWork);
    EXPECT_EQ(peek_s16(kWork + 110), c.life_after);
    EXPECT_EQ(peek8(kWork + 9), c.behaviour);
    EXPECT_EQ(peek16(kWork + 350), c.colour);
    ASSERT_FALSE(address_calls.empty());
    // The row is looked up after the damage, so a killing hit runs the death row in the same call.
    EXPECT_EQ(address_calls.back().address, kElsewhere + 4 * c.behaviour);
  }
}

// The first shooter type on the stage's behaviour table.
constexpr uint32_t kShooterAct = 0x80106308;
constexpr uint32_t kShooterBehaviours = 0x801146B0;
constexpr uint32_t kClassTable = 0x80700000;
constexpr uint32_t kClassRecord = 0x80700100;

class St10FirstShooterTest : public port_test::StageLibraryTest {
 protected:
  St10FirstShooterTest() : StageLibraryTest({&q5_st10::kModule}) {
    load(&q5_st10::kModule);
    // The class record is reached through two pointers: the word at 0x80098844 gives the table,
    // and its entry 7 gives the record. That 7 must match byte +2 of the work, set below.
    poke32(0x80098844, kClassTable);
    poke32(kClassTable + 4 * 7, kClassRecord);
    poke8(kClassRecord + 8, 4);
    poke8(kClassRecord + 9, 30);  // stagger threshold
    answer_import("func_8003648C", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80031F84", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return 500u; });
    for (const char* quiet : {"Sound_call2", "func_80032538", "func_8003346C", "func_80051B68",
                              "func_8002C8CC", "func_800341BC", "func_8002FEA4", "func_8002FFC4",
                              "func_80032304", "func_80030EE8", "func_80047148", "func_80052528",
                              "func_80031BEC", "func_80030628", "func_80030418", "func_8004B414",
                              "func_80031518", "func_80031618"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    fill(kWork, 960, 0);
    poke8(kWork + 0, 0x03);
    poke8(kWork + 2, 7);
    poke8(kWork + 8, 1);
    poke16(kWork + 110, 64);
    poke8(kWork + 818, 0x08);
    poke32(kWork + 128, 0x100000);
    for (uint32_t i = 0; i < 7; ++i) poke32(kShooterBehaviours + 4 * i, kElsewhere + 4 * i);
  }
};

// Past the stagger threshold a hit knocks back, unless the shooter is
// linked to the player; exactly 0 life is death (behaviour 6).
TEST_F(St10FirstShooterTest, LinkedPlayerHitsDoNotKnockBackAndZeroLifeKills) {
  // +808 holds 11 before the hit, so 20 brings it to 31, one past the threshold of 30, and
  // behaviour 5 follows. With the link the same hit leaves behaviour 0. A hit of 64 also passes
  // the threshold, but it takes all 64 life, and death wins over the knock-back.
  const struct {
    uint32_t hit, linked, behaviour;
  } cases[] = {{20, 0, 5}, {20, 1, 0}, {64, 0, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hit << " linked " << c.linked);
    poke16(kWork + 110, 64);
    poke16(kWork + 808, 11);
    poke8(kWork + 818, 0x08);
    poke8(kWork + 9, 0);
    poke8(kWork + 10, 0);
    poke32(kWork + 752, 0x01000000 | c.hit);
    // The link is a flag byte plus a pointer to this very work, so both are set and cleared
    // together.
    poke8(0x800B5226, c.linked);
    poke32(0x800B5270, c.linked ? kWork : 0);
    call(kShooterAct, kWork);
    EXPECT_EQ(peek8(kWork + 9), c.behaviour);
  }
}

// While an event runs the behaviour is skipped; damage still lands.
TEST_F(St10FirstShooterTest, EventRunningFreezesTheBehaviour) {
  poke8(0x800C4C48, 1);
  // 64 - 5 leaves 59. With +808 at 0, a hit of 5 stays well under the threshold of 30, so the
  // behaviour remains 0 and row 0 runs once the event ends.
  poke32(kWork + 752, 0x01000005);
  call(kShooterAct, kWork);
  EXPECT_TRUE(address_calls.empty());
  EXPECT_EQ(peek_s16(kWork + 110), 59);
  poke8(0x800C4C48, 0);
  call(kShooterAct, kWork);
  // The count covers both steps, so the skipped behaviour is not made up for later.
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, kElsewhere);
}

}  // namespace st10_shooter_test
