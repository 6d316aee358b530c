// Stage 0x10 of the synthetic disc, the huts in a forest: its room 0 is
// the tour room (synthetic_stages.h) in colours of its own.
#pragma once

#include <cstdint>

namespace synthetic {

constexpr uint8_t kStage10 = 0x10;
constexpr uint16_t kStage10NearColour = 0x0E84, kStage10MiddleColour = 0x0A43,
                   kStage10FarColour = 0x0602, kStage10WallColour = 0x29D0;

}  // namespace synthetic
