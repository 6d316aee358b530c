// The teleport's data: 23 areas and their 212 door arrival points, area by
// area. Each point row is: stage, room, x, y, z, facing, label, warning,
// present. Only the points whose arrival place is known are present; the
// others are rows marked absent, which the teleport never offers. Adding a
// point means filling its row here.
#include "port/frontend/mods_teleport_points.h"

namespace {

constexpr const char* kWarnStory = "Early on a story scene plays";
constexpr const char* kWarnNight = "A story battle (night attack)";

}  // namespace

#define ABSENT {0, 0, 0, 0, 0, 0, nullptr, nullptr, 0}

// Name, stage, first point, number of points.
const teleport_area kTeleportAreas[kTeleportAreaCount] = {
    {"Market town", 0x04, 0, 12},
    {"City streets", 0x05, 12, 10},
    {"Downtown", 0x08, 22, 10},
    {"Museum", 0x1C, 32, 3},
    {"Harbour and boat", 0x0D, 35, 4},
    {"City hall square", 0x06, 39, 8},
    {"City hall buildings", 0x0F, 47, 6},
    {"Old city factory", 0x19, 53, 7},
    {"Uptown, night attack", 0x1D, 60, 3},
    {"Forest with airship", 0x03, 63, 14},
    {"Forest, second visit", 0x1B, 77, 10},
    {"Northern forest", 0x0C, 87, 1},
    {"Forest huts", 0x10, 88, 10},
    {"River forest", 0x11, 98, 3},
    {"Field", 0x0A, 101, 1},
    {"Lake", 0x0B, 102, 1},
    {"Main gate", 0x12, 103, 2},
    {"Opening ruin", 0x00, 105, 3},
    {"Underground ruins", 0x09, 108, 27},
    {"Underground ruins II", 0x0E, 135, 14},
    {"Ruins 13", 0x13, 149, 29},
    {"Ruins 14", 0x14, 178, 13},
    {"Main gate ruins", 0x1A, 191, 21},
};

const teleport_point kTeleportPoints[kTeleportPointCount] = {
    // Market town (stage 04): points 0-11
    {0x04, 0x00, -3584, -1, 8704, 0x000, "Room 00 from outside", nullptr, 1},
    ABSENT, ABSENT, ABSENT, ABSENT,
    ABSENT, ABSENT, ABSENT, ABSENT,
    ABSENT, ABSENT, ABSENT,
    // City streets (stage 05): points 12-21
    {0x05, 0x00, 5632, -1, -1536, 0x800, "Room 00 from outside", kWarnStory, 1},
    ABSENT, ABSENT, ABSENT, ABSENT,
    ABSENT, ABSENT, ABSENT, ABSENT,
    ABSENT,
    // Downtown (stage 08): points 22-31
    ABSENT, ABSENT, ABSENT, ABSENT,
    ABSENT, ABSENT, ABSENT, ABSENT,
    ABSENT, ABSENT,
    // Museum (stage 1C): points 32-34
    ABSENT, ABSENT, ABSENT,
    // Harbour and boat (stage 0D): points 35-38
    ABSENT, ABSENT, ABSENT, ABSENT,
    // City hall square (stage 06): points 39-46
    ABSENT, ABSENT, ABSENT, ABSENT,
    ABSENT, ABSENT, ABSENT, ABSENT,
    // City hall buildings (stage 0F): points 47-52
    ABSENT, ABSENT, ABSENT, ABSENT,
    ABSENT, ABSENT,
    // Old city factory (stage 19): points 53-59
    ABSENT, ABSENT, ABSENT, ABSENT,
    ABSENT, ABSENT, ABSENT,
    // Uptown, night attack (stage 1D): points 60-62
    {0x1D, 0x00, 512, -1, 8960, 0x000, "Room 00 from outside", kWarnNight, 1},
    ABSENT, ABSENT,
    // Forest with airship (stage 03): points 63-76
    ABSENT, ABSENT, ABSENT, ABSENT,
    ABSENT, ABSENT, ABSENT, ABSENT,
    ABSENT, ABSENT, ABSENT, ABSENT,
    ABSENT, ABSENT,
    // Forest, second visit (stage 1B): points 77-86
    ABSENT, ABSENT, ABSENT, ABSENT,
    ABSENT, ABSENT, ABSENT, ABSENT,
    ABSENT, ABSENT,
    // Northern forest (stage 0C): point 87
    ABSENT,
    // Forest huts (stage 10): points 88-97
    ABSENT, ABSENT, ABSENT, ABSENT,
    ABSENT, ABSENT, ABSENT, ABSENT,
    ABSENT, ABSENT,
    // River forest (stage 11): points 98-100
    ABSENT, ABSENT, ABSENT,
    // Field (stage 0A): point 101
    ABSENT,
    // Lake (stage 0B): point 102
    ABSENT,
    // Main gate (stage 12): points 103-104
    ABSENT, ABSENT,
    // Opening ruin (stage 00): points 105-107
    ABSENT, ABSENT, ABSENT,
    // Underground ruins (stage 09): points 108-134
    ABSENT, ABSENT, ABSENT, ABSENT,
    ABSENT, ABSENT, ABSENT, ABSENT,
    ABSENT, ABSENT, ABSENT, ABSENT,
    ABSENT, ABSENT, ABSENT, ABSENT,
    ABSENT, ABSENT, ABSENT, ABSENT,
    ABSENT, ABSENT, ABSENT, ABSENT,
    ABSENT, ABSENT, ABSENT,
    // Underground ruins II (stage 0E): points 135-148
    ABSENT, ABSENT, ABSENT, ABSENT,
    ABSENT, ABSENT, ABSENT, ABSENT,
    ABSENT, ABSENT, ABSENT, ABSENT,
    ABSENT, ABSENT,
    // Ruins 13 (stage 13): points 149-177
    ABSENT, ABSENT, ABSENT, ABSENT,
    ABSENT, ABSENT, ABSENT, ABSENT,
    ABSENT, ABSENT, ABSENT, ABSENT,
    ABSENT, ABSENT, ABSENT, ABSENT,
    ABSENT, ABSENT, ABSENT, ABSENT,
    ABSENT, ABSENT, ABSENT, ABSENT,
    ABSENT, ABSENT, ABSENT, ABSENT,
    ABSENT,
    // Ruins 14 (stage 14): points 178-190
    ABSENT, ABSENT, ABSENT, ABSENT,
    ABSENT, ABSENT, ABSENT, ABSENT,
    ABSENT, ABSENT, ABSENT, ABSENT,
    ABSENT,
    // Main gate ruins (stage 1A): points 191-211
    ABSENT, ABSENT, ABSENT, ABSENT,
    ABSENT, ABSENT, ABSENT, ABSENT,
    ABSENT, ABSENT, ABSENT, ABSENT,
    ABSENT, ABSENT, ABSENT, ABSENT,
    ABSENT, ABSENT, ABSENT, ABSENT,
    ABSENT,
};

#undef ABSENT
