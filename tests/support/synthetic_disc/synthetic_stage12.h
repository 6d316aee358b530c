// Stage 0x12 of the synthetic disc, the main gate: a save in its room 0
// with the scenario flag the gate's scene waits for starts the stage's
// scene at once (the player held, its voice read, the fixed camera's
// picture), which hands the player over to stage 0x13's room 2 at its
// end.
#pragma once

#include <cstdint>

namespace synthetic {

constexpr uint8_t kStage12 = 0x12;
constexpr uint16_t kStage12NearColour = 0x3193, kStage12MiddleColour = 0x2950,
                   kStage12FarColour = 0x1D0C, kStage12WallColour = 0x5A5F;
// The flag the room's routine waits for before it starts the scene (and
// the flag it sets then, which the save leaves clear).
constexpr uint16_t kStage12SceneFlag = 33;
// The scene's one script step lasts this many frames, then the script
// ends.
constexpr int16_t kStage12SceneFrames = 90;
// Where the scene leaves the player: stage 0x13's room 2 at this place,
// facing back (toward higher z).
constexpr uint8_t kStage12NextRoom = 2;
constexpr int16_t kStage12NextX = 256, kStage12NextY = -97, kStage12NextZ = 128;

}  // namespace synthetic
