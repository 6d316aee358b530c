// Stage 0x13 of the synthetic disc, ruins: its room 0 is the tour room
// (synthetic_stages.h) in colours of its own.
#pragma once

#include <cstdint>

namespace synthetic {

constexpr uint8_t kStage13 = 0x13;
constexpr uint16_t kStage13NearColour = 0x1546, kStage13MiddleColour = 0x1104,
                   kStage13FarColour = 0x08C3, kStage13WallColour = 0x3E31;
// The treasure box of the tour room.
constexpr uint16_t kStage13BoxColour = 0x001F;

}  // namespace synthetic
