// Stage 0x0F of the synthetic disc, the city hall buildings: its room 0
// is the tour room (synthetic_stages.h) in colours of its own.
#pragma once

#include <cstdint>

namespace synthetic {

constexpr uint8_t kStage0F = 0x0F;
constexpr uint16_t kStage0FNearColour = 0x2A31, kStage0FMiddleColour = 0x21EE,
                   kStage0FFarColour = 0x15AA, kStage0FWallColour = 0x6318;
// The townsperson of the tour room.
constexpr uint16_t kStage0FNpcColour = 0x7FE0;

}  // namespace synthetic
