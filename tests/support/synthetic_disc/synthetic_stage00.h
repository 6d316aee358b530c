// The synthetic disc's compiled stage 0: what its overlay and room files
// hold, for tests to check what a player sees.
//
// The overlay file (file 40) puts at 0x80100000 an image of the overlay's
// size: its code range is `break` words (the compiled q5_st00 serves every
// entry; the first sixteen words, over which start-up takes the overlay's
// check value, are the disc's own), then the stage's tables at the
// addresses the game reads them: the pools' class tables, the rooms'
// background lists, placement lists, exit words, environment records and
// texture tables, the minimap words, the scene trigger list, and the
// opening scene's spawn records, camera path and script.
//
// Room 0 is the opening scene's room: the player hidden, its scene
// (event kStage00OpeningEvent) fades in, plays a two-step script of empty
// steps for kStage00OpeningFrames frames, fades out and changes to room 1
// with the player at the scene's exit place. Room 1 is field play: the
// player shown on a level floor of flat squares (value kStage00Floor)
// around the exit place, within the rooms' bounds. Before cell 1's wall lie two event regions: the
// square in front of it a walk-through passage to room 0 (the player kept
// in place, so room 0's scene plays again and brings it back), the square
// beside it toward higher x an examined exit to stage 0x11's room 0.
//
// The room file (file 41, both rooms) holds the stage's resource table
// (the gunner's model set and animations, the death blast's model, the
// special weapons' entries of synthetic_weapons.h), the
// rooms' map records and grid, the map cell table, cell 1's data (with the
// passage's event region) and model, the exit square's cell 4 (with the
// examined exit's region) and the rooms' bounds (cell 3), the flat-square model set, its
// texture cell and colour tables (the room's near, middle and far colours
// of synthetic_disc.h), the colour tables of the cell, the gunner, the
// blast and the player's shot, and the shot's texture cell.
//
// A frame benchmark of the compiled room: write the disc, start a new game
// as the end-to-end tests do (START on the press-start screen, CROSS on the
// title menu's first item) and time the frames from the first one for which
// stage00_room1_in_play() holds (after the opening scene, its fade-out and
// the room change); there the floor, map cell 1 and the gunner are drawn
// and run each frame.
#pragma once

#include <cstdint>

namespace synthetic {

// True once field play runs in room 1 with no fade left, read through the
// caller's guest byte and halfword readers.
template <typename Peek8, typename Peek16>
bool stage00_room1_in_play(Peek8 peek8, Peek16 peek16) {
  constexpr uint32_t kGameStatus = 0x800C1B10;  // sub-mode, step
  constexpr uint32_t kRoomByte = 0x800C1B61;
  constexpr uint32_t kFadeWord = 0x80098A72;
  constexpr uint32_t kFieldPlay = 3, kPlayStep = 2, kPlayRoom = 1;
  return peek8(kGameStatus) == kFieldPlay && peek8(kGameStatus + 1) == kPlayStep &&
         peek8(kRoomByte) == kPlayRoom && peek16(kFadeWord) == 0;
}

// The scene's event number (its trigger: scenario flag 1540, set by room
// 0's start) and the frames its script plays.
constexpr uint32_t kStage00OpeningEvent = 1;
constexpr uint32_t kStage00OpeningFrames = 45;

// Room 1: the player's place after the opening scene, and the floor.
constexpr int16_t kStage00ExitX = 2822, kStage00ExitY = -1, kStage00ExitZ = -4833;
constexpr uint16_t kStage00Floor = 0x8000;
// The rooms' floor (the pit's included) spans world x kStage00FloorX0 to
// kStage00FloorX1 and z kStage00FloorZ0 to kStage00FloorZ1: 16 x 16
// squares of 512. Around it the rooms' bounds, a ring of squares that
// shows nothing, stop a player walking toward any of its edges 64 units
// before the edge, on the floor's last squares.
constexpr int16_t kStage00FloorX0 = -1536, kStage00FloorX1 = 6656;
constexpr int16_t kStage00FloorZ0 = -9216, kStage00FloorZ1 = -1024;

// The player's model (synthetic_player.h): a box 32 wide, 48 deep and 16
// high standing on the player's place, its pose turning it a quarter turn
// (so that it shows 48 wide), every texel kStage00PlayerColour whatever
// the depth band.
constexpr uint16_t kStage00PlayerColour = 0x03FF;

// The gunner: a ruin enemy of the stage library (class 1 of the 960-byte
// works; every animation holds one frame on the footstep frame, so it
// sounds a footstep every frame it walks) placed in room 1 two squares
// ahead of the exit place and one to the side, toward lower x (on the
// picture's right: the camera looks toward lower z), across from the
// examined exit's square. Its model is one part: a box 64 wide and deep
// and 384 high standing on its place, every texel kStage00GunnerColour
// whatever the depth band.
constexpr int16_t kStage00GunnerX = 2310, kStage00GunnerZ = -5857;

// Room 1's examined exit to stage 0x11: the flat square before the wall's
// foot toward higher x (on the picture's left), world x 3072 to 3584 and z
// -6144 to -5632, drawn in a colour of its own whatever the depth band;
// Cross while standing anywhere on it leaves.
constexpr int16_t kStage00ExitSquareX0 = 3072, kStage00ExitSquareX1 = 3584;
constexpr int16_t kStage00ExitSquareZ0 = -6144, kStage00ExitSquareZ1 = -5632;
constexpr uint16_t kStage00ExitColour = 0x02FF;

// The pit (synthetic_disc.h: kStage00PitZ, kStage00PitFloor): its floor
// and the drop from the ledge down to it, each in a colour of its own
// whatever the depth band.
constexpr uint16_t kStage00PitColour = 0x4D6B, kStage00PitDropColour = 0x2D4A;
constexpr uint8_t kStage00GunnerClass = 1;
constexpr uint16_t kStage00GunnerColour = 0x03E0;

// Room 2, the ambush (entered only by a continued game): room 1's floor,
// wall and pit, the player's place there the exit place, and two gunners
// of the charging kind standing dormant: one ahead of the player's place
// (toward lower z) facing it, one behind it facing it, both near enough
// to wake at once. Each charges straight at the player and deals
// kStage00AmbushPower by contact once (the enemies' volumes meet the
// player's); the one ahead reaches the player first.
constexpr uint8_t kStage00AmbushRoom = 2;
constexpr uint32_t kStage00AmbushPower = 16;
struct stage00_ambusher {
  int16_t x, z;
  uint16_t heading;  // 4096ths of a turn; 0 faces toward lower z
};
constexpr stage00_ambusher kStage00Ambushers[2] = {{2822, -5433, 2048}, {2822, -3633, 0}};

// The player's basic shot (Triangle): a sprite whose texels all show
// kStage00ShotColour, flying 24 units a frame for 40 frames.
constexpr uint16_t kStage00ShotColour = 0x001F;

// The gunner's death blast: a cube whose texels all show
// kStage00BlastColour, growing and shrinking about the gunner's place.
constexpr uint16_t kStage00BlastColour = 0x7FE0;

// Map cell 1: the grid square three squares ahead of the exit place (the
// player faces toward lower z) holds cell number 1, whose model is one
// two-sided upright quad of 512 x 512 on the square's near edge (z
// kStage00CellFrontZ), from the floor up to y -512, textured with the
// room's texture cell through colour tables of its own: every texel
// kStage00CellColour whatever the depth band; under it the square's floor,
// in the room's colours by depth as the flat squares around it.
constexpr int16_t kStage00CellX = 2816, kStage00CellZ = -6400;
constexpr int16_t kStage00CellFrontZ = -6144;
constexpr uint16_t kStage00CellColour = 0x7C1F;

}  // namespace synthetic
