// Grid menus: plain and list grid items, their decisions, and the commands
// that act on a posted answer.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kapu_vex.exe/moji_fixture.h"

namespace moji_grid_test {

using namespace kapu;

namespace {

// Drives the grid menu commands on window 1, leaving window 0 free to be open or closed, since
// that changes how a plain grid behaves. The run-time item commands count the items, the draw
// commands move the answer and place the cursor, and the decision commands post the chosen answer
// in the word at kMask. The last commands tested read that posted answer to open a message or
// translate it through the item list. The script cell, the result word and the list top are shared
// between these steps, so the tests seed them before each call.
constexpr uint32_t kScript = 0x80100000;
// Starts with a table of 16-bit offsets, one per message, counted from the bank's own address.
constexpr uint32_t kBank = 0x80120000;
// Holds the value that the variable command compares, reached through a pointer in kVarTable.
constexpr uint32_t kVar = 0x80130000;
constexpr uint32_t kPlayer0 = 0x800B51B0;
constexpr uint32_t kPresence = 0x8009888C;

constexpr uint32_t kGridItemAt = 0x80058788;
constexpr uint32_t kDrawGridItemAt = 0x800587F8;
constexpr uint32_t kGridChoiceAt = 0x80058AEC;
constexpr uint32_t kGridListItemAt = 0x80058EA0;
constexpr uint32_t kDrawGridListItemAt = 0x80058F18;
constexpr uint32_t kGridListChoiceAt = 0x800592FC;
constexpr uint32_t kOpenOnAnswerAt = 0x800570B0;
constexpr uint32_t kOpenOnVarAt = 0x80057184;
constexpr uint32_t kAnswerToItemAt = 0x80057DB8;

class MojiGridTest : public port_test::MojiTest {
 protected:
  // Window 1 (so that window 0 can be open or not) on `script`.
  void on(uint32_t script, uint32_t pressed = 0, uint32_t held = 0) {
    // Window 1 is opened afresh for every case, before its draw pointer and pad fields are set by
    // hand.
    open(1, script);
    win(1).set(kMwDrawPtr, script);
    win(1).set(kMwPadPressed, pressed);
    win(1).set(kMwPadHeld, held);
    // Drops the calls recorded so far, so a later look at the record sees just what the handler
    // under test did.
    forget_calls();
  }
  port::guest_rec w() { return win(1); }
  uint32_t step(uint32_t address) { return call(address, window(1)); }
  // The bit is shifted by the window number, which gives 0x40000 for window 1.
  static constexpr uint32_t kMoved = 0x20000u << 1;  // Moji_result bit of window 1
};

TEST_F(MojiGridTest, RunTimeGridItemsCount) {
  struct row {
    uint32_t address, flags;
    uint32_t mark;
  };
  // Both commands mark the window as holding a grid, and the list form sets one more flag, 0x2000.
  // The list form also resets the list mark to 255, while the plain form leaves the 0x33 seeded
  // here.
  for (const row& r : {row{kGridItemAt, 0x80400800, 0x33}, row{kGridListItemAt, 0x80402800, 255}}) {
    SCOPED_TRACE(testing::Message() << std::hex << r.address);
    poke8(kListMark, 0x33);
    poke32(kResult, 0xFFFFFFFF);
    on(kScript);
    w().set(kMwRepeat, 5);
    EXPECT_EQ(step(r.address), 1u);
    EXPECT_EQ(flags(1), r.flags);
    EXPECT_EQ(w().get(kMwItems), 1u);
    EXPECT_EQ(w().get(kMwRepeat), 0);
    // The command and its four neighbour operands take five bytes, which leaves the read pointer
    // on the cursor cell.
    EXPECT_EQ(w().get(kMwReadPtr), kScript + 5);
    // The result word starts with all bits set, so this shows that window 1's moved bit is cleared
    // and the other bits are kept.
    EXPECT_EQ(peek32(kResult), 0xFFFFFFFFu & ~kMoved);
    EXPECT_EQ(peek8(kListMark), r.mark);
  }
}

TEST_F(MojiGridTest, GridItemsFollowTheirFourNeighbours) {
  struct row {
    const char* name;
    uint32_t pressed;
    bool window0_open;
    uint32_t answer;
    uint32_t cell;
  };
  // The four operands are the answers for up, down, left and right, in that order. Cross pressed
  // together with a direction blocks the move, so the answer stays 0 and no sound is queued.
  const row rows[] = {
      {"up", kUp, false, 1, kGlyphCursor},
      {"down", kDown, false, 2, kGlyphCursor},
      {"left", kLeft, false, 3, kGlyphCursor},
      {"right", kRight, false, 4, kGlyphCursor},
      {"cross holds the cursor", kCross | kRight, false, 0, kGlyphCursor},
      {"window 0 open over the grid", kRight, true, 0, kCodeBlankCell},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    win(0).set(kMwFlags, r.window0_open ? 0x80000000 : 0);
    // The draw handler needs this bit to agree with window 0's state; the grid decision command is
    // what sets and clears it.
    poke32(kMask, r.window0_open ? 0x00020000 : 0);  // as the decision command left it
    poke32(kResult, 0);
    // The script is written again for each row because the draw handler overwrites its last byte.
    on(put_script(kScript, {kGridItem, 1, 2, 3, 4, kGlyphCursor}), r.pressed);
    step(kDrawGridItemAt);
    EXPECT_EQ(w().get(kMwAnswer), r.answer);
    // The handler stores the cursor or a blank in the script's own cell byte and leaves the draw
    // pointer on it, so that byte is the next thing drawn.
    EXPECT_EQ(peek8(kScript + 5), r.cell);
    EXPECT_EQ(w().get(kMwBrightness), 128u);
    EXPECT_EQ(w().get(kMwCursorPtr), kScript + 5);
    EXPECT_TRUE(flags(1) & kMwCursorDrawn);
    EXPECT_EQ(queued_sound_ids().size(), r.answer ? 1u : 0u);
    EXPECT_EQ(peek32(kResult), r.answer ? kMoved : 0u);
    EXPECT_EQ(w().get(kMwDrawPtr), kScript + 5);
  }
}

// A held direction (held, not newly pressed) takes the repeat step: up to
// a counter of 12 it counts and nothing moves; above 12 the counter goes
// back to 12 and the answer takes the direction's operand, with the cursor
// sound. So it moves 14 frames after the press and then every second one.
TEST_F(MojiGridTest, AHeldDirectionMovesByTheRepeatStep) {
  // Counters 12 and 13 lie on the two sides of the limit. At 12 the frame counts to 13 and nothing
  // moves; at 13 the answer moves and the counter returns to 12, so the next frame counts and the
  // one after it moves again.
  const struct {
    uint32_t held;
    int32_t repeat;
    uint32_t answer;
    int32_t repeat_after;
  } rows[] = {{kUp, 0, 0, 1},    {kUp, 12, 0, 13},  {kUp, 13, 1, 12},   {kDown, 13, 2, 12},
              {kLeft, 12, 0, 13}, {kLeft, 13, 3, 12}, {kRight, 13, 4, 12}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.held << " " << r.repeat);
    win(0).set(kMwFlags, 0);
    poke32(kMask, 0);
    poke32(kResult, 0);
    // The direction is passed as held with nothing newly pressed; a fresh press would move at once
    // and bypass the counter.
    on(put_script(kScript, {kGridItem, 1, 2, 3, 4, kGlyphCursor}), 0, r.held);
    w().set(kMwRepeat, uint32_t(r.repeat));
    step(kDrawGridItemAt);
    EXPECT_EQ(w().get(kMwAnswer), r.answer);
    EXPECT_EQ(w().get(kMwRepeat), r.repeat_after);
    EXPECT_EQ(queued_sound_ids().size(), r.answer ? 1u : 0u);
    EXPECT_EQ(peek32(kResult), r.answer ? kMoved : 0u);
  }
}

TEST_F(MojiGridTest, GridDecisionPostsTheAnswerOrTheCancel) {
  struct row {
    const char* name;
    uint32_t pressed;
    uint32_t mask;  // bits 0-7, 29, 30 afterwards
  };
  // Cross posts the answer 2 with bit 30. Triangle posts the last item, 4 - 1 = 3, with bit 29.
  // With neither, the old low byte 0xAA stays.
  const row rows[] = {{"cross", kCross, 0x40000002},
                      {"triangle on four items", kTriangle, 0x20000003},
                      {"nothing", 0, 0x000000AA}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    on(put_script(kScript, {kGridChoice}));
    w().set(kMwItems, 4);
    w().set(kMwAnswer, 2);
    poke32(kMask, 0x000000AA);
    // The first five calls are a delay in which even a pressed cross posts nothing; the sixth call
    // is the first that can decide.
    for (int i = 0; i < 5; ++i) {
      w().set(kMwPadPressed, kCross);
      EXPECT_EQ(step(kGridChoiceAt), 0u);
      EXPECT_EQ(peek32(kMask), 0x000000AAu) << "no decision in call " << i + 1;
    }
    w().set(kMwPadPressed, r.pressed);
    EXPECT_EQ(step(kGridChoiceAt), 0u);
    // A posted answer replaces the low byte and is not merged into it: 0xAA with 2 merged in would
    // still read 0xAA.
    EXPECT_EQ(peek32(kMask) & 0x600000FF, r.mask);
    EXPECT_EQ(w().get(kMwReadPtr), kScript) << "the window stays on the command";
    // These flags hold for every row, with or without a decision: the window is latched and
    // yields, and it is neither idle nor cancelable.
    EXPECT_EQ(flags(1) & (kMwMenuIdle | kMwCancelable | kMwLatched | kMwYield),
              kMwLatched | kMwYield);
  }
}

TEST_F(MojiGridTest, GridDecisionTellsTheItemsWhetherWindow0IsOpen) {
  for (uint32_t open0 : {0u, 0x08000000u}) {
    on(put_script(kScript, {kGridChoice}));
    // The bit starts opposite to what the command must leave: set when window 0 is closed, so
    // clearing shows, and clear when it is open, so setting shows. The plain grid's draw handler
    // reads this bit to decide whether to show its cursor.
    poke32(kMask, open0 | (open0 ? 0 : 0x00020000));
    step(kGridChoiceAt);
    EXPECT_EQ(peek32(kMask) & 0x00020000, open0 ? 0x00020000u : 0u);
  }
}

TEST_F(MojiGridTest, GridDecisionsEndTheFrameAtSpeedZero) {
  for (uint32_t code : {uint32_t(kGridChoice), uint32_t(kGridListChoice)}) {
    SCOPED_TRACE(code);
    open(1, put_script(kScript, {kGridItem, 0, 0, 0, 0, kBlank, 1, code}));
    // Speed 0 normally types on until something stops it, so without a yield the decision command
    // would run again and again within one frame and use up its delay at once.
    win(1).set(kMwSpeed, 0);
    frame();
    // The item takes six bytes with its cell and the glyph one more, so offset 7 is the decision
    // command, where the window stays.
    EXPECT_EQ(win(1).get(kMwReadPtr), kScript + 7);
    // The delay stands at 4 after one call and at 3 after the next frame, so each frame counts it
    // down once.
    EXPECT_EQ(win(1).get(kMwWait), 4) << "called once in the frame";
    frame();
    EXPECT_EQ(win(1).get(kMwWait), 3);
  }
}

// When the up or down operand names the item itself there is no other item to go to, so the list
// scrolls under the cursor and the answer stays. kParamRecord holds the last top allowed: with 6,
// a top of 4 goes to 6 and then stays. A press at either end queues no sound and sets no moved
// bit.
TEST_F(MojiGridTest, UpOrDownAgainstItselfMovesTheListByTwo) {
  struct row {
    const char* name;
    uint32_t pressed, top, record;
    uint32_t top_after;
    bool moved;
  };
  const row rows[] = {
      {"up from 2", kUp, 2, 6, 0, true},
      {"up at 0", kUp, 0, 6, 0, false},
      {"down from 4", kDown, 4, 6, 6, true},
      {"down at the last top", kDown, 6, 6, 6, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    poke8(kListTop, r.top);
    poke8(kParamRecord, r.record);
    poke32(kResult, 0);
    win(0).set(kMwFlags, 0x80000000);  // window 0 open does not stop a list grid
    // Up and down both name item 0, the current answer, which is what turns the press into a
    // scroll.
    on(put_script(kScript, {kGridListItem, 0, 0, 1, 1, kBlank}), r.pressed);
    step(kDrawGridListItemAt);
    EXPECT_EQ(peek8(kListTop), r.top_after);
    EXPECT_EQ(w().get(kMwAnswer), 0u);
    EXPECT_EQ(queued_sound_ids().size(), r.moved ? 1u : 0u);
    EXPECT_EQ(peek32(kResult), r.moved ? kMoved : 0u);
    // The cell starts blank, so the cursor glyph here was written by the handler, even with window
    // 0 open.
    EXPECT_EQ(peek8(kScript + 5), kGlyphCursor);
  }
}

// On a list grid item a direction whose operand is another item moves the
// answer there (the list stays), with the cursor sound and the window's
// moved bit.
TEST_F(MojiGridTest, AListGridItemMovesTheAnswerToAnotherItem) {
  const struct {
    uint32_t pressed, answer;
  } rows[] = {{kUp, 3}, {kDown, 5}, {kLeft, 7}, {kRight, 9}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.pressed);
    // A top of 2 with a last top of 6 leaves room to scroll both ways, so an unchanged top shows
    // that the press moved the answer instead.
    poke8(kListTop, 2);
    poke8(kParamRecord, 6);
    poke32(kResult, 0);
    on(put_script(kScript, {kGridListItem, 3, 5, 7, 9, kBlank}), r.pressed);
    step(kDrawGridListItemAt);
    EXPECT_EQ(w().get(kMwAnswer), r.answer);
    EXPECT_EQ(peek8(kListTop), 2u);
    EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{129});
    EXPECT_EQ(peek32(kResult), kMoved);
  }
}

TEST_F(MojiGridTest, TheMarkedListEntryBlinks) {
  poke8(kListTop, 2);
  poke8(kListMark, 3);
  struct row {
    uint32_t frame_count;
    uint32_t cell, brightness;
  };
  // Two successive frame counts give the two phases of the blink: the cursor glyph at brightness
  // 96, then a blank at 80.
  for (const row& r : {row{5, kGlyphCursor, 96}, row{6, kCodeBlankCell, 80}}) {
    SCOPED_TRACE(r.frame_count);
    poke32(kFrameCount, r.frame_count);
    // The cell starts with a value that is neither phase's, so both rows depend on the handler
    // writing it.
    on(put_script(kScript, {kGridListItem, 0, 0, 0, 0, 0xEE}));
    w().set(kMwDrawItem, 1);  // entry 1 + 2 = the mark; not the selected item
    step(kDrawGridListItemAt);
    EXPECT_EQ(peek8(kScript + 5), r.cell);
    EXPECT_EQ(w().get(kMwBrightness), r.brightness);
  }
}

TEST_F(MojiGridTest, ListDecisionPostsTheEntryAndShowsTheArrowsWhileItWaits) {
  // Entries are found at top plus answer. With top 2, answer 1 reads entry 3, which holds 5, and
  // answer 2 reads entry 4, where 255 stands for an empty entry.
  poke8(kItemList + 3, 5);
  poke8(kItemList + 4, 255);
  struct row {
    const char* name;
    uint32_t pressed, answer, top, record;
    uint32_t mask;  // bits 0-7 and 30 afterwards
    std::vector<std::pair<uint32_t, uint32_t>> logos;
    uint32_t result;
  };
  // A used entry is posted with 0x40 added, so 5 becomes 69; an empty one is posted as 255. The
  // 0x2001A arrow appears when the top is above 0 and the 0x2001B arrow when it is below the last
  // top. Cross shows neither, although its rows have room to scroll both ways.
  const row rows[] = {
      {"cross on entry 5", kCross, 1, 2, 4, 0x40000000 | 69, {}, 69},
      {"cross on an empty entry", kCross, 2, 2, 4, 0x400000FF, {}, 255},
      {"triangle does nothing", kTriangle, 1, 2, 4, 0, {{0, 0x2001A}, {1, 0x2001B}}, 69},
      {"top at the end", 0, 1, 4, 4, 0, {{0, 0x2001A}}, 0x40},
      {"top at 0", 0, 3, 0, 4, 0, {{0, 0x2001B}}, 69},
      {"short list", 0, 3, 0, 0, 0, {}, 69},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    poke8(kListTop, r.top);
    poke8(kParamRecord, r.record);
    on(put_script(kScript, {kGridListChoice}));
    w().set(kMwAnswer, r.answer);
    poke32(kMask, 0);
    // As in the plain grid, five calls pass before anything happens, and no arrow is shown during
    // them.
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(step(kGridListChoiceAt), 0u);
      EXPECT_TRUE(address_calls.empty()) << "call " << i + 1;
    }
    w().set(kMwPadPressed, r.pressed);
    EXPECT_EQ(step(kGridListChoiceAt), 0u);
    EXPECT_EQ(peek32(kMask) & 0x400000FF, r.mask);
    EXPECT_EQ(logos_shown(), r.logos);
    // The result word receives the current entry's value even when no button posts it, so the
    // triangle row also reads 69.
    EXPECT_EQ(peek32(kResult), r.result);
    EXPECT_EQ(w().get(kMwReadPtr), kScript);
  }
}

TEST_F(MojiGridTest, ListDecisionTakesTheArrowsDownAndResumesHeldObjects) {
  poke32(kPresence, 0x80000000);
  // Logo records are 12 bytes apart, with the shown byte first and the hold byte after it; offsets
  // 0 and 12 are the two arrows.
  poke8(kLogos + 0, 1);
  poke8(kLogos + 1, 1);  // logo 0 held the world
  poke8(kLogos + 12, 1);
  on(put_script(kScript, {kGridListChoice}));
  // Five calls use up the delay, and the sixth takes the arrows down and lets the held objects go.
  for (int i = 0; i < 6; ++i) step(kGridListChoiceAt);
  EXPECT_EQ(peek8(kLogos + 0), 0u);
  EXPECT_EQ(peek8(kLogos + 1), 1u) << "the hold byte stays";
  EXPECT_EQ(peek8(kLogos + 12), 0u);
  EXPECT_EQ(peek8(kPlayer0 + 6) & 1, 1u) << "the objects run again";
}

TEST_F(MojiGridTest, AnswerCommandsOpenMessagesAndTranslateTheAnswer) {
  // Message 8 has its offset in the table's ninth halfword, so opening it must set the read
  // pointer to kBank + 0x80.
  poke16(kBank + 2 * 8, 0x80);
  // Entry 2 of the variable table points at kVar, which holds 6; a script operand of 6 therefore
  // matches and 7 does not.
  poke32(kVarTable + 4 * 2, kVar);
  poke8(kVar, 6);
  struct row {
    const char* name;
    uint32_t address;
    std::vector<uint32_t> script;
    uint32_t answer;
    bool opens;
    uint32_t length;
  };
  // The last two operands are the window to open and the message. The answer form compares one
  // value before them, and the variable form takes a variable number and a value. The full length
  // is skipped whether or not the window opens.
  const row rows[] = {
      {"answer matches", kOpenOnAnswerAt, {kOpenOnAnswer, 4, 3, 8}, 4, true, 4},
      {"answer differs", kOpenOnAnswerAt, {kOpenOnAnswer, 4, 3, 8}, 5, false, 4},
      {"variable matches", kOpenOnVarAt, {kOpenOnVar, 2, 6, 3, 8}, 0, true, 5},
      {"variable differs", kOpenOnVarAt, {kOpenOnVar, 2, 7, 3, 8}, 0, false, 5},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // Window 3 is closed before each row, so nonzero flags afterwards mean that this command
    // opened it.
    win(3).set(kMwFlags, 0);
    for (size_t i = 0; i < r.script.size(); ++i) poke8(kScript + uint32_t(i), r.script[i]);
    on(kScript);
    w().set(kMwBank, kBank);
    poke32(kMask, r.answer);
    EXPECT_EQ(step(r.address), 1u);
    EXPECT_EQ(w().get(kMwReadPtr), kScript + r.length);
    EXPECT_EQ(flags(3) != 0, r.opens);
    if (r.opens) {
      EXPECT_EQ(win(3).get(kMwReadPtr), kBank + 0x80);
    }
  }

  poke8(kItemList + 7, 0x42);
  on(put_script(kScript, {kAnswerToItem}));
  // The answer 7 is used as an index into the item list and replaced by the 0x42 found there,
  // while bit 30, which marks a posted answer, is kept.
  poke32(kMask, 0x40000007);
  EXPECT_EQ(step(kAnswerToItemAt), 1u);
  EXPECT_EQ(peek32(kMask), 0x40000042u);
  EXPECT_EQ(w().get(kMwReadPtr), kScript + 1);
}

}  // namespace

}  // namespace moji_grid_test
