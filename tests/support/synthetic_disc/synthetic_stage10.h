// Stage 0x10 of the synthetic disc, the huts in a forest: its room 0 is
// the tour room (synthetic_stages.h) in colours of its own, its grid
// reaching west to the place of the stage's opening scene. The first visit
// of room 0 (scenario flag 72 clear) plays event 99: the player is held,
// posed at kStage10ScenePlace facing toward higher z and hidden, the scene's
// fixed camera shows its two actors (the visitor, cast slot 0, and the
// stayer) over the floor, messages 6, 7 and 8 follow one another in text
// window 0, each going on at the player's button; then the visitor vanishes
// in a model blast, the script's last record runs kStage10VanishFrames
// frames and the event ends with the player released where the pose left
// it. A later visit (flag 72 set) brings the stayer in alone.
#pragma once

#include <cstdint>

namespace synthetic {

constexpr uint8_t kStage10 = 0x10;
constexpr uint16_t kStage10NearColour = 0x0E84, kStage10MiddleColour = 0x0A43,
                   kStage10FarColour = 0x0602, kStage10WallColour = 0x29D0;

// The scene: event 99 and its seen flag, the place the player is posed
// at, the actors' places and colours (boxes of the kit's standard size),
// the messages' texts and the blast's colour.
constexpr uint32_t kStage10SceneEvent = 99, kStage10SceneFlag = 72;
constexpr int16_t kStage10ScenePlace[3] = {-8716, -513, -5552};
constexpr int16_t kStage10VisitorPlace[2] = {-9216, -4304};
constexpr int16_t kStage10StayerPlace[2] = {-8216, -4304};
constexpr uint16_t kStage10VisitorColour = 0x7D1F, kStage10StayerColour = 0x2BF5,
                   kStage10BlastColour = 0x7EE0;
constexpr char kStage10Messages[3][9] = {"HUTS", "FOREST", "FAREWELL"};
constexpr int16_t kStage10VanishFrames = 40;

}  // namespace synthetic
