// Stage 02 of the synthetic disc, the scripted stage that leads into stage
// 03: what its overlay and room files hold, for tests to check what a
// player sees.
//
// The stage's four rooms share the stage kit's wide tour room, which holds
// both the tour place (where a save made in room 0 continues) and the
// world's origin (where every room switch of the scene puts the held
// player). Its frame routine sets flag 1536 and starts
// event kStage02Event from the stage's event table; the event holds and
// hides the player, reads its sound (the audio file's clip), waits, fades
// in and sets up its cast (five models of the stage's own family, hidden
// until a step shows them) and plays its script, three records of the
// stage's own steps:
//  - step 13 for kStage02TintFrames frames: switch to room 1, show cast 2,
//    hide cast 3, the full-screen tint subtracting 32 from every channel,
//    release the stage's effects, two smoke emitters (behind the camera);
//  - step 25 for kStage02ShowFrames frames: show casts 0, 1 and 4, cast 1
//    to behaviour 0, release the effects, the tint off on every frame;
//  - step 33 for kStage02LastFrames frames: hide cast 1, two smoke emitters,
//    switch to room 3, release the effects on its 59th frame;
// then the end record. The script's end fades out and requests stage 03,
// room 1, with the player at the origin, facing 0.
#pragma once

#include <cstdint>

namespace synthetic {

constexpr uint8_t kStage02 = 0x02;
constexpr uint16_t kStage02NearColour = 0x25A9, kStage02MiddleColour = 0x14E6,
                   kStage02FarColour = 0x3463, kStage02WallColour = 0x5294;

constexpr uint32_t kStage02Event = 75;
constexpr int16_t kStage02TintFrames = 60, kStage02ShowFrames = 40, kStage02LastFrames = 70;
// The tint's colour (each channel, 8-bit) and blending mode (2: the
// background less the colour).
constexpr uint8_t kStage02Tint = 32, kStage02TintMode = 2;

// The cast: five models of the stage's variant-model family, each binding
// the model of its variant (the spawn word's low byte), a box of its own
// colour; cast 3 shares cast 2's.
struct stage02_cast_member {
  int16_t x, z;
  uint8_t variant;
  uint16_t colour;
};
constexpr stage02_cast_member kStage02Cast[5] = {{3334, -5857, 1, 0x7C10},
                                                {2310, -5857, 2, 0x03F0},
                                                {2822, -5601, 3, 0x7FE0},
                                                {2822, -6881, 3, 0x7FE0},
                                                {3078, -5345, 4, 0x421F}};

}  // namespace synthetic
