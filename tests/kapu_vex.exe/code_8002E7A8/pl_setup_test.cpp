// The player setup screen: opening, moving between lists and rows, choosing,
// and applying the changed values at the close.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/game_harness.h"

namespace pl_setup_test {

namespace {

constexpr uint32_t kReset = 0x800629E0, kStep = 0x800629F0;
constexpr uint32_t kRec = 0x800C4C10;
constexpr uint32_t kPressed = 0x800C0C2A, kHeld = 0x800C0C26;
// The five row tables lie back to back at 16 bytes a row, with list 1 first: 0x8008DBF4 plus 14
// rows ends at 0x8008DCD4, where list 0 begins.
constexpr uint32_t kRows[5] = {0x8008DCD4, 0x8008DBF4, 0x8008DCF4, 0x8008DD14, 0x8008DD34};
constexpr uint32_t kRowCount[5] = {2, 14, 2, 2, 2};
// Byte offsets into kRec by list number. They are not in list order: list 1's entry comes before
// list 0's. Within an entry the cursor byte is at +4 and the chosen halfword at +6.
constexpr uint32_t kListRec[5] = {24, 16, 32, 40, 48};
constexpr uint32_t kInUse = 0x800B5320, kHeldWeapon = 0x800B5321, kEquipped = 0x800B5322,
                   kShown = 0x800B5323, kInHand = 0x800B55FF, kChoice1 = 0x800B531A,
                   kChoice2 = 0x800B531B, kMoveType = 0x800C1B64;
// The player's model file by stagger (halfwords) and the loaded one; the
// movement types' 32-byte button rows and the player's sixteen button masks
// at +292 of its work (0x800B51B0).
constexpr uint32_t kPlayerFileByStagger = 0x80089200, kLoadedPlayerFile = 0x800C1B80;
constexpr uint32_t kButtonRows = 0x8008A04C, kPlayerButtons = 0x800B51B0 + 292;
constexpr uint32_t kCdQueue = 0x800A3A40, kCdWrite = 0x800989A4;
constexpr uint32_t kUp = 0x10, kRight = 0x20, kDown = 0x40, kLeft = 0x80, kStart = 0x8,
                   kCircle = 0x2000, kCross = 0x4000;

class PlSetupTest : public port_test::GameTest {
 protected:
  PlSetupTest() {
    put_words(0x8008DBD4, {0x80062A50, 0x80062B04, 0x80062C6C});
    put_words(0x8008DBE0, {0x80062CF0, 0x80063058, 0x80063334, 0x80063604, 0x800638D8});
    poke32(0x8008CACC, 0x80172000);
    poke32(0x8008CAD0, 0x80172100);
    for (uint32_t l = 0; l < 5; ++l)
      for (uint32_t k = 0; k < kRowCount[l]; ++k) {
        uint32_t row = kRows[l] + 16 * k;
        // Each row starts with the mark bit 0x40000 set, so the opening has to clear it on the
        // rows that are not chosen. Row 1 of list 2, for example, is seeded as 0x41650.
        poke32(row, 0x40000 | (10 + k) << 9 | l * 40);
        // The first character is the cursor mark. A '?' is neither shown nor hidden, so a '>'
        // found later was written by the stepped code.
        std::string t = "?ROW" + std::to_string(k);
        for (size_t i = 0; i <= t.size(); ++i) poke8(row + 4 + uint32_t(i), i < t.size() ? t[i] : 0);
      }
    // The five values differ from list to list where they can, so a list that opens on another
    // list's value is noticed: list 1 must open on 3, list 4 on 1.
    poke8(kInUse, 3);
    poke8(kHeldWeapon, 1);
    poke8(kChoice1, 0);
    poke8(kChoice2, 1);
    poke8(kMoveType, 0);
    // A write pointer equal to the queue's start means nothing is waiting to be read. The closing
    // tests move it on by 16 to make the close wait.
    poke32(kCdWrite, kCdQueue);
    // The step runs in a task; the lists print into the font queue.
    poke32(0x801F8300, 0x801F8100);
    poke32(0x8009893C, 0x800BEAD8);
    call(kReset);
  }
  // Runs one frame. Both button halfwords are written each time, so nothing stays held from the
  // frame before unless the caller passes it again.
  uint32_t step(uint32_t pressed, uint32_t held = 0) {
    poke16(kPressed, pressed);
    poke16(kHeld, held);
    return call(kStep);
  }
  int32_t list() { return int8_t(peek8(kRec + 9)); }
  int32_t cursor(uint32_t l) { return int8_t(peek8(kRec + kListRec[l] + 4)); }
  int32_t chosen(uint32_t l) { return peek_s16(kRec + kListRec[l] + 6); }
  bool marked(uint32_t l, uint32_t k) { return peek32(kRows[l] + 16 * k) & 0x40000; }
  char mark(uint32_t l, uint32_t k) { return char(peek8(kRows[l] + 16 * k + 4)); }
  // The list's cursor row and chosen row as the rows show them.
  int32_t shown_cursor(uint32_t l) {
    for (uint32_t k = 0; k < kRowCount[l]; ++k)
      if (mark(l, k) == '>') return int32_t(k);
    return -1;
  }
  // The opening takes one step without buttons. A failed ASSERT leaves only this helper, and the
  // calling test carries on.
  void open() { ASSERT_EQ(step(0), 0u); }
  // Only presses right, relying on list 4 leading round to list 0. The target must be 0 to 4, or
  // the loop does not end. Passing through lists can carry a row along, so callers then move the
  // cursor by its value and not by a fixed number of presses.
  void go_to(int32_t target) {
    while (list() != target) step(kRight);
  }
};

TEST_F(PlSetupTest, OpenShowsEveryListOnItsValue) {
  open();
  EXPECT_EQ(peek8(kRec + 8), 1u);
  EXPECT_EQ(chosen(1), 3);
  EXPECT_EQ(chosen(0), 1);
  EXPECT_EQ(chosen(4), 1);
  for (uint32_t l = 0; l < 5; ++l) {
    for (uint32_t k = 0; k < kRowCount[l]; ++k)
      EXPECT_EQ(marked(l, k), int32_t(k) == chosen(l)) << l << "/" << k;
    // The cursor opens on row 0 even where the chosen row is another, as in list 1 with row 3
    // chosen.
    EXPECT_EQ(cursor(l), 0) << l;
  }
  EXPECT_EQ(shown_cursor(0), 0) << "list 0 is active";
  EXPECT_EQ(shown_cursor(1), -1);
  // The words seeded at 0x8008CACC and 0x8008CAD0 must arrive at +108 of two records that lie 196
  // bytes apart.
  EXPECT_EQ(peek32(0x800BB6B8 + 108), 0x80172000u);
  EXPECT_EQ(peek32(0x800BB6B8 + 196 + 108), 0x80172100u);
}

TEST_F(PlSetupTest, MovingBetweenListsCarriesTheRow) {
  open();
  go_to(4);
  step(kDown);
  EXPECT_EQ(cursor(4), 1);
  step(kRight);
  EXPECT_EQ(list(), 0);
  EXPECT_EQ(cursor(0), 1) << "list 0 takes list 4's row";
  step(kUp);
  EXPECT_EQ(cursor(0), 0);
  // Going left from list 0 differs from the other moves here: list 0 stands on row 0, yet list 4
  // must still show row 1.
  step(kLeft);
  EXPECT_EQ(list(), 4);
  EXPECT_EQ(cursor(4), 1) << "list 4 keeps its own row";

  go_to(1);
  while (cursor(1) != 9) step(kDown);
  // Row 9 has no counterpart in the two-row list 2, so the cursor must stop at its last row, 1.
  // Going back left then carries that 1 into list 1, and the 9 is lost.
  step(kRight);
  EXPECT_EQ(list(), 2);
  EXPECT_EQ(cursor(2), 1);
  EXPECT_EQ(shown_cursor(2), 1);
  step(kLeft);
  EXPECT_EQ(cursor(1), 1);
  EXPECT_EQ(shown_cursor(1), 1);
}

TEST_F(PlSetupTest, ButtonsTogetherAndChoosing) {
  open();
  // A closing press returns 0 as well, so the proof that the screen stayed open is that the later
  // steps still move and choose.
  EXPECT_EQ(step(kStart | kUp), 0u) << "start with another button does not close";
  step(kUp | kDown);
  EXPECT_EQ(cursor(0), 0) << "up and down together do nothing";
  step(kDown);
  step(kCircle);
  EXPECT_EQ(chosen(0), 1);
  go_to(1);
  while (cursor(1) != 2) step(kDown);
  // Had up been handled too, the cursor would stand on row 1.
  step(kCircle | kUp);
  EXPECT_EQ(chosen(1), 2) << "circle wins over up";
  EXPECT_EQ(cursor(1), 2);
  EXPECT_TRUE(marked(1, 2));
  EXPECT_FALSE(marked(1, 3));
}

TEST_F(PlSetupTest, HoldingDownInTheWeaponList) {
  open();
  go_to(1);
  while (cursor(1) != 12) step(kDown);
  ASSERT_EQ(cursor(1), 12);
  // The presses before this one passed no held buttons, so the repeat delay is counted from here.
  // The press itself moves 12 to 13.
  step(kDown, kDown);
  EXPECT_EQ(cursor(1), 13);
  for (int i = 0; i < 16; ++i) step(0, kDown);
  EXPECT_EQ(cursor(1), 13);
  step(0, kDown);
  EXPECT_EQ(cursor(1), 0) << "17 frames after the press";
  step(0, kDown);
  EXPECT_EQ(cursor(1), 1);
  // Changing from down to up without a new press does not start the delay again.
  step(0, kUp);
  EXPECT_EQ(cursor(1), 0) << "a held button moves every frame once started";
  step(0, kUp);
  EXPECT_EQ(cursor(1), 13);
}

// Up pressed in the weapon list moves the cursor up one row, from the
// first row round to the last (13).
TEST_F(PlSetupTest, UpPressedInTheWeaponListMovesUpAndWraps) {
  open();
  go_to(1);
  while (cursor(1) != 3) step(kDown);
  step(kUp);
  EXPECT_EQ(cursor(1), 2);
  step(kUp);
  step(kUp);
  EXPECT_EQ(cursor(1), 0);
  step(kUp);
  EXPECT_EQ(cursor(1), 13);
  EXPECT_EQ(shown_cursor(1), 13);
}

TEST_F(PlSetupTest, CloseWithoutChangesReloadsNothing) {
  open();
  // Closing takes two steps: the press returns 0 and leaves 2 in the state byte, and the next step
  // finishes, returns 1 and puts the byte back to 0.
  EXPECT_EQ(step(kCross), 0u);
  EXPECT_EQ(peek8(kRec + 8), 2u);
  EXPECT_EQ(step(0), 1u);
  EXPECT_TRUE(address_calls.empty());
  EXPECT_EQ(peek8(kRec + 8), 0u);
  EXPECT_EQ(step(0), 0u) << "a further step opens the screen again";
}

TEST_F(PlSetupTest, CloseAppliesTheChangedValues) {
  // A value the close would not write itself, so that an untouched byte can be told from a
  // rewritten one.
  poke8(kInHand, 0x55);
  open();
  step(kCircle);  // list 0 row 0
  go_to(1);
  step(kCircle);  // weapon 0
  go_to(3);
  step(kDown);
  step(kCircle);  // movement type 1
  int waits = 0;
  // The queue looks busy until the second sleep, when the hook empties it. Without the hook the
  // close would have nothing to end its wait.
  poke32(kCdWrite, kCdQueue + 16);
  answer_change_th(5, [&](uint32_t) {
    if (++waits == 2) poke32(kCdWrite, kCdQueue);
  });
  // This address is 0x800B531A, the byte kChoice1 names. With 0 there the first halfword of the
  // file table is used, 0x0123, which differs from the loaded 0x0042 and so calls for a reload.
  poke8(0x800B51B0 + 362, 0);  // stagger 0
  poke16(kPlayerFileByStagger, 0x0123);
  poke16(kLoadedPlayerFile, 0x0042);
  // Row 1 starts 32 bytes into the table, since sixteen halfword masks fill a row. Mask 3, for
  // example, is 0x103 at 0x8008A072.
  for (uint32_t k = 0; k < 16; ++k) poke16(kButtonRows + 32 + 2 * k, 0x100 + k);
  step(kStart);
  EXPECT_EQ(step(0), 1u);
  EXPECT_EQ(peek8(kHeldWeapon), 0u);
  EXPECT_EQ(peek8(kShown), 0u);
  EXPECT_EQ(peek8(kInUse), 0u);
  EXPECT_EQ(peek8(kEquipped), 0u);
  EXPECT_EQ(peek8(kInHand), 0x55u) << "weapon 0 leaves the in-hand switch";
  EXPECT_EQ(peek8(kMoveType), 1u);
  EXPECT_EQ(peek16(kLoadedPlayerFile), 0x0123u) << "the changed model file was queued";
  for (uint32_t k = 0; k < 16; ++k)
    EXPECT_EQ(peek16(kPlayerButtons + 2 * k), 0x100 + k) << "movement type 1's buttons, mask " << k;
  EXPECT_EQ(waits, 2) << "the close sleeps until the files are read";
}

// The two file choices (lists 2 and 4): a changed choice is stored at the
// close and the player's files are queued again, ids from the halfword
// tables 0x80089200 and 0x80089204 by the two choices.
TEST_F(PlSetupTest, CloseAppliesTheChangedFileChoices) {
  open();
  go_to(2);
  while (cursor(2) != 1) step(kDown);
  step(kCircle);  // choice 1: 0 -> 1
  go_to(4);
  while (cursor(4) != 0) step(kDown);
  step(kCircle);  // choice 2: 1 -> 0
  int waits = 0;
  poke32(kCdWrite, kCdQueue + 16);
  answer_change_th(5, [&](uint32_t) {
    if (++waits == 2) poke32(kCdWrite, kCdQueue);
  });
  // The low halfword of each word comes first in memory: 0x0120 and 0x0121 fill the first table,
  // 0x0130 and 0x0131 the second. Choice 1 at 1 thus gives 0x0121, and choice 2 at 0 gives 0x0130.
  put_words(kPlayerFileByStagger, {0x01210120, 0x01310130});
  poke16(kLoadedPlayerFile, 0x0042);
  poke16(kLoadedPlayerFile + 2, 0x0043);
  step(kStart);
  EXPECT_EQ(step(0), 1u);
  EXPECT_EQ(peek8(kChoice1), 1u);
  EXPECT_EQ(peek8(kChoice2), 0u);
  EXPECT_EQ(peek16(kLoadedPlayerFile), 0x0121u);
  EXPECT_EQ(peek16(kLoadedPlayerFile + 2), 0x0130u);
  EXPECT_EQ(peek8(kMoveType), 0u) << "the movement type unchanged";
}

TEST_F(PlSetupTest, ChoosingAWeaponSetsTheInHandSwitch) {
  open();
  go_to(1);
  while (cursor(1) != 5) step(kDown);
  step(kCircle);
  step(kStart);
  step(0);
  EXPECT_EQ(peek8(kInUse), 5u);
  EXPECT_EQ(peek8(kEquipped), 5u);
  EXPECT_EQ(peek8(kInHand), 1u);
  // List 4 was not touched, so its value must come through the close as it was seeded.
  EXPECT_EQ(peek8(kChoice2), 1u);
}

}  // namespace

}  // namespace pl_setup_test
