// The save and load screens over card images: the driver, the card-slot
// question, the message states, the format question, the slot scan and the
// slot list with their transfers, and a save and load round trip.
#include <gtest/gtest.h>

#include <string>

#include "tests/kapu_vex.exe/code_8002E7A8/save_seal_kit.h"

namespace card_screens_test {

namespace {

constexpr uint32_t kDriver = 0x800665FC;
constexpr uint32_t kReset = 0x800665E8;
constexpr uint32_t kRestore = 0x80065AA8;
constexpr uint32_t kWork = 0x80098910;
constexpr uint32_t kMask = 0x80098A58;
constexpr uint32_t kWindows = 0x800BB6B8;
constexpr uint32_t kCardSlot = 0x80098A48;
constexpr uint32_t kSaveSlot = 0x80098A04;
constexpr uint32_t kRecords = 0x800BAF38;
constexpr uint32_t kGs = 0x800C1B10;

constexpr uint32_t kAnswered = 0x40000000, kCancelled = 0x20000000, kPageDone = 0x00080000,
                   kAnyOpen = 0x80000000;

// Where the kit puts scripts and texts the data's pointers name.
constexpr uint32_t kScripts = 0x80170000;
constexpr uint32_t kLines = 0x80171000;
constexpr uint32_t kTimes = 0x80171100;
constexpr uint32_t kNames = 0x80171200;

// Message words.
enum msg : uint32_t {
  kTitleSave = 0x8008CAEC, kTitleLoad = 0x8008CB40, kSlotName0 = 0x8008CAF8,
  kSlotName1 = 0x8008CAFC, kAskSave = 0x8008CAF0, kAskLoad = 0x8008CB44,
  kAsk2Save = 0x8008CAF4, kAsk2Load = 0x8008CB48, kNoCard = 0x8008CB04,
  kFullSave = 0x8008CB08, kFullLoad = 0x8008CADC, kFormatAsk = 0x8008CB10,
  kUnformattedLoad = 0x8008CB5C, kFormatting = 0x8008CB14, kFormatted = 0x8008CB18,
  kFormatFailed = 0x8008CB1C, kNoData = 0x8008CAD8, kReading = 0x8008CB00,
  kSomeDamaged = 0x8008CB38, kSlotList = 0x8008CB20, kChosen = 0x8008CB24,
  kConfirmSave = 0x8008CB28, kConfirmLoad = 0x8008CB4C, kSaving = 0x8008CB2C,
  kLoading = 0x8008CB50, kSaved = 0x8008CB30, kSaveFailed = 0x8008CB34,
  kLoaded = 0x8008CB54, kLoadFailed = 0x8008CB58,
};

class CardScreensTest : public port_test::SealKit {
 protected:
  CardScreensTest() {
    put_words(0x8008FD10, {0x80066664, 0x800666D8, 0x80066714, 0x80066750});
    put_words(0x8008FD20, {0x80066764, 0x8006689C, 0x80066D60, 0x80066E48, 0x80066F40,
                           0x80067174, 0x8006779C});
    for (uint32_t w = 0x8008CAD8; w <= 0x8008CB5C; w += 4) poke32(w, script_of(w));
    for (uint32_t i = 0; i < 6; ++i) {
      poke32(0x8008D168 + 4 * i, kLines + 16 * i + 2);
      poke32(0x8008D184 + 4 * i, kTimes + 8 * i);
    }
    for (uint32_t s = 0; s <= 0x1E; ++s) {
      char t[14];
      snprintf(t, sizeof t, "STAGE %02u     ", s);
      for (uint32_t i = 0; i < 13; ++i) poke8(0x8008CE94 + 13 * s + i, uint8_t(t[i]));
    }
    put_fixed(0x80097FAC, "NO ROOM      ");
    put_fixed(0x80097FC0, "DAMAGED      ");
    put_fixed(0x80097FFC, "--:--:--");
    for (uint32_t d = 0; d < 10; ++d) poke8(0x8008D028 + d, '0' + d);
    put_fixed(0x80097FD4, "00:00:00");
    for (uint32_t i = 0; i < 5; ++i) {
      put_text(kNames + 8 * i, "BSAVE" + std::to_string(i + 1));
      poke32(0x800980AC + 4 * i, kNames + 8 * i);
    }
    empty_sound_queue();
    call(kReset);
  }
  static uint32_t script_of(uint32_t word) { return kScripts + (word - 0x8008CAD8) * 4; }
  void put_fixed(uint32_t a, const char* s) {
    for (uint32_t i = 0; s[i]; ++i) poke8(a + i, uint8_t(s[i]));
  }
  std::string text(uint32_t a, uint32_t n) {
    auto b = bytes(a, n);
    return std::string(b.begin(), b.end());
  }
  std::string name_line(uint32_t i) { return text(kLines + 16 * i + 2, 13); }
  std::string time_line(uint32_t i) { return text(kTimes + 8 * i, 8); }
  char slot_glyph(uint32_t i) { return char(peek8(kLines + 16 * i)); }

  uint32_t frame(uint32_t save, uint32_t mask = 0) {
    poke32(kMask, mask);
    return call(kDriver, save);
  }
  uint32_t mode() { return peek8(kWork + 4); }
  uint32_t handler() { return peek8(kWork + 5); }
  uint32_t step() { return peek8(kWork + 6); }
  uint32_t shown(uint32_t window) { return peek32(kWindows + 196 * window + 108); }
  bool shows(uint32_t window, uint32_t word) { return shown(window) == script_of(word); }
  uint32_t status(uint32_t i) { return peek8(kRecords + 384 * i + 0x109); }
  // Runs frames without an answer while the state and step stay as they are.
  void idle(uint32_t save, int limit = 40) {
    uint32_t h = handler(), s = step();
    for (int i = 0; i < limit && handler() == h && step() == s; ++i) frame(save);
  }
  // From the first call to the slot list of card slot `card`.
  void to_list(uint32_t save, uint32_t card = 0) {
    frame(save);
    frame(save, kAnswered | card);
    ASSERT_EQ(handler(), 1u);
    frame(save);  // scan step 0
    idle(save);   // the reads
    if (handler() == 1 && step() == 2) frame(save);
    if (handler() == 1 && step() == 3) frame(save, kPageDone);
    ASSERT_EQ(handler(), 5u);
    frame(save);  // list step 0
    ASSERT_EQ(step(), 1u);
  }
  // A valid save of this system in slot `i` of the card in slot 0, written
  // with the host's file calls.
  void put_save(uint32_t i, uint32_t stage, const char* time) {
    std::vector<uint8_t> file(7936, 0);
    file[0x100] = uint8_t(stage);
    for (int k = 0; k < 8; ++k) file[0x101 + k] = uint8_t(time[k]);
    put_file(i, file);
  }
  void put_file(uint32_t i, std::vector<uint8_t> file) {
    std::string name = "BSAVE" + std::to_string(i + 1);
    int first = card_create_file(0, name.c_str(), 1);
    ASSERT_GE(first, 1);
    file.resize(8192, 0);
    ASSERT_EQ(card_file_io(0, first, 0, file.data(), 8192, 1), 8192);
  }
};

TEST_F(CardScreensTest, FirstCallStartsTheScreenAndTheLastCallEndsIt) {
  EXPECT_EQ(frame(1), 0u);
  EXPECT_EQ(peek16(kWork), 1u);
  EXPECT_EQ(mode(), 1u);
  EXPECT_EQ(step(), 1u) << "the question opened in the same call";
  EXPECT_TRUE(shows(0, kTitleSave));
  EXPECT_TRUE(shows(1, kAskSave));
  EXPECT_TRUE(shows(2, kAsk2Save));
  EXPECT_EQ(name_line(0), "STAGE 00     ");
  EXPECT_EQ(time_line(4), "--:--:--");
  EXPECT_EQ(slot_glyph(4), '5');
  EXPECT_EQ(frame(1, kAnswered | 2), 0u);
  EXPECT_EQ(mode(), 3u);
  EXPECT_EQ(frame(1), 1u);
  EXPECT_EQ(peek16(kWork), 0u);
  EXPECT_EQ(peek32(kWork + 4), 0u) << "ready for the next use";
  // The load screen asks its own question.
  EXPECT_EQ(frame(0), 0u);
  EXPECT_EQ(mode(), 2u);
  EXPECT_TRUE(shows(0, kTitleLoad));
  EXPECT_TRUE(shows(1, kAskLoad));
  EXPECT_TRUE(shows(2, kAsk2Load));
}

TEST_F(CardScreensTest, MessageStatesReturnToTheQuestion) {
  struct row {
    const char* what;
    uint32_t save;
    int card;  // -1 none, 1 full of other files, 2 unformatted
    uint32_t state;
    uint32_t message;
  } rows[] = {{"no card", 1, -1, 2, kNoCard},
              {"full card, save", 1, 1, 3, kFullSave},
              {"full card, load", 0, 1, 3, kFullLoad},
              {"no data on load", 0, 0, 6, kNoData}};
  for (const row& r : rows) {
    reset();
    call(kCardInit);
    call(kReset);
    if (r.card >= 0) insert_ready(0);
    if (r.card == 1) make_file(0, "OTHER", 15);
    frame(r.save);
    frame(r.save, kAnswered | 0);
    frame(r.save);
    idle(r.save);
    EXPECT_EQ(handler(), r.state) << r.what;
    frame(r.save);
    EXPECT_TRUE(shows(2, r.message)) << r.what;
    EXPECT_TRUE(shows(1, kSlotName0)) << r.what;
    frame(r.save);
    EXPECT_EQ(handler(), r.state) << r.what << ": waits for the page";
    frame(r.save, kPageDone);
    EXPECT_EQ(handler(), 0u) << r.what;
    EXPECT_EQ(step(), 0u) << r.what;
  }
}

TEST_F(CardScreensTest, FormatQuestion) {
  insert_ready(0, std::vector<uint8_t>(kCardImageSize, 0));
  frame(1);
  frame(1, kAnswered | 0);
  frame(1);
  idle(1);
  ASSERT_EQ(handler(), 4u);
  frame(1);
  EXPECT_TRUE(shows(2, kFormatAsk));
  // Any answer but 0 leaves without formatting.
  frame(1, kAnswered | 1);
  EXPECT_EQ(handler(), 0u);
  EXPECT_TRUE(calls_of("format").empty());
  // Answer 0 formats after the delay, then the scan runs again.
  frame(1);
  frame(1, kAnswered | 0);
  frame(1);
  idle(1);
  ASSERT_EQ(handler(), 4u);
  frame(1);
  frame(1, kAnswered | 0);
  EXPECT_TRUE(shows(2, kFormatting));
  for (int i = 0; i < 14; ++i) frame(1);
  EXPECT_TRUE(calls_of("format").empty());
  frame(1);
  EXPECT_EQ(calls_of("format").size(), 1u);
  EXPECT_EQ(step(), 4u);
  frame(1);
  EXPECT_TRUE(shows(2, kFormatted));
  frame(1, kPageDone);
  EXPECT_EQ(handler(), 1u) << "scan again";
  EXPECT_EQ(card_slot_formatted(0), 1);
}

TEST_F(CardScreensTest, FormatThatFindsNoUnformattedCardFails) {
  insert_ready(0, std::vector<uint8_t>(kCardImageSize, 0));
  frame(1);
  frame(1, kAnswered | 0);
  frame(1);
  idle(1);
  frame(1);
  frame(1, kAnswered | 0);
  // A formatted card with saves swapped in while the question was shown.
  insert_ready(0);
  make_file(0, "BSAVE1", 1);
  for (int i = 0; i < 15; ++i) frame(1);
  EXPECT_EQ(step(), 3u);
  frame(1);
  EXPECT_TRUE(shows(2, kFormatFailed));
  EXPECT_GE(card_find_file(0, "BSAVE1", nullptr), 1);
}

TEST_F(CardScreensTest, LoadScreenOnlyReportsAnUnformattedCard) {
  insert_ready(0, std::vector<uint8_t>(kCardImageSize, 0));
  frame(0);
  frame(0, kAnswered | 0);
  frame(0);
  idle(0);
  ASSERT_EQ(handler(), 4u);
  frame(0);
  EXPECT_TRUE(shows(2, kUnformattedLoad));
  EXPECT_EQ(step(), 5u);
  frame(0, kPageDone);
  EXPECT_EQ(handler(), 0u);
}

TEST_F(CardScreensTest, CardPulledDuringTheQuestionAndTheList) {
  // The format question polls every 31st frame.
  insert_ready(0, std::vector<uint8_t>(kCardImageSize, 0));
  frame(1);
  frame(1, kAnswered | 0);
  frame(1);
  idle(1);
  frame(1);
  pull(0);
  for (int i = 0; i < 30; ++i) frame(1);
  EXPECT_EQ(handler(), 4u);
  frame(1);
  EXPECT_EQ(handler(), 2u) << "noticed on the 31st frame";

  // The list polls the same way.
  reset();
  call(kCardInit);
  call(kReset);
  insert_ready(0);
  to_list(1);
  pull(0);
  for (int i = 0; i < 30; ++i) frame(1);
  EXPECT_EQ(handler(), 5u);
  frame(1);
  EXPECT_EQ(handler(), 2u);
}

// While the confirmation question waits, the card of slot 1 is asked for
// by the library's card-info call every 31st frame; a card taken out ends
// the list in the no-card state.
TEST_F(CardScreensTest, CardPulledWhileTheConfirmationWaits) {
  insert_ready(1);
  to_list(1, 1);
  frame(1, kAnswered | 0);
  ASSERT_EQ(step(), 2u);
  ASSERT_TRUE(shows(3, kConfirmSave));
  pull(1);
  import_calls.clear();
  for (int i = 0; i < 30; ++i) frame(1);
  EXPECT_EQ(handler(), 5u);
  EXPECT_EQ(step(), 2u);
  EXPECT_TRUE(calls_of("_card_info").empty()) << "no poll before the 31st frame";
  frame(1);
  EXPECT_EQ(handler(), 2u) << "noticed on the 31st frame";
  EXPECT_EQ(step(), 0u);
  auto info = calls_of("_card_info");
  ASSERT_EQ(info.size(), 1u);
  EXPECT_EQ(info[0].args[0], 0x10u);
}

TEST_F(CardScreensTest, ScanOfACardWithSavesAndAFullCard) {
  insert_ready(0);
  put_save(1, 4, "01:23:45");
  make_file(0, "OTHER", 14);
  frame(1);
  frame(1, kAnswered | 0);
  frame(1);
  EXPECT_TRUE(shows(2, kReading));
  idle(1);
  EXPECT_EQ(handler(), 1u);
  EXPECT_EQ(step(), 2u);
  for (const auto& c : calls_of("read")) EXPECT_EQ(c.args[2], 384u) << "the scan reads 384 bytes";
  EXPECT_EQ(status(1), 0u);
  EXPECT_EQ(name_line(1), "STAGE 04     ");
  EXPECT_EQ(time_line(1), "01:23:45");
  for (uint32_t i : {0u, 2u, 3u, 4u}) {
    EXPECT_EQ(status(i), 2u) << i;
    EXPECT_EQ(name_line(i), "NO ROOM      ") << i;
    EXPECT_EQ(time_line(i), "--:--:--") << i;
  }
  frame(1);
  EXPECT_EQ(handler(), 5u);
  frame(1);
  // Saving into a no-room slot is allowed by the list.
  frame(1, kAnswered | 0);
  EXPECT_EQ(step(), 2u);
  EXPECT_EQ(queued_sound_ids().back(), 130u);
}

// The reading message stays up for the scan's own pace: 15 frames of
// delay, then the five save files one after another, each after a card
// check that waits until 72 blanks after its own first VSync (about six
// seconds at 60 blanks a second). The card itself answers every call at
// once.
TEST_F(CardScreensTest, TheScanWaitsOneCardCheckForEachSaveFile) {
  insert_ready(0);
  frame(1);
  frame(1, kAnswered | 0);
  frame(1);
  ASSERT_TRUE(shows(2, kReading));
  import_calls.clear();
  int frames = 0;
  while (handler() == 1 && step() == 1 && frames < 40) {
    frame(1);
    ++frames;
  }
  EXPECT_EQ(frames, 15);
  EXPECT_EQ(vsyncs(), (std::vector<uint32_t>{0, 72, 0, 72, 0, 72, 0, 72, 0, 72}));
}

TEST_F(CardScreensTest, DamagedSlotAndUnverifiedBytes) {
  insert_ready(0);
  put_save(0, 0x1F, "00:10:00");      // stage byte past the last stage
  put_save(1, 3, "00:1\xE6:00");       // a time byte that is no digit glyph
  put_save(2, 5, "00:20:00");
  frame(0);
  frame(0, kAnswered | 0);
  frame(0);
  idle(0);
  EXPECT_EQ(status(0), 0u) << "status unchanged";
  EXPECT_EQ(name_line(0), "DAMAGED      ");
  EXPECT_EQ(time_line(0), "--:--:--");
  EXPECT_EQ(status(1), 0u);
  EXPECT_EQ(name_line(1), "DAMAGED      ");
  EXPECT_EQ(name_line(2), "STAGE 05     ");
  EXPECT_EQ(status(3), 1u);
  // Confirmation of an unverified slot shows it as damaged too.
  frame(0);
  frame(0);
  ASSERT_EQ(handler(), 5u);
  frame(0, kAnswered | 0);
  EXPECT_EQ(name_line(5), "DAMAGED      ");
  EXPECT_EQ(time_line(5), "--:--:--");
  EXPECT_EQ(slot_glyph(5), '1');
}

TEST_F(CardScreensTest, ADamagedFileMarksItsSlot) {
  insert_ready(0);
  put_save(2, 5, "00:20:00");
  make_file(0, "BSAVE4", 1);
  answer_import("read", [](const port_test::import_call& c) {
    return c.args[2] == 384 && c.args[1] == kRecords + 384 * 3 ? 0xFFFFFFFFu : serve(c);
  });
  frame(1);
  frame(1, kAnswered | 0);
  frame(1);
  idle(1);
  EXPECT_EQ(status(3), 3u);
  EXPECT_EQ(name_line(3), "DAMAGED      ");
  EXPECT_EQ(peek8(kWork + 7), 1u);
  frame(1);
  EXPECT_TRUE(shows(2, kSomeDamaged));
  frame(1, kPageDone);
  EXPECT_EQ(handler(), 5u);
  frame(1);
  // Saving over a damaged slot is refused; the list stays.
  frame(1, kAnswered | 3);
  EXPECT_EQ(step(), 1u);
  EXPECT_EQ(queued_sound_ids().back(), 131u);
  // On the load screen only valid slots are taken.
  frame(1, kAnswered | 0);
  EXPECT_EQ(step(), 2u) << "save accepts an empty slot";
}

TEST_F(CardScreensTest, ListChoicesAndBack) {
  insert_ready(0);
  put_save(2, 7, "00:00:09");
  to_list(0);
  frame(0, kAnswered | 0);
  EXPECT_EQ(step(), 1u) << "an empty slot cannot be loaded";
  EXPECT_EQ(queued_sound_ids().back(), 131u);
  frame(0, kAnswered | 2);
  EXPECT_EQ(step(), 2u);
  EXPECT_EQ(peek8(kSaveSlot), 2u);
  EXPECT_TRUE(shows(2, kChosen));
  EXPECT_TRUE(shows(3, kConfirmLoad));
  EXPECT_EQ(name_line(5), "STAGE 07     ");
  EXPECT_EQ(time_line(5), "00:00:09");
  EXPECT_EQ(slot_glyph(5), '3');
  frame(0, kAnswered | 1);
  EXPECT_EQ(handler(), 5u) << "the list opens again";
  EXPECT_EQ(step(), 0u);
  frame(0);
  frame(0, kCancelled | 5);
  EXPECT_EQ(handler(), 0u);
  EXPECT_EQ(queued_sound_ids().back(), 131u);
}

// The list has steps 0-4, 10 and 11; on any other step it returns 1 and
// leaves everything as it is, whatever the answer bits say.
TEST_F(CardScreensTest, TheListOnAStepItDoesNotHave) {
  constexpr uint32_t kList = 0x80067174;
  for (uint32_t step : {5u, 9u, 12u, 255u}) {
    for (uint32_t i = 0; i < 20; ++i) poke8(kWork + i, uint8_t(0xA5 ^ (13 * i)));
    poke8(kWork + 6, step);
    poke32(kMask, kAnswered | kCancelled | kPageDone | kAnyOpen | 2);
    poke8(kGs + 0x82, 0x40);
    const std::vector<uint8_t> before = bytes(kWork, 20);
    import_calls.clear();
    empty_sound_queue();
    EXPECT_EQ(call(kList, kWork), 1u) << step;
    EXPECT_EQ(bytes(kWork, 20), before) << step;
    EXPECT_EQ(peek8(kGs + 0x82), 0x40u) << step;
    EXPECT_TRUE(import_calls.empty()) << step;
    EXPECT_TRUE(queued_sound_ids().empty()) << step;
  }
}

TEST_F(CardScreensTest, SaveAndLoadRoundTrip) {
  insert_ready(0);
  // The state to save.
  for (uint32_t i = 0; i < 0x84; ++i) poke8(kGs + i, (i * 3 + 1) & 0xFF);
  poke8(kGs + 0x50, 6);
  poke8(kGs + 0x51, 2);
  poke32(kGs + 0x64, 0x03050000);
  put_fixed(0x80097FD4, "02:03:04");
  to_list(1);
  frame(1, kAnswered | 1);
  ASSERT_EQ(step(), 2u);
  frame(1, kAnswered | 0);
  EXPECT_TRUE(shows(3, kSaving));
  for (int i = 0; i < 14; ++i) frame(1);
  EXPECT_TRUE(calls_of("write").empty());
  frame(1);
  ASSERT_EQ(calls_of("write").size(), 1u);
  EXPECT_EQ(calls_of("write")[0].args[2], 7936u);
  card_dir_info info;
  ASSERT_GE(card_find_file(0, "BSAVE2", &info), 1);
  EXPECT_EQ(info.size, 8192u) << "one block";
  EXPECT_TRUE(shows(3, kSaved));
  EXPECT_EQ(name_line(5), "STAGE 06     ");
  EXPECT_EQ(time_line(5), "02:03:04");
  EXPECT_EQ(peek16(kSaveBuffer + 4 + 32), uint32_t(peek16(0x80098124 + 4))) << "slot 2's digit";
  frame(1, kPageDone);
  EXPECT_EQ(handler(), 0u);

  // A fresh memory: the load screen lists, loads and verifies the save.
  auto saved = bytes(kSaveBuffer, 7936);
  fill(kSaveBuffer, 7936, 0);
  fill(kGs, 0xC0, 0);
  call(kReset);
  to_list(0);
  EXPECT_EQ(name_line(1), "STAGE 06     ");
  EXPECT_EQ(time_line(1), "02:03:04");
  frame(0, kAnswered | 1);
  frame(0, kAnswered | 0);
  EXPECT_TRUE(shows(3, kLoading));
  for (int i = 0; i < 15; ++i) frame(0);
  EXPECT_TRUE(shows(3, kLoaded));
  EXPECT_EQ(bytes(kSaveBuffer, 7936), saved);
  frame(0);
  EXPECT_EQ(mode(), 2u) << "waits while no window is open";
  frame(0, kAnyOpen);
  EXPECT_EQ(mode(), 3u);
  EXPECT_EQ(peek8(kGs + 0x82) & 1, 1u);
  EXPECT_EQ(frame(0), 1u);
  call(kRestore);
  EXPECT_EQ(peek8(kGs + 0x50), 6u);
  EXPECT_EQ(peek8(kGs + 0x51), 2u);
  EXPECT_EQ(peek32(kGs + 0x1C), peek32(kSaveBuffer + 0x184));
  EXPECT_EQ(peek32(kGs + 0x0C), 0x2E2B2825u) << "play time back";
  // Saving leaves the field first: stage 6's broken-cell count (+0x67) is
  // counted again, none in this empty room; the other bytes come back.
  EXPECT_EQ(peek32(kGs + 0x64), 0x00050000u);
}

TEST_F(CardScreensTest, ADamagedLoadAndARefusedSeal) {
  insert_ready(0);
  put_save(0, 1, "00:00:01");  // not sealed
  to_list(0);
  frame(0, kAnswered | 0);
  frame(0, kAnswered | 0);
  for (int i = 0; i < 15; ++i) frame(0);
  EXPECT_TRUE(shows(3, kLoadFailed));
  EXPECT_EQ(peek8(kGs + 0x82), 0u);
  frame(0, kPageDone);
  EXPECT_EQ(handler(), 0u);

  // An executable whose verifier refuses this program's seal: nothing is
  // written and the save fails.
  kapu::save_seal_forget();
  use_executable(kKnown, true);
  reset();
  call(kCardInit);
  call(kReset);
  insert_ready(0);
  to_list(1);
  frame(1, kAnswered | 1);
  frame(1, kAnswered | 0);
  for (int i = 0; i < 15; ++i) frame(1);
  EXPECT_TRUE(shows(3, kSaveFailed));
  EXPECT_TRUE(calls_of("write").empty());
  EXPECT_EQ(card_find_file(0, "BSAVE2", nullptr), -1);
}

TEST_F(CardScreensTest, TransfersThatFindTheCardChanged) {
  struct row {
    const char* what;
    uint32_t save;
    int change;  // 1 pulled, 2 unformatted, 3 full
    uint32_t state;
  } rows[] = {{"save, card pulled", 1, 1, 2}, {"save, unformatted", 1, 2, 4},
              {"save, full", 1, 3, 3},        {"load, card pulled", 0, 1, 2},
              {"load, unformatted", 0, 2, 4}};
  for (const row& r : rows) {
    reset();
    call(kCardInit);
    call(kReset);
    insert_ready(0);
    put_save(0, 1, "00:00:01");
    to_list(r.save);
    frame(r.save, kAnswered | 0);
    frame(r.save, kAnswered | 0);
    for (int i = 0; i < 14; ++i) frame(r.save);
    if (r.change == 1) pull(0);
    if (r.change == 2) insert_ready(0, std::vector<uint8_t>(kCardImageSize, 0));
    if (r.change == 3) {
      insert_ready(0);
      make_file(0, "OTHER", 15);
    }
    EXPECT_EQ(frame(r.save), 0u) << r.what;
    EXPECT_EQ(handler(), r.state) << r.what;
  }
}

}  // namespace

}  // namespace card_screens_test
