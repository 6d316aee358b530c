// The menu's items page: choosing, offering, using and declining items.
#include <gtest/gtest.h>

#include "tests/kapu_vex.exe/code_8002E7A8/menu_fixture.h"

namespace menu_items_test {

namespace {

// Drives the menu's items page one frame at a time through its entry routine. Each test sets the
// menu record, the text windows' answer and the weapon data in emulated memory, calls the page,
// then reads back the step, the message numbers, the sounds and the item flags. The page moves
// from the list (step 2) to a question (4) or a plain message (5). A yes leads to the result text
// (6), and once the text closes the page returns to the list.
constexpr uint32_t kItemsAt = 0x8005ED9C;
constexpr uint32_t kHold = 0x800BBD87;
constexpr uint32_t kLifeMode = 0x800BBD85;
constexpr uint32_t kGuard = 0x800BBD94;
constexpr uint32_t kEffect = 0x800BBD96;
constexpr uint32_t kStatRows = 0x8008DB08;
constexpr uint32_t kStatTable = 0x8008D7E8;

class MenuItemsTest : public port_test::MenuTest {
 protected:
  // Starts every test at the list with the four item flags set, so a flag found clear later was
  // consumed by the page.
  MenuItemsTest() {
    set_state(2, 2);
    for (uint32_t n = 1344; n < 1348; ++n) set_flag(n);
  }
  // Bits count from the top of each byte: flag 1344 is bit 0x80 of byte 168, flag 1347 is bit
  // 0x10.
  void set_flag(uint32_t n) { poke8(kFlags + n / 8, peek8(kFlags + n / 8) | (0x80u >> (n & 7))); }
  bool flag(uint32_t n) { return peek8(kFlags + n / 8) & (0x80u >> (n & 7)); }
  void run() { call(kItemsAt, kMenu); }
  // Chooses `item` from the list and runs the offer.
  void choose(uint32_t item) {
    poke8(kResult, item);
    answer(0, kWin1Open);
    run();
    // The answer bit must go before the second frame, or the list's answer would still be standing
    // when the question opens.
    poke32(kMask, peek32(kMask) & ~kAnswered);
    run();
  }
  // Weapon 4 equipped: stat row 2, stat-1 level 1, stat value `stat`,
  // energy `energy` of maximum 100.
  void weapon(uint32_t stat, int32_t energy) {
    // Weapon records are 8 bytes, so weapon 4 starts at 32, with its level at +1 and its energy at
    // +6.
    poke8(kEquipped, 4);
    poke16(kStatRows + 8, 2);
    poke8(0x800B56A4 + 32 + 1, 1);
    poke8(kStatTable + 40 + 4 + 1, stat);
    poke16(0x800B56A4 + 32 + 6, uint32_t(energy));
    // Weapon_stat1: 100 at level 1.
    poke32(0x80089EAC + 16, 0x80141000);
    // Each level takes 8 bytes with the maximum at +2, hence 8 + 2 for level 1.
    poke16(0x80141000 + 8 + 2, 100);
  }
};

TEST_F(MenuItemsTest, OpeningLoadsTheTextFileAndShowsTheList) {
  set_state(2, 0);
  call(kItemsAt, kMenu);
  EXPECT_EQ(cd_requests(), (std::vector<std::pair<uint32_t, uint32_t>>{{6, 204}}));
  cd_idle();
  call(kItemsAt, kMenu);
  EXPECT_EQ(step(), 2u);
  EXPECT_EQ(message(1), 20);
  EXPECT_EQ(win(1).get(kapu::kMwBank), kMenuBank);
}

TEST_F(MenuItemsTest, AnEmptyEntryIsRefused) {
  poke8(kResult, 255);
  answer(0, kWin1Open);
  run();
  EXPECT_EQ(step(), 2u);
  EXPECT_EQ(peek8(kMenu + 4), 255u);
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{131});
}

TEST_F(MenuItemsTest, UsingEachItemConsumesIt) {
  struct Case {
    uint32_t item, question, result, flag;
  } cases[] = {{64, 80, 81, 1344}, {65, 82, 83, 1345}, {66, 84, 85, 1346}, {67, 86, 87, 1347}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    forget_calls();
    poke8(kHold, 1);
    poke8(kLifeMode, 1);
    weapon(3, 40);
    set_state(2, 2);
    choose(c.item);
    EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{130});
    EXPECT_EQ(step(), 4u);
    EXPECT_EQ(message(0), int32_t(c.question));
    EXPECT_NE(peek32(kMask) & 0x4000, 0u);
    // This write replaces the whole mask, so bit 0x4000, set when the question opened, has to be
    // given again.
    answer(0, kWin0Open | kWin1Open | 0x4000);
    run();
    EXPECT_EQ(step(), 6u);
    EXPECT_EQ(message(0), int32_t(c.result));
    EXPECT_EQ(peek16(kMenu + 12), c.flag);
    EXPECT_TRUE(flag(c.flag));
    run();  // window 0 still open
    EXPECT_EQ(step(), 6u);
    poke32(kMask, kWin1Open | 0x4000);
    // The flag is cleared only now, on the frame that finds window 0 closed, and bit 0x4000 goes
    // with it.
    run();
    EXPECT_EQ(step(), 2u);
    EXPECT_FALSE(flag(c.flag));
    EXPECT_EQ(peek32(kMask), kWin1Open);
  }
  // Item 64 clears this byte, but the later cases set it to 1 again and their items leave it
  // alone.
  EXPECT_EQ(peek8(kHold), 1u);  // (set again for each case)
  EXPECT_EQ(peek_s16(kGuard), 900);
  EXPECT_EQ(peek_s16(kEffect), 1800);
}

TEST_F(MenuItemsTest, TheItemEffects) {
  poke8(kHold, 1);
  poke8(kLifeMode, 1);
  choose(64);
  answer(0);
  run();
  EXPECT_EQ(peek8(kHold), 0u);
  EXPECT_EQ(peek8(kLifeMode), 3u);

  weapon(3, 40);
  set_state(2, 2);
  forget_calls();
  choose(65);
  answer(0);
  run();
  EXPECT_EQ(peek_s16(0x800B56A4 + 32 + 6), 100);  // refilled
}

TEST_F(MenuItemsTest, DecliningOrUnusableItemsConsumeNothing) {
  struct Case {
    uint32_t item;
    // Item 64 is turned down when the hold byte is 0, item 65 when the stat is 255 or the energy
    // is already 100 of 100. Item 66 does reach its question and is declined with answer 1.
    uint32_t hold, stat;
    int32_t energy;
    uint32_t message, step;
  } cases[] = {
      {64, 0, 3, 40, 88, 5},   {65, 1, 255, 40, 59, 5}, {65, 1, 3, 100, 58, 5},
      {70, 1, 3, 40, 90, 5},   {90, 1, 3, 40, 91, 5},   {66, 1, 3, 40, 84, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item * 1000 + c.stat);
    forget_calls();
    poke8(kHold, c.hold);
    weapon(c.stat, c.energy);
    set_state(2, 2);
    choose(c.item);
    EXPECT_EQ(message(0), int32_t(c.message));
    EXPECT_EQ(step(), c.step);
    if (c.step == 4) {
      answer(1);
      run();
      EXPECT_EQ(step(), 5u);
    }
    poke32(kMask, kWin1Open | 0x4000);
    run();
    EXPECT_EQ(step(), 2u);
    for (uint32_t n = 1344; n < 1348; ++n) EXPECT_TRUE(flag(n));
  }
}

TEST_F(MenuItemsTest, CancelClosesAfterTheTopMenusFile) {
  poke16(kPadPressed, kTriangle);
  run();
  EXPECT_EQ(step(), 7u);
  poke16(kPadPressed, 0);
  run();
  EXPECT_EQ(step(), 7u);  // file 22 still queued
  cd_idle();
  run();
  EXPECT_EQ(peek32(kMenu), 0u);
}

}  // namespace

}  // namespace menu_items_test
