// The wheeled ramming machine of the city hall square: the fields of its
// 960-byte work, its behaviour flags and the stage tables its routines are
// called through.
#pragma once

#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/q5_st06/imports.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st06::rammer {

using port::field;

// Stage data loaded with the overlay: routine tables and the ground probe's
// parameter record.
constexpr uint32_t kStateTable = 0x80125204;      // by +8: init, active, wreck, scripted, drop
constexpr uint32_t kBehaviourTable = 0x80125218;  // by +9 in the active state
constexpr uint32_t kDropTable = 0x80125234;       // by +9 in the drop state: ride, land, crash
constexpr uint32_t kGroundParams = 0x80125240;

enum : uint8_t { kInit = 0, kActive = 1, kWreck = 2, kScripted = 3, kDrop = 4 };

constexpr field<uint8_t> kSpawnFlags{12};
constexpr uint8_t kSpawnWreckOver = 0x01;
constexpr uint8_t kSpawnCarried = 0x02;
constexpr uint8_t kSpawnScripted = 0x10;
constexpr field<uint8_t> kCourseMode{13};
constexpr field<int16_t> kHitPoints = stage_common::kWorkHitPoints;
constexpr field<int16_t> kMaxHitPoints = stage_common::kWorkStartHitPoints;
constexpr field<int16_t> kHitPointsBefore{178};
constexpr field<uint32_t> kLink{808};  // the carrier the ride follows
constexpr field<uint16_t> kFlags{812};
constexpr field<int16_t> kRandom{814};
constexpr field<int16_t> kTimer{816};
constexpr field<int16_t> kCounter{818};
constexpr field<int16_t> kTargetPower{820};
constexpr uint32_t kTargetPoint = 824;
constexpr field<uint32_t> kHitWord{832};
constexpr field<uint32_t> kHitSecond{836};  // the hit record's second word (cleared at start-up)
constexpr field<uint32_t> kSetupClearedWord{852};  // cleared by the set-ups, read by none
constexpr field<uint16_t> kWheelLeft{864};
constexpr field<uint16_t> kWheelRight{866};
constexpr field<int8_t> kSteer{869};

// Behaviour flags, +812.
constexpr uint16_t kFlagDone = 0x0001;
constexpr uint16_t kFlagTakesHits = 0x0002;
constexpr uint16_t kFlagKeptOnWreck = 0x0004;
constexpr uint16_t kFlagTarget = 0x0008;
constexpr uint16_t kFlagWheels = 0x0010;
constexpr uint16_t kFlagLastTurn = 0x0040;
constexpr uint16_t kFlagLevelGround = 0x0080;
constexpr uint16_t kFlagSpinOnSpot = 0x0100;
constexpr uint16_t kFlagStoppedAtCell = 0x0200;
constexpr uint16_t kFlagStrongCell = 0x0400;
constexpr uint16_t kFlagAttackEnded = 0x0800;
constexpr uint16_t kFlagStoppedAtWall = 0x1000;
constexpr uint16_t kStartFlags = kFlagTakesHits | kFlagKeptOnWreck | kFlagTarget | kFlagWheels |
                                 kFlagLastTurn;  // 94

// What the ramming machine shares with the flying machine: one spark at a
// point, the target volume at the first part point, and a shot's hit word
// applied (flash, loss, sound; the hit points before kept in +178).
void take_hit(module_instance* m, uint32_t work);

// The behaviour flags as one set.
inline void set_flags(port::guest_rec& w, uint16_t bits) { w.set(kFlags, w.get(kFlags) | bits); }
inline void clear_flags(port::guest_rec& w, uint16_t bits) {
  w.set(kFlags, w.get(kFlags) & ~uint32_t(bits));
}
inline bool has_flags(const port::guest_rec& w, uint16_t bits) { return (w.get(kFlags) & bits) != 0; }

}  // namespace q5_st06::rammer

namespace q5_st06 {

uint32_t St06_spark_spawn(module_instance* m, uint32_t point);
uint32_t St06_rammer_target(module_instance* m, uint32_t work);

}  // namespace q5_st06
