// Stage 0x18 of the synthetic disc, a sequence stage: a save continues in
// room 0, whose routine starts event 48, the main executable's own scene of
// the stage. Its cast (four members from the executable's spawn records:
// the floating actor, the glow actor and the second actor of the overlay,
// and the turning model) is seen through one fixed shot of the event camera
// while the executable's script moves the scene between rooms 0, 1 and 2;
// room 0 is the tour room (its floor far from the shot, so the scene shows
// on black), rooms 1 and 2 a floor of flat squares around the scene's
// place. The scene ends by sending the player to stage 0x1B, room 6.
#pragma once

#include <cstdint>

namespace synthetic {

constexpr uint8_t kStage18 = 0x18;
constexpr uint16_t kStage18NearColour = 0x2E31, kStage18MiddleColour = 0x1DAC,
                   kStage18FarColour = 0x3549, kStage18WallColour = 0x56B5;
// The cast's colours: the floating actor, the glow actor, the second actor
// (the turning model shows in the wall's colour).
constexpr uint16_t kStage18FloatColour = 0x7C1F, kStage18GlowColour = 0x2BFF,
                   kStage18SecondColour = 0x5FE8;

// The scene's script: every step routine of the scene once, in order
// (record n - 1 names step n), each lasting these frames: long enough for
// the frames it acts on that the scene shows (step 6's tint fades to its
// end), then the end record.
constexpr int16_t kStage18StepFrames[22] = {0,  40, 40, 1, 1,  1, 125, 20, 1, 1, 1,
                                            12, 1,  1,  30, 1, 1, 1,   1,  1, 1, 30};

}  // namespace synthetic
