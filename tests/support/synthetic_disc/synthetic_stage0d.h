// Stage 0x0D of the synthetic disc, the harbour: its room 0 is the tour
// room (synthetic_stages.h) in colours of its own, with one of the
// harbour's townsfolk beside the wall, its grid reaching back to the place
// where scene A leaves the player. The first visit (scenario flag 17
// clear) plays event 32, scene A: the player held and hidden, the scene's
// file read, then its script: the cast (townsfolk in cast slots 0 and 1)
// warped to room 2 and placed there, seen through the scene's fixed
// camera; slot 0 placed anew and slot 3 spawned, slot 4 at the record's
// frame 90; slot 4 freed; slot 1 hidden, and at the record's frame 60 the
// change back to room 0 at kStage0DScenePlace with its fades; the player,
// released there, lands on the floor.
#pragma once

#include <cstdint>

#include "tests/support/synthetic_disc/synthetic_stages.h"

namespace synthetic {

constexpr uint8_t kStage0D = 0x0D;
// The tour room's near, middle and far floor and its wall.
constexpr room_colours kStage0DColours = {0x35AD, 0x294A, 0x1CE7, 0x56B5};
constexpr uint16_t kStage0DNpcColour = 0x7C10;

// Scene A: event 32, the first-visit flag, the place the scene leaves the
// player (x, y, z), and the play script's records' lengths.
constexpr uint32_t kStage0DSceneEvent = 32, kStage0DVisitFlag = 17;
constexpr int16_t kStage0DScenePlace[3] = {1800, -129, -40};
constexpr int16_t kStage0DPlayFrames[4] = {60, 100, 20, 90};

}  // namespace synthetic
