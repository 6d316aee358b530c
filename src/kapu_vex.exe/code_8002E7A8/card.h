// Memory cards and saved games: the card layer the save and load screens
// use, the save block assembled in the save buffer, its seal, the play-time
// texts, the new-game and continue state, and the card screens' record.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// ---- card access -------------------------------------------------------------

// Results of Card_check.
constexpr uint32_t kCardReady = 0;
constexpr uint32_t kCardNone = 1;
constexpr uint32_t kCardError = 3;
constexpr uint32_t kCardUnformatted = 4;
// Results of the file transfers besides those of Card_check.
constexpr uint32_t kCardNoRoom = 2;
constexpr uint32_t kCardFailed = 0xFFFFFFFF;  // -1

uint32_t Card_init(module_instance* m);
uint32_t Card_event_wait(module_instance* m);
uint32_t Card_hw_event_wait(module_instance* m);
uint32_t Card_event_clear(module_instance* m);
uint32_t Card_hw_event_clear(module_instance* m);
uint32_t Card_check(module_instance* m, uint32_t slot);
uint32_t Card_present(module_instance* m, uint32_t slot);
uint32_t Card_present_copy(module_instance* m, uint32_t slot);
uint32_t Card_state_get(module_instance* m, uint32_t slot);
uint32_t Card_free_blocks(module_instance* m, uint32_t slot);
uint32_t Card_write_file(module_instance* m, uint32_t slot, uint32_t name, uint32_t buffer,
                         uint32_t size);
uint32_t Card_read_file(module_instance* m, uint32_t slot, uint32_t name, uint32_t buffer,
                        uint32_t size);
uint32_t Card_format_slot(module_instance* m, uint32_t slot);
uint32_t Card_new_card_write(module_instance* m, uint32_t flag);

// ---- the save block --------------------------------------------------------------

// The save buffer: one card file of 7936 bytes (one 8 KiB block); the same
// RAM as the CD stream slots (main/cd_driver.h).
constexpr uint32_t kSaveBuffer = 0x800B5DB0;
constexpr uint32_t kSaveBlockBytes = 7936;
constexpr uint32_t kSaveTitleTemplate = 0x8008FA64;
// Block offsets the card screens read.
constexpr uint32_t kSaveStageByte = 0x100;
constexpr uint32_t kSaveTimeText = 0x101;
constexpr uint32_t kSaveTimeTextBytes = 8;

// The chosen save slot (0..4; 5 is back), whose digit the title shows.
constexpr uint32_t kSaveSlotChosen = 0x80098A04;

// The play-time text (8 glyph codes: hh:mm:ss) and its separators.
constexpr uint32_t kPlayTimeText = 0x80097FD4;
constexpr uint32_t kPlayTimeTextBytes = 8;

uint32_t Save_header_build(module_instance* m, uint32_t header, uint32_t title);
uint32_t Save_block_build(module_instance* m);
uint32_t Save_title_digits_set(module_instance* m);
uint32_t Save_block_seal(module_instance* m);
uint32_t Save_block_verify(module_instance* m);
uint32_t Play_time_format(module_instance* m);
uint32_t func_80067B7C(module_instance* m);

// True when the seal's constants were recovered from the executable and its
// own verifier accepts this program's seal; saves and loads rely on it.
bool save_seal_usable(module_instance* m);
// Forgets the recovered constants (tests, which change the executable).
void save_seal_forget();

// ---- new game and continue -----------------------------------------------------

uint32_t Save_point_restore(module_instance* m);
uint32_t New_game_init(module_instance* m);
uint32_t Stat_tables_select(module_instance* m);
uint32_t Sce_flags_preset(module_instance* m);
uint32_t Sce_flag_1216_set(module_instance* m);

// ---- the card screens ------------------------------------------------------------

// Card_menu_work, the one record of the save and load screens.
constexpr uint32_t kCardMenuWork = 0x80098910;
constexpr port::field<int16_t> kCmActive{0};
constexpr port::field<int16_t> kCmSave{2};
constexpr port::field<uint8_t> kCmMode{4};
constexpr port::field<uint32_t> kCmModeWord{4};  // mode, handler, step, damaged
constexpr port::field<int8_t> kCmHandler{5};
constexpr port::field<uint8_t> kCmStep{6};
constexpr port::field<uint16_t> kCmStepWord{6};  // step and damaged
constexpr port::field<uint8_t> kCmDamaged{7};
constexpr port::field<uint16_t> kCmHeld{8};
constexpr port::field<uint16_t> kCmPressed{10};
constexpr port::field<int32_t> kCmDelay{12};
constexpr port::field<int32_t> kCmPoll{16};

// Modes and handlers.
constexpr uint32_t kCmModeStart = 0;
constexpr uint32_t kCmModeSave = 1;
constexpr uint32_t kCmModeLoad = 2;
constexpr uint32_t kCmModeFinished = 3;
constexpr uint32_t kCmAskSlot = 0;
constexpr uint32_t kCmScan = 1;
constexpr uint32_t kCmNoCard = 2;
constexpr uint32_t kCmFull = 3;
constexpr uint32_t kCmFormat = 4;
constexpr uint32_t kCmList = 5;
constexpr uint32_t kCmNoData = 6;

constexpr uint32_t kCardSlotChosen = 0x80098A48;  // the card slot (0 or 1)
constexpr uint32_t kCmTransferDelay = 15;
constexpr uint32_t kCmPollFrames = 30;

uint32_t func_800665FC(module_instance* m, uint32_t save);
uint32_t Card_menu_reset(module_instance* m);
uint32_t Card_slot_records_reset(module_instance* m);
uint32_t Card_menu_scan(module_instance* m, uint32_t work);
uint32_t Card_menu_list(module_instance* m, uint32_t work);

// Steps the card screens share (card_menu.cpp).
bool card_menu_saving(module_instance* m, uint32_t work);
void card_menu_goto(module_instance* m, uint32_t work, uint32_t handler);
void card_menu_show(module_instance* m, uint32_t window, uint32_t message_word);
// Windows 0 and 1: the screen's title and the chosen card slot's name.
void card_menu_title_and_slot(module_instance* m, uint32_t work);
// The card-presence poll of the questions: every 31st call asks whether the
// card is still there; true when it was taken out.
bool card_menu_card_pulled(module_instance* m, uint32_t work, bool library_wait);

// The save and load screens' routines by screen number (executable data).
constexpr uint32_t kCardScreens = 0x8008FD10;

}  // namespace kapu
