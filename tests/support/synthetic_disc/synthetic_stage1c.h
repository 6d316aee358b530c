// Stage 0x1C of the synthetic disc, the museum: its tour room
// (synthetic_stages.h) in colours of its own, peopled by the room's
// exhibit spawn with the list of donation rank 0 (item 0, handed over,
// worth nothing): one townsperson of the town NPC set, standing idle two
// squares ahead of the tour place and one to the side; and the exhibit of
// item 0 (its flag 56 in the save) two squares ahead and one to the other
// side.
#pragma once

#include <cstdint>

namespace synthetic {

constexpr uint8_t kStage1C = 0x1C;
constexpr uint16_t kStage1CNearColour = 0x3DEF, kStage1CMiddleColour = 0x2D6B,
                   kStage1CFarColour = 0x1CE7, kStage1CWallColour = 0x7EB5;
// The townsperson: a box 64 wide and deep and 384 high on its place,
// every texel this colour.
constexpr uint16_t kStage1CPersonColour = 0x03F0;
// The exhibit, as far from the tour place as the person, to the other
// side: the same box, at an eighth of its model's size, every texel this
// colour.
constexpr int16_t kStage1CExhibitX = 2310;
constexpr uint16_t kStage1CExhibitColour = 0x5C1F;

}  // namespace synthetic
