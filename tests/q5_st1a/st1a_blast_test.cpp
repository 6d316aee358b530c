// Stage 1A's blasts: the drop landing at y >= 0 (sound 505, its cloud, the
// fade) and following the player 8 or 9 steps by level, the rise ending
// at -2002, the fade's colour levels, the skim's trail and its end over
// ground at -18, and the contact volume.
#include <gtest/gtest.h>

#include <vector>

#include "tests/q5_st1a/st1a_fixture.h"

namespace st1a_blast_test {

using namespace st1a_test;

constexpr uint32_t kClass = 0x8012192C, kInit = 0x80121968, kMove = 0x80121C14,
                   kFade = 0x80121ED4, kSkim = 0x801220D0, kSpark = 0x80122064;
constexpr uint32_t kStates = 0x8013310C, kSpeeds = 0x801330F0, kSkimFactor = 0x801330F4,
                   kAccels = 0x801330F8, kLimits = 0x80133100;
constexpr uint32_t kFx = 0x800A3B40 + 72 * 20;

class St1aBlastTest : public St1aTest {
 protected:
  St1aBlastTest() {
    put_words(kStates, {kInit, kMove, kFade, kSkim});
    // Speeds -100 (rise) and 0 (drop), accelerations -10 and 20, limits
    // -400 and 300.
    put_words(kSpeeds, {uint32_t(uint16_t(-100))});
    put_words(kAccels, {uint32_t(uint16_t(-10)) | 20u << 16});
    put_words(kLimits, {uint32_t(uint16_t(-400)) | 300u << 16});
    poke16(kSkimFactor, 512);
    blast = take(kPool268, 7, 70);
    poke8(blast, 1);
    poke8(blast + 2, 50);
    answer_import("rand", [](const port_test::import_call&) { return 0x23u; });
    answer_import("func_80031618", [this](const port_test::import_call&) {
      if (fx != 0) fill(fx, 72, 0);
      return fx;
    });
    answer_import("func_800318D8", [](const port_test::import_call&) { return 0u; });
    poke8(kLevelByte, 0);
  }
  void place(uint32_t subtype, int32_t x, int32_t y, int32_t z) {
    poke8(blast + 3, subtype);
    poke8(blast + 8, 0);
    put_svector(blast + 20, x, y, z);
  }
  int32_t y() { return peek_s16(blast + 22); }
  uint32_t blast = 0, fx = kFx;
};

TEST_F(St1aBlastTest, SetUpBindsTheModelSpinsAndRegisters) {
  place(0, 10, -20, 30);
  call(kClass, blast);
  EXPECT_EQ(peek8(blast + 8), 1u);
  EXPECT_EQ(peek8(blast + 2), 50u);
  EXPECT_EQ(peek8(blast) & 6, 6u);
  EXPECT_EQ(leading_args("func_8002F9C4", 2)[0], (std::vector<uint32_t>{blast, 0x80133108}));
  EXPECT_EQ(peek_s16(blast + 70), -100);
  EXPECT_EQ(peek_s16(blast + 78), -10);
  EXPECT_EQ(peek_s32(blast + 32), -20 * 65536);
  EXPECT_EQ(peek32(blast + 180), 0x02808080u);
  EXPECT_EQ(peek8(blast + 9), 3u);
  EXPECT_EQ(leading_args("RotMatrixY", 2)[0], (std::vector<uint32_t>{768, blast + 140}));
  EXPECT_EQ(peek16(blast + 140), 512u);
  EXPECT_EQ(leading_args("func_800341BC", 9)[0],
            (std::vector<uint32_t>{blast + 20, 64, 0, 0xA000, 70, blast + 196, 0x04000040, 0, 128}));
}

// The drop: landing tested on the previous position (y >= 0), then still
// one move; it follows the player while its scale is at most 2048 (2304 at
// level 2): 8 steps, or 9.
TEST_F(St1aBlastTest, TheDropFollowsThePlayerThenLandsAtZero) {
  const struct {
    uint32_t level, follow_steps;
  } cases[] = {{0, 8}, {1, 8}, {2, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    poke8(kLevelByte, c.level);
    put_svector(kPlX, 300, -500, 700);
    place(1, 300, -1500, 700);
    call(kInit, blast);
    uint32_t follows = 0, falls = 0;
    for (int i = 0; i < 12; ++i) {
      put_svector(kPlX, 300 + 10 * (i + 1), -500, 750);
      const int32_t before = peek_s32(blast + 32);
      call(kMove, blast);
      const int32_t fall = peek_s32(blast + 32) - before;
      if (fall >= 0x400000) ++follows;
      else if (fall > 0) ++falls;
    }
    EXPECT_EQ(follows, c.follow_steps);
    EXPECT_EQ(falls, 12 - c.follow_steps) << "it falls by its speed once it stops following";
    EXPECT_EQ(peek_s16(blast + 24), 750) << "it took the player's z";
    EXPECT_EQ(peek_s16(blast + 110), 3072);
  }
  // Landing: sound 505, the cloud, the fade; it still moves once.
  forget_calls();
  place(1, 5, 0, 6);
  call(kInit, blast);
  call(kMove, blast);
  EXPECT_EQ(peek8(blast + 8), 2u);
  EXPECT_EQ(peek8(blast + 10), 8u);
  EXPECT_EQ(leading_args("Sound_call2", 2), (std::vector<std::vector<uint32_t>>{{505, blast + 20}}));
  EXPECT_EQ(peek8(kFx), 5u);
  EXPECT_EQ(peek8(kFx + 2), 29u);
  EXPECT_EQ(peek8(kFx + 3), 2u);
  EXPECT_EQ(peek8(kFx + 13), 1u);
  EXPECT_EQ(peek8(kFx + 14), 1u);
  expect_svector(kFx + 56, 5, 0, 6);
  EXPECT_EQ(peek_s16(blast + 110), 256);
}

TEST_F(St1aBlastTest, TheRiseEndsAtMinus2002) {
  const struct {
    int32_t y;
    uint32_t state;
  } cases[] = {{-2001, 1}, {-2002, 2}, {-3000, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    place(0, 0, c.y, 0);
    call(kInit, blast);
    call(kMove, blast);
    EXPECT_EQ(peek8(blast + 8), c.state);
  }
  // The velocity is held at its least value.
  place(0, 0, 0, 0);
  call(kInit, blast);
  poke16(blast + 70, uint16_t(-395));
  call(kMove, blast);
  EXPECT_EQ(peek_s16(blast + 70), -400);
}

TEST_F(St1aBlastTest, TheFadeDimsByScaleAndReleasesOnItsEighthFrame) {
  place(0, 0, -2100, 0);
  call(kInit, blast);
  poke8(blast + 8, 2);
  poke8(blast + 10, 8);
  poke16(blast + 110, 4096 + 512);
  poke16(blast + 174, 100);
  std::vector<uint32_t> colours;
  for (int i = 0; i < 9; ++i) {
    call(kFade, blast);
    colours.push_back(peek32(blast + 180));
  }
  EXPECT_EQ(colours, (std::vector<uint32_t>{0x02808080, 0x02707070, 0x02606060, 0x02505050,
                                            0x02404040, 0x02303030, 0x02202020, 0x02101010,
                                            0x02000000}));
  EXPECT_EQ(leading_args("func_800318D8", 1), (std::vector<std::vector<uint32_t>>{{blast}}));
  EXPECT_EQ(peek_s16(blast + 174), 100 - 9 * 128);
}

// The skim: 1/16 of its scaled direction a frame, a cloud each frame (row
// 1 for subtypes above 2), released where the ground is at -18 or above.
TEST_F(St1aBlastTest, TheSkimLaysCloudsUntilTheGroundRises) {
  const struct {
    uint32_t subtype, damage_row;
  } cases[] = {{2, 0}, {3, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subtype);
    forget_calls();
    place(c.subtype, 100, -2, 200);
    poke16(blast + 68, 4096);
    poke16(blast + 70, 77);
    poke16(blast + 72, uint16_t(-2048));
    call(kClass, blast);
    EXPECT_EQ(peek8(blast + 8), 3u);
    EXPECT_EQ(peek_s16(blast + 68), 8192);
    EXPECT_EQ(peek_s16(blast + 72), -4096);
    EXPECT_EQ(peek16(blast + 70), 0u);
    int32_t ground = -17;
    answer_import("func_80048EA4", [&](const port_test::import_call&) { return uint32_t(ground); });
    call(kClass, blast);
    expect_svector(blast + 20, 100 + 512, -2, 200 - 256);
    EXPECT_EQ(peek8(kFx + 2), 29u);
    EXPECT_EQ(peek8(kFx + 13), 0u);
    EXPECT_EQ(peek8(kFx + 14), c.damage_row);
    expect_svector(kFx + 56, 612, -2, -56);
    ground = -18;
    call(kClass, blast);
    EXPECT_EQ(leading_args("func_800318D8", 1), (std::vector<std::vector<uint32_t>>{{blast}}));
    expect_svector(blast + 20, 612, -2, -56);
    answer_import("func_80048EA4", [](const port_test::import_call&) { return 0u; });
  }
  EXPECT_TRUE(calls_of("func_800341BC").empty());
}

// The contact volume at its own row: the same volume as the set-up's, at
// the position, then the hit record (+196) cleared; nothing else written.
TEST_F(St1aBlastTest, TheHitVolumeRowRegistersAndClearsTheRecord) {
  fill_pattern(blast + 2, 266);
  put_svector(blast + 20, -40, -700, 1234);
  poke32(blast + 196, 0x08000011);
  std::vector<uint8_t> after = bytes(blast, 268);
  for (uint32_t i = 0; i < 4; ++i) after[196 + i] = 0;
  const uint32_t slot = peek8(blast + 1);
  call(0x80122000, blast);
  EXPECT_EQ(leading_args("func_800341BC", 9),
            (std::vector<std::vector<uint32_t>>{
                {blast + 20, 64, 0, 0xA000, slot, blast + 196, 0x04000040, 0, 128}}));
  EXPECT_EQ(bytes(blast, 268), after);
}

// The blast's spark and the missile's (one body, two rows): a common
// effect at the work's position, nothing of the work changed; none with the
// pool full.
TEST_F(St1aBlastTest, TheSparkIsACommonEffectAtThePosition) {
  for (const uint32_t entry : {kSpark, 0x80122C5Cu}) {
    SCOPED_TRACE(testing::Message() << std::hex << entry);
    fx = kFx;
    put_svector(blast + 20, 1, -2, 3);
    const std::vector<uint8_t> work = bytes(blast, 268);
    call(entry, blast);
    EXPECT_EQ(peek16(kFx + 2), 0x0280u);
    EXPECT_EQ(peek8(kFx), 5u);
    expect_svector(kFx + 56, 1, -2, 3);
    EXPECT_EQ(bytes(blast, 268), work);
    fx = 0;
    fill(kFx, 72, 0x3C);
    call(entry, blast);
    EXPECT_EQ(bytes(kFx, 72), std::vector<uint8_t>(72, 0x3C));
  }
}

}  // namespace st1a_blast_test
