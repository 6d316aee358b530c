// The card layer over the host's card images: start-up, presence, the card
// check, free blocks, file transfers and formatting.
#include <gtest/gtest.h>

#include "tests/kapu_vex.exe/code_8002E7A8/card_kit.h"

namespace card_access_test {

namespace {

using port_test::import_call;

// These are routine addresses for call(). Apart from the event wait, which takes no argument, each
// routine gets the slot, 0 or 1, as its first argument.
constexpr uint32_t kCardEventWait = 0x8006491C;
constexpr uint32_t kCardCheck = 0x80064A7C;
constexpr uint32_t kCardPresent = 0x80064B60;
constexpr uint32_t kCardStateGet = 0x80064BB4;
constexpr uint32_t kCardFreeBlocks = 0x80064C08;
constexpr uint32_t kCardWriteFile = 0x80064D74;
constexpr uint32_t kCardReadFile = 0x80064EA4;
constexpr uint32_t kCardFormatSlot = 0x80064F8C;
constexpr uint32_t kCardNewCardWrite = 0x80064FF0;
// call() returns an unsigned word, so a routine's -1 is compared as 0xFFFFFFFF.
constexpr uint32_t kMinus1 = 0xFFFFFFFF;

class CardAccessTest : public port_test::CardKit {
 protected:
  // Gives the recorded imports in call order. The record starts in the CardKit constructor, so it
  // includes the calls of Card_init unless a test clears import_calls.
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const auto& c : import_calls) out.push_back(c.name);
    return out;
  }
  // Fires a card-library event with the given spec inside the next call of
  // `routine`, instead of the host's answer.
  void answer_with_event(const char* routine, uint32_t cls, uint32_t spec) {
    // The values are captured by copy because the script runs later, inside the routine's import
    // call. The event has then already fired when the routine starts to wait. The script stays in
    // place for later calls until another answer or pass_through replaces it.
    answer_import(routine, [cls, spec](const import_call&) {
      kernel_deliver_event(cls, spec);
      return 1u;
    });
  }
  bool file_exists(int slot, const char* name) { return card_find_file(slot, name, nullptr) >= 1; }
};

// Nothing is called here: the constructor has already run Card_init, and the test reads what that
// run recorded.
TEST_F(CardAccessTest, InitOpensTheEightEventsThenStartsTheLibrary) {
  std::vector<std::pair<uint32_t, uint32_t>> opened;
  for (const auto& c : calls_of("OpenEvent")) {
    EXPECT_EQ(c.args[2], 0x2000u);
    EXPECT_EQ(c.args[3], 0u);
    opened.push_back({c.args[0], c.args[1]});
  }
  std::vector<std::pair<uint32_t, uint32_t>> want = {
      {0xF4000001, 4}, {0xF4000001, 0x8000}, {0xF4000001, 0x100}, {0xF4000001, 0x2000},
      {0xF0000011, 4}, {0xF0000011, 0x8000}, {0xF0000011, 0x100}, {0xF0000011, 0x2000}};
  EXPECT_EQ(opened, want);
  // The whole list is compared, so an extra, missing or moved import fails the test. All eight
  // opens must lie between func_8007FF70 and func_8007FF80, and the enables must follow.
  std::vector<std::string> order = names();
  std::vector<std::string> expect = {"func_8007FF70"};
  for (int i = 0; i < 8; ++i) expect.push_back("OpenEvent");
  expect.push_back("func_8007FF80");
  for (int i = 0; i < 8; ++i) expect.push_back("EnableEvent");
  expect.insert(expect.end(), {"func_8007FC88", "func_8007FCE0", "_bu_init"});
  EXPECT_EQ(order, expect);
  auto enabled = calls_of("EnableEvent");
  // The handles sit in a table of eight words at kEvents and are enabled in table order; i = 5,
  // for example, reads kEvents + 20.
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(enabled[i].args[0], peek32(kEvents + 4 * i));
  EXPECT_EQ(calls_of("func_8007FC88")[0].args[0], 1u);
}

TEST_F(CardAccessTest, PresenceAndStateOfASlot) {
  struct row {
    const char* what;
    int setup;  // 0 ready card, 1 none, 2 new card, 3 error
    uint32_t present, state;
  } rows[] = {
      {"ready card", 0, 1, 1}, {"no card", 1, 0, 0}, {"new card", 2, 1, 2}, {"error", 3, kMinus1, kMinus1}};
  for (const row& r : rows) {
    reset();
    // reset() clears the kernel's events as well as the slots, so Card_init has to run again
    // before a wait can find them.
    call(kCardInit);
    if (r.setup == 0) insert_ready(0);
    if (r.setup == 2) insert(0, formatted());
    if (r.setup == 3) answer_with_event("_card_info", 0xF4000001, 0x8000);
    EXPECT_EQ(call(kCardPresent, 0), r.present) << r.what;
    // Inserting a card again under another file name makes it new for the state query too,
    // whatever the presence query did with the first mark. Presence answers 1 for ready and new
    // cards alike; only the state tells them apart, as 1 and 2.
    if (r.setup == 2) insert(0, formatted(), "again.mcd");
    EXPECT_EQ(call(kCardStateGet, 0), r.state) << r.what;
    // The scripted error answered both queries above, so the host's answer has to be put back
    // before another row can use it.
    pass_through({"_card_info"});
  }
}

// The time-out fires first, yet the first wait answers 0 for done: the order of testing decides,
// not the order of arrival. That wait uses up only the done event, so the second one still finds
// the time-out and answers 1.
TEST_F(CardAccessTest, EventWaitReportsDoneBeforeTimeOut) {
  kernel_deliver_event(0xF4000001, 0x100);
  kernel_deliver_event(0xF4000001, 4);
  EXPECT_EQ(call(kCardEventWait), 0u);
  EXPECT_EQ(call(kCardEventWait), 1u);
}

// Each wait's answer for each fired event (done 4, time-out 0x100, error
// 0x8000, new card 0x2000) and, with two fired, the one it tests first:
// the library's class (0xF4000001) tests done, time-out, new card, error
// (0, 1, 2, 3); the hardware class (0xF0000011) done, time-out, error, new
// card (0, 1, 2, 3).
TEST_F(CardAccessTest, EachWaitAnswersItsEventsInItsOrder) {
  constexpr uint32_t kCardHwEventWait = 0x80064984;
  const struct {
    uint32_t at, cls;
    std::vector<uint32_t> specs;
    uint32_t result;
  } rows[] = {
      {kCardEventWait, 0xF4000001, {0x2000}, 2},        {kCardEventWait, 0xF4000001, {0x8000}, 3},
      {kCardEventWait, 0xF4000001, {0x8000, 0x2000}, 2}, {kCardHwEventWait, 0xF0000011, {4}, 0},
      {kCardHwEventWait, 0xF0000011, {0x100}, 1},        {kCardHwEventWait, 0xF0000011, {0x8000}, 2},
      {kCardHwEventWait, 0xF0000011, {0x2000}, 3},       {kCardHwEventWait, 0xF0000011, {0x2000, 0x8000}, 2},
      {kCardHwEventWait, 0xF0000011, {0x8000, 0x100}, 1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.result);
    // Rows with two events fire the one tested later first. With 0x8000 and then 0x2000 in the
    // library's class, an answer by arrival would be 3, but the wait must give 2.
    for (uint32_t spec : r.specs) kernel_deliver_event(r.cls, spec);
    EXPECT_EQ(call(r.at), r.result);
    // The other fired mark is cleared by the class's clear.
    call(r.cls == 0xF4000001 ? 0x800649ECu : 0x80064A34u);
  }
}

TEST_F(CardAccessTest, CheckResults) {
  // No card.
  EXPECT_EQ(call(kCardCheck, 0), 1u);
  // A new card is cleared, then loads: ready, with VSync(0) and VSync(72).
  import_calls.clear();
  insert(0, formatted());
  EXPECT_EQ(call(kCardCheck, 0), 0u);
  // The record was cleared after the no-card check, so these counts belong to this one check.
  EXPECT_EQ(vsyncs(), (std::vector<uint32_t>{0, 72}));
  EXPECT_EQ(calls_of("_card_clear").size(), 1u);
  EXPECT_EQ(card_slot_info(0), 0) << "the new-card mark is cleared";
  // Unformatted.
  insert_ready(0, std::vector<uint8_t>(kCardImageSize, 0));
  EXPECT_EQ(call(kCardCheck, 0), 4u);
  // Taken out between the information and the load.
  insert_ready(0);
  // The card is pulled inside the load call, after the information request has already found it.
  // The check therefore ends in 3, card error, and not in 1, no card.
  answer_import("_card_load", [this](const import_call& c) {
    pull(0);
    return serve(c);
  });
  EXPECT_EQ(call(kCardCheck, 0), 3u);
}

// An empty formatted card has 15 blocks to give: 15 - 1 = 14, and taking the other 14 leaves 0.
TEST_F(CardAccessTest, FreeBlocksCountTheFiles) {
  insert_ready(0);
  EXPECT_EQ(call(kCardFreeBlocks, 0), 15u);
  make_file(0, "ONE", 1);
  EXPECT_EQ(call(kCardFreeBlocks, 0), 14u);
  make_file(0, "REST", 14);
  EXPECT_EQ(call(kCardFreeBlocks, 0), 0u);
}

TEST_F(CardAccessTest, WritingANewNameCreatesItWithTheBlocksItNeeds) {
  insert_ready(0);
  put_text(kNameText, "SAVE2");
  // 8192 bytes fill one block exactly, so the extra frame of 128 bytes forces a second block.
  fill(kSaveBuffer, 8192 + 128, 0x5A);
  EXPECT_EQ(call(kCardWriteFile, 0, kNameText, kSaveBuffer, 8192 + 128), 0u);
  card_dir_info info;
  ASSERT_GE(card_find_file(0, "SAVE2", &info), 1);
  EXPECT_EQ(info.size, 16384u) << "(8320 + 8191) >> 13 = 2 blocks";
  EXPECT_EQ(call(kCardFreeBlocks, 0), 13u);
  // Read back into a cleared buffer.
  fill(kSaveBuffer, 8320, 0);
  EXPECT_EQ(call(kCardReadFile, 0, kNameText, kSaveBuffer, 8320), 0u);
  // Byte 8319 is the last of the extra frame, so it comes back only if both the write and the read
  // went past the first block.
  EXPECT_EQ(peek8(kSaveBuffer + 8319), 0x5Au);
}

TEST_F(CardAccessTest, AFullCardAndAMissingName) {
  insert_ready(0);
  make_file(0, "FILL", 15);
  put_text(kNameText, "NEW");
  EXPECT_EQ(call(kCardWriteFile, 0, kNameText, kSaveBuffer, 7936), 2u);
  // A read of a missing name depends on the free space: 2 on this full card, but -1 on the empty
  // card in slot 1 below.
  EXPECT_EQ(call(kCardReadFile, 0, kNameText, kSaveBuffer, 7936), 2u);
  EXPECT_FALSE(file_exists(0, "NEW"));

  insert_ready(1);
  EXPECT_EQ(call(kCardReadFile, 1, kNameText, kSaveBuffer, 7936), kMinus1);
  EXPECT_FALSE(file_exists(1, "NEW")) << "a read creates nothing";
}

TEST_F(CardAccessTest, SlotOneUsesChannel0x10AndTheSecondPrefix) {
  insert_ready(1);
  put_text(kNameText, "SLOT1");
  EXPECT_EQ(call(kCardWriteFile, 1, kNameText, kSaveBuffer, 128), 0u);
  for (const auto& c : calls_of("_card_info")) EXPECT_EQ(c.args[0], 0x10u);
  for (const auto& c : calls_of("_card_load")) EXPECT_EQ(c.args[0], 0x10u);
  EXPECT_TRUE(file_exists(1, "SLOT1"));
  EXPECT_FALSE(file_exists(0, "SLOT1"));
  auto opens = calls_of("open");
  ASSERT_FALSE(opens.empty());
  // The 11 bytes are the ten characters and the closing zero, which ends the string inside the
  // copied buffer.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes(opens[0].args[0], 11).data())),
            "bu10:SLOT1");
}

TEST_F(CardAccessTest, FailedTransfersGiveTheirDescriptorsBack) {
  insert_ready(0);
  put_text(kNameText, "ODD");
  // A count that is not a whole number of frames fails the write; with only
  // four descriptors, a fifth failure would leave none for the good write.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(call(kCardWriteFile, 0, kNameText, kSaveBuffer, 100), kMinus1) << i;
  // The first write creates the file, which costs one close, and then fails. The next four find
  // the file already there, so the total is 1 + 5 = 6.
  EXPECT_EQ(calls_of("close").size(), 6u) << "the create's close and one per failed write";
  EXPECT_EQ(call(kCardWriteFile, 0, kNameText, kSaveBuffer, 128), 0u);
  // A failed read answers 3 where a failed write answers -1. Five failures again outnumber the
  // four descriptors, so the good read below works only if each one was given back.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(call(kCardReadFile, 0, kNameText, kSaveBuffer, 100), 3u) << i;
  EXPECT_EQ(call(kCardReadFile, 0, kNameText, kSaveBuffer, 128), 0u);
}

TEST_F(CardAccessTest, FormatsOnlyAnUnformattedCard) {
  struct row {
    const char* what;
    int setup;  // 0 ready with a file, 1 none, 3 gone before the load, 4 unformatted
    uint32_t result;
    bool formatted_after;
  } rows[] = {{"ready card keeps its files", 0, kMinus1, true},
              {"no card", 1, kMinus1, false},
              {"card error", 3, kMinus1, false},
              {"unformatted", 4, 0, true}};
  for (const row& r : rows) {
    reset();
    call(kCardInit);
    // Undoes the script of the card-error row; otherwise the unformatted row would lose its card
    // during the load as well.
    pass_through({"_card_load"});
    if (r.setup == 0) {
      insert_ready(0);
      make_file(0, "KEEP", 1);
    }
    if (r.setup == 3) {
      // The image is unformatted, so the loss of the card during the load is what must keep the
      // format from running.
      insert_ready(0, std::vector<uint8_t>(kCardImageSize, 0));
      answer_import("_card_load", [this](const import_call& c) {
        pull(0);
        return serve(c);
      });
    }
    if (r.setup == 4) insert_ready(0, std::vector<uint8_t>(kCardImageSize, 0));
    // reset() leaves import_calls alone, so the record grows over the rows and each row has to
    // count from its own start.
    size_t formats = calls_of("format").size();
    EXPECT_EQ(call(kCardFormatSlot, 0), r.result) << r.what;
    EXPECT_EQ(calls_of("format").size() - formats, r.setup == 4 ? 1u : 0u) << r.what;
    if (r.setup == 0) { EXPECT_TRUE(file_exists(0, "KEEP")); }
    if (r.setup == 4) {
      EXPECT_EQ(card_slot_formatted(0), 1);
      // The format call gets the slot's prefix string itself, "bu00:", with no file name added.
      EXPECT_EQ(calls_of("format").back().args[0], kPrefixText);
    }
  }
}

TEST_F(CardAccessTest, NewCardWriteKeepsTheHeaderFrame) {
  insert_ready(0);
  make_file(0, "KEEP", 1);
  // Takes a copy of the first 128 bytes, since the record points at the live image that the call
  // could change.
  std::vector<uint8_t> before(card_slot_record(0)->image, card_slot_record(0)->image + 128);
  EXPECT_EQ(call(kCardNewCardWrite, 0), 1u);
  EXPECT_EQ(calls_of("_new_card").size(), 1u);
  EXPECT_TRUE(calls_of("_card_write").empty());
  EXPECT_EQ(std::vector<uint8_t>(card_slot_record(0)->image, card_slot_record(0)->image + 128),
            before);
  // The card must still count as formatted and keep its file, so the routine's answer of 1 comes
  // without loss of data.
  EXPECT_EQ(card_slot_formatted(0), 1);
  EXPECT_TRUE(file_exists(0, "KEEP"));
}

}  // namespace

}  // namespace card_access_test
