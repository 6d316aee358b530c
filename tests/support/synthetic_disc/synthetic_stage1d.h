// Stage 0x1D of the synthetic disc, uptown under the night attack: its
// tour room (synthetic_stages.h) in colours of its own, the room's clear
// watch keeping flag pair 0 on while its enemies remain, and a ruin gunner
// of the stage's own copy (class 3, the class of the carrier's troops)
// standing two squares ahead of the tour place and one to the side.
#pragma once

#include <cstdint>

namespace synthetic {

constexpr uint8_t kStage1D = 0x1D;
constexpr uint16_t kStage1DNearColour = 0x2C45, kStage1DMiddleColour = 0x2024,
                   kStage1DFarColour = 0x1402, kStage1DWallColour = 0x5AD6;
// The gunner: a box 64 wide and deep and 384 high on its place, every
// texel this colour.
constexpr uint16_t kStage1DGunnerColour = 0x7D00;

}  // namespace synthetic
