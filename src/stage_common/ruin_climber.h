// Ruin_climber: the ruins enemy that clings to ceilings, in a 1444-byte
// work. It swivels, crawls and chases on the ceiling, fires shots down at
// the player, drops to the floor when the player comes near, hops there
// and leaps back up; a placement bit starts it on the floor. It wakes when
// its scenario flag is set (or placement bit 7 says always awake). In
// stage 00 a climber that strays out of its home rectangle walks back.
//
// Its tables: the mode table (0 Ruin_climber_init, 1 Ruin_climber_act),
// run by Ruin_climber_main; the twelve behaviour routines by +9, run by the
// act; the weights of the choice after an action.
#pragma once

#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/ruin_enemy.h"

namespace stage_common {

struct ruin_climber_tables {
  uint32_t modes;
  uint32_t behaviours;
  uint32_t body;     // collision record
  uint32_t home;     // rectangle A: i16 x0, z0, width, depth (stage 00)
  uint32_t back_to;  // rectangle B: the return walk's target
  uint32_t weights;  // three u8
  uint32_t target;   // SVECTOR: the return walk's target point
};

// The climber's fields past the header (1444-byte work).
constexpr field<int16_t> kClimbVertical = kapu::kObjVelY;  // sixteenths a frame, negative up
constexpr field<int16_t> kClimbGravity = kapu::kObjAccelY;
constexpr field<int16_t> kClimbFlags{1248};
constexpr field<uint16_t> kClimbRandom{1250};
constexpr field<int16_t> kClimbTimer{1252};
constexpr field<int16_t> kClimbSwivelLength{1254};
constexpr field<uint16_t> kClimbPower{1256};
constexpr field<int16_t> kClimbAccumulator{1258};
constexpr uint32_t kClimbVolumePos = 1260;
constexpr field<uint32_t> kClimbHitWord{1268};
constexpr uint32_t kClimbTargetRecord = 1284;
constexpr field<int16_t> kClimbShotCooldown{1300};
constexpr field<int16_t> kClimbDropCooldown{1302};
constexpr field<int16_t> kClimbSwivel{1304};
constexpr field<int16_t> kClimbSwivelStep{1306};
constexpr field<uint16_t> kClimbFlagNumber{1308};
constexpr field<int16_t> kClimbGoal{1310};  // the height the fall or leap ends at

// State flags (+1248).
constexpr uint32_t kClimbFinished = 0x01;
constexpr uint32_t kClimbDamageable = 0x02;
constexpr uint32_t kClimbReactive = 0x04;
constexpr uint32_t kClimbVolume = 0x08;
constexpr uint32_t kClimbInRange = 0x10;
constexpr uint32_t kClimbChecking = 0x20;
constexpr uint32_t kClimbReturning = 0x40;

// Behaviours.
constexpr uint32_t kClimbFloorIdle = 0;
constexpr uint32_t kClimbSwivelOn = 1;
constexpr uint32_t kClimbCrawl = 2;
constexpr uint32_t kClimbChase = 3;
constexpr uint32_t kClimbDrop = 4;
constexpr uint32_t kClimbLeapUp = 5;
constexpr uint32_t kClimbKnockFloor = 6;
constexpr uint32_t kClimbKnockCeiling = 7;
constexpr uint32_t kClimbKnockHop = 8;
constexpr uint32_t kClimbTurn = 9;
constexpr uint32_t kClimbHop = 10;
constexpr uint32_t kClimbReturn = 11;

uint32_t Ruin_climber_main(module_instance* m, const ruin_climber_tables& c, uint32_t work);
uint32_t Ruin_climber_init(module_instance* m, const ruin_climber_tables& c, uint32_t work);
uint32_t Ruin_climber_act(module_instance* m, const ruin_climber_tables& c, uint32_t work);
uint32_t Ruin_climber_damage(module_instance* m, uint32_t work);
uint32_t Ruin_climber_choose(module_instance* m, const ruin_climber_tables& c, uint32_t work);
uint32_t Ruin_climber_floor_idle(module_instance* m, uint32_t work);
uint32_t Ruin_climber_swivel(module_instance* m, uint32_t work);
uint32_t Ruin_climber_crawl(module_instance* m, uint32_t work);
uint32_t Ruin_climber_chase(module_instance* m, uint32_t work);
uint32_t Ruin_climber_drop(module_instance* m, uint32_t work);
uint32_t Ruin_climber_leap_up(module_instance* m, uint32_t work);
uint32_t Ruin_climber_knock_floor(module_instance* m, uint32_t work);
uint32_t Ruin_climber_knock_ceiling(module_instance* m, uint32_t work);
uint32_t Ruin_climber_knock_hop(module_instance* m, uint32_t work);
uint32_t Ruin_climber_turn(module_instance* m, uint32_t work);
uint32_t Ruin_climber_hop(module_instance* m, uint32_t work);
uint32_t Ruin_climber_return(module_instance* m, const ruin_climber_tables& c, uint32_t work);

}  // namespace stage_common
