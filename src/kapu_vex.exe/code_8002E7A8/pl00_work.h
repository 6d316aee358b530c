// The player work (Pl00_work): the two 1524-byte records at 0x800B51B0 and
// 0x800B57A4 share the Obj_work header (obj_work.h); these are the fields
// past it that the object machinery reads and writes.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"

namespace kapu {

// Animation channels: the main channel uses the Obj_work fields
// (kObjAnimFirst .. kObjAnimPrev); the second (upper-body) channel these.
constexpr port::field<uint32_t> kPlAnim2First{248};
constexpr port::field<uint32_t> kPlAnim2Record{252};
constexpr uint32_t kPlAnim2Word = 256;  // copy of the record's first word
constexpr port::field<uint32_t> kPlAnim2Copy{kPlAnim2Word};
constexpr port::field<uint8_t> kPlAnim2Pose{kPlAnim2Word + 0};
constexpr port::field<uint8_t> kPlAnim2Ticks{kPlAnim2Word + 1};
constexpr port::field<uint8_t> kPlAnim2Number{260};
constexpr port::field<uint8_t> kPlAnim2Prev{261};
constexpr port::field<int16_t> kPlUpperSelector{262};  // 1..3 pick the second channel's groups

// Weapons: the ids in weapon slots 1 and 0 (they also pick the animation
// banks of numbers 64..95 and 96..127), the equipped weapon and the
// weapon records.
constexpr port::field<uint8_t> kPlWeaponInUse{368};
constexpr port::field<uint8_t> kPlBankSelect64{368};
constexpr port::field<uint8_t> kPlBankSelect96{369};
constexpr port::field<uint8_t> kPlWeaponEquipped{370};
constexpr uint32_t kPlWeaponRecs = 1268;  // weapon id's 8-byte record at +1268 + 8 id
constexpr uint32_t kWeaponRecSize = 8;
constexpr uint32_t kWeaponCount = 16;
constexpr port::field<int8_t> kWeaponLevel{0};  // stat k's level at +k
constexpr port::field<uint32_t> kWeaponLevels{0};
constexpr port::field<int8_t> kWeaponLimitLevel{3};   // every weapon but 6
constexpr port::field<int8_t> kWeapon6LimitLevel{4};  // weapon 6's
constexpr port::field<int16_t> kWeaponEnergy{6};

// Skeleton: the upper-body turn, the root matrix, the 15 part matrices, the
// joint points and the head point.
constexpr port::field<int16_t> kPlTurnStep{180};
constexpr uint32_t kPlRootMatrix = 424;
constexpr uint32_t kPlPartMatrices = 456;  // part i at +456 + 32 i
constexpr uint32_t kPlJoints = 936;        // part i at +936 + 8 i
constexpr uint32_t kPlHeadPoint = 1056;
constexpr uint32_t kPlPartCount = 15;

// The carried position (16.16 at kPlPos16, whole units at kPlPos) and its
// heading.
constexpr port::field<int16_t> kPlCarryHeading{1090};

}  // namespace kapu
