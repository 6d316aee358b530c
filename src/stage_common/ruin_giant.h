// Ruin_giant: the large enemy of the ruins stages in a 1444-byte work,
// carrying two detachable parts in 268-byte works. Two ways of fighting:
// the first (mode 1) idles until the player comes, then turns, walks, slams,
// charges and launches its parts; the second (mode 4) walks a route of
// four rectangles and chooses inside its guarded area. Its damage handler
// knocks it back by an accumulator; its collapse sends its parts down and
// releases all three works. In stage 00 it cannot die while the player's
// life is negative, and its defeat sets scenario flag 1542.
//
// Its tables: the mode table (0 the stage's init, 1 Ruin_giant_act, 2
// Ruin_giant_exit, 4 Ruin_giant_act2), run by Ruin_giant_main; the fifteen
// behaviour routines by +9, run by the act routines.
#pragma once

#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/ruin_enemy.h"

namespace stage_common {

struct ruin_giant_tables {
  uint32_t modes;
  uint32_t behaviours;
  uint32_t debris_turns;  // i16 by the collapse's debris counter
  uint32_t route0;        // 4 records of 12 bytes; route1 directly after it
  uint32_t route1;
  uint32_t dust;          // 3 i16 forward distances of the route's stomps
  uint32_t slam;          // 3 i16 distances of the slam's strike
  uint32_t slam2;         // the same, second slam
};

// The giant's fields past the header.
constexpr field<uint8_t> kGiantPlanned{13};     // entered when a turn ends
constexpr field<uint8_t> kGiantDebris{11};
constexpr field<int16_t> kGiantFall = kapu::kObjVelY;
constexpr field<int16_t> kGiantFallStep = kapu::kObjAccelY;
constexpr field<int16_t> kGiantFlags{1248};
constexpr field<uint16_t> kGiantRandom{1250};
constexpr field<int16_t> kGiantTimer{1252};
constexpr field<int16_t> kGiantReload{1254};
constexpr field<uint16_t> kGiantPower{1256};
constexpr field<int16_t> kGiantAccumulator{1258};
constexpr uint32_t kGiantBodyPoint = 1260;
constexpr field<uint32_t> kGiantHitWord{1268};
constexpr uint32_t kGiantTargetRecord = 1284;
constexpr field<uint32_t> kGiantPart0{1300};
constexpr field<uint32_t> kGiantPart1{1304};
constexpr field<int16_t> kGiantLaunchCooldown{1308};
constexpr field<int16_t> kGiantRouteIndex{1310};
constexpr field<uint32_t> kGiantRoute{1312};

// Behaviour flags (+1248).
constexpr uint32_t kGiantFinished = 0x0001;
constexpr uint32_t kGiantDamageable = 0x0002;
constexpr uint32_t kGiantKnockable = 0x0004;
constexpr uint32_t kGiantBody = 0x0008;
constexpr uint32_t kGiantAnimate = 0x0010;
constexpr uint32_t kGiantInRange = 0x0020;
constexpr uint32_t kGiantDefeated = 0x0040;

// A part's flags byte (+14 of its 268-byte work).
constexpr field<uint8_t> kPartFlags{14};
constexpr uint32_t kPartDone = 0x01;
constexpr uint32_t kPartOnJoint = 0x02;
constexpr uint32_t kPartLanded = 0x04;
constexpr uint32_t kPartCalled = 0x08;
constexpr uint32_t kPartInFlight = 0x10;
constexpr uint32_t kPartFlash = 0x20;

// The player's 16.16 position, which the giant's and its parts' cone tests
// take.
inline uint32_t player_pos16() { return kapu::kPl00Work + kapu::kPl00Pos16; }

uint32_t Ruin_giant_main(module_instance* m, const ruin_giant_tables& c, uint32_t work);
uint32_t Ruin_giant_act(module_instance* m, const ruin_giant_tables& c, uint32_t work);
uint32_t Ruin_giant_act2(module_instance* m, const ruin_giant_tables& c, uint32_t work);
uint32_t Ruin_giant_exit(module_instance* m, uint32_t work);
uint32_t Ruin_giant_idle(module_instance* m, uint32_t work);
uint32_t Ruin_giant_damage(module_instance* m, uint32_t work);
uint32_t Ruin_giant_collapse(module_instance* m, const ruin_giant_tables& c, uint32_t work);
uint32_t Ruin_giant_route_walk(module_instance* m, const ruin_giant_tables& c, uint32_t work);
uint32_t Ruin_giant_turn_to_player(module_instance* m, uint32_t work);
uint32_t Ruin_giant_turn_to_route(module_instance* m, const ruin_giant_tables& c, uint32_t work);
uint32_t Ruin_giant_turn_back(module_instance* m, uint32_t work);
uint32_t Ruin_giant_slam(module_instance* m, const ruin_giant_tables& c, uint32_t work);
uint32_t Ruin_giant_slam2(module_instance* m, const ruin_giant_tables& c, uint32_t work);
uint32_t Ruin_giant_launch(module_instance* m, uint32_t work);
uint32_t Ruin_giant_launch2(module_instance* m, uint32_t work);

}  // namespace stage_common
