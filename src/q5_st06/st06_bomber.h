// The flying machine of the city hall square: the fields of its 960-byte
// work as its states and behaviours share them, its behaviour flags and its
// route records.
#pragma once

#include <cstdint>

#include "src/q5_st06/st06_rammer.h"

namespace q5_st06::bomber {

using port::field;

enum : uint8_t { kIdle = 0, kAttackRun = 1, kRoute = 2, kShotDown = 3 };

constexpr field<uint8_t> kAttackHold{10};  // 0 lets the attack run release projectiles
constexpr field<uint8_t> kStep{11};
constexpr field<uint8_t> kSignals{12};
constexpr uint8_t kSpawnScripted = 0x10, kSignalShotDown = 0x04, kSignalWreckOver = 0x01;
constexpr uint8_t kSignalLanded = 0x02;
constexpr uint8_t kSignalRelease = 0x08;  // written as the whole byte
constexpr field<uint8_t> kCourseMode{13};
constexpr field<uint32_t> kPlayerDistance{864};
constexpr field<uint32_t> kRouteRec{868};
constexpr field<uint8_t> kRouteSide{874};
constexpr field<uint8_t> kDropPoint{875};
constexpr field<uint8_t> kDropPointBefore{876};

constexpr uint16_t kFlagDone = 0x0001, kFlagTakesHits = 0x0002, kFlagKeptOnWreck = 0x0004,
                   kFlagTarget = 0x0008, kFlagTicks = 0x0010, kFlagAttack = 0x0080,
                   kFlagRoute = 0x0100, kFlagHeightOff = 0x0200;

constexpr uint16_t kFlagRouteUnderWay = 0x0400;

// Route records: two end points, then eight drop points (x only read).
constexpr uint32_t kRouteEnd0 = 0, kRouteEnd1 = 8, kRouteDrops = 16, kRoutePointBytes = 8;

}  // namespace q5_st06::bomber
