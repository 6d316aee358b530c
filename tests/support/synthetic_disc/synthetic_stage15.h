// Stage 0x15 of the synthetic disc, a sequence stage: a save continues in
// room 0, whose routine starts event 74, the stage's scene. It holds the
// player, reads its clip, fades in and plays its script: the six cast
// actors of the overlay (actor B in cast slot 0, A in 1, D in 2, C in 3, E
// in 4, F in 5), seen through one fixed shot of the event camera, shown,
// hidden and moved while the script changes between room 0 (the wide tour
// room, which holds the origin, where stage 0x1E's scene sends the player)
// and room 1 (a floor of flat squares around the scene's place); then the play-time screen: backdrop layer 1, then
// layer 2 with the play-time message in text window 0 until START, and the
// game back to the title.
#pragma once

#include <cstdint>

namespace synthetic {

constexpr uint8_t kStage15 = 0x15;
constexpr uint16_t kStage15NearColour = 0x2A31, kStage15MiddleColour = 0x19AD,
                   kStage15FarColour = 0x3148, kStage15WallColour = 0x5294;
// The cast's colours by actor, A to F.
constexpr uint16_t kStage15ActorColours[6] = {0x7C10, 0x03F0, 0x7E00, 0x41FF, 0x7FE7, 0x0E1F};
// The play-time screen's two backdrop layers, each one colour.
constexpr uint16_t kStage15Layer1Colour = 0x4631, kStage15Layer2Colour = 0x2D6B;
// The play-time message's text.
constexpr char kStage15TimeText[] = "TIME";

// The scene's script, in order: the nine script routines of the stage and
// the library's cast-slot routine between the fourth and the fifth (the
// overlay's order), each lasting these frames, then the play-time screen
// (which ends the event by itself).
constexpr int16_t kStage15RecordFrames[10] = {30, 40, 1, 1, 1, 30, 1, 11, 1, 30};

}  // namespace synthetic
