// Ruin_marksman: the ruins enemy that shoots from a distance. Its start-up,
// its frame (the check area, the damage step with the knock-back meter,
// wall reactions, the ground, the body volume), standing or roaming, facing
// the player after a hit and breaking up in eight effects and a burst. Its
// top routine, the turn about, the recovery and the attack phases are the
// stage's own (reached by address through the tables).
#pragma once

#include "src/stage_common/ruin_enemy.h"
#include "src/stage_common/enemy_conventions.h"

namespace stage_common {

// A copy's tables: the behaviour table, the death effects ({part, variant}
// by effect index), the body's collision record, the attack phase choosers
// by variant and the sixteen u16 volley angles.
struct ruin_marksman_tables {
  uint32_t behaviours;
  uint32_t death_effects;
  uint32_t body;
  uint32_t choosers;
  uint32_t volley_angles;
};

// The marksman's fields past the header.
constexpr field<uint8_t> kMarkTurnDown{12};  // behaviour 1 turns by -32 when set
constexpr field<int16_t> kMarkSpeed = kapu::kSvX.within(kapu::kObjVel);  // walking speed
constexpr field<uint8_t> kMarkVariant{15};
constexpr field<uint8_t> kMarkContact{115};
constexpr field<uint16_t> kMarkAnimPair{172};  // current and previous animation as one store
constexpr field<int16_t> kMarkMaxHp = stage_common::kWorkStartHitPoints;
constexpr field<int16_t> kMarkHpBefore{178};
constexpr field<uint8_t> kMarkPhase{11};     // 0 approach, 1 aimed, 2 rapid, 3 volleys
constexpr field<uint8_t> kMarkSubPhase{14};
constexpr field<int16_t> kMarkTimer{472};     // also the pause before the next phase
constexpr field<uint16_t> kMarkCount{474};    // rapid frames left, or the volley count
constexpr field<uint8_t> kMarkShotWait{476};
constexpr field<uint8_t> kMarkVolleyIndex{478};
constexpr field<uint8_t> kMarkEffectIndex{477};
constexpr uint32_t kMarkPartPos = kapu::kObjPartPos;  // part k at +384 + 8 k
constexpr uint32_t kMarkVolumePos = 840;
constexpr uint32_t kMarkHitRecord = 848;
constexpr uint32_t kMarkSight = 864;
constexpr field<uint32_t> kMarkMapResult{936};
constexpr field<uint8_t> kMarkWallByte{937};
constexpr field<int16_t> kMarkTurnTo{940};
constexpr field<int16_t> kMarkMeter{942};
constexpr field<uint16_t> kMarkRandom{946};
constexpr field<uint8_t> kMarkFlags{948};

// State flags (+948).
constexpr uint32_t kMarkKnockSpent = 0x04;
constexpr uint32_t kMarkActive = 0x08;
constexpr uint32_t kMarkInArea = 0x10;
constexpr uint32_t kMarkRoaming = 0x20;

// Behaviours.
enum marksman_behaviour : uint32_t {
  kMarkIdle = 0,
  kMarkTurnAway = 1,
  kMarkAttack = 2,
  kMarkFacePlayer = 3,
  kMarkRecover = 4,
  kMarkDeath = 5,
};

uint32_t Ruin_marksman_init(module_instance* m, const ruin_marksman_tables& c, uint32_t work);
uint32_t Ruin_marksman_main(module_instance* m, const ruin_marksman_tables& c, uint32_t work);
uint32_t Ruin_marksman_idle(module_instance* m, uint32_t work);
uint32_t Ruin_marksman_face_player(module_instance* m, uint32_t work);
uint32_t Ruin_marksman_death(module_instance* m, const ruin_marksman_tables& c, uint32_t work);

// The attack behaviour: approaching, then the phase its variant's chooser
// picks (aimed shots, rapid fire or volleys), then 45 frames' pause.
uint32_t Ruin_marksman_attack(module_instance* m, const ruin_marksman_tables& c, uint32_t work);
// Choosers: in phase 0 they pick the next phase from the random word.
uint32_t Ruin_marksman_pick_b(module_instance* m, uint32_t work);
uint32_t Ruin_marksman_pick_c(module_instance* m, uint32_t work);
// One shot: mode 0 aimed, 1 rapid, 2 volley.
uint32_t Ruin_marksman_fire(module_instance* m, const ruin_marksman_tables& c, uint32_t work,
                            uint32_t mode);

}  // namespace stage_common
