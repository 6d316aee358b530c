// The parts page's script commands: the slot and part list decisions, the
// list rearranging, the arrows and the part names' draw-time call.
#include <gtest/gtest.h>

#include "tests/kapu_vex.exe/moji_fixture.h"

namespace moji_parts_test {

namespace {

// Drives the three part page handlers, slot, equip and sort, through a window whose fields are set
// directly, and checks the slots, the part list, the sounds and the windows they open. Each
// handler spends its first five calls on a pause and may decide from the sixth, which is why most
// tests go through decide. The slot command opens the part list, the equip command swaps a list
// entry with the chosen slot and returns, and the sort command swaps two list entries. List
// entries are addressed as list top plus answer. The last tests cover the name drawing and the
// commands' one call per frame.
constexpr uint32_t kSlotAt = 0x80059728;
constexpr uint32_t kEquipAt = 0x800598C8;
constexpr uint32_t kSortAt = 0x8005A634;
constexpr uint32_t kDrawNameAt = 0x80059660;

constexpr uint32_t kSlots = 0x800B5600;
constexpr uint32_t kList = 0x800B5604;
constexpr uint32_t kLevels = 0x800B56AC;
constexpr uint32_t kPartRows = 0x8008FE5C;
constexpr uint32_t kNames = 0x8008CBA0;
constexpr uint32_t kAnswersWin1 = 0x80098B2D;
constexpr uint32_t kLogoKinds = 0x8008ECDC;
constexpr uint32_t kBank = 0x80150000;
constexpr uint32_t kScript = 0x80151000;

class MojiPartsTest : public port_test::MojiTest {
 protected:
  MojiPartsTest() {
    // All eight messages lead to the same waiting script, so tests tell them apart by the window's
    // message number, not by its read pointer.
    for (uint32_t k = 0; k < 8; ++k) poke16(kBank + 2 * k, 0x100);
    put_script(kBank + 0x100, {kWaitButton});
    // Part p: stat 0 = p.
    for (uint32_t p = 1; p < 8; ++p) poke8(kPartRows + 8 * p, p);
    // The arrows' logo kinds 24 and 25 name their lists.
    poke32(kLogoKinds + 8 * 24 + 4, 0x80170024);
    poke32(kLogoKinds + 8 * 25 + 4, 0x80170025);
  }
  // Window n open on the command `code` with operands a..d, on the bank.
  void on(uint32_t n, uint32_t code, std::initializer_list<uint32_t> ops) {
    uint32_t s = kScript + 0x40 * n;
    poke8(s, code);
    uint32_t k = 1;
    for (uint32_t o : ops) poke8(s + k++, o);
    port::guest_rec w = win(n);
    // Setting the flags to open alone also drops the latch, so calling this again makes the
    // handler start over with its pause and take the cursor memo as its answer.
    w.set(kapu::kMwFlags, kapu::kMwOpen);
    w.set(kapu::kMwReadPtr, s);
    w.set(kapu::kMwBank, kBank);
    w.set(kapu::kMwNumber, n);
  }
  // Runs the handler until its pause is over, then once with `pressed`.
  void decide(uint32_t at, uint32_t n, uint32_t pressed) {
    // The pad is cleared for the pause, so the press reaches only the sixth call.
    win(n).set(kapu::kMwPadPressed, 0);
    for (int k = 0; k < 5; ++k) call(at, window(n));
    win(n).set(kapu::kMwPadPressed, pressed);
    call(at, window(n));
  }
  uint32_t memo(uint32_t n) { return win(n).get(kapu::kMwCursorMemo); }
  uint32_t answer_of(uint32_t n) { return win(n).get(kapu::kMwAnswer); }
  void set_answer(uint32_t n, uint32_t a) { win(n).set(kapu::kMwAnswer, a); }
  std::vector<uint8_t> slots() { return bytes(kSlots, 3); }
};

TEST_F(MojiPartsTest, TheFirstFiveCallsOnlyCountDown) {
  on(1, 0xC0, {2, 3, 1, 4});
  win(1).set(kapu::kMwCursorMemo, 2);  // taken as the answer by the first call
  // The words are little-endian, so the slots hold parts 5, 6 and 7.
  put_words(kSlots, {0x00070605});
  poke8(kList + 3, 9);
  win(2).set(kapu::kMwCursorMemo, 1);
  poke8(kListTop, 2);
  win(1).set(kapu::kMwPadPressed, kCross);
  for (int k = 0; k < 5; ++k) {
    call(kSlotAt, window(1));
    EXPECT_EQ(win(1).get(kapu::kMwWait), 4 - k);
    EXPECT_TRUE(queued_sound_ids().empty());
    // The low byte is the part in the selected slot: 7 for memo 2 on the first call, then 5 once
    // the answer is set to 0, which shows that the memo is read only once. The next byte is the
    // list part under window 2's cursor, at list top 2 + memo 1 = 3. The result is refreshed
    // during the pause as well.
    EXPECT_EQ(peek32(kResult), 0x10000u + 9 * 256 + (k == 0 ? 7 : 5)) << k;
    set_answer(1, 0);
  }
  EXPECT_EQ(answer_of(1), 0u);
  EXPECT_NE(flags(1) & kapu::kMwYield, 0u);
  call(kSlotAt, window(1));
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{130});
}

TEST_F(MojiPartsTest, SlotCrossOpensThePartListAndRemembersTheCursor) {
  on(1, 0xC0, {2, 3, 1, 4});
  win(1).set(kapu::kMwCursorMemo, 2);
  decide(kSlotAt, 1, kCross);
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{130});
  // Operands 1 and 2 name the window and message to open, here window 2 with message 3. The two
  // mask bits stay set until the equip command clears them.
  EXPECT_TRUE(flags(2) & kapu::kMwOpen);
  EXPECT_EQ(win(2).get(kapu::kMwMessage), 3);
  EXPECT_EQ(peek32(kMask) & 0x28000, 0x28000u);
  EXPECT_EQ(memo(1), 2u);  // the first call took the memo as the answer
  EXPECT_EQ(flags(1) & kapu::kMwLatched, 0u);
}

TEST_F(MojiPartsTest, SlotCrossIntoItsOwnWindowStoresZero) {
  on(1, 0xC0, {1, 3, 1, 4});
  win(1).set(kapu::kMwCursorMemo, 2);
  decide(kSlotAt, 1, kCross);
  EXPECT_EQ(win(1).get(kapu::kMwMessage), 3);
  // Operand 1 is the command's own window here. Opening it anew resets the answer before it is
  // remembered, so 0 is stored instead of 2.
  EXPECT_EQ(memo(1), 0u);
}

TEST_F(MojiPartsTest, SlotCancelReopensThroughOperands3And4) {
  on(1, 0xC0, {2, 3, 0, 5});
  win(1).set(kapu::kMwCursorMemo, 1);
  decide(kSlotAt, 1, kStart);
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{131});
  // On a cancel operands 3 and 4 are used, window 0 with message 5, and window 2 is left closed.
  EXPECT_EQ(win(0).get(kapu::kMwMessage), 5);
  EXPECT_FALSE(flags(2) & kapu::kMwOpen);
  EXPECT_EQ(memo(1), 1u);
  EXPECT_EQ(peek32(kMask) & 0x28000, 0u);
}

TEST_F(MojiPartsTest, EquipFromAnEmptyEntryEmptiesTheSlot) {
  on(2, 0xC1, {1, 6, 0, 7});
  put_words(kSlots, {0x00030405});
  // The slot to change comes from this byte, which belongs to window 1, while the list entry comes
  // from window 2's own cursor: 4 + 2 = 6.
  poke8(kAnswersWin1, 1);
  poke8(kListTop, 4);
  win(2).set(kapu::kMwCursorMemo, 2);  // list entry 6: empty
  poke32(kMask, 0x28000);
  decide(kEquipAt, 2, kCross);
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{130});
  // Equipping is a swap. The empty entry 6 gives 0 to slot 1, and the part 4 that was there moves
  // into entry 6, so no part is lost.
  EXPECT_EQ(slots(), (std::vector<uint8_t>{5, 0, 3}));
  EXPECT_EQ(peek8(kList + 6), 4u);
  EXPECT_EQ(peek8(kLevels), 5u);  // the stats follow the slots
  EXPECT_EQ(peek32(kMask) & 0x28000, 0u);
  EXPECT_EQ(win(1).get(kapu::kMwMessage), 6);
  EXPECT_EQ(win(0).get(kapu::kMwMessage), 7);
}

TEST_F(MojiPartsTest, EquipCrossFitsThePartAndCancelChangesNothing) {
  on(2, 0xC1, {1, 6, 0, 7});
  put_words(kSlots, {0x00030405});
  poke8(kAnswersWin1, 0);
  put_words(kList, {0x00000201});
  win(2).set(kapu::kMwCursorMemo, 1);
  decide(kEquipAt, 2, kCross);
  EXPECT_EQ(slots(), (std::vector<uint8_t>{2, 4, 3}));
  EXPECT_EQ(peek8(kList + 1), 5u);
  // The result still shows the pair from before the swap, list part 2 and slot part 5, because it
  // is written before the decision is made.
  EXPECT_EQ(peek32(kResult), 2u << 8 | 5u);  // refreshed before the pause test

  // Setting the window up again starts a new pause; the cancel then has its own six calls.
  on(2, 0xC1, {1, 6, 0, 7});
  forget_calls();
  decide(kEquipAt, 2, kTriangle);
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{131});
  EXPECT_EQ(slots(), (std::vector<uint8_t>{2, 4, 3}));
}

TEST_F(MojiPartsTest, SortMarksThenSwapsItselfToo) {
  on(2, 0xC2, {1, 6});
  put_words(kList, {0x04030201});
  poke8(kListTop, 1);
  win(2).set(kapu::kMwCursorMemo, 1);
  // The first cross only marks entry 1 + 1 = 2 and leaves the list as it is.
  decide(kSortAt, 2, kCross);
  EXPECT_EQ(peek8(kListMark), 2u);
  EXPECT_EQ(peek32(kList), 0x04030201u);
  win(2).set(kapu::kMwPadPressed, 0);
  // An idle call does not lose the mark. The second cross, on entry 1 + 2 = 3, swaps entries 2 and
  // 3 and resets the mark to 255, meaning none. The window stays latched, so there is no second
  // pause.
  call(kSortAt, window(2));
  set_answer(2, 2);
  win(2).set(kapu::kMwPadPressed, kCross);
  call(kSortAt, window(2));
  EXPECT_EQ(peek32(kList), 0x03040201u);
  EXPECT_EQ(peek8(kListMark), 255u);
  EXPECT_EQ(memo(2), 2u);
  EXPECT_NE(flags(2) & kapu::kMwLatched, 0u);

  // Marking an entry and crossing on it again.
  call(kSortAt, window(2));
  EXPECT_EQ(peek8(kListMark), 3u);
  poke16(kSlots, 0x0001);
  // Swapping an entry with itself leaves the list alone but still ends the mark and recomputes the
  // stats, which now follow part 1 in slot 0.
  call(kSortAt, window(2));
  EXPECT_EQ(peek32(kList), 0x03040201u);
  EXPECT_EQ(peek8(kListMark), 255u);
  EXPECT_EQ(peek8(kLevels), 1u);  // the stats were recomputed

  win(2).set(kapu::kMwPadPressed, kStart);
  call(kSortAt, window(2));
  EXPECT_EQ(win(1).get(kapu::kMwMessage), 6);
  EXPECT_EQ(flags(2) & kapu::kMwLatched, 0u);
}

TEST_F(MojiPartsTest, ListArrows) {
  struct Case {
    uint32_t top, last;
    // The first arrow shows when the top is above 0, the second when it is below the last top.
    // Logos are filled from the front, so a lone second arrow uses logo 0.
    uint32_t logo0, logo1;  // sprite list of each logo, 0 = not shown
  } cases[] = {
      {0, 0, 0, 0},
      {0, 4, 0x80170025, 0},
      {2, 4, 0x80170024, 0x80170025},
      {4, 4, 0x80170024, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.top * 10 + c.last);
    for (uint32_t at : {kEquipAt, kSortAt}) {
      on(2, 0xC1, {1, 6, 0, 7});
      fill(kLogos, 24, 0);
      // Both logos start as shown, so an expected 0 proves that the handler switched them off. A
      // logo is 12 bytes with its sprite list at offset 8.
      poke8(kLogos, 1);
      poke8(kLogos + 12, 1);
      poke8(kListTop, c.top);
      poke8(kParamRecord, c.last);
      decide(at, 2, 0);
      EXPECT_EQ(peek8(kLogos), c.logo0 ? 1u : 0u);
      EXPECT_EQ(peek8(kLogos + 12), c.logo1 ? 1u : 0u);
      if (c.logo0) { EXPECT_EQ(peek32(kLogos + 8), c.logo0); }
      if (c.logo1) { EXPECT_EQ(peek32(kLogos + 12 + 8), c.logo1); }
    }
  }
}

TEST_F(MojiPartsTest, PartNameDrawsTheSlotOrListPartAndMarksTheChosenSlot) {
  poke32(kNames + 4 * 6, 0x80160006);
  poke32(kNames + 4 * 9, 0x80160009);
  put_words(kSlots, {0x00000600});
  poke8(kList + 3, 9);
  poke8(kListTop, 2);
  struct Case {
    uint32_t kind, i, mask, answer;
    uint32_t colour, target;
  } cases[] = {
      {0, 1, 0x20000, 1, 3, 0x80160006},
      {0, 1, 0, 1, 0, 0x80160006},
      {0, 1, 0x20000, 2, 0, 0x80160006},
      {1, 1, 0x20000, 1, 7, 0x80160009},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind * 100 + c.mask / 0x1000 + c.answer);
    port::guest_rec w = win(1);
    uint32_t s = kScript + 0x200;
    // The colour command stands right before the name command because the handler patches its
    // operand, one byte back from its own code. The name is then drawn as a call, which returns to
    // s + 5.
    put_script(s, {kColour, 7, 0xC3, c.kind, c.i});
    w.set(kapu::kMwDrawPtr, s + 2);
    w.set(kapu::kMwDrawDepth, 0);
    w.set(kapu::kMwAnswer, c.answer);
    poke32(kMask, c.mask);
    call(kDrawNameAt, window(1));
    EXPECT_EQ(peek8(s + 1), c.colour);
    EXPECT_EQ(w.get(kapu::kMwDrawPtr), c.target);
    EXPECT_EQ(w.get(kapu::kMwDrawDepth), 1);
    EXPECT_EQ(w.get(kapu::kMwDrawStack), s + 5);
  }
}

TEST_F(MojiPartsTest, PartCommandsEndTheFrame) {
  constexpr uint32_t kDrawSkip5 = 0x8005434C;
  set_handlers(0xC0, kSlotAt, kDrawSkip5);
  set_handlers(0xC1, kEquipAt, kDrawSkip5);
  set_handlers(0xC2, kSortAt, kDrawSkip5);
  for (uint32_t code : {0xC0u, 0xC1u, 0xC2u}) {
    SCOPED_TRACE(code);
    put_script(kScript, {code, 2, 3, 1, 4});
    open(1, kScript);
    win(1).set(kapu::kMwSpeed, 0);  // types at once
    frame();
    // The pause counts calls, so it lasts five frames only if the command gives up the rest of the
    // frame. Without that, typing at once could run it several times in one frame and the count
    // would fall by more than 1.
    EXPECT_EQ(win(1).get(kapu::kMwWait), 4);  // one call this frame
    frame();
    EXPECT_EQ(win(1).get(kapu::kMwWait), 3);
  }
}

}  // namespace

}  // namespace moji_parts_test
