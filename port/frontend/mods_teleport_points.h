// The teleport's destinations: the areas of the game and the door arrival
// points in each, as fixed data.
#pragma once

#include <cstdint>

// One arrival point: where a door of the room puts the player. A row whose
// `present` is 0 is a point this build does not carry; it is never offered.
struct teleport_point {
  uint8_t stage;
  uint8_t room;
  int16_t x, y, z;
  uint16_t facing;      // 0..0xFFF
  const char* label;    // "Room <hex> from <place>"
  const char* warning;  // or null
  uint8_t present;
};

// An area: its name, its stage and its rows of the point table.
struct teleport_area {
  const char* name;
  uint8_t stage;
  int32_t first;
  int32_t count;
};

constexpr int kTeleportAreaCount = 23;
constexpr int kTeleportPointCount = 212;

extern const teleport_area kTeleportAreas[kTeleportAreaCount];
extern const teleport_point kTeleportPoints[kTeleportPointCount];
