// The synthetic disc's player model: what the game reads to pose and draw
// player 0.
//
// The executable gets the player's drawing scale (an eighth) and its part
// tables: every model variant draws one part, part 0 (the body), from one
// polygon set. The first player file (file 50) fills the player's data
// area: every animation of every bank plays one held frame record whose
// pose keeps the root on the player's place and turns the body (entry 1)
// a quarter turn about y, the part offset table (all zero but part 4's,
// which puts the hand, where the special weapons start, kHandHeight above
// the feet; every other joint stays at the feet), and the body's
// polygon set: a box 2 x kPlayerHalfWidth wide (x), 2 x kPlayerHalfDepth
// deep (z) and kPlayerHeight high (model units) standing on the root, so
// that turned it shows wider than deep; its four sides quadrilaterals
// and its top and bottom two triangles each, every polygon listed with both
// windings (so whatever the heading a face turns to the camera), textured
// with the room's texture cell through colour tables of the player's own
// (colour 1 of each kStage00PlayerColour, whatever the depth band). The
// file ends with those colour tables.
#pragma once

#include <cstdint>

#include "tests/support/synthetic_disc/synthetic_disc_parts.h"

namespace synthetic::build {

// In model units (an eighth of a world unit at the player's scale).
constexpr int16_t kPlayerHalfWidth = 128, kPlayerHalfDepth = 192, kPlayerHeight = 128;
constexpr uint16_t kPlayerBodyTurn = 1024;  // 4096 a turn
constexpr int16_t kHandHeight = 24;          // world units

// The executable's player drawing scale and part tables.
void add_player_tables(memory_image& image);

// The first player file.
game_file player_file();

}  // namespace synthetic::build
