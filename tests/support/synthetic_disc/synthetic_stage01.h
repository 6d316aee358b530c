// The synthetic disc's compiled stage 1, the title's first demonstration
// (the press-start screen's time-out starts it): what its overlay and room
// files hold, for tests to check what a player sees.
//
// The overlay file (file 42) puts at 0x80100000 an image of the overlay:
// its code range is `break` words (the compiled q5_st01 serves every
// entry; the first sixteen words, over which start-up takes the overlay's
// check value, are the disc's own), then the stage's tables at the
// addresses the game reads them: the pools' class tables, room 0's
// background list, placement list, exit word, environment record, texture
// table and index, its room routine, and event kStage01Event's spawn
// record, camera path and script. The stage's frame routine calls the room
// routine, the module's event start: once the room's fade-in has ended it
// starts the stage's event, which holds the player, reads the event's
// sound (the audio file's clip), fades and plays its script (the backdrop
// step for kStage01ScriptFrames frames, then the end), fades out and ends
// the event, advancing the game mode (the demonstration's end: the title
// menu) and restarting the game loop. The title scene's objects then run
// through the stage's class table of the 960-byte works, whose class 0
// names the title's routines.
//
// The room file (file 43) holds the stage's resource table (the drifting
// model's entry), room 0's map record and grid, map cell 1's record, data
// and model, the flat-square model set of the first stage's room with its texture cell,
// and the stage's own colour tables: the floor's near, middle and far
// colours below.
//
// Room 0's placement list places the stage's band (an event work of
// class kStage01BandClass run by the module's state dispatcher): from room
// start it scrolls the band picture up through its window over the world,
// screen rows 32 to 207 and columns 32 to 287, one picture row every three
// frames. The room file fills the picture's first 128 rows (at VRAM
// x 320, y 256): the first kStage01BandRows rows colour 1, the rest colour
// 0, which draws nothing; colour 1 of the band's colour table
// (line 496 of the colour tables, sent each frame from the palette buffer)
// is kStage01BandColour, semi-transparent: added to what lies beneath.
//
// Room 0 is a level floor of flat squares (value kStage00Floor) on a grid
// of kStage01GridWidth x kStage01GridDepth squares whose far edge (toward
// lower z) lies five squares ahead of the start place: beyond it the
// picture shows the sky. Map cell 1 stands ahead, toward lower x (on the
// right of the picture: the camera looks toward lower z).
#pragma once

#include <cstdint>

namespace synthetic {

// The stage's start place (the room's grid lies around it), facing
// toward lower z.
constexpr int16_t kStage01StartX = -1786, kStage01StartY = -1, kStage01StartZ = 2311;

// The grid: squares x 54..66 and z 63..73 (square of a coordinate c:
// (c + 32768) / 512), the start place in square (60, 68); the far edge is
// world z 63 * 512 - 32768 = -512, 2823 units ahead.
constexpr uint32_t kStage01GridWidth = 13, kStage01GridDepth = 11;
constexpr int16_t kStage01FarEdgeZ = -512;

// Map cell 1: grid square (59, 64), the square toward lower x beside the
// start place's column, four ahead, holds cell number 1, whose model is one
// two-sided upright quad of 512 x 512 on the square's near edge (z
// kStage01CellFrontZ), from the floor up to y -512, every texel
// kStage01CellColour whatever the depth band, and the square's floor under
// it in the room's colours by depth. It has no collision: the player walks
// by it.
constexpr int16_t kStage01CellX = -2304, kStage01CellZ = 256;
constexpr int16_t kStage01CellFrontZ = 512;
constexpr uint16_t kStage01CellColour = 0x4A5F;

// The floor's colours by view depth: the room's depth table picks the near
// table below 1024, the middle one below 2048 and the far one from there.
constexpr uint16_t kStage01NearColour = 0x2A1C, kStage01MiddleColour = 0x0E6B,
                   kStage01FarColour = 0x5C87;

// The stage's scripted event and the frames its script plays.
constexpr uint32_t kStage01Event = 71;
constexpr int16_t kStage01ScriptFrames = 140;

// The event's drifting model: its class and where it is spawned (it draws
// nothing: its model's one part has no faces).
constexpr uint8_t kStage01DriftClass = 2;
constexpr int16_t kStage01DriftX = -270, kStage01DriftY = 200, kStage01DriftZ = 1000;

// The band: its class, the stripe of picture rows that show, and their
// colour (bit 15 set: semi-transparent).
constexpr uint8_t kStage01BandClass = 1;
constexpr uint32_t kStage01BandRows = 32;
constexpr uint16_t kStage01BandColour = 0xB102;

}  // namespace synthetic
