// The save and load screens' driver: one state machine run a step per
// frame, whose states open their messages in the text windows and read the
// player's answers from the window mask. This file holds the driver, the
// card-slot question and the message states; the slot scan and list are in
// card_slots.cpp.
#include "src/kapu_vex.exe/code_8002E7A8/card.h"

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// The mode and handler tables of the executable's data (console addresses).
constexpr uint32_t kHandlerTable = 0x8008FD20;

// Message words (each holds a script address), save / load variants.
constexpr uint32_t kMsgTitleSave = 0x8008CAEC, kMsgTitleLoad = 0x8008CB40;
constexpr uint32_t kMsgSlotNames = 0x8008CAF8;  // + 4 card slot
constexpr uint32_t kMsgAskSave = 0x8008CAF0, kMsgAskLoad = 0x8008CB44;
constexpr uint32_t kMsgAsk2Save = 0x8008CAF4, kMsgAsk2Load = 0x8008CB48;
constexpr uint32_t kMsgNoCard = 0x8008CB04;
constexpr uint32_t kMsgFullSave = 0x8008CB08, kMsgFullLoad = 0x8008CADC;
constexpr uint32_t kMsgFormatAsk = 0x8008CB10;
constexpr uint32_t kMsgUnformattedLoad = 0x8008CB5C;
constexpr uint32_t kMsgFormatting = 0x8008CB14;
constexpr uint32_t kMsgFormatted = 0x8008CB18;
constexpr uint32_t kMsgFormatFailed = 0x8008CB1C;
constexpr uint32_t kMsgNoData = 0x8008CAD8;

// Answers of the card-slot question.
constexpr uint32_t kAnswerLeave = 2;
// Answer of the format question that formats.
constexpr uint32_t kAnswerFormat = 0;

// Steps of the format state.
constexpr uint32_t kFmtAsk = 1, kFmtWait = 2, kFmtFailed = 3, kFmtDone = 4, kFmtMessage = 5;

constexpr uint32_t kWaitTimeout = 1;

guest_rec work_rec(module_instance* m, uint32_t work) { return guest_rec{m, work}; }

uint32_t step_of(module_instance* m, uint32_t work) { return work_rec(m, work).get(kCmStep); }
void set_step(module_instance* m, uint32_t work, uint32_t step) { work_rec(m, work).set(kCmStep, step); }

bool answered(module_instance* m) { return (load_u32(m, kMojiMask) & kMaskAnswered) != 0; }
uint32_t answer(module_instance* m) { return load_u32(m, kMojiMask) & kMaskAnswer; }
bool page_confirmed(module_instance* m) { return (load_u32(m, kMojiMask) & kMaskPageConfirmed) != 0; }

// A message state: its message in window 2, then back to the card-slot
// question once the player has read it.
uint32_t message_state(module_instance* m, uint32_t work, uint32_t message_word) {
  uint32_t step = step_of(m, work);
  if (step == 0) {
    MojiTaskKill(m);
    card_menu_title_and_slot(m, work);
    card_menu_show(m, 2, message_word);
    set_step(m, work, 1);
  } else if (step == 1 && page_confirmed(m)) {
    card_menu_goto(m, work, kCmAskSlot);
  }
  return 1;
}

uint32_t call_handler(module_instance* m, uint32_t work) {
  int32_t h = work_rec(m, work).get(kCmHandler);
  return call_address(m, load_u32(m, kHandlerTable + 4 * uint32_t(h)), work, 0, 0);
}

}  // namespace

bool card_menu_saving(module_instance* m, uint32_t work) {
  return work_rec(m, work).get(kCmMode) == kCmModeSave;
}

void card_menu_goto(module_instance* m, uint32_t work, uint32_t handler) {
  guest_rec w = work_rec(m, work);
  w.set(kCmStepWord, 0);
  w.set(kCmHandler, handler);
}

void card_menu_show(module_instance* m, uint32_t window, uint32_t message_word) {
  MojiTaskExec(m, window, load_u32(m, message_word), kMojiNoMessage);
}

void card_menu_title_and_slot(module_instance* m, uint32_t work) {
  card_menu_show(m, 0, card_menu_saving(m, work) ? kMsgTitleSave : kMsgTitleLoad);
  card_menu_show(m, 1, kMsgSlotNames + 4 * load_u8(m, kCardSlotChosen));
}

bool card_menu_card_pulled(module_instance* m, uint32_t work, bool library_wait) {
  guest_rec w = work_rec(m, work);
  int32_t poll = w.get(kCmPoll);
  if (poll != 0) {
    w.set(kCmPoll, poll - 1);
    return false;
  }
  w.set(kCmPoll, kCmPollFrames);
  uint32_t slot = load_u8(m, kCardSlotChosen);
  if (!library_wait) return Card_present_copy(m, slot) == 0;
  _card_info(m, slot << 4);
  return Card_event_wait(m) == kWaitTimeout;
}

// Runs the save screen (save non-zero) or the load screen one frame: 1 on
// the call that ends it.
uint32_t func_800665FC(module_instance* m, uint32_t save) {
  fn_frame f(m);
  guest_rec w{m, kCardMenuWork};
  w.set(kCmSave, save);
  w.set(kCmHeld, load_u16(m, kPad1Held));
  w.set(kCmPressed, load_u16(m, kPad1Pressed));
  int32_t mode = sext8(w.get(kCmMode));
  return call_address(m, load_u32(m, kCardScreens + 4 * uint32_t(mode)), kCardMenuWork, 0, 0);
}

// Clears the screen's record: it starts anew at the next call.
uint32_t Card_menu_reset(module_instance* m) {
  fn_frame f(m);
  guest_rec w{m, kCardMenuWork};
  w.set(kCmActive, 0);
  w.set(kCmModeWord, 0);
  return 0;
}

// First call: the save or load screen starts with the card-slot question.
uint32_t Card_menu_start(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kCmActive, 1);
  w.set(kCmModeWord, w.get(kCmSave) != 0 ? kCmModeSave : kCmModeLoad);
  Card_slot_records_reset(m);
  call_handler(m, work);
  return 0;
}

// One frame of the save screen's current state.
uint32_t Card_menu_save_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  call_handler(m, work);
  return 0;
}

// One frame of the load screen's current state.
uint32_t Card_menu_load_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  call_handler(m, work);
  return 0;
}

// Ends the screen: the record cleared for the next use. Returns 1.
uint32_t Card_menu_finish(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kCmModeWord, 0);
  w.set(kCmActive, 0);
  return 1;
}

// State 0: asks which card slot to use, or whether to leave.
uint32_t Card_menu_ask_slot(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  uint32_t step = w.get(kCmStep);
  if (step == 0) {
    MojiTaskKill(m);
    bool save = card_menu_saving(m, work);
    card_menu_show(m, 0, save ? kMsgTitleSave : kMsgTitleLoad);
    card_menu_show(m, 1, save ? kMsgAskSave : kMsgAskLoad);
    card_menu_show(m, 2, save ? kMsgAsk2Save : kMsgAsk2Load);
    w.set(kCmStep, 1);
    step = 1;
  }
  if (step == 1 && answered(m)) {
    uint32_t a = answer(m);
    if (a == 0 || a == 1) {
      card_menu_goto(m, work, kCmScan);
      store_u8(m, kCardSlotChosen, a);
    } else if (a == kAnswerLeave) {
      w.set(kCmMode, kCmModeFinished);
    }
  }
  return 1;
}

// State 2: no card in the chosen slot.
uint32_t Card_menu_no_card(module_instance* m, uint32_t work) {
  fn_frame f(m);
  return message_state(m, work, kMsgNoCard);
}

// State 3: the card has no room (save) or no readable save (load).
uint32_t Card_menu_full(module_instance* m, uint32_t work) {
  fn_frame f(m);
  return message_state(m, work, card_menu_saving(m, work) ? kMsgFullSave : kMsgFullLoad);
}

// State 6: the card holds no saved game.
uint32_t Card_menu_no_data(module_instance* m, uint32_t work) {
  fn_frame f(m);
  return message_state(m, work, kMsgNoData);
}

// State 4: the card is not formatted; the save screen offers to format it.
uint32_t Card_menu_format(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  bool save = card_menu_saving(m, work);
  switch (w.get(kCmStep)) {
    case 0:
      MojiTaskKill(m);
      card_menu_show(m, 1, kMsgSlotNames + 4 * load_u8(m, kCardSlotChosen));
      card_menu_show(m, 0, save ? kMsgTitleSave : kMsgTitleLoad);
      card_menu_show(m, 2, save ? kMsgFormatAsk : kMsgUnformattedLoad);
      w.set(kCmPoll, kCmPollFrames);
      w.set(kCmStep, save ? kFmtAsk : kFmtMessage);
      break;
    case kFmtAsk:
      if (answered(m)) {
        if (answer(m) == kAnswerFormat) {
          card_menu_show(m, 2, kMsgFormatting);
          w.set(kCmDelay, kCmTransferDelay);
          w.set(kCmStep, kFmtWait);
        } else {
          card_menu_goto(m, work, kCmAskSlot);
        }
      } else if (card_menu_card_pulled(m, work, true)) {
        card_menu_goto(m, work, kCmNoCard);
      }
      break;
    case kFmtWait: {
      int32_t d = w.get(kCmDelay);
      w.set(kCmDelay, d - 1);
      if (d == 1) {
        int32_t r = int32_t(Card_format_slot(m, load_u8(m, kCardSlotChosen)));
        w.set(kCmStep, uint32_t(int32_t(kFmtWait) + 2 + r));
      }
      break;
    }
    case kFmtFailed:
      card_menu_show(m, 2, kMsgFormatFailed);
      w.set(kCmStep, kFmtMessage);
      break;
    case kFmtDone:
      card_menu_show(m, 2, kMsgFormatted);
      w.set(kCmStep, kFmtMessage);
      break;
    case kFmtMessage:
      if (page_confirmed(m)) card_menu_goto(m, work, save ? kCmScan : kCmAskSlot);
      break;
    default:
      break;
  }
  return 1;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(card_menu,
    PORT_FN(0x800665E8, Card_menu_reset),
    PORT_FN(0x800665FC, func_800665FC),
    PORT_FN(0x80066664, Card_menu_start),
    PORT_FN(0x800666D8, Card_menu_save_step),
    PORT_FN(0x80066714, Card_menu_load_step),
    PORT_FN(0x80066750, Card_menu_finish),
    PORT_FN(0x80066764, Card_menu_ask_slot),
    PORT_FN(0x80066D60, Card_menu_no_card),
    PORT_FN(0x80066E48, Card_menu_full),
    PORT_FN(0x80066F40, Card_menu_format),
    PORT_FN(0x8006779C, Card_menu_no_data))
