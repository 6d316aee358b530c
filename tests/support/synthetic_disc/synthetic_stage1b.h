// Stage 0x1B of the synthetic disc, the forest's second visit: its tour
// room (synthetic_stages.h) in colours of its own, peopled by the room's
// entry routine from the scenario flags of the save: with flag 568 set and
// 569 clear it places one townsperson of the town NPC set, standing idle
// two squares ahead of the tour place and one to the side. Room 1, where
// the hub's travel to the forest leads once scenario flag 85 is set, is the
// same room, peopled in the same way.
#pragma once

#include <cstdint>

namespace synthetic {

constexpr uint8_t kStage1B = 0x1B;
constexpr uint16_t kStage1BNearColour = 0x1EE0, kStage1BMiddleColour = 0x1680,
                   kStage1BFarColour = 0x0E20, kStage1BWallColour = 0x4A5F;
// The townsperson's flag, and its model: a box 64 wide and deep and 384
// high on its place, every texel this colour.
constexpr uint16_t kStage1BPeopledFlag = 568;
constexpr uint16_t kStage1BPersonColour = 0x7E00;

}  // namespace synthetic
