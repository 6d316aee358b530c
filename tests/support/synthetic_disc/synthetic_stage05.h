// Stage 05 of the synthetic disc, the city streets: its room 0 is the tour
// room (synthetic_stages.h) in colours of its own, and the room's entry
// handler brings a townsperson to life on the first frame of a visit. The
// room's floor reaches back behind the tour place to the place where stage
// 08's exit to the streets arrives, (1062, -1, 9119).
#pragma once

#include <cstdint>

#include "tests/support/synthetic_disc/synthetic_stages.h"

namespace synthetic {

constexpr uint8_t kStage05 = 0x05;
constexpr room_colours kStage05Colours = {0x2D4A, 0x1D08, 0x4DC6, 0x3A5F};

// The townsperson: the stage library's common talking character (class
// kStage05NpcClass of the 960-byte works), standing where the kit places a
// stage's actor, brought in by the room's object group 7. Its model is a
// box 64 wide and deep and 384 high, every texel kStage05NpcColour.
constexpr uint8_t kStage05NpcClass = 20;
constexpr uint16_t kStage05NpcColour = 0x6B5A;

}  // namespace synthetic
