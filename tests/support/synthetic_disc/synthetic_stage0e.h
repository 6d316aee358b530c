// Stage 0x0E of the synthetic disc, the second underground ruins: its
// room 0 is the tour room (synthetic_stages.h) in colours of its own.
#pragma once

#include <cstdint>

namespace synthetic {

constexpr uint8_t kStage0E = 0x0E;
constexpr uint16_t kStage0ENearColour = 0x1D2C, kStage0EMiddleColour = 0x14E9,
                   kStage0EFarColour = 0x0CA6, kStage0EWallColour = 0x4E52;
// The treasure box of the tour room.
constexpr uint16_t kStage0EBoxColour = 0x7E00;

}  // namespace synthetic
