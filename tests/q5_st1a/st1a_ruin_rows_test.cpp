// q5_st1a's rows of the ruin gunner, boxes and warden: each entry that reads
// one of this stage's tables runs with that table; the gunner's walk
// weights, the box's content test and the warden's immunity and lunge start
// through this stage's entries.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st1a/st1a_foes_fixture.h"

namespace st1a_ruin_rows_test {

constexpr uint32_t kPool960 = 0x8009F108, kPool960Mask = 0x800987E8;
constexpr uint32_t kPool1444 = 0x800C3580, kPool1444Mask = 0x80098B20;
constexpr uint32_t kRoutine = 0x801E0200;  // no loaded overlay holds it
constexpr uint32_t kClassWord2 = 0x8009884C, kRecords = 0x80181000, kRecord = 0x80181100;

class St1aRuinRowsTest : public st1a_foes_fixture::St1aFoesTest {
 protected:
  St1aRuinRowsTest() {
    record({"rand", "func_80032488", "func_800322A8", "func_8002C8CC", "func_8003648C",
            "func_800341BC", "func_8002FEA4", "func_80048E6C", "func_8004B414", "func_80036478"});
    gunner = take(kPool960, kPool960Mask, 3, 960);
    warden = take(kPool1444, kPool1444Mask, 1, 1444);
  }
  // Slot n of a pool taken, its work cleared but for byte 0 (in use).
  uint32_t take(uint32_t base, uint32_t mask, uint32_t n, uint32_t size) {
    poke32(mask, peek32(mask) | (0x80000000u >> n));
    fill(base + size * n, size, 0);
    poke8(base + size * n, 1);
    return base + size * n;
  }
  std::vector<uint32_t> sound_ids() const { return args_of("Sound_call2"); }
  uint32_t gunner = 0, warden = 0;
};

TEST_F(St1aRuinRowsTest, EachFamilyEntryReadsThisStagesTable) {
  calls_not_stated("this stage's copies of the ruin gunner, box and warden; their family tests state their calls");
  effects_not_stated("this stage's copies of the ruin gunner, box and warden; their family tests state their effects");
  const struct {
    const char* what;
    uint32_t entry, table, byte;
  } cases[] = {
      {"gunner frame", 0x80107338, 0x801315C0, 8},
      {"gunner act", 0x801076CC, 0x801315CC, 9},
      {"box kinds", 0x8010C96C, 0x80131E10, 3},
      {"box gun", 0x8010D00C, 0x80131E18, 8},
      {"warden top", 0x80116744, 0x80132AD4, 8},
      {"warden knock-down steps", 0x8011750C, 0x80132B08, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    address_calls.clear();
    poke32(gunner + 8, 0);
    poke8(gunner + c.byte, 2);
    poke32(c.table + 8, kRoutine);
    call(c.entry, gunner);
    ASSERT_FALSE(address_calls.empty());
    EXPECT_EQ(address_calls[0].address, kRoutine);
    EXPECT_EQ(address_calls[0].args[0], gunner);
  }
}

// The random word's low nibble against the cumulative weights at
// 0x80131628: weights of 16 or more leave no idle, a weight of 0 never
// picks its walk.
TEST_F(St1aRuinRowsTest, TheGunnersWeightsOfSixteenAndOfZero) {
  calls_not_stated("this stage's copies of the ruin gunner; their family test states their calls");
  effects_not_stated("this stage's copies of the ruin gunner; their family test states their effects");
  const struct {
    uint32_t weights;  // w0, w1, w2 in the low three bytes
    uint32_t r;
    uint32_t sub;
    int32_t turn;  // -99: unchanged
  } cases[] = {
      {0x000010, 15, 2, 0},    {0x0A0006, 15, 2, -16}, {0x0A0006, 6, 2, -16},
      {0x0A0006, 5, 2, 0},     {0x000000, 0, 0, -99},  {0x000000, 15, 0, -99},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.weights << " r " << c.r);
    poke32(0x80131628, c.weights);
    poke16(gunner + 810, c.r);
    poke16(gunner + 102, 0x55);
    call(0x80109078, gunner);
    EXPECT_EQ(peek8(gunner + 9), c.sub);
    EXPECT_EQ(peek_s16(gunner + 102), c.turn == -99 ? 0x55 : c.turn);
  }
}

// Flag 1024 + byte +12 marks the box opened; content 255 is nothing.
TEST_F(St1aRuinRowsTest, AnOpenedOrEmptyBoxAnswersEmpty) {
  calls_not_stated("this stage's copies of the ruin box; their family test states their calls");
  effects_not_stated("this stage's copies of the ruin box; their family test states their effects");
  const struct {
    uint32_t number, content;
    bool opened;
    uint32_t has;
  } cases[] = {{5, 3, false, 1}, {5, 3, true, 0}, {6, 255, false, 0}};
  for (const auto& c : cases) {
    set_flag(1024 + c.number, c.opened);
    poke8(gunner + 12, c.number);
    poke8(gunner + 14, c.content);
    EXPECT_EQ(call(0x8010D468, gunner), c.has);
  }
}

// Byte +13 = 0: no damage, no sound, whatever hits it.
TEST_F(St1aRuinRowsTest, AWardenPlacedWithoutByte13TakesNoDamage) {
  calls_not_stated("this stage's copies of the ruin warden; their family test states their calls");
  effects_not_stated("this stage's copies of the ruin warden; their family test states their effects");
  for (uint32_t vulnerable : {0u, 1u}) {
    SCOPED_TRACE(vulnerable);
    import_calls.clear();
    poke8(warden + 9, 1);
    poke8(warden + 13, vulnerable);
    poke16(warden + 110, 80);
    poke32(warden + 1280, 0x0000000A);
    call(0x801169B0, warden);
    EXPECT_EQ(peek_s16(warden + 110), vulnerable ? 70 : 80);
    EXPECT_EQ(sound_ids(), vulnerable ? std::vector<uint32_t>{160} : std::vector<uint32_t>{});
  }
}

// The stage's lunge start: animation 9 from frame 0, lunge timer 60, no
// gravity, forward 1024 and vertical 0, attack kind strength + 0x1000000,
// sound 441, behaviour 5 at sub-state 0.
TEST_F(St1aRuinRowsTest, TheStagesLungeStart) {
  calls_not_stated("this stage's copies of the ruin warden; their family test states their calls");
  effects_not_stated("this stage's copies of the ruin warden; their family test states their effects");
  poke32(kClassWord2, kRecords);
  poke8(warden + 2, 2);
  poke32(kRecords + 8, kRecord);
  poke8(kRecord + 10, 9);
  poke16(warden + 78, 64);
  poke32(warden + 68, 0xFFFF0123);
  poke16(warden + 9, 0x0301);
  call(0x80117868, warden);
  const auto starts = calls_of("func_800322A8");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].args[1], 9u);
  EXPECT_EQ(starts[0].args[2], 0u);
  EXPECT_EQ(peek_s16(warden + 1302), 60);
  EXPECT_EQ(peek_s16(warden + 78), 0);
  EXPECT_EQ(peek32(warden + 68), 1024u);
  EXPECT_EQ(peek32(warden + 1296), 0x1000009u);
  EXPECT_EQ(sound_ids(), std::vector<uint32_t>{441});
  EXPECT_EQ(peek8(warden + 9), 5u);
  EXPECT_EQ(peek8(warden + 10), 0u);
}

// The warden's three step pairs run the compiled routines: the wake
// (animation 4 once hurt), the wait that then walks (animation 15), the
// lunge's end (animation 10, its attack kind cleared).
TEST_F(St1aRuinRowsTest, TheWardensStepPairsRunItsRoutines) {
  calls_not_stated("this stage's copies of the ruin warden; their family test states their calls");
  effects_not_stated("this stage's copies of the ruin warden; their family test states their effects");
  poke16(warden + 110, 70);
  poke16(warden + 176, 80);
  call(0x80116D08, warden);
  EXPECT_EQ(peek8(warden + 10), 1u);
  poke8(warden + 167, 1);
  call(0x80116D08, warden);
  EXPECT_EQ(peek8(warden + 9), 1u);
  poke8(warden + 9, 5);
  poke8(warden + 10, 0);
  poke32(warden + 1296, 0x1000009);
  call(0x801173F0, warden);
  EXPECT_EQ(peek8(warden + 10), 1u);
  EXPECT_EQ(peek32(warden + 1296), 0u);
  std::vector<uint32_t> anims;
  for (const auto& c : calls_of("func_800322A8")) anims.push_back(c.args[1]);
  EXPECT_EQ(anims, (std::vector<uint32_t>{4, 15, 10}));
}

}  // namespace st1a_ruin_rows_test
