// Stage 06 of the synthetic disc, the city hall square: its room 0 is the
// tour room (synthetic_stages.h) in colours of its own, and the room's
// routine brings a townsperson to life on the first frame of a visit.
#pragma once

#include <cstdint>

#include "tests/support/synthetic_disc/synthetic_stages.h"

namespace synthetic {

constexpr uint8_t kStage06 = 0x06;
constexpr room_colours kStage06Colours = {0x35AD, 0x2529, 0x5A0C, 0x477C};

// The townsperson: the town stages' NPC of the stage library (class
// kStage06NpcClass of the 960-byte works), standing where the kit places a
// stage's actor, brought in by the room's spawn group 2. Its model is a box
// 64 wide and deep and 384 high, every texel kStage06NpcColour.
constexpr uint8_t kStage06NpcClass = 20;
constexpr uint16_t kStage06NpcColour = 0x1F3F;

}  // namespace synthetic
