// The serpent's fields of its 960-byte work and the small pieces its
// control and behaviour routines share.
#pragma once

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"

namespace stage_common {

constexpr field<int16_t> kSerpentMoveH{68};
constexpr field<int16_t> kSerpentMoveV{70};
constexpr field<int16_t> kSerpentScratch{100};
constexpr field<int16_t> kSerpentTurnLimit{102};
constexpr uint32_t kSerpentBitePoint = kapu::kObjPartPos;  // part 0, +384
constexpr field<uint16_t> kSerpentFlags{808};
constexpr field<uint16_t> kSerpentRandom{810};
constexpr field<int16_t> kSerpentTimer{812};
constexpr field<uint16_t> kSerpentBite{816};
constexpr field<int16_t> kSerpentMeter{818};
constexpr field<uint32_t> kSerpentHitWord{828};
constexpr uint32_t kSerpentAttacker = 836;
constexpr field<uint8_t> kSerpentAttackerSelf{842};  // bit 0: measured from the serpent
constexpr uint32_t kSerpentReceiver = 844;
constexpr field<int16_t> kSerpentShotPause{860};
constexpr field<int16_t> kSerpentPause2{862};  // also the thrashing mode's dying delay
constexpr field<int16_t> kSerpentDying{864};
constexpr field<int16_t> kSerpentHeadYaw{868};
constexpr field<uint32_t> kSerpentOwner{872};
constexpr field<uint32_t> kSerpentGlowA{876};
constexpr field<uint32_t> kSerpentGlowB{880};
constexpr field<uint32_t> kSerpentScratchWord{884};
constexpr field<uint32_t> kSerpentBurst{888};
constexpr field<uint32_t> kSerpentTarget{896};
constexpr field<uint32_t> kSerpentCollision{900};

// Flag bits (+808).
constexpr uint32_t kSerpentEndRequest = 0x0001;
constexpr uint32_t kSerpentHitPending = 0x0002;
constexpr uint32_t kSerpentBiteArmed = 0x0004;
constexpr uint32_t kSerpentKnockArmed = 0x0020;
constexpr uint32_t kSerpentHeadContact = 0x0100;
constexpr uint32_t kSerpentDyingBit = 0x0800;

// The serpent's +13: the slot id of the base that made it.
constexpr field<uint8_t> kSerpentBaseSlot{13};

// The base's link flags (byte +15).
constexpr field<uint8_t> kBaseLink{15};
constexpr uint32_t kBaseGlowReset = 0x01;
constexpr uint32_t kBaseSerpentGone = 0x02;
constexpr uint32_t kBaseBroken = 0x04;
constexpr uint32_t kBaseAlone = 0x40;

// The base's fields: its flags (+808), timer, attack value, its serpent and
// its four glow works (two orbiting, two at the serpent's head).
constexpr field<uint16_t> kBaseFlags{808};
constexpr field<int16_t> kBaseTimer{812};
constexpr field<uint16_t> kBasePower{816};
constexpr field<uint32_t> kBaseSerpent{884};
constexpr field<uint32_t> kBaseOrbitA{888};
constexpr field<uint32_t> kBaseOrbitB{892};
constexpr field<uint32_t> kBaseEyeA{896};
constexpr field<uint32_t> kBaseEyeB{900};
constexpr uint32_t kBaseHitPending = 0x02;
constexpr uint32_t kBaseVolumeArmed = 0x04;
constexpr uint32_t kBaseNoDraw = 0x08;

// A glow work's behaviour byte, cleared to reset the glow.
constexpr field<uint8_t> kGlowBehaviour = kapu::kObjBehaviour;

inline void serpent_end(guest_rec w) { w.set(kSerpentFlags, w.get(kSerpentFlags) | kSerpentEndRequest); }

}  // namespace stage_common
