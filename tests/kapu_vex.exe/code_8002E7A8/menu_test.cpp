// The sub-screen menu's state machine: start, dispatch, top menu, page
// switching and cancel, the script page, the quit confirmation and leaving.
#include <gtest/gtest.h>

#include "tests/kapu_vex.exe/code_8002E7A8/menu_fixture.h"

namespace menu_test {

namespace {

// Runs the menu's handlers one call at a time by guest address and checks what they leave in
// emulated memory. A test writes the state with set_state, supplies a window answer or pad
// buttons, calls a handler and compares the state word at kMenu with the windows, logos, sounds
// and CD requests. In that word byte 0 is the page, byte 1 the step and byte 2 a third counter, so
// 0x00000306 is page 6 at step 3. Steps that queue a CD request stay put until cd_idle empties the
// queue, so the order of calls matters.
constexpr uint32_t kInitAt = 0x8005EBE4;
constexpr uint32_t kRunAt = 0x8005EC34;
constexpr uint32_t kTopOpenAt = 0x8005EC80;
constexpr uint32_t kTopSelectAt = 0x8005ECE0;
constexpr uint32_t kScriptPageAt = 0x80060B00;
constexpr uint32_t kQuitAt = 0x80060C70;
constexpr uint32_t kLeaveAt = 0x80060DB8;
constexpr uint32_t kCancelAt = 0x80060E64;
constexpr uint32_t kRotateAt = 0x80060EC0;

constexpr uint32_t kHandlers = 0x8008DBB0;
constexpr uint32_t kTopScript = 0x8008CB94;
constexpr uint32_t kPageScript = 0x8008CB64;
constexpr uint32_t kQuestion1 = 0x8008CE78;
constexpr uint32_t kQuestion2 = 0x8008CE84;

// Points the four script pointers used here at one script holding a single button wait, so a
// window opened by a handler has something valid to read and the read pointer can be compared with
// 0x80150000.
class MenuStateTest : public port_test::MenuTest {
 protected:
  MenuStateTest() {
    put_script(0x80150000, {kWaitButton});
    put_words(kTopScript, {0x80150000});
    put_words(kPageScript, {0x80150000});
    put_words(kQuestion1, {0x80150000});
    put_words(kQuestion2, {0x80150000});
  }
};

TEST_F(MenuStateTest, StartResetsTheStateAndKeepsThePartsAndWeapon) {
  // The 0xEE fill makes untouched bytes visible: the first word must turn to zero while byte 4
  // must still read 0xEE.
  fill(kMenu, 56, 0xEE);
  // Stored low byte first, the word gives the bytes 1, 2, 3. With the weapon in use, 5, they form
  // the four bytes expected at kMenu + 8, the copy that leaving later compares with the live
  // values.
  put_words(kSlots, {0x00030201});
  poke8(kInUse, 5);
  call(kInitAt);
  EXPECT_EQ(peek32(kMenu), 0u);
  EXPECT_EQ(bytes(kMenu + 8, 4), (std::vector<uint8_t>{1, 2, 3, 5}));
  EXPECT_EQ(peek8(kMenu + 4), 0xEEu);
}

TEST_F(MenuStateTest, RunDrawsTheBackgroundAndReturnsTheHandlersResult) {
  // The table is indexed by page, one word each, so the ninth word serves page 8. The 1 returned
  // by the leave handler must come back through the run call.
  put_words(kHandlers, {0, 0, 0, 0, 0, 0, 0, 0, kLeaveAt});
  set_state(8, 0);
  EXPECT_EQ(call(kRunAt), 1u);
  // The background's tile pattern goes behind everything: a draw-mode packet
  // (0xE100000D) first in ordering-table entry 7, before the handler ran.
  std::vector<uint32_t> bg = ot_packets(7);
  ASSERT_FALSE(bg.empty());
  EXPECT_EQ(packet_word(bg[0], 1), 0xE100000Du);
  EXPECT_TRUE(address_calls.empty());
  // Entry 1 now names an address answered by by_address. The odd result 7 shows that the handler's
  // value is passed on as it is, and args[0] shows that it receives the menu's address.
  poke32(kHandlers + 4, 0x80170000);
  set_state(1, 0);
  by_address = [](const port_test::address_call& c) { return c.address == 0x80170000 ? 7u : 0u; };
  EXPECT_EQ(call(kRunAt), 7u);
  EXPECT_EQ(address_calls.back().args[0], kMenu);
}

TEST_F(MenuStateTest, TopOpenShowsTheMenuLogoAndHeader) {
  // Window 3 is left open on purpose: opening the top menu must close it and open window 0
  // instead.
  open(3, 0x80150000);
  forget_calls();
  // Plants 0x0D in byte 2 of the eight-byte row 6, and it must turn up as byte 4 of the first logo
  // record below.
  poke8(kLogoKinds + 8 * 6 + 2, 0x0D);
  // Step and third byte start at 5, so a state word of exactly 1 proves that both were cleared
  // with the page change.
  set_state(0, 5, 5);
  call(kTopOpenAt, kMenu);
  EXPECT_EQ(peek32(kMenu), 1u);
  EXPECT_FALSE(is_open(3));
  EXPECT_TRUE(is_open(0));
  EXPECT_EQ(win(0).get(kapu::kMwReadPtr), 0x80150000u);
  EXPECT_EQ(bytes(kLogos, 6), (std::vector<uint8_t>{1, 1, 0, 0, 0x0D, 2}));
  EXPECT_FALSE(ot_packets(2).empty());  // the header
}

TEST_F(MenuStateTest, TopMenuAnswersOpenPagesOrLeave) {
  // Answers 0 to 4 open pages 2 to 6, and 5 goes to page 8, which leaves. Answer 6 and the 255
  // used in the last round keep the top menu at page 1.
  const uint32_t want[] = {2, 3, 4, 5, 6, 8, 1, 1};
  for (uint32_t a = 0; a < 8; ++a) {
    set_state(1, 0);
    answer(a == 7 ? 255 : a);
    poke16(kPadPressed, kStart | 1);  // buttons do not count with an answer
    call(kTopSelectAt, kMenu);
    EXPECT_EQ(peek32(kMenu), want[a]) << a;
  }
  // Without an answer the buttons decide. Bit 0 leads to the quit page 7 and wins over Start,
  // Start alone leads to page 8, and Cross or nothing changes nothing.
  struct Case {
    uint32_t pressed, state;
  } cases[] = {{1 | kStart, 7}, {1, 7}, {kStart, 8}, {kCross, 1}, {0, 1}};
  for (const Case& c : cases) {
    set_state(1, 0);
    // Clearing the mask withdraws the answer, without which the buttons would be ignored.
    poke32(kMask, 0);
    poke16(kPadPressed, c.pressed);
    call(kTopSelectAt, kMenu);
    EXPECT_EQ(peek32(kMenu), c.state) << c.pressed;
  }
}

// Each page waiting on its list (items at step 2, equipment at step 2,
// weapons at step 2) turns to the next or previous page on R1 or L1, its
// step back to 0.
TEST_F(MenuStateTest, EachPagesListTurnsThePageOnL1OrR1) {
  // Each row gives the page, its handler's address, the button and the page expected. The handler
  // is called directly, so this covers the handler's own use of the page switch.
  const struct {
    uint32_t page, at, pressed, to;
  } pages[] = {{2, 0x8005ED9C, kR1, 3}, {3, 0x8005F210, kL1, 2}, {5, 0x80060618, kR1, 6},
               {5, 0x80060618, kL1, 4}};
  for (const auto& c : pages) {
    SCOPED_TRACE(c.page * 10 + c.pressed);
    forget_calls();
    set_state(c.page, 2);
    poke32(kMask, 0);
    poke16(kPadPressed, c.pressed);
    call(c.at, kMenu);
    EXPECT_EQ(peek32(kMenu), c.to);
    EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{130});
  }
}

TEST_F(MenuStateTest, L1AndR1RotateRoundTheFivePages) {
  // Pages 2 to 6 form a ring: L1 from 2 wraps to 6 and R1 from 6 wraps to 2. With both buttons
  // down, 4 goes to 3, so L1 is looked at first.
  struct Case {
    uint32_t from, pressed, to;
  } cases[] = {{2, kL1, 6}, {4, kL1, 3}, {6, kR1, 2}, {3, kR1, 4}, {4, kL1 | kR1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from * 10 + c.pressed);
    open(0, 0x80150000);
    forget_calls();
    poke8(kLogos, 1);
    // The step 3 and third byte 2 must both be gone afterwards, since the whole word is compared
    // with the page. Byte 4 lies outside that word and must keep its 9.
    set_state(c.from, 3, 2);
    poke8(kMenu + 4, 9);
    poke16(kPadPressed, c.pressed);
    call(kRotateAt, kMenu);
    EXPECT_EQ(peek32(kMenu), c.to);
    EXPECT_EQ(peek8(kMenu + 4), 9u);
    EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{130});
    EXPECT_FALSE(is_open(0));
    EXPECT_EQ(peek8(kLogos), 0u);
  }
  // A button other than L1 and R1 must leave page, step and third byte as they were: 0x00020303.
  set_state(3, 3, 2);
  forget_calls();
  poke16(kPadPressed, kTriangle);
  call(kRotateAt, kMenu);
  EXPECT_EQ(peek32(kMenu), 0x00020303u);
  EXPECT_TRUE(queued_sound_ids().empty());
}

TEST_F(MenuStateTest, CancelClosesThePageAndQueuesTheTopMenusFile) {
  // Triangle and Start are equal here. The result 1 tells the caller that the page was cancelled,
  // and 0 means that nothing was closed or queued.
  for (uint32_t button : {kTriangle, kStart}) {
    forget_calls();
    open(0, 0x80150000);
    poke16(kPadPressed, button);
    EXPECT_EQ(call(kCancelAt), 1u);
    EXPECT_EQ(queued_sound_ids(), std::vector<uint32_t>{131});
    EXPECT_FALSE(is_open(0));
    EXPECT_EQ(cd_requests(), (std::vector<std::pair<uint32_t, uint32_t>>{{6, 22}}));
  }
  forget_calls();
  // Neither Cross nor L1 counts as cancel, even when pressed together.
  poke16(kPadPressed, kCross | kL1);
  EXPECT_EQ(call(kCancelAt), 0u);
  EXPECT_TRUE(cd_requests().empty());
}

TEST_F(MenuStateTest, ScriptPageWaitsForTheQueueThenRunsItsScriptAndCloses) {
  // Step 0 closes the open windows and queues the page's file, then step 1 waits for the CD queue
  // before the script may start.
  set_state(6, 0);
  open(2, 0x80150000);
  forget_calls();
  call(kScriptPageAt, kMenu);
  EXPECT_EQ(step(), 1u);
  EXPECT_FALSE(is_open(2));
  EXPECT_EQ(cd_requests(), (std::vector<std::pair<uint32_t, uint32_t>>{{6, 204}}));

  // A recognisable seek base, which must reappear in the third word of the request queued once the
  // script starts.
  poke32(kBaseSeek, 0x1234);
  call(kScriptPageAt, kMenu);  // the file's request is still queued
  EXPECT_EQ(step(), 1u);
  EXPECT_FALSE(is_open(0));
  cd_idle();
  call(kScriptPageAt, kMenu);
  EXPECT_EQ(step(), 2u);
  EXPECT_TRUE(is_open(0));
  ASSERT_EQ(cd_requests().size(), 1u);
  // The queue was emptied before this call, so its first entry is the new one: command 7, with the
  // seek base at offset 8.
  EXPECT_EQ(peek32(kCdQueue), 7u);
  EXPECT_EQ(peek32(kCdQueue + 8), 0x1234u);

  // Not answered: L1 switches the page.
  cd_idle();
  // L1 turns page 6 into 5. The whole word equals 5, so the step went back to 0 as well.
  poke16(kPadPressed, kL1);
  call(kScriptPageAt, kMenu);
  EXPECT_EQ(peek32(kMenu), 5u);

  // Either an answer or Start ends the page. The cancel sound 131 belongs to Start and is heard
  // even when an answer is there too; an answer alone is silent.
  struct Case {
    bool answered;
    uint32_t pressed;
    std::vector<uint32_t> sounds;
  } cases[] = {{true, 0, {}}, {true, kStart, {131}}, {false, kStart, {131}}};
  for (const Case& c : cases) {
    set_state(6, 2);
    forget_calls();
    // The byte 3 selects the 32-byte row at 0x8008A04C + 96. The destination is zeroed below, so
    // finding 0x12345678 there proves that the row was copied on closing.
    poke8(0x800C1B64, 3);
    poke32(0x8008A04C + 32 * 3, 0x12345678);
    poke32(0x800B51B0 + 292, 0);
    if (c.answered) answer(0);
    else poke32(kMask, 0);
    poke16(kPadPressed, c.pressed);
    call(kScriptPageAt, kMenu);
    EXPECT_EQ(step(), 3u);
    EXPECT_EQ(queued_sound_ids(), c.sounds);
    EXPECT_EQ(peek32(0x800B51B0 + 292), 0x12345678u);  // row 3's movement parameters
    EXPECT_EQ(cd_requests(), (std::vector<std::pair<uint32_t, uint32_t>>{{6, 22}}));
  }
  // The request (6, 22) of the last case is still queued, so step 3 must hold until the queue is
  // idle, and then the state returns to 0.
  call(kScriptPageAt, kMenu);
  EXPECT_EQ(peek32(kMenu), 0x00000306u);  // busy: waits
  cd_idle();
  call(kScriptPageAt, kMenu);
  EXPECT_EQ(peek32(kMenu), 0u);
}

TEST_F(MenuStateTest, QuitReturnsToTheTopMenuOnAnyOtherAnswer) {
  // Step 0 opens the first question in window 0. Step 1 then stays for as long as there is no
  // answer.
  set_state(7, 0);
  call(kQuitAt, kMenu);
  EXPECT_EQ(step(), 1u);
  EXPECT_TRUE(is_open(0));
  poke32(kMask, 0);
  call(kQuitAt, kMenu);
  EXPECT_EQ(step(), 1u);
  // Answer 0 is the yes. 1 at the first question and 2 at the second both give state 0, the top
  // menu.
  answer(1);
  call(kQuitAt, kMenu);
  EXPECT_EQ(peek32(kMenu), 0u);

  set_state(7, 1);
  answer(0);
  call(kQuitAt, kMenu);
  EXPECT_EQ(step(), 2u);
  answer(2);
  call(kQuitAt, kMenu);
  EXPECT_EQ(peek32(kMenu), 0u);
}

TEST_F(MenuStateTest, QuitWithTwoYesesRunsTheSoftResetStepsInOrder) {
  answer_import("SpuSetKey", [](const port_test::import_call&) { return 0u; });
  answer_change_th(0);
  put_words(0x800987B0, {1, 2, 3});
  fill(kLogos, 48, 1);
  poke16(0x80098910, 5);
  poke32(0x80098914, 6);
  // With all bits set beforehand, the expected 0xFD shows that bit 1 alone is cleared.
  poke8(0x800BE3B7, 0xFF);
  poke16(0x80098AA8, 0x0304);
  // Music slot 0 plays a single sequence (access 3); the others are closed.
  fill(0x80098AF8, 32, 0xFF);
  poke16(0x80098AF8, 3);
  poke8(0x80098AF8 + 2, 0);
  answer_import("func_80070114", [](const port_test::import_call&) { return 0u; });
  // Step 2 is the second question, so this single yes starts the reset without going through the
  // first.
  set_state(7, 2);
  answer(0);
  // The reset ends in an exception instead of a return, so the checks below see what was done
  // before control left.
  EXPECT_THROW(call(kQuitAt, kMenu), port_test::leave_loop);
  EXPECT_EQ(peek32(kMask), 0u);
  EXPECT_EQ(words(0x800987B0, 3), (std::vector<uint32_t>{0, 0, 0}));
  EXPECT_EQ(bytes(kLogos, 48), std::vector<uint8_t>(48, 0));
  EXPECT_EQ(peek16(0x80098910), 0u);
  EXPECT_EQ(peek32(0x80098914), 0u);
  EXPECT_EQ(peek8(0x800BE3B7), 0xFDu);
  EXPECT_EQ(peek16(0x80098AA8), 1u);
  EXPECT_EQ(peek32(0x80098158), 0x80013420u);
  EXPECT_EQ(peek32(0x800979D8), 1u);
  // The voice stop: CD command 2 with b = 1.
  EXPECT_EQ(voice_stops().size(), 1u);
  // Keeps just these two names, so other imports may come between them, but the voices must be
  // keyed off before the thread changes.
  std::vector<std::string> order;
  for (const auto& c : import_calls)
    if (c.name == "SpuSetKey" || c.name == "ChangeTh") order.push_back(c.name);
  EXPECT_EQ(order, (std::vector<std::string>{"SpuSetKey", "ChangeTh"}));
  // The mask 0xFF8000 has bits 15 to 23 set, which names nine SPU voices.
  EXPECT_EQ(calls_of("SpuSetKey")[0].args[1], 0xFF8000u);
  ASSERT_EQ(calls_of("func_80070114").size(), 1u);  // the music stopped
  EXPECT_EQ(calls_of("func_80070114")[0].args[0], 3u);
  EXPECT_EQ(calls_of("ChangeTh")[0].args[0], 0xFF000000u);
}

TEST_F(MenuStateTest, LeavingResetsTheShotOnlyWhenSomethingChanged) {
  // A changed slot resets the shot, while a changed weapon in use also frees the shots in flight.
  // The slots word is read low byte first, so 0x00040201 differs in the third slot and 0x00030202
  // in the second, where 3, 2, 1 in the hexadecimal digits are slots three, two and one.
  struct Case {
    uint32_t slots, in_use;
    bool shot_reset, shots_freed;
  } cases[] = {
      {0x00030201, 5, false, false},
      {0x00040201, 5, true, false},  // the third slot alone
      {0x00030202, 5, true, false},
      {0x00030201, 6, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slots + c.in_use);
    forget_calls();
    // The start call takes its copy from these values. The case's values must be written after it,
    // or there would be no difference to find.
    put_words(kSlots, {0x00030201});
    poke8(kInUse, 5);
    call(kInitAt);
    put_words(kSlots, {c.slots});
    poke8(kInUse, c.in_use);
    poke8(0x800B5325, 0x10);
    poke8(0x800B5324, 0x40);
    poke8(0x800B52C0, 9);
    // A shot in the second 268-byte pool (slot 0).
    poke32(0x800989F0, 0x80000000);
    poke32(0x80098A60, 0);
    poke8(0x800BFB20, 1);
    EXPECT_EQ(call(kLeaveAt, kMenu), 1u);
    EXPECT_EQ(peek8(0x800B5324), c.shot_reset ? 0u : 0x40u);  // shot forbidden
    // 0x10 becoming 0x11 means that bit 0 is set and the bit already there is kept.
    EXPECT_EQ(peek8(0x800B5325), c.shot_reset ? 0x11u : 0x10u);
    EXPECT_EQ(peek8(0x800B52C0), c.shot_reset ? 0u : 9u);
    EXPECT_EQ(peek32(0x80098A60), c.shots_freed ? 0x80000000u : 0u);  // release pending
    EXPECT_EQ(peek8(0x800BFB20), c.shots_freed ? 0u : 1u);
  }
}

}  // namespace

}  // namespace menu_test
