// Weapon_work: the 268-byte shot work of the special-weapon modules (pool
// Obj_work268b, 16 works from 0x800BFB20, slot ids 16 to 31), as the shot
// spawn fills it and the weapon modules use it. The header is Obj_work's
// (obj_work.h); the fields below are those every weapon shares. A weapon's
// own fields (its counters at +9..+15 and beyond) are named by its module.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// Display bits the start routines add to +0: a sprite-drawn shot, a
// model-drawn one.
constexpr uint8_t kShotShowSprite = 0x02;
constexpr uint8_t kShotShowModel = 0x06;
// Run flag +6 the start routines add.
constexpr uint8_t kShotRunKeep = 0x20;

// +3: 0x80 while the shot holds a link slot (+13); the spawn writes 0 when
// it took none. The rapid shot's bullets made by stage code carry 0x40..0x42.
constexpr port::field<uint8_t> kShotMarks = kObjSubtype;
constexpr uint8_t kShotLinked = 0x80;
constexpr port::field<uint8_t> kShotLife = kObjSubStep;  // +11: life or age, per weapon
constexpr port::field<uint8_t> kShotOwner{12};     // the firing player's slot id (0 or 1)
constexpr port::field<uint8_t> kShotLinkSlot{13};  // 0..23, 0xFF: none free
// +26: 1 for a special-weapon shot, 0 for a basic-arm one (the spawn);
// some start routines write their sprite mark there.
constexpr port::field<int16_t> kShotKind = kSvPad.within(kObjPos);
constexpr port::field<int16_t> kShotPrevKind = kSvPad.within(kObjPrevPos);

// Velocity (1/256 world unit per frame) and acceleration, i16 x, y, z.
constexpr uint32_t kShotVel = kObjVel;
constexpr uint32_t kShotAccel = 76;
constexpr port::field<int16_t> kShotAccelX = kSvX.within(kShotAccel);
constexpr port::field<int16_t> kShotAccelY = kSvY.within(kShotAccel);
constexpr port::field<int16_t> kShotAccelZ = kSvZ.within(kShotAccel);
constexpr port::field<uint32_t> kShotAccelXY{kShotAccel};  // x and y in one word
constexpr uint32_t kShotGravity = 0x02000000;              // that word for (0, 512)

constexpr port::field<int16_t> kShotHeading{100};
constexpr port::field<int16_t> kShotPitch{102};
constexpr port::field<uint32_t> kShotSizeRecord = kObjCollExtent;  // +120
constexpr port::field<int16_t> kShotContact = kObjSolidResult;     // +124, solid contact flags

// The sprite record of the sprite-drawn shots.
constexpr uint32_t kShotSprite = 136;
constexpr port::field<uint32_t> kShotSprMode{136};  // two mode halfwords
constexpr port::field<uint32_t> kShotSprPrim{140};  // primitive code and tint
constexpr uint32_t kShotSprPos = 144;
constexpr port::field<int16_t> kShotSprX = kSvX.within(kShotSprPos);
constexpr port::field<int16_t> kShotSprY = kSvY.within(kShotSprPos);
constexpr port::field<int16_t> kShotSprZ = kSvZ.within(kShotSprPos);
constexpr port::field<uint8_t> kShotSprU{150};
constexpr port::field<uint8_t> kShotSprV{151};
constexpr port::field<int16_t> kShotSprSize{152};
// The model-drawn shots keep their model matrix where the sprite record
// would be.
constexpr uint32_t kShotMatrix = 140;
// The unit direction (4.12) of the sprite shots that keep one.
constexpr uint32_t kShotDir = 164;
constexpr port::field<int16_t> kShotDirX = kSvX.within(kShotDir);
constexpr port::field<int16_t> kShotDirY = kSvY.within(kShotDir);
constexpr port::field<int16_t> kShotDirZ = kSvZ.within(kShotDir);
// A second copy of the position, for the model drawing.
constexpr uint32_t kShotDrawPos = 172;
constexpr port::field<uint32_t> kShotColour{180};

// The link target (the aimed-at object's latest hit volume) and the shot's
// hit record: the hit step adds what the shot touched to its first word.
constexpr uint32_t kShotLinkTarget = 188;
constexpr port::field<uint32_t> kShotTargetXY{kShotLinkTarget};
constexpr port::field<uint32_t> kShotTargetZ{kShotLinkTarget + 4};
constexpr uint32_t kShotHitRecord = 196;
constexpr port::field<uint32_t> kShotHitWord{kShotHitRecord};
constexpr uint32_t kShotRecordBytes = 8;  // a hit record's two words

// Player 0's weapon records (Weapon_rec, 8 bytes per weapon id): level byte
// k of weapon id at kPl0WeaponRecs + 8 id + k, energy i16 at +6.
constexpr uint32_t weapon_level_addr(uint32_t id, uint32_t k) {
  return kPl0WeaponRecs + kWeaponRecSize * id + k;
}
constexpr uint32_t weapon_energy_addr(uint32_t id) {
  return kPl0WeaponRecs + kWeaponRecSize * id + uint32_t(kWeaponEnergy.offset);
}
constexpr uint32_t kWeaponEnergyUnlimited = 0x7FFF;

// Player 0's points the weapons start from: the arm point, the special
// weapon's point and the first computed model point; player 0's part
// matrices (the arm, part 4, and the weapon, part 5).
constexpr uint32_t kPlArmPoint = kPlJoints + kSvectorSize * 3;     // +960
constexpr uint32_t kPlWeaponPoint = kPlJoints + kSvectorSize * 4;  // +968
constexpr uint32_t kPlArmMatrix = kPlRootMatrix + kMatrixSize * 4;     // +552
constexpr uint32_t kPlWeaponMatrix = kPlRootMatrix + kMatrixSize * 5;  // +584
constexpr uint32_t kPl0WeaponPoint = kPl00Work + kPlWeaponPoint;      // 0x800B5578
constexpr uint32_t kPl0ModelPoint = kPl00Work + kPlJoints;            // 0x800B5558
constexpr uint32_t kPl0Heading = kPl00Work + uint32_t(kObjHeading.offset);  // 0x800B5206
constexpr uint32_t kPl0Held = kPl00Work + uint32_t(kPl00Held.offset);       // 0x800B52CC
constexpr uint32_t kPl0WeaponButton = kPl00Work + uint32_t(kPl00BtnFireA.offset);  // 0x800B52EC

// Hit groups of the shots (halfword +6 of a hit entry) and the hit words'
// kind bits.
constexpr uint32_t kHitGroupPlayer0 = 0x4000;
constexpr uint32_t kHitGroupPlayer1 = 0x6000;
constexpr uint32_t kHitSegmentFirst = 0x200;  // the first point of a segment
constexpr uint32_t kShotLinkLow = 128;        // the record's link-word low byte: not a target

// The 72-byte common effects the weapons make (class and subtype halfwords).
constexpr uint16_t kFxBurst = 0x0280;  // class 0x80, subtype 2: burst or spark
constexpr uint8_t kFxBurstFlags = 5;
constexpr uint8_t kFxSideShot = 1;     // +14: a burst on the player's side
constexpr port::field<uint8_t> kFxBurstSize{13};
constexpr port::field<uint8_t> kFxBurstSide{14};
constexpr uint32_t kFxBurstPos = 56;   // i16 x, y, z and the fourth halfword

}  // namespace kapu
