// The sub-screen menu: its record Menu_work with the stat-bar rows, the
// steps every page shares (opening on its file, closing back to the top
// menu, cancel, page switching) and the drawers the pages share.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// ---- the record ---------------------------------------------------------------

constexpr uint32_t kMenuWork = 0x800A38F0;
constexpr port::field<uint32_t> kMenuStateWord{0};  // state, step, sub_step, 0
constexpr port::field<uint8_t> kMenuState{0};
constexpr port::field<uint8_t> kMenuStep{1};
constexpr port::field<uint8_t> kMenuSubStep{2};
constexpr port::field<uint16_t> kMenuStepWord{1};  // step, sub_step
constexpr port::field<uint8_t> kMenuEntry{4};
constexpr port::field<uint8_t> kMenuAux{5};
constexpr port::field<int8_t> kMenuBarCount{6};
constexpr port::field<uint8_t> kMenuSavedPart{8};  // three bytes
constexpr port::field<uint16_t> kMenuSavedParts01{8};
constexpr port::field<uint8_t> kMenuSavedPart2{10};
constexpr port::field<uint8_t> kMenuSavedWeapon{11};
constexpr port::field<uint16_t> kMenuFlag{12};

// Bar_row: five rows of 8 bytes from +16.
constexpr uint32_t kMenuBars = 16;
constexpr uint32_t kBarRowBytes = 8;
constexpr uint32_t kBarRows = 5;
constexpr port::field<uint8_t> kBarStartA{0};
constexpr port::field<uint8_t> kBarTargetA{1};
constexpr port::field<uint8_t> kBarCurrentA{2};
constexpr port::field<uint8_t> kBarStartB{3};
constexpr port::field<uint8_t> kBarTargetB{4};
constexpr port::field<uint8_t> kBarCurrentB{5};
constexpr port::field<uint8_t> kBarNoValue{6};
inline uint32_t bar_row(uint32_t record, uint32_t k) {
  return record + kMenuBars + kBarRowBytes * k;
}

// Menu states.
constexpr uint32_t kMenuTopOpen = 0;
constexpr uint32_t kMenuTop = 1;
constexpr uint32_t kMenuFirstPage = 2;
constexpr uint32_t kMenuLastPage = 6;
constexpr uint32_t kMenuQuit = 7;
constexpr uint32_t kMenuLeave = 8;

// The menu's message bank and its page files; the bank lies where the extra
// resource table (obj_setup.h) lies in field play.
constexpr uint32_t kMenuBank = 0x801F2000;
constexpr uint32_t kMenuFileTexts = 204;  // items, equipment and script pages
constexpr uint32_t kMenuFileParts = 205;  // parts and special weapon pages
constexpr uint32_t kMenuFileBack = 22;    // the top menu's file, read when a page closes

// The player's weapon records as the menu reads them.
constexpr uint32_t kMenuWeaponEnergy = 6;
constexpr uint32_t kMenuWeaponRecBytes = 8;

// ---- steps the pages share (menu.cpp) -----------------------------------------

// Opening step 0: every window and logo closed, the page's file queued.
void menu_page_load(module_instance* m, guest_rec r, uint32_t file);
// Opening step 1: false while the CD queue is busy; else the seek to the
// menu's base record is queued (the caller opens its texts).
bool menu_page_ready(module_instance* m);
// The closing step: once the CD queue is idle, back to the top menu.
void menu_page_closing(module_instance* m, guest_rec r);
// Every logo taken down (the world runs again).
void menu_logos_off(module_instance* m);
// Sound_call(id, 1, 0).
void menu_sound(module_instance* m, uint32_t id);
// The page's step: step = n, sub_step = 0.
void menu_step(guest_rec r, uint32_t n);

// ---- game functions -------------------------------------------------------------

uint32_t Menu_page_cancel(module_instance* m);
uint32_t Menu_page_rotate(module_instance* m, uint32_t record);
uint32_t Menu_header_draw(module_instance* m);
uint32_t Menu_bg_draw(module_instance* m);
uint32_t Menu_energy_draw(module_instance* m, uint32_t id);
uint32_t Menu_bars_restart(module_instance* m, uint32_t record);
uint32_t Menu_bars_step(module_instance* m, uint32_t record, uint32_t mode);
uint32_t Menu_state_init(module_instance* m);
uint32_t Pl00_sound_refresh(module_instance* m, uint32_t w);
uint32_t World_map_step(module_instance* m);

// The map pages' state: four bytes cleared when the map opens (byte 0 the
// state), then the flag set when three pages are shown.
constexpr uint32_t kMapPageState = 0x800987F0;
constexpr uint32_t kMapPageSet = 0x800987F4;
// The pages' files (executable data, i16 by page): the two-page map's two,
// then the three-page map's three.
constexpr uint32_t kMapPageFiles = 0x8008DB28;
constexpr uint32_t kMapPagesTwo = 2, kMapPagesThree = 3;

// The state handlers (disc data), one word per state.
constexpr uint32_t kMenuHandlers = 0x8008DBB0;

// Part table of the game's data: 8 bytes per part id, bytes 0..3 the
// part's contributions to the four stats (signed).
constexpr uint32_t kPartRows = 0x8008FE5C;

}  // namespace kapu
