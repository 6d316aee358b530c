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

// Event 76, started by the tour room's routine in this room-event
// variant: it holds and hides the player, reads its sound, fades, sets up
// its scene and plays one cut of kStage1EEventCutFrames frames: the switch
// to room 1 (the tour room's floor and wall again, the first talker gone
// with the room's placed works), which shows the event's cast member of
// slot 1, the stage's second talking actor, on the actor place of the tour
// room (a box as the first one, every texel kStage1ETalker2Colour). Then
// it fades out and asks for stage 0x15's room 0.
constexpr uint8_t kStage1EEventVariant = 1;
constexpr int16_t kStage1EEventCutFrames = 120;
constexpr uint16_t kStage1ETalker2Colour = 0x7C10;

}  // namespace synthetic
