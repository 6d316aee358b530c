// The stages of the synthetic disc as a player meets them: every stage
// 00-1E has its overlay file (its code range `break` words of its own, so
// the compiled stage module runs it, then its tables where the module
// reads them) and its room file, and each is entered through the game's
// own paths. This header says what each stage's first room shows, for the
// end-to-end tour of the stages.
//
// The tour room: a stage's room that a save continues in is the standard
// room of the disc (the kit's flat-square room of synthetic_stage_kit.h):
// a level floor of 16 x 16 flat squares around the tour place, in the
// stage's own near, middle and far colours (the room's depth table picks
// them by view depth as in stage 0's room 1), and map cell 1, a wall in the
// stage's wall colour three squares ahead (the player faces toward lower
// z). Seen from the camera behind the player on entry, it shows as stage
// 0's room 1 does: the points below.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace synthetic {

// The tour place (stage 0's room 1 after its opening scene) and heading.
constexpr int16_t kTourX = 2822, kTourY = -1, kTourZ = -4833, kTourHeading = 0;

// The standard room's colours of one stage.
struct room_colours {
  uint16_t near, middle, far, wall;
};

// Screen points (of the 320 x 240 display) of the standard room seen from
// the tour place once its fade-in has ended: inside the wall (its middle
// and its corners' insides), the far floor beside the wall, the sky above
// the grid's far edge, then the far, middle and near floor at the picture's
// edges (clear of the wall and of the player), then the player's box.
struct screen_point {
  int x, y;
};
constexpr screen_point kTourWall[] = {{161, 60}, {113, 28}, {209, 28}, {113, 124}, {209, 124}};
constexpr screen_point kTourBesideWall[] = {{101, 116}, {221, 116}};
constexpr screen_point kTourSky[] = {{8, 12}, {312, 12}};
constexpr screen_point kTourFar[] = {{8, 115}, {312, 115}};
constexpr screen_point kTourMiddle[] = {{8, 152}, {312, 152}};
constexpr screen_point kTourNear[] = {{8, 190}, {312, 215}};
constexpr screen_point kTourPlayer[] = {{144, 214}, {174, 214}, {160, 222}};
// Once the player has walked up to 63 short of the wall's front (z -6081):
// inside the wall, which spans columns 50-275 from the picture's top down
// to row 181, the sky beside it, the player's box below its foot, the near
// floor.
constexpr screen_point kTourAheadWall[] = {{160, 8}, {56, 100}, {268, 100}, {160, 170}};
constexpr screen_point kTourAheadSky[] = {{20, 60}, {300, 60}};
constexpr screen_point kTourAheadPlayer[] = {{160, 188}};
constexpr screen_point kTourAheadNear[] = {{160, 220}};

// A stage's actor's place in the tour room (stage 0's gunner's: two
// squares ahead of the tour place and one to the side, clear of the
// player's walks), and where a box actor of the kit's standard size
// standing there shows on entry.
constexpr int16_t kTourActorX = 3334, kTourActorZ = -5857;
constexpr screen_point kTourActor[] = {{30, 90}, {30, 134}};

// How a player meets a stage in the tour: Continue loads a save made in
// the stage's tour room, and then
enum class stage_entry {
  continued,  // field play in the tour room: the player stands and walks
  scripted,   // the stage plays its scene without player control
};

// One stage of the tour: the stage and its tour room, its compiled module's
// name, how it is entered, the colours of its tour room, the scenario flags
// its save holds (those the stage's start-up wants), the points of its own
// (an actor of the stage, say) with their colours, seen `own_frame` frames
// into play (a continued stage's: beside the standard room's points, once
// the room has settled), and the frames of play the run watches.
struct stage_tour {
  uint8_t stage, room;
  const char* module;
  stage_entry entry;
  room_colours colours;
  std::vector<uint16_t> flags;
  std::vector<std::pair<screen_point, uint16_t>> own_points;
  uint32_t own_frame = 30;
  uint32_t play_frames = 300;
};

// The stages of the tour, in stage order.
const std::vector<stage_tour>& stage_tours();

}  // namespace synthetic

namespace synthetic {

// The overlay routines of the disc's own that run on the interpreter, past
// the compiled modules' last entries: stage 0's marker works' class routine
// and its hub door (synthetic_stage00.h). No other overlay code of the
// disc runs there.
constexpr std::array<uint32_t, 2> kDiscOwnOverlayRoutines = {0x80119F00, 0x80119F20};

}  // namespace synthetic
