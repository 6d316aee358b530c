// Stage 03 of the synthetic disc, the forest and airship area: room 0 is
// the tour room (synthetic_stages.h) in colours of its own, where the
// room's routine brings in one of the stage library's common talking
// characters, standing; room 1, where stage 02's scene ends, is the tour
// room around the place that the scene's stage change names.
#pragma once

#include <cstdint>

namespace synthetic {

constexpr uint8_t kStage03 = 0x03;
constexpr uint16_t kStage03NearColour = 0x1A8E, kStage03MiddleColour = 0x0D4A,
                   kStage03FarColour = 0x2867, kStage03WallColour = 0x6B3A;

// The talking character of room 0 (a box of its own colour) stands at the
// tour room's actors' place.
constexpr uint16_t kStage03TalkerColour = 0x7E0F;

// Room 1: the tour room's floor and wall around the world's origin, where
// stage 02's end puts the player.
constexpr uint8_t kStage03ArrivalRoom = 1;

}  // namespace synthetic
