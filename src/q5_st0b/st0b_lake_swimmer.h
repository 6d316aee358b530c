// The lake swimmer: a 960-byte creature that rises from the lake, bobs at
// the surface, swims one straight run and one circling arc, attacks the
// player in its zone (subtype 0 spits a homing shot from its turning head,
// the others fire two seeker orbs in a V), and dives away or sinks.
#pragma once

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/q5_st0b/prelude.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st0b {

namespace lake_swimmer {

constexpr uint32_t kExt = 776;  // the extension record, second argument of modes and behaviours
constexpr port::field<uint32_t> kSplash{780};
constexpr uint32_t kSinkFx = 780;  // three effect addresses
constexpr port::field<uint16_t> kFlags{796};
constexpr port::field<int16_t> kRandom{798};
constexpr port::field<int16_t> kCounter{800};
constexpr port::field<int16_t> kHead{802};
constexpr port::field<int16_t> kRunLeft{804};
constexpr port::field<int16_t> kTopSpeed{806};
constexpr port::field<int16_t> kCircleKind{808};
constexpr port::field<int16_t> kCircleFrames{810};
constexpr port::field<int16_t> kCooldown{812};
constexpr port::field<uint32_t> kCooldownWord{812};  // cooldown and bob phase
constexpr port::field<int16_t> kBobPhase{814};
constexpr port::field<int16_t> kLeaveDelay{816};
constexpr uint32_t kAttackPoint = 820;
constexpr port::field<uint32_t> kHitWord{828};
constexpr uint32_t kAttackRecord = 836;
constexpr port::field<int16_t> kSpeed = kapu::kObjVelX;
constexpr port::field<int16_t> kSink = kapu::kObjVelY;
constexpr port::field<uint32_t> kSpeedWord{68};
constexpr port::field<int16_t> kHitPoints = stage_common::kWorkHitPoints;
constexpr port::field<uint32_t> kDistance2 = kapu::kObjDistPl0;
constexpr port::field<uint8_t> kPose = kapu::kObjAnimPose;
constexpr port::field<uint8_t> kAnimEnd = kapu::kObjAnimControl;
constexpr port::field<uint8_t> kAnim = kapu::kObjAnimNumber;
constexpr port::field<uint8_t> kAnimPrev = kapu::kObjAnimPrev;
constexpr port::field<int16_t> kMaxHp = stage_common::kWorkStartHitPoints;
constexpr port::field<int16_t> kHpBefore{178};
constexpr port::field<uint16_t> kColour = kapu::kObjColour;
constexpr uint32_t kParts = 384;  // parts 0 to 3: {x, y, z, colour}; part 3 is the head
constexpr uint32_t kHeadPart = 408;

// Flag word.
constexpr uint32_t kDecide = 0x0001, kActive = 0x0002, kAttack = 0x0004, kCooling = 0x0008;
constexpr uint32_t kHeadUp = 0x0010, kHeadDown = 0x0020, kSwimming = 0x0040;
constexpr uint32_t kCircleUp = 0x0080, kCircleDown = 0x0100, kSwimOver = 0x0200;
constexpr uint32_t kLeaving = 0x0400, kDying = 0x0800, kWakeNow = 0x1000;

constexpr uint32_t kColourNormal = 0x4210, kColourFlash = 0x7FFF;

}  // namespace lake_swimmer

uint32_t Lake_swimmer_main(module_instance* m, uint32_t work);
uint32_t Lake_swimmer_init(module_instance* m, uint32_t work, uint32_t ext);
uint32_t Lake_swimmer_colour_set(module_instance* m, uint32_t work, uint32_t colour);
uint32_t Lake_swimmer_act(module_instance* m, uint32_t work, uint32_t ext);
uint32_t Lake_swimmer_damage(module_instance* m, uint32_t work, uint32_t ext);
uint32_t Lake_swimmer_swim(module_instance* m, uint32_t work, uint32_t ext);
uint32_t Lake_swimmer_bob(module_instance* m, uint32_t work, uint32_t ext);

uint32_t Lake_swimmer_emerge(module_instance* m, uint32_t work, uint32_t ext);
uint32_t Lake_swimmer_watch(module_instance* m, uint32_t work, uint32_t ext);
uint32_t Lake_swimmer_attack(module_instance* m, uint32_t work, uint32_t ext);
uint32_t Lake_swimmer_volley(module_instance* m, uint32_t work, uint32_t ext);
uint32_t Lake_swimmer_spit(module_instance* m, uint32_t work, uint32_t ext);
uint32_t Lake_swimmer_leave(module_instance* m, uint32_t work, uint32_t ext);
uint32_t Lake_swimmer_die(module_instance* m, uint32_t work, uint32_t ext);

}  // namespace q5_st0b
