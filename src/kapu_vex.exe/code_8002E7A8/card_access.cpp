// The game's memory-card layer: the card events opened at start-up, and
// blocking routines that find a card, bring it to a usable state, count its
// free blocks, read or write one named file and format it. Every request
// clears the marks of the event class that answers it, calls the library
// and polls that class's four events until one has fired.
#include "src/kapu_vex.exe/code_8002E7A8/card.h"

#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// The eight event handles: the library class's done, error, time-out and
// new-card events, then the hardware class's.
constexpr uint32_t kCardEvents = 0x80098708;
constexpr uint32_t kEvDone = 0, kEvError = 1, kEvTimeout = 2, kEvNewCard = 3;
constexpr uint32_t kEvHardware = 4;  // index of the hardware class's first handle
constexpr uint32_t kEventClassLibrary = 0xF4000001;
constexpr uint32_t kEventClassHardware = 0xF0000011;
constexpr uint32_t kEventSpecs[4] = {0x0004, 0x8000, 0x0100, 0x2000};
constexpr uint32_t kEventModeMarkOnly = 0x2000;

// Answers of the two waits.
constexpr uint32_t kWaitDone = 0;
constexpr uint32_t kWaitTimeout = 1;
constexpr uint32_t kWaitNewCard = 2;     // library class
constexpr uint32_t kHwWaitError = 2;     // hardware class
constexpr uint32_t kHwWaitNewCard = 3;
constexpr uint32_t kWaitError = 3;

constexpr uint32_t kLoadBlanks = 72;  // the card load is given 72 blanks from the check's start
constexpr uint32_t kChannelShift = 4;

// Device prefixes by slot ("bu00:", "bu10:"), a pointer table of the data.
constexpr uint32_t kSlotPrefixes = 0x8008FA5C;
constexpr const char* kSlotPatterns[2] = {"bu00:*", "bu10:*"};

// Card_free_blocks' stack area: the pattern at its start, the directory
// entry at +24 (file size at +24 of the entry).
constexpr uint32_t kDirAreaBytes = 64;
constexpr uint32_t kDirEntry = 24;
constexpr uint32_t kDirEntrySize = 24;
constexpr uint32_t kCardDataBytes = 0x1E000;  // 15 blocks of 8192 bytes
constexpr uint32_t kBlockShift = 13;
constexpr uint32_t kBlockRound = 8191;

// The transfers' path buffer (prefix + name).
constexpr uint32_t kPathBytes = 32;
constexpr uint32_t kOpenRead = 1;
constexpr uint32_t kOpenWrite = 2;
constexpr uint32_t kOpenCreate = 0x200;
constexpr uint32_t kCreateBlocksShift = 16;

// The 128-byte frame buffer of Card_new_card_write.
constexpr uint32_t kNewCardFrame = 0x8009AB30;

// Card_state_get's answers by wait result (done, time-out, new card).
constexpr uint32_t kStateByWait[3] = {1, 0, 2};

uint32_t handle(module_instance* m, uint32_t i) { return load_u32(m, kCardEvents + 4 * i); }
bool fired(module_instance* m, uint32_t i) { return TestEvent(m, handle(m, i)) != 0; }

uint32_t channel(uint32_t slot) { return slot << kChannelShift; }

// Writes prefix(slot) + name into the zeroed path buffer at `path`.
void make_path(module_instance* m, uint32_t path, uint32_t slot, uint32_t name) {
  clear_bytes(m, path, kPathBytes);
  strcpy(m, path, load_u32(m, kSlotPrefixes + 4 * slot));
  strcat(m, path, name);
}

uint32_t blocks_for(uint32_t size) { return (size + kBlockRound) >> kBlockShift; }

}  // namespace

// Opens and enables the eight card events, then starts the card library.
uint32_t Card_init(module_instance* m) {
  fn_frame f(m);
  func_8007FF70(m);
  for (uint32_t i = 0; i < 8; ++i) {
    uint32_t cls = i < kEvHardware ? kEventClassLibrary : kEventClassHardware;
    store_u32(m, kCardEvents + 4 * i, OpenEvent(m, cls, kEventSpecs[i % 4], kEventModeMarkOnly, 0));
  }
  func_8007FF80(m);
  for (uint32_t i = 0; i < 8; ++i) EnableEvent(m, handle(m, i));
  func_8007FC88(m, 1);
  func_8007FCE0(m);
  return _bu_init(m);
}

// Waits for the answer of an information or load request: 0 done, 1 no
// card, 2 new card, 3 error.
uint32_t Card_event_wait(module_instance* m) {
  fn_frame f(m);
  for (;;) {
    if (fired(m, kEvDone)) return kWaitDone;
    if (fired(m, kEvTimeout)) return kWaitTimeout;
    if (fired(m, kEvNewCard)) return kWaitNewCard;
    if (fired(m, kEvError)) return kWaitError;
  }
}

// Waits for the answer of a clear or write request: 0 done, 1 no card,
// 2 error, 3 new card.
uint32_t Card_hw_event_wait(module_instance* m) {
  fn_frame f(m);
  for (;;) {
    if (fired(m, kEvHardware + kEvDone)) return kWaitDone;
    if (fired(m, kEvHardware + kEvTimeout)) return kWaitTimeout;
    if (fired(m, kEvHardware + kEvError)) return kHwWaitError;
    if (fired(m, kEvHardware + kEvNewCard)) return kHwWaitNewCard;
  }
}

// Clears the fired marks of the library class's events.
uint32_t Card_event_clear(module_instance* m) {
  fn_frame f(m);
  TestEvent(m, handle(m, kEvDone));
  TestEvent(m, handle(m, kEvTimeout));
  TestEvent(m, handle(m, kEvError));
  return TestEvent(m, handle(m, kEvNewCard));
}

// Clears the fired marks of the hardware class's events.
uint32_t Card_hw_event_clear(module_instance* m) {
  fn_frame f(m);
  TestEvent(m, handle(m, kEvHardware + kEvDone));
  TestEvent(m, handle(m, kEvHardware + kEvTimeout));
  TestEvent(m, handle(m, kEvHardware + kEvError));
  return TestEvent(m, handle(m, kEvHardware + kEvNewCard));
}

// Brings the card in `slot` to a usable state: 0 ready, 1 no card, 3 card
// error, 4 not formatted. A new card is cleared first; the load is given
// 72 blanks from the check's start.
uint32_t Card_check(module_instance* m, uint32_t slot) {
  fn_frame f(m);
  VSync(m, 0);
  uint32_t ch = channel(slot);
  for (;;) {
    Card_event_clear(m);
    _card_info(m, ch);
    uint32_t r = Card_event_wait(m);
    if (r == kWaitTimeout) return kCardNone;
    if (r == kWaitError) return kCardError;
    if (r == kWaitNewCard) {
      Card_hw_event_clear(m);
      if (_card_clear(m, ch) != 1) continue;
      if (Card_hw_event_wait(m) != kWaitDone) return kCardError;
    }
    break;
  }
  Card_event_clear(m);
  _card_load(m, ch);
  VSync(m, kLoadBlanks);
  uint32_t c = Card_event_wait(m);
  if (c == kWaitNewCard) return kCardUnformatted;
  return c == kWaitDone ? kCardReady : kCardError;
}

// Whether a card is in `slot`: 1 there, 0 none, -1 error.
uint32_t Card_present(module_instance* m, uint32_t slot) {
  fn_frame f(m);
  _card_info(m, channel(slot));
  uint32_t c = Card_event_wait(m);
  if (c == kWaitTimeout) return 0;
  if (c == kWaitError) return kCardFailed;
  return 1;
}

// The slot list's own copy of Card_present, called directly.
uint32_t Card_present_copy(module_instance* m, uint32_t slot) { return Card_present(m, slot); }

// The card's state in `slot`: 1 there, 0 none, 2 new card, -1 error.
uint32_t Card_state_get(module_instance* m, uint32_t slot) {
  fn_frame f(m);
  _card_info(m, channel(slot));
  uint32_t c = Card_event_wait(m);
  if (c == kWaitError) return kCardFailed;
  return kStateByWait[c];
}

// Free 8 KiB blocks of the card in `slot`: 15 less the blocks its files take.
uint32_t Card_free_blocks(module_instance* m, uint32_t slot) {
  fn_frame f(m, kDirAreaBytes);
  uint32_t area = f.local(0), entry = area + kDirEntry;
  clear_bytes(m, area, kDirAreaBytes);
  const char* pattern = kSlotPatterns[slot == 1 ? 1 : 0];
  for (uint32_t i = 0; pattern[i]; ++i) store_u8(m, area + i, uint8_t(pattern[i]));
  uint32_t free = kCardDataBytes;
  if (firstfile(m, area, entry) == entry) {
    free -= load_u32(m, entry + kDirEntrySize);
    while (nextfile(m, entry) == entry) free -= load_u32(m, entry + kDirEntrySize);
  }
  return free >> kBlockShift;
}

// Writes `size` bytes from `buffer` to the file `name` of the card in
// `slot`, creating it when missing: 0 done, the card check's failure, 2 no
// room, -1 failed.
uint32_t Card_write_file(module_instance* m, uint32_t slot, uint32_t name, uint32_t buffer,
                         uint32_t size) {
  fn_frame f(m, kPathBytes);
  uint32_t r = Card_check(m, slot);
  if (r != kCardReady) return r;
  uint32_t free = Card_free_blocks(m, slot);
  uint32_t path = f.local(0);
  make_path(m, path, slot, name);
  uint32_t blocks = blocks_for(size);
  uint32_t fd = open(m, path, kOpenWrite);
  if (fd == kCardFailed) {
    uint32_t t = open(m, path, blocks << kCreateBlocksShift | kOpenCreate);
    if (t == kCardFailed) return free < blocks ? kCardNoRoom : kCardFailed;
    if (close(m, t) == kCardFailed) return kCardFailed;
    fd = open(m, path, kOpenWrite);
    if (fd == kCardFailed) return kCardFailed;
  }
  if (write(m, fd, buffer, size) == kCardFailed) {
    // MENDED: the game left a failed write's descriptor open; with only four
    // descriptors, four failures locked every later transfer out. It is
    // closed here (CardAccessTest.FailedTransfersGiveTheirDescriptorsBack).
    close(m, fd);
    return kCardFailed;
  }
  close(m, fd);
  return kCardReady;
}

// Reads `size` bytes of the file `name` of the card in `slot` into
// `buffer`: 0 done, the card check's failure, 2 missing and no room, -1
// missing, 3 the read failed. Nothing is created.
uint32_t Card_read_file(module_instance* m, uint32_t slot, uint32_t name, uint32_t buffer,
                        uint32_t size) {
  fn_frame f(m, kPathBytes);
  uint32_t r = Card_check(m, slot);
  if (r != kCardReady) return r;
  uint32_t free = Card_free_blocks(m, slot);
  uint32_t path = f.local(0);
  make_path(m, path, slot, name);
  uint32_t blocks = blocks_for(size);
  uint32_t fd = open(m, path, kOpenRead);
  if (fd == kCardFailed) return free < blocks ? kCardNoRoom : kCardFailed;
  if (read(m, fd, buffer, size) == kCardFailed) {
    // MENDED: closed as a failed write is (see Card_write_file).
    close(m, fd);
    return kCardError;
  }
  close(m, fd);
  return kCardReady;
}

// Formats the card in `slot`: 0 formatted, -1 when there was nothing to
// format.
uint32_t Card_format_slot(module_instance* m, uint32_t slot) {
  fn_frame f(m);
  // MENDED: the game formatted any card that was there; a card swapped in
  // while the screen asked about an unformatted one lost its saves. Only a
  // card that still checks as unformatted is formatted
  // (CardAccessTest.FormatsOnlyAnUnformattedCard).
  if (Card_check(m, slot) != kCardUnformatted) return kCardFailed;
  format(m, load_u32(m, kSlotPrefixes + 4 * slot));
  return Card_check(m, slot) == kCardNone ? kCardFailed : 0;
}

// Acknowledges a new card in slot 0 (flag 0) or 1. Returns 1.
uint32_t Card_new_card_write(module_instance* m, uint32_t flag) {
  fn_frame f(m);
  (void)flag;
  store_u16(m, kNewCardFrame, 0xFFFF);
  Card_hw_event_clear(m);
  _new_card(m);
  // MENDED: the game then wrote this buffer over frame 0, the card's header
  // frame, which unformats the card and loses its saves; the write is left
  // out (CardAccessTest.NewCardWriteKeepsTheHeaderFrame).
  return 1;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(card_access,
    PORT_FN(0x8006479C, Card_init),
    PORT_FN(0x8006491C, Card_event_wait),
    PORT_FN(0x80064984, Card_hw_event_wait),
    PORT_FN(0x800649EC, Card_event_clear),
    PORT_FN(0x80064A34, Card_hw_event_clear),
    PORT_FN(0x80064A7C, Card_check),
    PORT_FN(0x80064B60, Card_present),
    PORT_FN(0x80064BB4, Card_state_get),
    PORT_FN(0x80064C08, Card_free_blocks),
    PORT_FN(0x80064D74, Card_write_file),
    PORT_FN(0x80064EA4, Card_read_file),
    PORT_FN(0x80064F8C, Card_format_slot),
    PORT_FN(0x80064FF0, Card_new_card_write))
