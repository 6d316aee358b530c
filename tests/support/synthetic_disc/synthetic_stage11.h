// Stage 0x11 of the synthetic disc, the river forest: its one room is the
// tour room (synthetic_stages.h) in colours of its own. Stage 0's examined
// exit leads here, to the tour place.
#pragma once

#include <cstdint>

namespace synthetic {

constexpr uint8_t kStage11 = 0x11;
constexpr uint16_t kStage11NearColour = 0x1E6A, kStage11MiddleColour = 0x11C6,
                   kStage11FarColour = 0x2D03, kStage11WallColour = 0x5EF7;

}  // namespace synthetic
