// The world map of the synthetic disc, the paged map that SELECT opens in
// field play from stage 3 on: its files, the executable's tables that name
// them and place the player's marker, and what a player sees of it.
//
// Each page is a file of its own, a combined file whose chunks put the
// page into the map's 8-bit texture page at VRAM (768, 0) and its colour
// table (id 0x3E80, line 250 from x 0) into the palette buffer and its
// upload copy:
// texture rows 0-239 the page's picture, rows 240-255 the marker's eight
// 16 x 16 cells from u 0. The map drawn on screen shows texel (u, v) at
// screen (32 + u, v).
//
// Below progress 9 the map has two pages, files 33 and 34; from 9 on
// three, files 35, 36 and 37. Leaving the map reloads the in-game file 21,
// which brings back what the map's pages lay over in field play: the
// pause menu's backdrop texture and its colour table.
#pragma once

#include <cstdint>

namespace synthetic {

constexpr uint32_t kFileWorldMapEarly = 33;  // page 0 of the two-page map
constexpr uint32_t kFileWorldMapLate = 35;   // page 0 of the three-page map
constexpr uint32_t kWorldMapPagesEarly[] = {33, 34};
constexpr uint32_t kWorldMapPagesLate[] = {35, 36, 37};
constexpr uint32_t kFileInGame = 21;

// The picture of page file `file` (33-37): texel (u, v) of rows 0-239 has
// the colour of its 32 x 32 block, which differs from page to page.
uint16_t world_map_colour(uint32_t file, int u, int v);

// The marker's cells: cell c (0-7) is colour kWorldMapMarkerColours[c]
// inside, with a border one texel wide that lets the picture show through.
constexpr uint16_t kWorldMapMarkerColours[8] = {0x7C1F, 0x03FF, 0x7FE0, 0x001F,
                                                0x03E0, 0x7C00, 0x4631, 0x7FFF};

// The marker's places on the map by position index (31 entries): index i
// at x 16 + 7i, y 24 + 6i.
struct map_place {
  int x, y;
};
constexpr map_place world_map_marker_place(int index) { return {16 + 7 * index, 24 + 6 * index}; }
constexpr int kWorldMapMarkerPlaces = 31;

}  // namespace synthetic
