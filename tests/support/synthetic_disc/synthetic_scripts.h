// Message scripts and raw files of the synthetic disc, shared by the card
// screens' messages (the text system's file) and the hub's message bank
// (the menu overlay's file): the command codes the disc's handler tables
// give their handlers, the pieces scripts are made of, and the combined
// files of raw chunks and 4-bit texture pages both files are.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/synthetic_disc/synthetic_disc_parts.h"

namespace synthetic::build {

// Command codes of the disc's handler tables (run-time at 0x8008A91C + 4 x
// code, draw-time at 0x8008AAC4 + 4 x code).
enum : uint8_t {
  kCmdWait = 137,        // +1 i16 frames
  kCmdClose = 138,       // +1 i16 frames, then the window closes
  kCmdWaitWindow = 141,  // +1 window: waits while it is open
  kCmdWaitButton = 142,  // the page prompt
  kCmdSpeed = 143,       // +1 u16 frames a glyph (0: the whole text at once)
  kCmdItem = 147,        // +1 left/right, +2 up/down nibbles; then the cursor cell
  kCmdChoice = 150,      // +1 options, then a message byte per item
  kCmdGridItem = 152,    // +1 up, +2 down, +3 left, +4 right; then the cursor cell
  kCmdGridChoice = 153,  // stays on its code; posts cross (and triangle)
  kCmdGeometry = 160,    // +1 i16 x, +3 i16 y, +5 cols, +6 rows
  kCmdStyle = 161,       // +1 style, +2 margin
  kCmdNewline = 162,
  kCmdBlank = 237  // the cursor cell when no cursor shows
};
// Every code above with its two handlers, for the executable's tables.
struct handler_pair {
  uint8_t code;
  uint32_t run, draw;
};
const std::vector<handler_pair>& script_handlers();

// Script pieces: a text's glyphs; the hold that keeps a text up until its
// window is closed from outside; a shown text, held; a text with the page
// prompt, held once the player's button has gone on.
void glyphs(std::vector<uint8_t>& s, const std::string& text);
void hold(std::vector<uint8_t>& s);
std::vector<uint8_t> shown_text(const std::string& text);
std::vector<uint8_t> prompt_text(const std::string& text);
// A menu of one line per item below its text (up and down move between
// them), item `first` selected, no cancel; the text goes on after the
// choice. menu_text: the same from item 0, held after the choice.
std::vector<uint8_t> menu_body(const std::string& text, const std::vector<std::string>& items,
                               uint8_t first);
std::vector<uint8_t> menu_text(const std::string& text, const std::vector<std::string>& items);
// A message's first commands: the window placed at `w` (origin and text
// area) with the bevelled frame of kCardFrameStyle, shown at once.
std::vector<uint8_t> window_layout(const card_window& w);

// A combined file of raw chunks, each {destination, data}, then the end
// chunk.
using raw_chunk = std::pair<uint32_t, std::vector<uint8_t>>;
std::vector<uint8_t> raw_chunks(const std::vector<raw_chunk>& chunks);
game_file raw_file(uint32_t number, const std::vector<raw_chunk>& chunks);
game_file raw_file(uint32_t number, uint32_t destination, const std::vector<uint8_t>& data);
// A texture chunk of a combined file: a 4-bit picture of tiles_x x tiles_y
// tiles of 32 x 32 halfwords (128 x 32 texels) at VRAM (x, y), texel (u, v)
// (counted from the picture's corner) of colour index texel(u, v); no
// colour table. And a small picture's chunk: a colour table of 16 colours
// at VRAM (x, y).
using texel_fn = std::function<uint8_t(int u, int v)>;
std::vector<uint8_t> texture_chunk(int x, int y, int tiles_x, int tiles_y, const texel_fn& texel);
std::vector<uint8_t> clut_chunk(int x, int y, const std::vector<uint16_t>& colours);
std::vector<uint8_t> end_chunk();

}  // namespace synthetic::build
