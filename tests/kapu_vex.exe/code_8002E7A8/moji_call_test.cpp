// Commands that steer a window's script: sub-message and sub-text calls and
// returns on both passes, branches, jumps, opening other windows, flags,
// variables, the ordering-table slot and the pen.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/kapu_vex.exe/moji_fixture.h"

namespace moji_call_test {

using namespace kapu;

namespace {

// Calls single script commands on window 0 and checks where its pointers go. A window has a read
// pointer for the run pass and a draw pointer for the draw pass, each with its own call stack, so
// many commands have a twin handler for drawing. Messages are found through the window's bank, a
// table of 16-bit offsets, or through the system list of addresses when the bank is 0. For
// branches and jumps 255 means no message: the script goes on behind the command.
constexpr uint32_t kScript = 0x80100000;
constexpr uint32_t kBank = 0x80120000;
constexpr uint32_t kVar = 0x80130000;
constexpr uint32_t kStage = 0x800C1B60;
constexpr uint32_t kRoom = 0x800C1B61;
constexpr uint32_t kLifeHold = 0x800BBD87;
constexpr uint32_t kOwnedParts = 0x800B5604;
constexpr uint32_t kPartSlots = 0x800B5600;

constexpr uint32_t kIfFlagAt = 0x80055438;
constexpr uint32_t kIfRoomAt = 0x80055A78;
constexpr uint32_t kIfRefillAt = 0x80056280;
constexpr uint32_t kOpenWindowAt = 0x80055344;
constexpr uint32_t kFlagOnAt = 0x800553A8;
constexpr uint32_t kFlagOffAt = 0x800553F0;
constexpr uint32_t kSetVarAt = 0x80055C80;
constexpr uint32_t kGotoAt = 0x80057408;
constexpr uint32_t kDrawGotoAt = 0x8005753C;
constexpr uint32_t kCallPartNameAt = 0x8005958C;
constexpr uint32_t kOtSlotAt = 0x80058C08;
constexpr uint32_t kDrawPenAt = 0x80058D64;

class MojiCallTest : public port_test::MojiTest {
 protected:
  uint32_t w0() { return window(0); }
  port::guest_rec w() { return win(0); }
  // Window 0 on `script` (both pointers), on the bank or without one.
  void on(uint32_t script, uint32_t bank) {
    open(0, script);
    w().set(kMwBank, bank);
    w().set(kMwDrawPtr, script);
    forget_calls();
  }
  // Runs one handler directly on the window instead of a whole frame, so the handler is chosen by
  // the address and not by the command byte in the script.
  uint32_t step(uint32_t address) { return call(address, w0()); }
  // Message m of the test bank at bank + 0x100 * (m + 1), and of the system
  // list at 0x80160000 + 0x100 * m.
  void messages() {
    for (uint32_t m = 0; m < 10; ++m) {
      poke16(kBank + 2 * m, 0x100 * (m + 1));
      poke32(kSystemList + 4 * m, 0x80160000 + 0x100 * m);
    }
  }
  uint32_t bank_message(uint32_t m) { return kBank + 0x100 * (m + 1); }
  uint32_t system_message(uint32_t m) { return 0x80160000 + 0x100 * m; }
};

TEST_F(MojiCallTest, BranchesChooseByFlagAndRoomFromTheBankOrTheSystemList) {
  messages();
  poke8(kStage, 0x12);
  poke8(kRoom, 3);
  // Flags count from the highest bit: 0x0509 is byte 0xA1 and bit 1, mask 0x40. The next flag,
  // 0x050A, stays clear and serves the other branch.
  poke8(kFlags + 0xA1, 0x40);  // flag 0x0509 set
  struct row {
    const char* name;
    uint32_t address;
    std::vector<uint32_t> operands;
    uint32_t message;  // 255: none
  };
  // The flag rows give the flag low byte first, the room rows stage and room. Both end with the
  // message for yes and the message for no.
  const row rows[] = {
      {"flag set", kIfFlagAt, {0x09, 0x05, 4, 5}, 4},
      {"flag clear", kIfFlagAt, {0x0A, 0x05, 4, 5}, 5},
      {"flag set, no message", kIfFlagAt, {0x09, 0x05, 255, 255}, 255},
      {"room here", kIfRoomAt, {0x12, 3, 6, 7}, 6},
      {"stage here, room not", kIfRoomAt, {0x12, 4, 6, 7}, 7},
  };
  for (const row& r : rows) {
    for (uint32_t bank : {kBank, 0u}) {
      SCOPED_TRACE(testing::Message() << r.name << (bank ? " (bank)" : " (system list)"));
      // The same command byte serves the room rows too, since step picks the handler by address.
      poke8(kScript, kIfFlag);
      for (size_t i = 0; i < r.operands.size(); ++i) poke8(kScript + 1 + uint32_t(i), r.operands[i]);
      on(kScript, bank);
      // Values other than zero, so that a branch which reset them would be noticed.
      w().set(kMwColour, 2);
      w().set(kMwItems, 3);
      w().set(kMwCallDepth, 1);
      EXPECT_EQ(step(r.address), 1u);
      if (r.message == 255) {
        // One command byte and four operands are skipped, and the page still starts where it did.
        EXPECT_EQ(w().get(kMwReadPtr), kScript + 5);
        EXPECT_EQ(w().get(kMwPagePtr), kScript);
        continue;
      }
      uint32_t a = bank ? bank_message(r.message) : system_message(r.message);
      EXPECT_EQ(w().get(kMwReadPtr), a);
      EXPECT_EQ(w().get(kMwPagePtr), a);
      EXPECT_EQ(w().get(kMwMessage), int32_t(r.message));
      EXPECT_EQ(w().get(kMwColour), 2u) << "colour, items and stacks are kept";
      EXPECT_EQ(w().get(kMwItems), 3u);
      EXPECT_EQ(w().get(kMwCallDepth), 1);
    }
  }
}

TEST_F(MojiCallTest, RoomBytesCompareSignedSoHighOperandsNeverMatch) {
  messages();
  // The stage byte 200 reads as -56 when taken as signed while the operand stays 200. The two are
  // unequal despite the same bits, and the second message, 7, is taken.
  poke8(kStage, 200);
  poke8(kRoom, 1);
  on(put_script(kScript, {kIfRoom, 200, 1, 6, 7}), kBank);
  step(kIfRoomAt);
  EXPECT_EQ(w().get(kMwMessage), 7);
}

TEST_F(MojiCallTest, RefillBranchPicksByHoldAndEnergyAndAlwaysSetsTheWait) {
  messages();
  struct row {
    uint32_t hold, full;
    uint32_t message;
  };
  // The operands follow the two conditions in order: hold and not full, hold and full, no hold and
  // not full, no hold and full. The last is 255 here, so the script goes on.
  const row rows[] = {{1, 0, 1}, {1, 1, 2}, {0, 0, 3}, {0, 1, 255}};
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "hold " << r.hold << " full " << r.full);
    poke8(kLifeHold, r.hold);
    // The equipped weapon (0) at 100 of 100, or below.
    poke16(0x800B56A4 + 6, r.full ? 100 : 60);
    // Weapon 0's stat 1 at level 0: 100.
    poke32(0x80089EAC, 0x80141000);
    poke16(0x80141002, 100);
    on(put_script(kScript, {kIfRefill, 1, 2, 3, 255}), 0);
    // Unlike the flag and room branches, this jump starts the message afresh, so colour, page
    // colour and items must all drop to 0.
    w().set(kMwColour, 2);
    w().set(kMwPageColour, 2);
    w().set(kMwItems, 2);
    EXPECT_EQ(step(kIfRefillAt), 1u);
    // Checked before the message, because the wait of 5 is set even when the operand is 255.
    EXPECT_EQ(w().get(kMwWait), 5);
    if (r.message == 255) {
      EXPECT_EQ(w().get(kMwReadPtr), kScript + 5);
      continue;
    }
    EXPECT_EQ(w().get(kMwReadPtr), system_message(r.message));
    EXPECT_EQ(w().get(kMwColour), 0u) << "a full message jump";
    EXPECT_EQ(w().get(kMwPageColour), 0u);
    EXPECT_EQ(w().get(kMwItems), 0u);
  }
}

TEST_F(MojiCallTest, OpenWindowOpensTheMessageInTheOtherWindow) {
  messages();
  for (uint32_t bank : {kBank, 0u}) {
    SCOPED_TRACE(bank);
    on(put_script(kScript, {kOpenWindow, 2, 8}), bank);
    EXPECT_EQ(step(kOpenWindowAt), 1u);
    // The calling window goes on behind its three bytes. The other one takes message 8 from the
    // caller's bank, or from the system list if the caller has none.
    EXPECT_EQ(w().get(kMwReadPtr), kScript + 3);
    EXPECT_EQ(flags(2), 0x80000000u);
    EXPECT_EQ(win(2).get(kMwReadPtr), bank ? bank_message(8) : system_message(8));
  }
}

TEST_F(MojiCallTest, FlagAndVariableCommands) {
  // Variables are reached through a table of pointers: entry 7 leads to kVar, and the command
  // stores its operand byte there.
  poke32(kVarTable + 4 * 7, kVar);
  on(put_script(kScript, {kFlagOn, 0x23, 0x01}), 0);
  step(kFlagOnAt);
  // The operands 0x23, 0x01 make flag 0x123, which is 291: byte 36 (0x24), bit 3, mask 0x10.
  EXPECT_EQ(peek8(kFlags + 0x24), 0x10u);  // flag 0x123
  EXPECT_EQ(w().get(kMwReadPtr), kScript + 3);
  on(put_script(kScript, {kFlagOff, 0x23, 0x01}), 0);
  step(kFlagOffAt);
  EXPECT_EQ(peek8(kFlags + 0x24), 0u);
  on(put_script(kScript, {kSetVar, 7, 0xC3}), 0);
  EXPECT_EQ(step(kSetVarAt), 1u);
  EXPECT_EQ(peek8(kVar), 0xC3u);
  EXPECT_EQ(w().get(kMwReadPtr), kScript + 3);
}

TEST_F(MojiCallTest, NestedCallsAreTypedAndDrawnInLine) {
  // Page: glyph 1, call 1, glyph 2. Message 1: glyph 3, call 2, return.
  // Message 2: glyph 4, return.
  poke16(kBank + 2 * 0, 0x10);
  poke16(kBank + 2 * 1, 0x20);
  poke16(kBank + 2 * 2, 0x30);
  // The long wait, 0x7FFF read low byte first, holds the page open so that it can be examined
  // after the frame.
  put_script(kBank + 0x10, {1, kCall, 1, 2, kWait, 0xFF, 0x7F});
  put_script(kBank + 0x20, {3, kCall, 2, kReturn});
  put_script(kBank + 0x30, {4, kReturn});
  call(kMojiTaskExecAt, 0, kBank, 0);
  // At speed 0 the whole page is typed within the one frame below.
  w().set(kMwSpeed, 0);
  frame();
  // One glyph, a two-byte call and another glyph are four bytes, so the pointer rests on the wait
  // at 0x14. Both returns were taken, and both depths are back at 0.
  EXPECT_EQ(w().get(kMwReadPtr), kBank + 0x14);
  EXPECT_EQ(w().get(kMwCallDepth), 0);
  EXPECT_EQ(w().get(kMwDrawDepth), 0);
  std::vector<uint32_t> e3 = ot_packets(3);
  ASSERT_EQ(e3.size(), 2u + 4u + 1u);
  std::vector<uint32_t> u;  // glyph u in drawing order
  for (size_t i = 2; i < 6; ++i) u.push_back(peek8(e3[i] + 12));
  // A glyph's u is 12 times its number. The packets come out as 2, 4, 3, 1, the reverse of the
  // typed order 1, 3, 4, 2, because each new packet is linked in front of the ones before.
  EXPECT_EQ(u, (std::vector<uint32_t>{2 * 12, 4 * 12, 3 * 12, 1 * 12}));
}

TEST_F(MojiCallTest, GotoJumpsOrPicksAtRandom) {
  messages();
  struct row {
    const char* name;
    std::vector<uint32_t> script;
    std::vector<uint32_t> rand;
    uint32_t message;  // 255: on behind the command
    uint32_t length;
  };
  // The random form has a count followed by that many messages, and picks with rand modulo the
  // count: 4 % 3 = 1 is the 255, 5 % 3 = 2 is message 6. Its length is 2 plus the count. A count
  // of 0 draws no number and skips two bytes.
  const row rows[] = {
      {"plain jump ignores operand 1", {kGoto, 9, 7}, {}, 7, 3},
      {"plain 255", {kGoto, 9, 255}, {}, 255, 3},
      {"random pick 0", {kRandomGoto, 3, 4, 255, 6}, {0}, 4, 5},
      {"random pick 1 is 255", {kRandomGoto, 3, 4, 255, 6}, {4}, 255, 5},
      {"random pick 2", {kRandomGoto, 3, 4, 255, 6}, {5}, 6, 5},
      {"random among none", {kRandomGoto, 0, 4}, {}, 255, 2},
  };
  for (const row& r : rows) {
    for (uint32_t bank : {kBank, 0u}) {
      SCOPED_TRACE(testing::Message() << r.name << (bank ? " (bank)" : " (system list)"));
      for (size_t i = 0; i < r.script.size(); ++i) poke8(kScript + uint32_t(i), r.script[i]);
      on(kScript, bank);
      w().set(kMwColour, 2);
      w().set(kMwItems, 2);
      w().set(kMwCallDepth, 2);
      rand_values.assign(r.rand.begin(), r.rand.end());
      EXPECT_EQ(step(kGotoAt), 1u);
      // One number must be used for a random pick and none for a plain jump.
      EXPECT_TRUE(rand_values.empty());
      EXPECT_EQ(calls_of("rand").size(), r.rand.size());
      if (r.message == 255) {
        EXPECT_EQ(w().get(kMwReadPtr), kScript + r.length);
      } else {
        EXPECT_EQ(w().get(kMwReadPtr), bank ? bank_message(r.message) : system_message(r.message));
        EXPECT_EQ(w().get(kMwMessage), int32_t(r.message));
        EXPECT_EQ(w().get(kMwColour), 0u);
        EXPECT_EQ(w().get(kMwItems), 0u);
        EXPECT_EQ(w().get(kMwCallDepth), 2) << "the call depth is unchanged";
      }
      // The draw twin steps over the command by the same length and does not jump, even where the
      // run pass did.
      w().set(kMwDrawPtr, kScript);
      step(kDrawGotoAt);
      EXPECT_EQ(w().get(kMwDrawPtr), kScript + r.length);
    }
  }
}

TEST_F(MojiCallTest, SubTextCallsPushOnTheirOwnSideAndMatchTheirTwin) {
  constexpr uint32_t kTextTable = 0x8008CBA4, kItemNames = 0x8008CCA4, kListTexts = 0x8008CE10,
                     kFlagTexts = 0x8008BAA4, kFlagClearText = 0x8008CE58;
  poke8(kParamItem, 6);
  poke32(kTextTable + 4 * 6, 0x80170060);
  poke32(kTextTable + 4 * 9, 0x80170090);
  // Both ways of finding the entry lead to index 3, so the list text and the item name depend on
  // the same item, 11.
  poke8(kItemList + 3, 11);  // entry 3: operand 3, and items (2) + top (2) - 1
  poke32(kListTexts + 4 * 11, 0x801700B0);
  poke8(kListTop, 2);
  poke32(kItemNames + 4 * 11, 0x801700C0);
  poke32(kFlagTexts + 4 * 0x123, 0x801700D0);
  poke32(kFlagClearText, 0x801700E0);
  struct row {
    const char* name;
    uint32_t run, draw;
    std::vector<uint32_t> script;
    std::function<void()> setup;
    uint32_t target, length;
  };
  // Each row pairs the run handler with its draw twin and gives the text called and the command's
  // length. For the clear flag the byte is 0xEF, every bit but the tested one, so looking at a
  // wrong bit would choose the other text.
  const row rows[] = {
      {"param text", 0x800576C4, 0x80057708, {kCallParamText}, [] {}, 0x80170060, 1},
      {"text 9", 0x80057AD0, 0x80057B24, {kCallText, 9}, [] {}, 0x80170090, 2},
      {"list text of entry 3", 0x80057D00, 0x80057D60, {kCallListText, 3}, [] {}, 0x801700B0, 2},
      {"flag text, flag set", 0x80058C28, 0x80058CC8, {kCallFlagText, 0x23, 0x01},
       [this] { poke8(kFlags + 0x24, 0x10); }, 0x801700D0, 3},
      {"flag text, flag clear", 0x80058C28, 0x80058CC8, {kCallFlagText, 0x23, 0x01},
       [this] { poke8(kFlags + 0x24, 0xEF); }, 0x801700E0, 3},
      {"item name", 0x800594CC, 0x80059530, {kCallItemName}, [] {}, 0x801700C0, 1},
      {"get item", 0x80057A24, 0x80057A94, {kGetItem}, [] {}, 0x80170060, 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    for (size_t i = 0; i < r.script.size(); ++i) poke8(kScript + uint32_t(i), r.script[i]);
    on(kScript, 0);
    r.setup();
    // Each pass has its own item count, and they are set alike so that both find the same entry.
    w().set(kMwItems, 2);
    w().set(kMwDrawItem, 2);
    // The depths differ on purpose, 1 for running and 0 for drawing. The return address must land
    // in slot 1 of one stack and slot 0 of the other, which shows up a mix of the two.
    w().set(kMwCallDepth, 1);
    EXPECT_EQ(step(r.run), 1u);
    EXPECT_EQ(w().get(kMwReadPtr), r.target);
    EXPECT_EQ(w().get(kMwCallDepth), 2);
    EXPECT_EQ(w().get(kMwCallStack.nth(1, 4)), kScript + r.length);
    EXPECT_EQ(w().get(kMwDrawDepth), 0);
    step(r.draw);
    EXPECT_EQ(w().get(kMwDrawPtr), r.target);
    EXPECT_EQ(w().get(kMwDrawDepth), 1);
    EXPECT_EQ(w().get(kMwDrawStack.nth(0, 4)), kScript + r.length);
  }
  // Getting the item set its flag (1280 + 6) on the run pass only.
  EXPECT_EQ(peek8(kFlags + 1286 / 8), 0x80u >> (1286 % 8));
}

TEST_F(MojiCallTest, PartNameCallsMarkTheSlotUnderTheCursor) {
  constexpr uint32_t kPartNames = 0x8008CBA0;
  // The name's address carries the id, so the read pointer tells which part was looked up.
  for (uint32_t id = 0; id < 8; ++id) poke32(kPartNames + 4 * id, 0x80171000 + id);
  put_script(kPartSlots, {5, 6, 7});
  put_script(kOwnedParts, {1, 2, 3, 4});
  poke8(kListTop, 1);
  struct row {
    const char* name;
    uint32_t kind, i, mask, answer;
    uint32_t before;  // the byte before the command afterwards (0xEE: untouched)
    uint32_t id;
  };
  // The mark 3 needs both bit 17 of the mask and the answer equal to the slot index; otherwise the
  // byte is set to 0. The owned part skips the mark and adds the list top: 2 + 1 is index 3, part
  // 4.
  const row rows[] = {
      {"slot, bit 17 clear", 0, 1, 0, 1, 0, 6},
      {"slot under the cursor", 0, 1, 0x00020000, 1, 3, 6},
      {"slot not under the cursor", 0, 2, 0x00020000, 1, 0, 7},
      {"owned part", 1, 2, 0x00020000, 2, 0xEE, 4},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // The command starts one byte in, leaving 0xEE where the handler writes its mark. The call
    // therefore returns to kScript + 4, past the command and two operands.
    put_script(kScript, {0xEE, kCallPartName, r.kind, r.i});
    on(kScript + 1, 0);
    poke32(kMask, r.mask);
    w().set(kMwAnswer, r.answer);
    EXPECT_EQ(step(kCallPartNameAt), 1u);
    EXPECT_EQ(peek8(kScript), r.before);
    EXPECT_EQ(w().get(kMwReadPtr), 0x80171000 + r.id);
    EXPECT_EQ(w().get(kMwCallStack.nth(0, 4)), kScript + 4);
  }
}

TEST_F(MojiCallTest, OtSlotAndAbsolutePen) {
  on(put_script(kScript, {kOtSlot, 0xFF}), 0);
  EXPECT_EQ(step(kOtSlotAt), 1u);
  // The operand is a signed byte, so 0xFF is stored as -1.
  EXPECT_EQ(w().get(kMwOtSlot), -1);
  EXPECT_EQ(w().get(kMwReadPtr), kScript + 2);
  on(put_script(kScript, {kPen, 0x10, 0x00, 0xF8, 0xFF}), 0);
  // The window's position must not enter into the pen. The operands are signed halfwords, low byte
  // first: 0x0010 is 16 and 0xFFF8 is -8.
  w().set(kMwX, 100);
  w().set(kMwY, 100);
  step(kDrawPenAt);
  EXPECT_EQ(w().get(kMwPenX), 16);
  EXPECT_EQ(w().get(kMwPenY), -8);
  EXPECT_EQ(w().get(kMwDrawPtr), kScript + 5);
}

}  // namespace

}  // namespace moji_call_test
