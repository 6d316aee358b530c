// Stage 04 of the synthetic disc, the market town: its room 0 is the tour
// room (synthetic_stages.h) in colours of its own, where the room's routine
// picks the room's object group: one of the town's people, standing.
#pragma once

#include <cstdint>

namespace synthetic {

constexpr uint8_t kStage04 = 0x04;
constexpr uint16_t kStage04NearColour = 0x2A4B, kStage04MiddleColour = 0x1567,
                   kStage04FarColour = 0x3084, kStage04WallColour = 0x56B5;

// The townsman (a box of his own colour) stands at the tour room's actors'
// place.
constexpr uint16_t kStage04TownsmanColour = 0x7C10;

}  // namespace synthetic
