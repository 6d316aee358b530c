// Menu commands: plain, toggle and list items, the choice command, the
// description commands and the value mark.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kapu_vex.exe/moji_fixture.h"

namespace moji_menu_test {

using namespace kapu;

namespace {

// Runs the menu commands mostly one handler at a time: a script goes byte by byte into guest
// memory, window 0 is opened on it, and the handler's guest address is called with that window.
// Run-time item handlers count the items, draw-time ones move the cursor and set the answer, and
// the choice handler turns the answer into a message or a posted value. Fields that one handler
// would leave for the next are set by hand, so a handler can be tested without running those
// before it. One test plays whole frames instead, to time the repeat of a held direction.
constexpr uint32_t kScript = 0x80100000;
constexpr uint32_t kBank = 0x80120000;
constexpr uint32_t kVar = 0x80130000;         // script variable 5 lives here
constexpr uint32_t kOwnedParts = 0x800B5604;  // owned-part list
constexpr uint32_t kPartSlots = 0x800B5600;
constexpr uint32_t kPartRows = 0x8008FE5C;
constexpr uint32_t kListItemByte = 0x800987F8;

constexpr uint32_t kItemAt = 0x80054BB4;
constexpr uint32_t kDrawItemAt = 0x80054BEC;
constexpr uint32_t kToggleAt = 0x80055CC4;
constexpr uint32_t kDrawToggleAt = 0x80055CFC;
constexpr uint32_t kListItemAt = 0x80056778;
constexpr uint32_t kChoiceAt = 0x80054E54;
constexpr uint32_t kDrawChoiceAt = 0x80055304;
constexpr uint32_t kMarkValueAt = 0x800560D0;

class MojiMenuTest : public port_test::MojiTest {
 protected:
  // The variable table holds 4-byte pointers, so entry 5 has to name kVar before a toggle or mark
  // command with operand 5 can reach the byte there.
  MojiMenuTest() { poke32(kVarTable + 4 * 5, kVar); }
  uint32_t w0() { return window(0); }
  port::guest_rec w() { return win(0); }
  // Window 0 with its read and draw pointers on `script`, pad as given.
  void on(uint32_t script, uint32_t pressed = 0, uint32_t held = 0) {
    // Opening comes first because the pad fields belong to the opened window. The recorded calls
    // are dropped last, so a row that expects an exact list of sounds sees only those of its own
    // steps.
    open(0, script);
    win(0).set(kMwPadPressed, pressed);
    win(0).set(kMwPadHeld, held);
    forget_calls();
  }
  // A choice with `items` items and the given options and messages, the
  // cursor cell of the last item at kScript + 0x80.
  uint32_t choice(uint32_t code, uint32_t options, std::initializer_list<uint32_t> messages) {
    // The command is its code, the options byte and one message byte per item, so it is 2 + items
    // bytes long. The item count and the cursor cell are planted in the window because no item
    // command has run to leave them there.
    poke8(kScript, code);
    poke8(kScript + 1, options);
    uint32_t a = kScript + 2;
    for (uint32_t b : messages) poke8(a++, b);
    on(kScript);
    w().set(kMwItems, uint32_t(messages.size()));
    w().set(kMwCursorPtr, kScript + 0x80);
    poke8(kScript + 0x80, kGlyphCursor);
    return kScript;
  }
  uint32_t step(uint32_t address) { return call(address, w0()); }
  // The one queued request is a whole menu sound: plain, the id, word A 1
  // and word B 0.
  void expect_one_menu_sound(uint32_t id) {
    // A request is 20 bytes, so a write pointer at kSoundQueue + 20 means exactly one was queued.
    // Callers fill those bytes with 0xA5 first; the zeros checked here must then have been written
    // by the request.
    ASSERT_EQ(peek32(kSoundQueueWritePtr), kSoundQueue + 20);
    EXPECT_EQ(peek8(kSoundQueue), 0u) << "plain";
    EXPECT_EQ(uint32_t(peek_s16(kSoundQueue + 2)), id);
    EXPECT_EQ(peek32(kSoundQueue + 4), 1u);
    EXPECT_EQ(peek32(kSoundQueue + 8), 0u);
  }
  // Calls the choice until its five calls without a decision are over.
  void past_pause() {
    // The window must be freshly opened, since the choice counts its pause from its first call.
    // After these five calls the next one is the first that can decide.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(step(kChoiceAt), 0u);
  }
};

TEST_F(MojiMenuTest, RunTimeItemsCountAndMakeTheMenuIdle) {
  struct row {
    uint32_t address, kind_bit, length;
  };
  // The length is the whole command with its operands: a toggle has six operand bytes, the other
  // two kinds have two. The cell that follows is left for the text to type.
  const row rows[] = {{kItemAt, 0x800, 3}, {kToggleAt, 0x4000, 7}, {kListItemAt, 0x2000, 3}};
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << r.address);
    on(kScript);
    // Two items are already counted and a repeat count is running, so the step must add to the
    // first (2 becomes 3) and reset the second (9 becomes 0).
    w().set(kMwItems, 2);
    w().set(kMwRepeat, 9);
    EXPECT_EQ(step(r.address), 1u);
    EXPECT_EQ(flags(0), 0x80000000u | 0x400000u | r.kind_bit);
    EXPECT_EQ(w().get(kMwItems), 3u);
    EXPECT_EQ(w().get(kMwRepeat), 0);
    EXPECT_EQ(w().get(kMwReadPtr), kScript + r.length);
  }
}

TEST_F(MojiMenuTest, AListItemNamesItsEntryThroughTheItemParameter) {
  for (uint32_t kind : {0u, 1u}) {
    SCOPED_TRACE(kind);
    poke8(kItemList + 7, 12);
    poke8(kListTop, 5);
    poke8(kListKind, kind);
    poke8(kListItemByte, 0x99);
    // The item count before the step is the row of the new item: list top 5 + row 2 gives entry 7,
    // which holds 12. List kind 1 adds 32 to it, hence 44. The blank cell sits at offset 3 and
    // kCall at 4, so the byte patched at offset 5 is the operand of the call.
    on(put_script(kScript, {kListItem, 0, 0, kBlank, kCall, 0}));
    w().set(kMwItems, 2);
    step(kListItemAt);
    EXPECT_EQ(peek8(kParamItem), kind ? 44u : 12u);
    EXPECT_EQ(peek8(kScript + 5), 0x99u) << "the operand of the command behind the cell";
  }
}

TEST_F(MojiMenuTest, ChoiceOptionsChooseTheFirstItemAndWhetherTriangleCancels) {
  struct row {
    uint32_t options;
    uint32_t first;
    bool cancelable;
  };
  // Bit 7 makes the menu cancelable and the low bits name the first item, so 0x83 starts on item
  // 3. Bits 6, 5 and 4 take the first item from cursor memo 0, 1 or 2 instead; the memos are set
  // to 2, 1 and 0 below, so 0x40 starts on 2 and 0x20 on 1.
  const row rows[] = {{0x83, 3, true}, {0x40, 2, false}, {0x20, 1, false}, {0x10, 0, false},
                      {0x00, 0, false}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.options);
    choice(kChoice, r.options, {255, 255, 255, 255, 255});
    for (uint32_t i = 0; i < 3; ++i) w().set(kMwCursorMemo.nth(i, 1), 2 - i);
    // Both flags are set beforehand so that the first call has to clear them: the idle flag in
    // each row, the cancelable flag in the rows without option bit 7.
    w().set(kMwFlags, flags(0) | kMwCancelable | kMwMenuIdle);
    EXPECT_EQ(step(kChoiceAt), 0u);
    EXPECT_EQ(w().get(kMwAnswer), r.first);
    EXPECT_EQ((flags(0) & kMwCancelable) != 0, r.cancelable);
    EXPECT_EQ(flags(0) & (kMwLatched | kMwYield | kMwMenuIdle), kMwLatched | kMwYield);
    EXPECT_TRUE(peek32(kMask) & 0x00040000) << "the pad is blocked for the windows after it";
    // Triangle only cancels a cancelable menu.
    for (int i = 0; i < 4; ++i) step(kChoiceAt);
    // The first step and the four in the loop use up the pause, so this press meets the sixth
    // call. Cancelling answers with the last item, 4 of five, whatever the cursor was on.
    w().set(kMwPadPressed, kTriangle);
    fill(kSoundQueue, 20, 0xA5);
    EXPECT_EQ(step(kChoiceAt), r.cancelable ? 1u : 0u);
    if (r.cancelable) {
      EXPECT_EQ(w().get(kMwAnswer), 4u);
      EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{131});
      expect_one_menu_sound(131);
    }
  }
}

TEST_F(MojiMenuTest, TheFirstFiveCallsTakeNoDecision) {
  choice(kChoice, 0x01, {255, 255, 255});
  // The press stays in the window through the pause, because these direct calls do not refresh the
  // pad. It is ignored five times and then accepted by the sixth call, without a new press.
  w().set(kMwPadPressed, kCross);
  past_pause();
  EXPECT_TRUE(queued_sound_ids().empty());
  fill(kSoundQueue, 20, 0xA5);  // what the request replaces
  EXPECT_EQ(step(kChoiceAt), 1u);
  EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{130});
  expect_one_menu_sound(130);
  // Bit 30 marks a posted answer and the low byte carries it, here item 1 from the options byte.
  EXPECT_EQ(peek32(kMask) & 0x400000FF, 0x40000001u);
  EXPECT_EQ(w().get(kMwReadPtr), kScript + 5) << "message 255 goes on behind the command";
  EXPECT_EQ(peek8(kScript + 0x80), kCodeBlankCell) << "the cursor disappears";
  EXPECT_EQ(w().get(kMwWait), 5);
  EXPECT_EQ(flags(0) & (kMwLatched | kMwYield | kMwMenuIdle), kMwMenuIdle);
  EXPECT_EQ(w().get(kMwBrightness), 128u);
}

TEST_F(MojiMenuTest, StartCancelsOnlyInThePauseMenuAndCrossWithTriangleCancels) {
  struct row {
    const char* name;
    uint32_t pressed, sub_mode, options;
    uint32_t result, answer, sound;
  };
  // With three items a cancel answers 2, the last one, with sound 131; an accepted cross answers
  // the current item 0 with sound 130. Start cancels in sub mode 4 even without option bit 7.
  // Cancel wins when cross is pressed with it, but a triangle that may not cancel leaves the cross
  // in force, as the last row shows.
  const row rows[] = {
      {"start in the pause menu", kStart, 4, 0x00, 1, 2, 131},
      {"start elsewhere", kStart, 3, 0x00, 0, 0, 0},
      {"cross and start in the pause menu", kCross | kStart, 4, 0x00, 1, 2, 131},
      {"cross and triangle, cancelable", kCross | kTriangle, 3, 0x80, 1, 2, 131},
      {"cross and triangle, not cancelable", kCross | kTriangle, 3, 0x00, 1, 0, 130},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    poke8(kSubMode, r.sub_mode);
    choice(kChoice, r.options, {255, 255, 255});
    past_pause();
    w().set(kMwPadPressed, r.pressed);
    EXPECT_EQ(step(kChoiceAt), r.result);
    EXPECT_EQ(w().get(kMwAnswer), r.answer);
    if (r.sound) {
      EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{r.sound});
      EXPECT_EQ(peek32(kMask) & 0xFF, r.answer);
    } else {
      EXPECT_TRUE(queued_sound_ids().empty());
    }
  }
}

TEST_F(MojiMenuTest, ChoiceCodesPostListEntriesOrSortTheParts) {
  // Part rows 1..3 with stat 1 of 2, 9, 5.
  for (uint32_t p = 1; p <= 3; ++p) poke8(kPartRows + 8 * p + 1, p == 1 ? 2 : p == 2 ? 9 : 5);
  struct row {
    const char* name;
    uint32_t code, answer;
    uint32_t result;
    uint32_t posted;  // Moji_mask bits 0-7 and 30, or 0 when nothing is posted
    std::vector<uint8_t> parts_after;
  };
  // Code 232 posts the byte found in the item list at the answer, code 234 the answer itself. For
  // 234 only some answers end the menu: 2 reorders the owned parts from the highest stat down (9,
  // 5, 2 gives parts 2, 3, 1) and keeps waiting.
  const row rows[] = {
      {"232 posts the list entry", kChoiceOfList, 2, 1, 0x40000000 | 0x63, {1, 2, 3}},
      {"234 with answer 2 sorts by stat 1", kChoiceOfSorts, 2, 0, 0, {2, 3, 1}},
      {"234 with answer 0 posts 0", kChoiceOfSorts, 0, 1, 0x40000000, {1, 2, 3}},
      {"234 with answer 5 posts 5", kChoiceOfSorts, 5, 1, 0x40000005, {1, 2, 3}},
      {"234 with answer 6 waits", kChoiceOfSorts, 6, 0, 0, {1, 2, 3}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    put_script(kOwnedParts, {1, 2, 3});
    poke8(kItemList + 2, 0x63);
    // The wanted answer is passed as the options byte, whose low bits choose the first item, so no
    // direction has to be pressed. Seven messages keep answer 6 within the menu.
    choice(r.code, r.answer, {255, 255, 255, 255, 255, 255, 255});
    past_pause();
    // The low byte starts as 0xAA so that old contents show up. Rows that post nothing expect 0 as
    // well, so the handler has to clear the byte even when it goes on waiting.
    poke32(kMask, 0x000000AA);
    w().set(kMwPadPressed, kCross);
    EXPECT_EQ(step(kChoiceAt), r.result);
    EXPECT_EQ(bytes(kOwnedParts, 3), r.parts_after);
    EXPECT_EQ(peek32(kMask) & 0x400000FF, r.posted);
    EXPECT_EQ((flags(0) & kMwLatched) != 0, r.result == 0) << "a waiting menu stays latched";
  }
}

TEST_F(MojiMenuTest, TheChosenItemsMessageIsAJumpAndTheAnswerIsRemembered) {
  // A bank starts with 16-bit offsets counted from the bank itself. Message 9 has its offset at
  // byte 18, so the jump must land on kBank + 0x30.
  poke16(kBank + 2 * 9, 0x30);
  choice(kChoice, 0x41, {7, 9, 255});
  w().set(kMwCursorMemo.nth(0, 1), 1);  // option bit 6: start on the remembered item
  w().set(kMwBank, kBank);
  w().set(kMwColour, 3);
  w().set(kMwPageColour, 3);
  poke8(kListTop, 4);
  past_pause();
  // Item 1 is chosen, so the second message byte, 9, is taken. The jump starts a fresh page: both
  // colours go back to 0 and the items are forgotten, while the answer goes to memo 0 and the list
  // top is saved.
  w().set(kMwPadPressed, kCross);
  EXPECT_EQ(step(kChoiceAt), 1u);
  EXPECT_EQ(w().get(kMwMessage), 9);
  EXPECT_EQ(w().get(kMwReadPtr), kBank + 0x30);
  EXPECT_EQ(w().get(kMwPagePtr), kBank + 0x30);
  EXPECT_EQ(w().get(kMwColour), 0u);
  EXPECT_EQ(w().get(kMwPageColour), 0u);
  EXPECT_EQ(w().get(kMwItems), 0u);
  EXPECT_EQ(w().get(kMwCursorMemo.nth(0, 1)), 1u);
  EXPECT_EQ(peek8(kListTopSaved), 4u);
}

TEST_F(MojiMenuTest, DrawChoiceSkipsItsItemMessages) {
  on(kScript);
  w().set(kMwItems, 4);
  step(kDrawChoiceAt);
  // Two bytes of code and options plus one message for each of the 4 items make 6. The draw step
  // takes the count from the window, as the command does not store it.
  EXPECT_EQ(w().get(kMwDrawPtr), kScript + 6);
}

TEST_F(MojiMenuTest, AHeldDirectionMovesOnThePressThenAfter14FramesThenEverySecond) {
  // Four items in a column (up = k - 1, down = k + 1), then a choice.
  uint32_t a = kScript;
  // Each item is five bytes: code, left/right nibbles, up/down nibbles, cursor cell and one glyph.
  // The end items point at themselves, so item 0 has 0x01 and item 3 has 0x23.
  for (uint32_t k = 0; k < 4; ++k) {
    uint32_t up = k == 0 ? 0 : k - 1, down = k == 3 ? 3 : k + 1;
    for (uint32_t b : {uint32_t(kItem), 0u, up << 4 | down, uint32_t(kBlank), 1u}) poke8(a++, b);
  }
  for (uint32_t b : {uint32_t(kChoice), 0u, 255u, 255u, 255u, 255u}) poke8(a++, b);
  open(0, kScript);
  win(0).set(kMwSpeed, 0);
  win(0).set(kMwFlags, flags(0) | kMwSilent);
  std::vector<uint32_t> moves;  // frames in which the cursor moved
  for (uint32_t f = 1; f <= 20; ++f) {
    // Down is held in all 20 frames but counts as pressed only in the first. That gives moves in
    // frame 1, in 1 + 14 = 15 and in 15 + 2 = 17. The cursor is then on item 3, whose down nibble
    // names item 3 again, so holding on adds neither a move nor a sound.
    pad(kDown, f == 1 ? kDown : 0);
    uint32_t before = win(0).get(kMwAnswer);
    frame();
    if (win(0).get(kMwAnswer) != before) moves.push_back(f);
  }
  EXPECT_EQ(moves, (std::vector<uint32_t>{1, 15, 17}));
  EXPECT_EQ(win(0).get(kMwAnswer), 3u);
  EXPECT_EQ(queued_sound_ids(), (std::vector<uint32_t>{129, 129, 129}));
}

TEST_F(MojiMenuTest, DrawItemMarksTheSelectedItemOfALiveMenu) {
  struct row {
    const char* name;
    uint32_t answer, draw_item, extra_flags;
    uint32_t cell, brightness;
  };
  // An item is marked only if it is the answer, the menu is not idle and no cursor has been drawn
  // yet; failing one of these gives a blank cell and brightness 80.
  const row rows[] = {
      {"selected", 1, 1, 0, kGlyphCursor, 128},
      {"other item", 1, 0, 0, kCodeBlankCell, 80},
      {"idle menu", 1, 1, kMwMenuIdle, kCodeBlankCell, 80},
      {"cursor drawn", 1, 1, kMwCursorDrawn, kCodeBlankCell, 80},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // The cell starts with a cursor in it, so the rows that expect a blank prove that an old
    // cursor is erased.
    on(put_script(kScript, {kItem, 0x00, 0x12, kGlyphCursor}));
    w().set(kMwFlags, flags(0) | r.extra_flags);
    w().set(kMwAnswer, r.answer);
    w().set(kMwDrawItem, r.draw_item);
    step(kDrawItemAt);
    EXPECT_EQ(peek8(kScript + 3), r.cell);
    EXPECT_EQ(w().get(kMwBrightness), r.brightness);
    // The counter goes up for unmarked items too, since it is what tells the next item command its
    // own number. The draw pointer stops on the cell, which is drawn next as an ordinary glyph.
    EXPECT_EQ(w().get(kMwDrawItem), r.draw_item + 1);
    EXPECT_EQ(w().get(kMwDrawPtr), kScript + 3);
    if (r.cell == kGlyphCursor) {
      EXPECT_EQ(w().get(kMwCursorPtr), kScript + 3);
      EXPECT_TRUE(flags(0) & kMwCursorDrawn);
    }
  }
}

TEST_F(MojiMenuTest, DirectionsFollowTheItemsNibblesAndCrossHoldsTheCursor) {
  struct row {
    const char* name;
    uint32_t pressed;
    uint32_t answer;
  };
  // Operand 0x34 holds left 3 and right 4, operand 0x12 holds up 1 and down 2, so four different
  // answers show which nibble was read. A cross in the same press blocks the move, so the decision
  // falls on the item that was selected.
  const row rows[] = {{"up", kUp, 1},     {"down", kDown, 2}, {"left", kLeft, 3},
                      {"right", kRight, 4}, {"cross with down", kCross | kDown, 0}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    on(put_script(kScript, {kItem, 0x34, 0x12, kBlank}), r.pressed);
    step(kDrawItemAt);
    EXPECT_EQ(w().get(kMwAnswer), r.answer);
    EXPECT_EQ(queued_sound_ids().size(), r.answer ? 1u : 0u);
  }
}

TEST_F(MojiMenuTest, ToggleItemsSwitchTheirVariableAndDescribeIt) {
  poke16(kBank + 2 * 20, 0x100);
  poke16(kBank + 2 * 21, 0x200);
  struct row {
    const char* name;
    uint32_t pressed, items, var_before;
    uint32_t var_after;
    std::vector<uint32_t> sounds;
    uint32_t description;  // message the description window shows
    bool cross_cleared;
  };
  // With one item in the menu, item 0 is also the last one, and only a cross changes it. Elsewhere
  // left sets 0 and right sets 1, with a sound only if the value changes. The description follows
  // the new value: 20 for 0, 21 for 1.
  const row rows[] = {
      {"cross flips", kCross, 3, 0, 1, {130}, 21, true},
      {"cross on the last item flips quietly", kCross, 1, 0, 1, {}, 21, false},
      {"left from 1", kLeft, 3, 1, 0, {130}, 20, false},
      {"left on 0 is quiet", kLeft, 3, 0, 0, {}, 20, false},
      {"right from 0", kRight, 3, 0, 1, {130}, 21, false},
      {"left on the last item does nothing", kLeft, 1, 1, 1, {}, 21, false},
      {"down moves the cursor", kDown, 3, 0, 0, {129}, 20, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    poke8(kVar, r.var_before);
    // Toggle: (unread), up/down 0x02, variable 5, window 3, messages 20 / 21.
    on(put_script(kScript, {kToggle, 0, 0x02, 5, 3, 20, 21, kBlank}), r.pressed);
    w().set(kMwBank, kBank);
    w().set(kMwItems, r.items);
    step(kDrawToggleAt);
    EXPECT_EQ(peek8(kVar), r.var_after);
    EXPECT_EQ(queued_sound_ids(), r.sounds);
    EXPECT_EQ(win(3).get(kMwReadPtr), kBank + (r.description == 20 ? 0x100 : 0x200));
    // The handler takes the cross away after a flip, except on the last item, where it stays for
    // the choice command to decide on. The expectation also holds for rows that did not press
    // cross at all.
    EXPECT_EQ((w().get(kMwPadPressed) & kCross) == 0, r.cross_cleared || !(r.pressed & kCross));
    EXPECT_EQ(peek8(kScript + 7), kGlyphCursor);
    EXPECT_EQ(w().get(kMwBrightness), 128u);
    EXPECT_EQ(w().get(kMwDrawPtr), kScript + 7);
  }
}

TEST_F(MojiMenuTest, ACrossOnANonLastToggleItemDecidesNothing) {
  choice(kChoice, 0x00, {255, 255, 255});
  // This flag makes the choice refuse a cross on items before the last. The same press is refused
  // on item 0 and accepted once the answer is 2 of three items.
  w().set(kMwFlags, flags(0) | kMwToggleMenu);
  past_pause();
  w().set(kMwPadPressed, kCross);
  EXPECT_EQ(step(kChoiceAt), 0u);
  w().set(kMwAnswer, 2);
  EXPECT_EQ(step(kChoiceAt), 1u) << "the last item decides";
}

TEST_F(MojiMenuTest, DescriptionCommandsOpenTheirWindowOnEveryDraw) {
  constexpr uint32_t kInfoAnswerAt = 0x800564C8, kInfoListAt = 0x80056558,
                     kInfoListMenuAt = 0x800563A8, kInfoPartAt = 0x80056610,
                     kInfoSlotAt = 0x800566CC;
  poke8(kListTop, 2);
  poke8(kItemList + 3, 6);      // entry under answer 1
  poke8(kOwnedParts + 3, 9);    // owned part under answer 1
  poke8(kPartSlots + 1, 4);     // part in slot 1
  struct row {
    const char* name;
    uint32_t address;
    uint32_t x;
  };
  // The message opened is operand 40 plus x. List entries are found at list top 2 + answer 1 = 3,
  // which gives 6 for the item list. Part numbers count from 1, so part 9 gives 8 and the part 4
  // in slot 1 gives 3.
  const row rows[] = {
      {"answer", kInfoAnswerAt, 1}, {"list", kInfoListAt, 6}, {"list menu", kInfoListMenuAt, 6},
      {"part", kInfoPartAt, 8},     {"slot", kInfoSlotAt, 3},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    for (bool banked : {false, true}) {
      // Without a bank the message is a full pointer in the system list; with one it is a 16-bit
      // offset from the bank. Both tables get an entry for the same message, so the read pointer
      // tells which was used.
      poke32(kSystemList + 4 * (40 + r.x), 0x80150000 + r.x);
      poke16(kBank + 2 * (40 + r.x), 0x10 * r.x);
      // The code byte can stay the same for all five commands because each handler is called by
      // its address; only the operands, window 2 and base message 40, are read.
      on(put_script(kScript, {kInfoAnswer, 2, 40}));
      w().set(kMwBank, banked ? kBank : 0);
      w().set(kMwAnswer, 1);
      w().set(kMwFlags, flags(0) | kMwListMenu);
      step(r.address);
      EXPECT_EQ(w().get(kMwDrawPtr), kScript + 3);
      EXPECT_EQ(win(2).get(kMwReadPtr), banked ? kBank + 0x10 * r.x : 0x80150000 + r.x)
          << (banked ? "bank" : "system list");
    }
  }
}

TEST_F(MojiMenuTest, ListMenuDescriptionSetsTheItemParameterAndOpensOnlyWhileTheListRuns) {
  constexpr uint32_t kInfoListMenuAt = 0x800563A8;
  poke8(kItemList + 0, 6);
  // Entry 6 with list kind 1 gives 6 + 32 = 38. Message 46 exists, so the window stays closed only
  // because the list menu flag is missing, not for want of a script.
  poke8(kListKind, 1);
  poke32(kSystemList + 4 * 46, 0x80150000);
  on(put_script(kScript, {kInfoListMenu, 2, 40}));
  step(kInfoListMenuAt);
  EXPECT_EQ(peek8(kParamItem), 38u);
  EXPECT_EQ(flags(2), 0u) << "no list menu: the window stays closed";
}

TEST_F(MojiMenuTest, MarkValueDimsTheTextUnlessTheVariableHoldsTheValue) {
  for (uint32_t v : {3u, 4u}) {
    poke8(kVar, 3);
    // The variable holds 3, so operand 3 matches and gives full brightness 128, while operand 4
    // gives half of it.
    on(put_script(kScript, {kMarkValue, 5, v}));
    step(kMarkValueAt);
    EXPECT_EQ(w().get(kMwBrightness), v == 3 ? 128u : 64u);
    EXPECT_EQ(w().get(kMwDrawPtr), kScript + 3);
  }
}

}  // namespace

}  // namespace moji_menu_test
