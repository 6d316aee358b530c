// Stage 0x16 of the synthetic disc, a sequence stage: a save continues in
// room 0, whose routine starts event 49 (scene A) for room event 0 and
// event 50 (scene B) for room event 7. Each scene holds the player, reads
// one of its clips, fades in and plays its script with a cast of three
// (scene A: the hovering actor, talking actor 1, figure 1; scene B: the
// craft, talking actor 2, figure 2), seen through one fixed shot of the
// event camera, while the script changes between room 0 (the tour room,
// its floor far from the shot) and rooms 1 and 2 (a floor of flat squares
// around the scene's place). Scene B, played in room event 7 with scenario
// flag 33 set, ends at its last record and leaves for stage 0x17, room 3.
#pragma once

#include <cstdint>

namespace synthetic {

constexpr uint8_t kStage16 = 0x16;
constexpr uint16_t kStage16NearColour = 0x2653, kStage16MiddleColour = 0x15CE,
                   kStage16FarColour = 0x3567, kStage16WallColour = 0x4E73;
// The cast's colours: the hovering actor, talking actor 1, figure 1 in its
// variants 0 and 1, the craft, talking actor 2, figure 2 in its variants.
constexpr uint16_t kStage16HoverColour = 0x7C1A, kStage16Talker1Colour = 0x03F8,
                   kStage16Figure1Colours[2] = {0x7D00, 0x01BF}, kStage16CraftColour = 0x7FEA,
                   kStage16Talker2Colour = 0x23FF, kStage16Figure2Colours[2] = {0x7E5F, 0x3EE0};
// Scene B's script: its four script routines in order (the second in cut
// 1, sub-cut 1, where figure 2 changes its variant), lasting these frames
// (the last until it ends the script), then the end record.
constexpr int16_t kStage16SceneBFrames[4] = {30, 30, 380, -1};

}  // namespace synthetic
