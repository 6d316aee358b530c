// Saved games of the synthetic disc, as the game's own save routines write
// them: a 7936-byte save block (the card file's header, the game state's
// fields, sealed with the disc's mixing constants) and a memory-card image
// holding such blocks as the files the load screen lists. The end-to-end
// runs give them to Continue, which enters a stage where the save was made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace synthetic {

// Where a save puts the game: the stage, the room and the player's place
// and heading (4096ths of a turn), the scenario flags set at the time, the
// player's life (its maximum, which a continued game starts with), the
// money, and the status record's room sub-index (+0x52, and the same in
// +0x53, the sub-index every room entry takes into +0x52, as a save made in
// field play holds it) and movement type (+0x54).
struct saved_game {
  uint8_t stage = 0, room = 0;
  int16_t x = 0, y = 0, z = 0, heading = 0;
  std::vector<uint16_t> flags;
  uint16_t life = 80;
  uint32_t money = 0;
  uint8_t sub_index = 0, movement = 0;
  uint32_t play_frames = 30 * 60 * 10;  // ten minutes
};

constexpr uint32_t kSaveBlockBytes = 7936;

// The sealed save block of `game`.
std::vector<uint8_t> save_block(const saved_game& game);

// True when the block's six region checks, three cross words and final
// word hold (the game's verifier's test).
bool seal_holds(const std::string& block);

// A formatted card image (128 KiB) whose files kCardSaveName "1".. hold
// the saves in turn, one block each (at most five).
std::string card_with_saves(const std::vector<saved_game>& games);

}  // namespace synthetic
