// The ruin marksman of q5_st1a: start-up by subtype and class, standing
// until the check area when placed still, the damage step (a kill without
// flash, the knock-back meter after its decay, the spent knock-back kept
// through a wall turn), the turn side from the previous facing, facing the
// player, and the eight death effects five frames apart before the burst.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/overlay_harness.h"

namespace ruin_marksman_test {

constexpr uint32_t kInit = 0x80110090, kMain = 0x801101F4, kIdle = 0x8011059C,
                   kFace = 0x80110E20, kDeath = 0x80110F54;
constexpr uint32_t kTurnAway = 0x8011072C, kAttack = 0x80110778, kRecover = 0x80110EB8;
constexpr uint32_t kSubStates = 0x80131F20, kEffects = 0x80131F44;
constexpr uint32_t kClassTables = 0x80098844, kTable = 0x80190000, kRecord = 0x80190100;
constexpr uint32_t kWork = 0x8009F108 + 960 * 6;
constexpr uint32_t kFx = 0x800A3B40;  // 72-byte works

class RuinMarksmanTest : public port_test::OverlayTest {
 protected:
  RuinMarksmanTest() : OverlayTest({&q5_st1a::kModule}) {
    load(&q5_st1a::kModule);
    empty_sound_queue();
    for (const char* name : {"func_800322A8", "func_80032488", "func_8002C8CC", "func_800341BC",
                             "func_80036478", "func_8002F9C4", "func_80047148", "func_8002FEA4"})
      answer_import(name, [](const port_test::import_call&) { return 1u; });
    answer_import("func_8003648C", [this](const port_test::import_call&) { return in_area; });
    answer_import("func_8004B414", [this](const port_test::import_call&) { return map; });
    answer_import("func_80048E6C", [](const port_test::import_call&) { return 40u; });
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return turn; });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (next_fx >= fx.size()) return 0u;
      return fx[next_fx++];
    });
    poke32(kClassTables, kTable);
    poke32(kTable + 4 * 3, kRecord);
    for (uint32_t i = 0; i < 16; ++i) poke8(kRecord + i, 0);
    poke8(kRecord + 8, 3);   // 96 hit points
    poke8(kRecord + 9, 2);   // knock-back at 32
    poke8(kRecord + 10, 20);
    put_words(kSubStates, {kIdle, kTurnAway, kAttack, kFace, kRecover, kDeath});
    fill(kWork, 960, 0);
    poke8(kWork + 2, 3);
    poke8(kWork + 1, 6);
  }
  void set_up(uint32_t subtype) {
    poke8(kWork + 3, subtype);
    call(kInit, kWork);
  }
  uint32_t sub() { return peek8(kWork + 9); }
  uint32_t flags() { return peek8(kWork + 948); }
  std::vector<uint32_t> sound_ids() const {
    std::vector<uint32_t> out;
    for (const auto& c : calls_of("Sound_call2")) out.push_back(c.args[0]);
    return out;
  }

  std::vector<uint32_t> args_of_burst() const {
    const port_test::import_call c = calls_of("func_80047148").at(0);
    return {c.args[0], c.args[1]};
  }

  uint32_t in_area = 0, map = 0, turn = 0;
  std::vector<uint32_t> fx;
  size_t next_fx = 0;
};

TEST_F(RuinMarksmanTest, StartUpBySubtypeAndClass) {
  poke16(kWork + 86, 0x1100);
  set_up(0x12);
  EXPECT_EQ(flags(), 0x08u);
  EXPECT_EQ(peek8(kWork + 15), 2u);
  EXPECT_EQ(peek16(kWork + 8), 1u);
  EXPECT_EQ(peek16(kWork + 110), 96u);
  EXPECT_EQ(peek16(kWork + 176), 96u);
  EXPECT_EQ(peek16(kWork + 178), 96u);
  EXPECT_EQ(peek8(kWork + 115), 20u);
  EXPECT_EQ(peek32(kWork + 120), 0x80131F74u);
  EXPECT_EQ(peek16(kWork + 68), 320u);
  EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));
  EXPECT_EQ(peek16(kWork + 940), 0x900u);
  EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], kWork + 15);
  set_up(0x03);
  EXPECT_EQ(flags(), 0x28u);
}

// Placed still (subtype 16 or more) it stands until the player is in the
// check area; then it attacks and roams from then on.
TEST_F(RuinMarksmanTest, APlacedStillMarksmanWaitsForTheArea) {
  set_up(0x10);
  poke8(kWork + 11, 5);
  for (int i = 0; i < 3; ++i) call(kIdle, kWork);
  EXPECT_TRUE(calls_of("func_8002FEA4").empty());
  EXPECT_EQ(sub(), 0u);
  in_area = 1;
  call(kMain, kWork);
  EXPECT_EQ(sub(), 2u);
  EXPECT_EQ(peek8(kWork + 11), 0u);
  EXPECT_EQ(flags(), 0x08u | 0x10u | 0x20u);
}

// Roaming: at timer 0 the random word's low four bits pick the walk: 0-3
// turning by +32, 4-6 by -32, 7-9 straight, 10 and up standing; the next
// pick comes 120 frames later.
TEST_F(RuinMarksmanTest, RoamingPicksItsWalkByTheRandomWord) {
  const struct {
    uint32_t random, kind;
    uint32_t facing;  // from 1000
  } cases[] = {{0x13, 1, 1032}, {0x04, 2, 968}, {0x09, 3, 1000}, {0x1A, 0, 1000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.random);
    set_up(0x03);
    import_calls.clear();
    poke16(kWork + 86, 1000);
    poke16(kWork + 946, c.random);
    call(kIdle, kWork);
    EXPECT_EQ(peek8(kWork + 10), c.kind);
    EXPECT_EQ(peek16(kWork + 86), c.facing);
    EXPECT_EQ(peek16(kWork + 472), 120u);
    EXPECT_EQ(calls_of("func_8002FEA4").size(), c.kind ? 1u : 0u);
    if (c.kind) EXPECT_EQ(calls_of("func_8002FEA4")[0].args[1], 320u);
  }
}

TEST_F(RuinMarksmanTest, TheDamageStep) {
  const struct {
    const char* what;
    int32_t hp, meter;
    uint32_t flags, sub_before, hit;
    uint32_t sub_after, sound, colour, meter_after, flags_after;
  } cases[] = {
      {"kill: no flash", 10, 0, 0x08, 0, 0x10000020, 5, 0, 0x4210, 0, 0x00},
      {"meter reaches 32 after its decay", 96, 20, 0x08, 0, 13, 4, 162, 0x7FFF, 0, 0x0C},
      {"one short after its decay", 96, 19, 0x08, 0, 13, 3, 160, 0x7FFF, 31, 0x08},
      {"knock-back spent", 96, 0, 0x0C, 0, 60, 3, 160, 0x7FFF, 60, 0x0C},
      {"during the attack", 96, 0, 0x08, 2, 5, 2, 160, 0x7FFF, 5, 0x08},
      {"during the recovery", 96, 0, 0x0C, 4, 5, 4, 160, 0x7FFF, 5, 0x0C},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    set_up(0x20);
    put_words(kSubStates, {0x801E0100, 0x801E0100, 0x801E0100, 0x801E0100, 0x801E0100, 0x801E0100});
    address_calls.clear();
    import_calls.clear();
    poke16(kWork + 110, uint32_t(c.hp));
    poke16(kWork + 942, uint32_t(c.meter));
    poke8(kWork + 948, c.flags);
    poke8(kWork + 9, c.sub_before);
    poke8(kWork + 10, 7);
    poke32(kWork + 848, c.hit);
    poke16(kWork + 350, 0x4210);
    call(kMain, kWork);
    EXPECT_EQ(sub(), c.sub_after);
    EXPECT_EQ(peek16(kWork + 350), c.colour);
    EXPECT_EQ(peek16(kWork + 942), c.meter_after);
    EXPECT_EQ(flags(), c.flags_after);
    EXPECT_EQ(sound_ids(), c.sound ? std::vector<uint32_t>{c.sound} : std::vector<uint32_t>{});
    if (c.sub_after != c.sub_before && c.sub_after != 3) {
      EXPECT_EQ(peek16(kWork + 172), 0x0909u);  // the knock-back's or the death's animation
      if (c.sub_after == 4) EXPECT_EQ(peek8(kWork + 10), 0u);
    }
  }
}

// A wall noticed during the knock-back turns it about without the
// recovery: the spent knock-back stays spent.
TEST_F(RuinMarksmanTest, AWallDuringTheKnockBackKeepsItSpent) {
  set_up(0x20);
  poke8(kWork + 948, 0x0C);
  poke8(kWork + 9, 4);
  poke8(kWork + 937, 0x01);
  call(kMain, kWork);
  EXPECT_EQ(sub(), 1u);
  EXPECT_EQ(address_calls.back().address, kTurnAway);
  EXPECT_EQ(flags() & 0x04, 0x04u);
}

// The turn side from the previous facing against the facing; the turn-to
// facing reversed.
TEST_F(RuinMarksmanTest, TheTurnSideFollowsThePreviousFacing) {
  const struct {
    int16_t previous, facing;
    uint32_t down;
  } cases[] = {{100, 200, 0}, {300, 200, 1}, {200, 200, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.previous);
    map = 0;
    set_up(0x20);
    map = 0x100;
    poke16(kWork + 94, uint32_t(c.previous));
    poke16(kWork + 86, uint32_t(c.facing));
    poke8(kWork + 12, 7);
    call(kMain, kWork);
    EXPECT_EQ(peek8(kWork + 12), c.down);
    EXPECT_EQ(peek16(kWork + 940), uint32_t(c.facing) ^ 0x800);
    EXPECT_EQ(peek16(kWork + 22), 40u);
    EXPECT_EQ(peek32(kWork + 32), 40u << 16);
  }
}

TEST_F(RuinMarksmanTest, FacingThePlayerThenBackToStanding) {
  set_up(0x20);
  poke8(kWork + 9, 3);
  poke16(kWork + 86, 4090);
  turn = 20;
  call(kFace, kWork);
  EXPECT_EQ(peek16(kWork + 86), (4090u + 20) & 0xFFF);
  EXPECT_EQ(sub(), 3u);
  turn = 0;
  poke16(kWork + 472, 9);
  call(kFace, kWork);
  EXPECT_EQ(sub(), 0u);
  EXPECT_EQ(peek16(kWork + 472), 0u);
  in_area = 1;
  call(kMain, kWork);  // area refreshed by the frame
  poke8(kWork + 9, 3);
  call(kFace, kWork);
  EXPECT_EQ(sub(), 2u);
}

// Eight effects five frames apart from the first frame, one skipped for
// want of a work, then the ninth with the burst and mode 2.
TEST_F(RuinMarksmanTest, EightEffectsThenTheBurst) {
  set_up(0x20);
  for (uint32_t k = 0; k < 8; ++k) {
    poke8(kEffects + 2 * k, k + 1);
    poke8(kEffects + 2 * k + 1, 10 + k);
    put_words(kWork + 384 + 8 * (k + 1), {(k + 1) * 0x10001u, 100 + k});
  }
  put_words(kWork + 384, {0x00020001, 3});
  for (uint32_t i = 0; i < 9; ++i) fx.push_back(i == 2 ? 0 : kFx + 72 * i);
  std::vector<uint32_t> frames;
  for (uint32_t f = 0; f < 50; ++f) {
    const size_t before = calls_of("func_80031618").size();
    call(kDeath, kWork);
    if (calls_of("func_80031618").size() != before) frames.push_back(f);
  }
  EXPECT_EQ(frames, (std::vector<uint32_t>{0, 5, 10, 15, 20, 25, 30, 35, 40}));
  EXPECT_EQ(peek8(kWork + 8), 2u);
  EXPECT_EQ(args_of_burst(), (std::vector<uint32_t>{kWork, kWork + 384}));
  const uint32_t first = kFx;
  EXPECT_EQ(peek16(first + 2), 0x4080u);
  EXPECT_EQ(peek8(first), 5u);
  EXPECT_EQ(peek8(first + 13), 10u);
  EXPECT_EQ(words(first + 56, 2)[0], 0x00010001u);
  EXPECT_EQ(peek16(first + 60), 100u);
  EXPECT_EQ(peek8(kFx + 72 * 8 + 13), 3u);
  EXPECT_EQ(peek16(kFx + 72 * 8 + 60), 3u);
}

}  // namespace ruin_marksman_test
