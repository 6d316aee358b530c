// Ruin_gunner: the ruin enemy that walks, turns, charges, shoots and
// bounces back when hit. Its frame (main routine, set-up, act, damage,
// weighted choice), its movement, attack and hit-reaction behaviours, each
// copy on its overlay's tables.
#pragma once

#include "src/stage_common/ruin_enemy.h"

namespace stage_common {

// A copy's tables: the mode and behaviour routine tables, the body's
// collision record, the three walk weights, the reference point a hit
// direction is measured from, and the three bounce tables (knock-back,
// forward tumble, airborne tumble).
struct ruin_gunner_tables {
  uint32_t modes;
  uint32_t behaviours;
  uint32_t body;
  uint32_t weights;
  uint32_t hit_origin;
  uint32_t knock_bounces;
  uint32_t tumble_bounces;
  uint32_t drop_bounces;
};

// The gunner's fields past the header.
constexpr field<uint8_t> kGunBounceIndex{11};
constexpr field<uint8_t> kGunParams{12};       // bit 0x10: variant 1
constexpr field<int8_t> kGunWakeLength{13};    // charge length after a dormant wait
constexpr field<uint8_t> kGunFaceThen{14};     // behaviour after the face-player turn
constexpr field<uint8_t> kGunLevel{15};        // bits 0-6 multiply the hit points
constexpr field<int16_t> kGunHopSpeed = kapu::kObjVelX;     // also the last rush's x velocity
constexpr field<int16_t> kGunFallSpeed = kapu::kObjVelY;
constexpr field<int16_t> kGunRushVz{72};
constexpr field<int16_t> kGunGravity = kapu::kObjAccelY;
constexpr field<int16_t> kGunFlags{808};
constexpr field<uint16_t> kGunRandom{810};
constexpr field<int16_t> kGunTimer{812};
constexpr field<uint32_t> kGunTimerVariant{812};  // timer and variant in one store
constexpr field<int16_t> kGunVariant{814};
constexpr field<uint16_t> kGunPower{816};
constexpr field<uint32_t> kGunPowerWord{816};  // power and accumulator in one store
constexpr field<int16_t> kGunAccumulator{818};
constexpr uint32_t kGunVolumePos = 820;
constexpr uint32_t kGunHitRecord = 828;
constexpr field<uint32_t> kGunHitWord = kapu::kHitRecReceived.within(kGunHitRecord);
constexpr uint32_t kGunHitPoint = kGunHitRecord + 8;  // SVECTOR
constexpr field<int16_t> kGunHitPointKind = kapu::kHitRecDetailIsPoint.within(kGunHitRecord);
constexpr uint32_t kGunTargetRecord = 844;
constexpr field<int16_t> kGunShotCooldown{860};
constexpr field<int16_t> kGunCloseCooldown{862};
constexpr field<int16_t> kGunDeathDelay{864};
constexpr field<uint16_t> kGunFlagNumber{866};
constexpr field<uint32_t> kGunBounceTable{868};
constexpr field<uint32_t> kGunBlast{872};
constexpr field<int16_t> kGunLastTurn{876};
constexpr field<int16_t> kGunSeenAngle{878};
constexpr field<uint32_t> kGunMapResult{880};
constexpr field<uint8_t> kGunWallByte{881};
constexpr field<uint32_t> kGunLastShot{884};

// Placement bits of byte +3.
constexpr uint32_t kGunScripted = 0x20;
constexpr uint32_t kGunAirborne = 0x40;
constexpr uint32_t kGunDormant = 0x80;

// The gunner's state flags beyond the shared ones.
constexpr uint32_t kGunWoken = 0x20;
constexpr uint32_t kGunDying = 0x40;

// Behaviours (the behaviour table holds these routines in this order).
enum gunner_behaviour : uint32_t {
  kGunIdle = 0,
  kGunFacePlayer = 1,
  kGunWalk = 2,
  kGunCharge = 3,
  kGunShoot = 4,
  kGunLastRush = 5,
  kGunFlinch = 6,
  kGunKnockBack = 7,
  kGunTumble = 8,
  kGunApproach = 9,
  kGunCloseAttack = 10,
};

constexpr ruin_enemy_layout kGunnerLayout{kGunFlags, kGunRandom, kGunPower, kGunAccumulator,
                                          kGunVolumePos, kGunHitRecord, kGunTargetRecord, 80};

// The frame.
uint32_t Ruin_gunner_main(module_instance* m, const ruin_gunner_tables& c, uint32_t work);
uint32_t Ruin_gunner_init(module_instance* m, const ruin_gunner_tables& c, uint32_t work);
uint32_t Ruin_gunner_act(module_instance* m, const ruin_gunner_tables& c, uint32_t work);
uint32_t Ruin_gunner_damage(module_instance* m, const ruin_gunner_tables& c, uint32_t work);
uint32_t Ruin_gunner_choose(module_instance* m, const ruin_gunner_tables& c, uint32_t work);

// Movement.
uint32_t Ruin_gunner_idle(module_instance* m, uint32_t work);
uint32_t Ruin_gunner_face_player(module_instance* m, uint32_t work);
uint32_t Ruin_gunner_walk(module_instance* m, uint32_t work);
uint32_t Ruin_gunner_approach(module_instance* m, uint32_t work);

// Attacks.
uint32_t Ruin_gunner_charge(module_instance* m, uint32_t work);
uint32_t Ruin_gunner_shoot(module_instance* m, uint32_t work);
uint32_t Ruin_gunner_last_rush(module_instance* m, uint32_t work);
uint32_t Ruin_gunner_close_attack(module_instance* m, uint32_t work);
uint32_t Ruin_gunner_fire(module_instance* m, uint32_t work);

// Hit reactions.
uint32_t Ruin_gunner_flinch(module_instance* m, uint32_t work);
uint32_t Ruin_gunner_knock_back(module_instance* m, const ruin_gunner_tables& c, uint32_t work);
uint32_t Ruin_gunner_tumble_forward(module_instance* m, const ruin_gunner_tables& c,
                                    uint32_t work);

// ---- shared by the behaviours -------------------------------------------------

// The ground step: moves `speed` sixteenths along the facing, collides with
// the map (+880), puts the gunner on the ground and, when that is a step of
// more than 32 units from the frame's start, restores the start position.
// True when it did (a ledge).
bool gunner_ground_step(module_instance* m, uint32_t work, int32_t speed);
// The ground step's two halves: the move with its collision, then the
// ground with its ledge test.
void gunner_move_collide(module_instance* m, uint32_t work, int32_t speed);
bool gunner_ground(module_instance* m, uint32_t work);
// The last map collision reported a wall.
bool gunner_at_wall(module_instance* m, uint32_t work);
// Turns toward player 0 by at most `limit` (+876 the step taken).
void gunner_turn_to_player(module_instance* m, uint32_t work, uint32_t limit);
// The state flags.
uint32_t gunner_flags(module_instance* m, uint32_t work);
void gunner_set_flags(module_instance* m, uint32_t work, uint32_t flags);
void gunner_finish(module_instance* m, uint32_t work);
// The class row of the gunner's variant.
uint32_t gunner_row(module_instance* m, uint32_t work);
// The hit word received last frame reports the body reached the player.
bool gunner_struck_player(module_instance* m, uint32_t work);

}  // namespace stage_common
