// Stage 08 of the synthetic disc, downtown: its room 0 is the tour room
// (synthetic_stages.h) in colours of its own, and the room's step routine
// brings a townsperson to life on the first frame of a visit.
#pragma once

#include <cstdint>

#include "tests/support/synthetic_disc/synthetic_stages.h"

namespace synthetic {

constexpr uint8_t kStage08 = 0x08;
constexpr room_colours kStage08Colours = {0x298C, 0x154A, 0x5146, 0x4F1D};

// The townsperson: the stage library's common talking character (class
// kStage08NpcClass of the 960-byte works), standing where the kit places a
// stage's actor, brought in by the room's spawn group. Its model is a box
// 64 wide and deep and 384 high, every texel kStage08NpcColour.
constexpr uint8_t kStage08NpcClass = 20;
constexpr uint16_t kStage08NpcColour = 0x7E4C;

// In phase kStage08ExitPhase (the save's room sub-index) room 0's step
// routine is the stage's exit watch instead (its spawn group empty): with
// scenario flag 1542 set it sends the player to stage 05's room 0.
constexpr uint8_t kStage08ExitPhase = 1;

}  // namespace synthetic
