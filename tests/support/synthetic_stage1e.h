// Stage 0x1E of the synthetic disc, the event stage: its tour room
// (synthetic_stages.h) in colours of its own, with the stage's first
// talking actor standing two squares ahead of the tour place and one to the
// side. In the room-event variant 0 the room's routine only clears its
// step (plain field play); in variant kStage1EEventVariant it starts event
// 76, the stage's scene.
#pragma once

#include <cstdint>

namespace synthetic {

constexpr uint8_t kStage1E = 0x1E;
constexpr uint16_t kStage1ENearColour = 0x4A10, kStage1EMiddleColour = 0x3588,
                   kStage1EFarColour = 0x2104, kStage1EWallColour = 0x6F7B;
// The talking actor: a box 64 wide and deep and 384 high on its place,
// every texel this colour.
constexpr uint16_t kStage1ETalkerColour = 0x03E7;
constexpr uint8_t kStage1EEventVariant = 1;

}  // namespace synthetic
