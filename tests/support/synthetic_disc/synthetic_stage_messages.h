// A stage's own message bank on the synthetic disc: the messages a stage's
// scenes open with MojiTaskExec2, brought by the stage's room file to the
// bank's place. Each message places text window 0 on the lower part of the
// screen with the card screens' bevelled frame, types its text and waits
// for the player's button, or asks a question of one line an answer (the
// first selected), and closes its window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/synthetic_disc/synthetic_disc.h"
#include "tests/support/synthetic_disc/synthetic_stages.h"

namespace synthetic {

// Where a stage message's window stands, and the screen point inside
// glyph i of its first line (each glyph a block in font_colour).
constexpr card_window kStageMessageWindow = {24, 160, 16, 3};
constexpr screen_point stage_message_glyph(int i) {
  return {kStageMessageWindow.x + 5 + 12 * i, kStageMessageWindow.y + 5};
}

}  // namespace synthetic

namespace synthetic::build {

// The stage bank's place in guest memory.
constexpr uint32_t kStageBank = 0x80153000;

// A message of the bank: its number, its text, and for a question its
// answers.
struct stage_message {
  uint8_t number;
  std::string text;
  std::vector<std::string> answers = {};
};

// The bank: a u16 offset by message number, then the scripts; every
// message up to the last one given that is not given closes its window at
// once.
std::vector<uint8_t> stage_message_bank(const std::vector<stage_message>& messages);

}  // namespace synthetic::build
