// The save slots of the card screens: the scan that reads the start of the
// five save files into the slot list's lines, and the list that lets the
// player pick a slot, confirm, and save or load the whole file.
#include "src/kapu_vex.exe/code_8002E7A8/card.h"

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// Card_slot_rec: the first 384 bytes of save file i at kSlotRecords + 384 i;
// the scan's status byte lies in the gap after the play-time text.
constexpr uint32_t kSlotRecords = 0x800BAF38;
constexpr uint32_t kSlotRecordBytes = 384;
constexpr uint32_t kSaveSlots = 5;
constexpr port::field<uint8_t> kSrStage{kSaveStageByte};
constexpr port::field<uint8_t> kSrStatus{0x109};
constexpr uint32_t kStatusValid = 0, kStatusEmpty = 1, kStatusNoRoom = 2, kStatusDamaged = 3;

// Slot lines: six name lines (13 bytes) and six time lines (8 bytes) by
// pointer table; line 5 is the confirmation line. The byte two before a
// name line is its slot-number glyph.
constexpr uint32_t kNameLines = 0x8008D168;
constexpr uint32_t kTimeLines = 0x8008D184;
constexpr uint32_t kNameLineBytes = 13;
constexpr uint32_t kConfirmLine = 5;
constexpr uint32_t kSlotGlyphBefore = 2;

// Fixed texts of the data.
constexpr uint32_t kStageNames = 0x8008CE94;  // 13 bytes per stage
constexpr uint32_t kNoRoomName = 0x80097FAC;
constexpr uint32_t kDamagedName = 0x80097FC0;
constexpr uint32_t kEmptyTime = 0x80097FFC;
constexpr uint32_t kLastStage = 0x1E;
constexpr uint32_t kTimeSeparator1 = 2, kTimeSeparator2 = 5;

// Save file names of slots 1..5 (addresses).
constexpr uint32_t kSaveNames = 0x800980AC;

// Messages of the scan and the list.
constexpr uint32_t kMsgReading = 0x8008CB00;
constexpr uint32_t kMsgSomeDamaged = 0x8008CB38;
constexpr uint32_t kMsgSlotList = 0x8008CB20;
constexpr uint32_t kMsgChosenSlot = 0x8008CB24;
constexpr uint32_t kMsgConfirmSave = 0x8008CB28, kMsgConfirmLoad = 0x8008CB4C;
constexpr uint32_t kMsgSaving = 0x8008CB2C, kMsgLoading = 0x8008CB50;
constexpr uint32_t kMsgSaved = 0x8008CB30;
constexpr uint32_t kMsgSaveFailed = 0x8008CB34;
constexpr uint32_t kMsgLoaded = 0x8008CB54;
constexpr uint32_t kMsgLoadFailed = 0x8008CB58;

constexpr uint32_t kAnswerBack = 5;

constexpr uint32_t kScanBytes = 384;

// Steps of the list.
constexpr uint32_t kLsChoose = 1, kLsConfirm = 2, kLsSave = 3, kLsResult = 4, kLsLoad = 10,
                   kLsLoaded = 11;

constexpr uint32_t kFlags82Continue = 0x01;

uint32_t record(uint32_t i) { return kSlotRecords + kSlotRecordBytes * i; }
uint32_t name_line(module_instance* m, uint32_t i) { return load_u32(m, kNameLines + 4 * i); }
uint32_t time_line(module_instance* m, uint32_t i) { return load_u32(m, kTimeLines + 4 * i); }

void copy(module_instance* m, uint32_t to, uint32_t from, uint32_t bytes) {
  for (uint32_t i = 0; i < bytes; ++i) store_u8(m, to + i, load_u8(m, from + i));
}

uint32_t stage_name(uint32_t stage) { return kStageNames + kNameLineBytes * stage; }

bool is_digit_glyph(module_instance* m, uint32_t c) {
  for (uint32_t d = 0; d < 10; ++d)
    if (load_u8(m, kDigitGlyphs + d) == c) return true;
  return false;
}

// Whether a file's stage byte and play-time text are as a save writes them.
bool shows_as_saved(module_instance* m, uint32_t stage, uint32_t text) {
  if (stage > kLastStage) return false;
  for (uint32_t i = 0; i < kPlayTimeTextBytes; ++i) {
    uint32_t c = load_u8(m, text + i);
    if (i == kTimeSeparator1 || i == kTimeSeparator2) {
      if (c != load_u8(m, kPlayTimeText + i)) return false;
    } else if (!is_digit_glyph(m, c)) {
      return false;
    }
  }
  return true;
}

// Line `line` shows a saved game's stage and play time.
void show_saved(module_instance* m, uint32_t line, uint32_t stage, uint32_t text) {
  // MENDED: the game copied a file's stage name and time without looking
  // at them, so a file that was not a save put stray bytes, read as script
  // commands, into the list. Such a file shows as damaged here; its status
  // and the choices stay as they were (CardScreensTest.DamagedSlotAndUnverifiedBytes).
  if (!shows_as_saved(m, stage, text)) {
    copy(m, name_line(m, line), kDamagedName, kNameLineBytes);
    copy(m, time_line(m, line), kEmptyTime, kPlayTimeTextBytes);
    return;
  }
  copy(m, name_line(m, line), stage_name(stage), kNameLineBytes);
  copy(m, time_line(m, line), text, kPlayTimeTextBytes);
}

void set_slot_glyph(module_instance* m, uint32_t line, uint32_t digit) {
  store_u8(m, name_line(m, line) - kSlotGlyphBefore, load_u8(m, kDigitGlyphs + digit));
}

bool page_confirmed(module_instance* m) { return (load_u32(m, kMojiMask) & kMaskPageConfirmed) != 0; }

// The delay before a transfer: true on the call where it was 1.
bool delay_done(guest_rec& w) {
  int32_t d = w.get(kCmDelay);
  w.set(kCmDelay, d - 1);
  return d == 1;
}

}  // namespace

// Resets the five save slot records and their list lines to empty slots.
uint32_t Card_slot_records_reset(module_instance* m) {
  fn_frame f(m);
  for (uint32_t i = 0; i < kSaveSlots; ++i) {
    guest_rec r{m, record(i)};
    Save_header_build(m, record(i), kSaveTitleTemplate);
    r.set(kSrStage, 0);
    r.set(kSrStatus, 0);
    copy(m, name_line(m, i), stage_name(r.get(kSrStage)), kNameLineBytes);
    copy(m, record(i) + kSaveTimeText, kEmptyTime, kPlayTimeTextBytes);
    copy(m, time_line(m, i), kEmptyTime, kPlayTimeTextBytes);
    set_slot_glyph(m, i, i + 1);
  }
  return 0;
}

// State 1: reads the start of the five save files and fills the list.
uint32_t Card_menu_scan(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kCmStep)) {
    case 0:
      MojiTaskKill(m);
      card_menu_title_and_slot(m, work);
      card_menu_show(m, 2, kMsgReading);
      w.set(kCmDelay, kCmTransferDelay);
      w.set(kCmStep, 1);
      Card_slot_records_reset(m);
      return 1;
    case 1: {
      if (!delay_done(w)) return 1;
      uint32_t slot = load_u8(m, kCardSlotChosen), empty = 0, full = 0;
      for (uint32_t i = 0; i < kSaveSlots; ++i) {
        guest_rec r{m, record(i)};
        uint32_t res = Card_read_file(m, slot, load_u32(m, kSaveNames + 4 * i), record(i), kScanBytes);
        if (res == kCardReady) {
          show_saved(m, i, r.get(kSrStage), record(i) + kSaveTimeText);
          r.set(kSrStatus, kStatusValid);
        } else if (res == kCardFailed) {
          r.set(kSrStatus, kStatusEmpty);
          ++empty;
        } else if (res == kCardNone) {
          card_menu_goto(m, work, kCmNoCard);
          return 0;
        } else if (res == kCardUnformatted) {
          card_menu_goto(m, work, kCmFormat);
          return 0;
        } else if (res == kCardNoRoom) {
          if (++full == kSaveSlots) {
            card_menu_goto(m, work, kCmFull);
            return 0;
          }
          copy(m, name_line(m, i), kNoRoomName, kNameLineBytes);
          copy(m, record(i) + kSaveTimeText, kEmptyTime, kPlayTimeTextBytes);
          copy(m, time_line(m, i), kEmptyTime, kPlayTimeTextBytes);
          r.set(kSrStage, 0);
          r.set(kSrStatus, kStatusNoRoom);
        } else {
          copy(m, name_line(m, i), kDamagedName, kNameLineBytes);
          copy(m, record(i) + kSaveTimeText, kEmptyTime, kPlayTimeTextBytes);
          copy(m, time_line(m, i), kEmptyTime, kPlayTimeTextBytes);
          w.set(kCmDamaged, 1);
          r.set(kSrStatus, kStatusDamaged);
        }
      }
      if (!card_menu_saving(m, work) && empty == kSaveSlots) {
        card_menu_goto(m, work, kCmNoData);
        return 0;
      }
      w.set(kCmStep, 2);
      return 1;
    }
    case 2:
      if (w.get(kCmDamaged) == 0) {
        card_menu_goto(m, work, kCmList);
      } else {
        card_menu_show(m, 2, kMsgSomeDamaged);
        w.set(kCmStep, 3);
      }
      return 1;
    case 3:
      if (page_confirmed(m)) card_menu_goto(m, work, kCmList);
      return 1;
    default:
      return 1;
  }
}

// State 5: the slot list; the chosen slot is confirmed, then saved or
// loaded.
uint32_t Card_menu_list(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  bool save = card_menu_saving(m, work);
  uint32_t slot = load_u8(m, kCardSlotChosen);
  uint32_t mask = load_u32(m, kMojiMask);
  switch (w.get(kCmStep)) {
    case 0:
      MojiTaskKill(m);
      card_menu_title_and_slot(m, work);
      card_menu_show(m, 2, kMsgSlotList);
      w.set(kCmPoll, kCmPollFrames);
      w.set(kCmStep, kLsChoose);
      return 1;
    case kLsChoose: {
      if (!(mask & (kMaskAnswered | kMaskCancelled))) {
        if (card_menu_card_pulled(m, work, false)) card_menu_goto(m, work, kCmNoCard);
        return 1;
      }
      uint32_t a = mask & kMaskAnswer;
      store_u8(m, kSaveSlotChosen, a);
      if (a == kAnswerBack) {
        card_menu_goto(m, work, kCmAskSlot);
        moji_menu_sound(m, kSoundCancel);
        return 1;
      }
      uint32_t status = load_u8(m, record(a) + kSrStatus.offset);
      if (save ? status == kStatusDamaged : status != kStatusValid) {
        moji_menu_sound(m, kSoundCancel);
        return 1;
      }
      show_saved(m, kConfirmLine, load_u8(m, record(a) + kSrStage.offset), record(a) + kSaveTimeText);
      set_slot_glyph(m, kConfirmLine, a + 1);
      card_menu_show(m, 2, kMsgChosenSlot);
      card_menu_show(m, 3, save ? kMsgConfirmSave : kMsgConfirmLoad);
      w.set(kCmStep, kLsConfirm);
      moji_menu_sound(m, kSoundConfirm);
      return 1;
    }
    case kLsConfirm:
      if (!(mask & kMaskAnswered)) {
        if (card_menu_card_pulled(m, work, true)) card_menu_goto(m, work, kCmNoCard);
        return 1;
      }
      if ((mask & kMaskAnswer) != 0) {
        card_menu_goto(m, work, kCmList);
        return 1;
      }
      card_menu_show(m, 3, save ? kMsgSaving : kMsgLoading);
      w.set(kCmStep, save ? kLsSave : kLsLoad);
      w.set(kCmDelay, kCmTransferDelay);
      return 1;
    case kLsSave: {
      if (!delay_done(w)) return 1;
      uint32_t r = kCardFailed;
      // A seal the game would not take is never written.
      if (save_seal_usable(m)) {
        Save_block_build(m);
        Save_block_seal(m);
        uint32_t name = load_u32(m, kSaveNames + 4 * load_u8(m, kSaveSlotChosen));
        r = Card_write_file(m, slot, name, kSaveBuffer, kSaveBlockBytes);
      }
      if (r == kCardReady) {
        show_saved(m, kConfirmLine, load_u8(m, kSaveBuffer + kSaveStageByte), kSaveBuffer + kSaveTimeText);
        card_menu_show(m, 3, kMsgSaved);
        w.set(kCmStep, kLsResult);
        return 1;
      }
      if (r == kCardNone) {
        card_menu_goto(m, work, kCmNoCard);
        return 0;
      }
      if (r == kCardNoRoom) {
        card_menu_goto(m, work, kCmFull);
        return 0;
      }
      if (r == kCardUnformatted) {
        card_menu_goto(m, work, kCmFormat);
        return 0;
      }
      card_menu_show(m, 3, kMsgSaveFailed);
      w.set(kCmStep, kLsResult);
      return 1;
    }
    case kLsResult:
      if (page_confirmed(m)) card_menu_goto(m, work, kCmAskSlot);
      return 1;
    case kLsLoad: {
      if (!delay_done(w)) return 1;
      uint32_t name = load_u32(m, kSaveNames + 4 * load_u8(m, kSaveSlotChosen));
      uint32_t r = Card_read_file(m, slot, name, kSaveBuffer, kSaveBlockBytes);
      if (r == kCardReady) r = Save_block_verify(m);
      if (r == kCardUnformatted) {
        card_menu_goto(m, work, kCmFormat);
        return 0;
      }
      if (r == kCardNone) {
        card_menu_goto(m, work, kCmNoCard);
        return 0;
      }
      if (r == kCardReady) {
        card_menu_show(m, 3, kMsgLoaded);
        w.set(kCmStep, kLsLoaded);
        return 1;
      }
      card_menu_show(m, 3, kMsgLoadFailed);
      w.set(kCmStep, kLsResult);
      return 1;
    }
    case kLsLoaded:
      if (mask & kMaskAnyOpen) {
        w.set(kCmMode, kCmModeFinished);
        store_u8(m, kPlInitKeep, load_u8(m, kPlInitKeep) | kFlags82Continue);
      }
      return 1;
    default:
      return 1;
  }
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(card_slots,
    PORT_FN(0x8006689C, Card_menu_scan),
    PORT_FN(0x80067174, Card_menu_list),
    PORT_FN(0x80067884, Card_slot_records_reset))
