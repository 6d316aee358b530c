// Stage 0x1A of the synthetic disc, the main gate ruins: its tour room
// (synthetic_stages.h) in colours of its own, with a ruin gunner of the
// stage's own copy of the family standing two squares ahead of the tour
// place and one to the side, as stage 0's gunner stands in its room 1.
#pragma once

#include <cstdint>

namespace synthetic {

constexpr uint8_t kStage1A = 0x1A;
constexpr uint16_t kStage1ANearColour = 0x2529, kStage1AMiddleColour = 0x1884,
                   kStage1AFarColour = 0x0C63, kStage1AWallColour = 0x6318;
// The gunner: a box 64 wide and deep and 384 high on its place, every
// texel this colour.
constexpr uint16_t kStage1AGunnerColour = 0x021F;

}  // namespace synthetic
