// The old city factory's walking gun machine: a body on legs with two guns
// of its own, carrying the twin-arm turret it makes at set-up. It walks the
// stage's walk graph toward the player, each footfall shaking the camera;
// its guns take turns aiming and firing; it sheds debris; its body and each
// gun take damage apart; when its body is destroyed it collapses and burns,
// ending with scenario flag 82.
#pragma once

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/particles.h"
#include "src/q5_st19/prelude.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st19 {

// The stage's particle family: the smoke emitters' spawner.
inline constexpr particle_tables kSt19Particles{{0x801182EC}};

namespace st19_mech {

// The machine's fields of its 960-byte work.
constexpr field<uint8_t> kTurretSlot{12};
constexpr field<int16_t> kSpeed = kapu::kObjVelX;
constexpr field<int16_t> kBodyHp = stage_common::kWorkHitPoints;
constexpr field<int8_t> kContactDamage{115};
constexpr field<uint32_t> kFireGate{128};
constexpr uint32_t kFireGateMax = 0x7FFFFF;
constexpr field<uint8_t> kFrameFlags = kapu::kObjAnimEvent;
constexpr field<uint8_t> kLastFrame = kapu::kObjAnimControl;  // 0xFF while the last frame holds
constexpr uint32_t kHoldsLast = 0xFF;
constexpr field<uint8_t> kAnim = kapu::kObjAnimNumber;
constexpr field<uint8_t> kAnimTurn = kapu::kObjAnimPrev;
constexpr field<uint16_t> kAnimPair{172};  // +172 and +173 in one store
constexpr field<int16_t> kHpCopyA{176};
constexpr field<int16_t> kHpCopyB{178};
constexpr uint32_t kBoxCopy = 196;
constexpr field<uint8_t> kGunDestroyed0{267};  // gun g at +267 + 12 g
constexpr uint32_t kGunDestroyedStride = 12;
constexpr uint32_t kParts = kapu::kObjPartPos;  // part k at +384 + 8 k
constexpr uint32_t kPartBytes = 8;
constexpr uint32_t kPartCount = 8;
constexpr uint32_t kPartColour = 6;
constexpr uint32_t kColourNormal = 0x4210, kColourFlash = 0x7FFF;
constexpr uint32_t kGunPart0 = 4;             // gun g is part 4 + 3 g
constexpr uint32_t kGunPartStride = 3;
constexpr field<uint32_t> kGunEmitter0{744};  // gun g at +744 + 4 g
constexpr field<uint32_t> kBodyEmitter{752};
constexpr uint32_t kScratch16 = 756;   // three i32
constexpr uint32_t kVolumePos = 772;   // 8 bytes
constexpr uint32_t kScratchPoint = 780;  // three i16
constexpr field<int16_t> kScratchX{780};
constexpr field<int16_t> kScratchY{782};
constexpr field<int16_t> kScratchZ{784};
constexpr uint32_t kBodyHit = 788;
constexpr uint32_t kGunHit0 = 796;  // gun g at +796 + 8 g
constexpr uint32_t kArmourHit = 812;
constexpr uint32_t kHitReceiver = 820;
constexpr field<int32_t> kNodeDist{836};
constexpr field<int32_t> kNodeDistPrev{840};
constexpr field<int16_t> kGunAngle0{848};  // gun g at +848 + 2 g
constexpr field<int16_t> kGunHp0{856};     // gun g at +856 + 2 g
constexpr field<int16_t> kDebrisCount{860};
constexpr field<int16_t> kWreckTimer{862};
constexpr field<int16_t> kRandom{864};
constexpr field<uint8_t> kMoveFlags{867};
constexpr uint32_t kFootLatched = 0x01, kStepping = 0x02, kAwake = 0x04, kNewTarget = 0x08,
                   kTurnPaused = 0x10;
constexpr field<uint8_t> kGunDelay{868};
constexpr field<uint8_t> kGunStep{869};
constexpr field<uint16_t> kGunDelayStep{868};  // +868 and +869 in one store
constexpr field<uint8_t> kGun{870};
constexpr field<uint8_t> kTargetNode{871};
constexpr field<uint8_t> kTurnStep{872};
constexpr field<uint8_t> kTurnTenths{873};
constexpr field<uint16_t> kTurnPair{872};
constexpr field<uint8_t> kWreckSounded{874};

// The turret's bytes the machine commands.
constexpr field<uint8_t> kTurretRealign{13};
constexpr field<uint8_t> kTurretFlash{14};

constexpr uint32_t kSmokeParams = 0x80117B30;  // u8 b, u8 c, i16 n, u32 v

// Part k's record address, and gun g's part record.
inline uint32_t part(uint32_t work, uint32_t k) { return work + kParts + kPartBytes * k; }
inline uint32_t gun_part(uint32_t work, uint32_t g) { return part(work, kGunPart0 + kGunPartStride * g); }
// The turret's work (slot id +12), 0 when there is none.
uint32_t turret_of(module_instance* m, uint32_t work);
// A smoke emitter at `point` on the stage's emitter parameters; 0 when the
// 72-byte pool is full.
uint32_t smoke_emitter(module_instance* m, uint32_t point);
// An explosion effect (class 0x80, subtype 0x40) with +13 = `kind` at the
// point; none when the 72-byte pool is full.
void explosion(module_instance* m, uint32_t kind, int32_t x, int32_t y, int32_t z);
// A class 15 subtype 3 effect at the position of `work`.
void puff_at(module_instance* m, uint32_t work);
// The 16.16 words of the point (x, y, z) from `at` on.
void set_pos16(module_instance* m, uint32_t at, int32_t x, int32_t y, int32_t z);
// The set-up both the machine and its turret open with: angles x and z 0,
// flags 0x42, the class's model, +100 and +112..+119 cleared, scale 512,
// colour 0, the hit receiver at `receiver` (kind 0, height -96).
void body_setup(module_instance* m, uint32_t work, uint32_t receiver);

}  // namespace st19_mech

uint32_t St19_mech_main(module_instance* m, uint32_t work);
uint32_t St19_mech_init(module_instance* m, uint32_t work);
uint32_t St19_mech_active(module_instance* m, uint32_t work);
uint32_t St19_mech_free(module_instance* m, uint32_t work);
uint32_t St19_mech_damage(module_instance* m, uint32_t work);
uint32_t St19_mech_map_hit(module_instance* m, uint32_t work);
uint32_t St19_mech_dying(module_instance* m, uint32_t work);

// Guns and debris.
uint32_t St19_mech_gun_aim(module_instance* m, uint32_t work);
uint32_t St19_mech_gun_fire(module_instance* m, uint32_t work);
uint32_t St19_mech_debris_burst(module_instance* m, uint32_t work);
uint32_t St19_mech_debris_timer(module_instance* m, uint32_t work);

// Walk graph and stepping.
uint32_t St19_mech_node_pick(module_instance* m, uint32_t work);
uint32_t St19_mech_node_walk(module_instance* m, uint32_t work);
uint32_t St19_mech_frame_anim(module_instance* m, uint32_t work);
uint32_t St19_mech_node_turn(module_instance* m, uint32_t work);
uint32_t St19_mech_step_cycle(module_instance* m, uint32_t work);
uint32_t St19_mech_step_reset(module_instance* m, uint32_t work);

// Collapse and wreck.
uint32_t St19_mech_death_start(module_instance* m, uint32_t work);
uint32_t St19_mech_recoil_wait(module_instance* m, uint32_t work);
uint32_t St19_mech_recoil(module_instance* m, uint32_t work);
uint32_t St19_mech_wreck(module_instance* m, uint32_t work);

}  // namespace q5_st19
