// Stage 0x19 of the synthetic disc, the old city factory: rooms 0 to 3 are
// the tour room (synthetic_stages.h) in colours of its own; in rooms 0 and
// 3 a townsperson of the field stages' NPC set stands beside the wall,
// rooms 1 and 2 hold nobody. The hub's travel leads to rooms 3 and 2.
#pragma once

#include <cstdint>

#include "tests/support/synthetic_disc/synthetic_stages.h"

namespace synthetic {

constexpr uint8_t kStage19 = 0x19;
constexpr room_colours kStage19Colours = {0x2257, 0x14F2, 0x2C8A, 0x4F7D};
constexpr uint16_t kStage19NpcColour = 0x7D6B;

}  // namespace synthetic
