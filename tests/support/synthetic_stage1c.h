// Stage 0x1C of the synthetic disc, the museum: its tour room
// (synthetic_stages.h) in colours of its own, peopled by the room's group
// spawn with the list of donation rank 0 (no item handed over): one
// townsperson of the town NPC set, standing idle two squares ahead of the
// tour place and one to the side.
#pragma once

#include <cstdint>

namespace synthetic {

constexpr uint8_t kStage1C = 0x1C;
constexpr uint16_t kStage1CNearColour = 0x3DEF, kStage1CMiddleColour = 0x2D6B,
                   kStage1CFarColour = 0x1CE7, kStage1CWallColour = 0x7EB5;
// The townsperson: a box 64 wide and deep and 384 high on its place,
// every texel this colour.
constexpr uint16_t kStage1CPersonColour = 0x03F0;

}  // namespace synthetic
