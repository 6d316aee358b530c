// The game task's top level: the mode record (Game_mode) and its handler
// table, the game status fields the title side uses (Game_status), the
// game loop, the title and menu modes and the title screen's drawing.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// Game_mode: byte +0 selects the handler, byte +1 is its step; a halfword
// write at +0 sets both (0x0102 = mode 2, step 1).
constexpr uint32_t kGameMode = 0x80098AA8;
constexpr port::field<uint8_t> kModeNumber{0x00};
constexpr port::field<uint8_t> kModeStep{0x01};
constexpr port::field<uint16_t> kModeAndStep{0x00};
constexpr port::field<uint8_t> kModeDemoAlternate{0x03};
constexpr port::field<int16_t> kModeTimer{0x04};        // press-start screen
constexpr port::field<int16_t> kModeCycleStep{0x0A};    // title object cycle
constexpr port::field<int8_t> kModeCursor{0x0C};        // title menu
constexpr port::field<uint32_t> kModeMenuWord{0x0C};    // cursor and back flag
constexpr port::field<int16_t> kModeBackFlag{0x0E};
constexpr uint32_t kModeClearedBytes = 12;
constexpr uint32_t kModeHandlers = 0x80080950;

inline uint32_t mode_and_step(uint32_t mode, uint32_t step) { return mode | step << 8; }

// Game_status, the in-game status record, as far as the title side uses it.
constexpr uint32_t kGameStatus = 0x800C1B10;
constexpr port::field<int16_t> kStatusCompletions{0x18};
constexpr port::field<int16_t> kStatusAllowEasiest{0x1A};
constexpr port::field<uint8_t> kStatusStage{0x50};
constexpr port::field<uint8_t> kStatusRoom{0x51};
constexpr port::field<uint8_t> kStatusPhase{0x52};
constexpr port::field<uint8_t> kStatusNextPhase{0x53};
constexpr port::field<uint8_t> kStatusDifficulty{0x5B};
constexpr port::field<uint8_t> kStatusStartFlags{0x82};  // bit 0 continue, bit 7 demo
constexpr uint32_t kStartContinue = 0x01;
constexpr uint32_t kStartDemo = 0x80;

inline guest_rec game_status(module_instance* m) { return guest_rec{m, kGameStatus}; }

// Task entries of the two loops of the game task.
constexpr uint32_t kGameLoopEntry = 0x80013420;
constexpr uint32_t kIngameLoopEntry = 0x800155A4;

uint32_t Game_entry(module_instance* m);
uint32_t Game_loop(module_instance* m);
uint32_t Game_mode_nop(module_instance* m);
uint32_t Demo_play_start(module_instance* m, uint32_t r);
uint32_t Mode_scene_prepare(module_instance* m, uint32_t r);

uint32_t Title_start_mode(module_instance* m, uint32_t r);
uint32_t Title_menu_mode(module_instance* m, uint32_t r);
uint32_t Title_load_mode(module_instance* m, uint32_t r);
uint32_t Title_message_mode(module_instance* m, uint32_t r);
uint32_t Mode_restart(module_instance* m, uint32_t r);
uint32_t Mode_step_after_fade(module_instance* m, uint32_t r);
uint32_t Mode_next_after_fade(module_instance* m, uint32_t r);

uint32_t Title_backdrop_draw(module_instance* m);
uint32_t Title_scene_draw(module_instance* m);
uint32_t Title_prompt_draw(module_instance* m);
uint32_t Title_menu_draw(module_instance* m, uint32_t cursor);

}  // namespace kapu
