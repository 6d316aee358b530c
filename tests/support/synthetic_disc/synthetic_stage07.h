// Stage 07 of the synthetic disc, the sequence stage: the title's second
// demonstration and a stage a save can continue in. What its overlay and
// room files hold, for tests to check what a player sees.
//
// Both rooms are the stage kit's wide tour room in colours of the stage's
// own: a save made in room 0 continues there as in the tour room. Room 0's
// routine starts event 10, the stage's sequence event, once a visit while
// the game plays a demonstration (a continued game plays the room). The
// sequence event takes the camera over where the demonstration's start
// left it (just behind the origin, low over the floor, looking toward
// higher z), places puppet A (a kind puppet standing still, a box of its
// own colour), reads its sound (the audio file's clip), fades in over its
// first script (the layer timer) and plays its second: the layer timer for
// kStage07ViewFrames frames, then the move to room 1 for kStage07MoveFrames
// frames (puppet A released, puppet B placed on the other side, room 1
// entered), then the end. The script's end fades out, ends the event and
// hands the game back to the title menu, whose scene objects then run
// through the stage's class table.
#pragma once

#include <cstdint>

namespace synthetic {

constexpr uint8_t kStage07 = 0x07;
constexpr uint16_t kStage07NearColour = 0x2D2C, kStage07MiddleColour = 0x1889,
                   kStage07FarColour = 0x3C45, kStage07WallColour = 0x4E73;

constexpr uint32_t kStage07Event = 10;
constexpr int16_t kStage07ViewFrames = 60, kStage07MoveFrames = 60;

// The puppets (kind puppets standing still, ahead of the demonstration's
// camera, A on the left, B on the right) and their boxes' colours.
constexpr int16_t kStage07PuppetAX = -400, kStage07PuppetAZ = 1200;
constexpr int16_t kStage07PuppetBX = 400, kStage07PuppetBZ = 1200;
constexpr uint16_t kStage07PuppetAColour = 0x7C1F, kStage07PuppetBColour = 0x7FE0;

}  // namespace synthetic
