// Things thrown out of a defeated enemy or an opened box: the bouncing item
// drops (common class 0x86) and the money and life pickups (class 0x87) of
// the 72-byte pool, their shared work fields, and the money and life
// services the pickups pay through.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// ---- the 72-byte work of a drop or pickup ---------------------------------------
// The model record at +20 (fx_work.h) with the drop's own fields.

constexpr port::field<uint8_t> kDropGlintFrame = kFxSubState;  // pickups: glint cell
constexpr port::field<uint8_t> kDropColourSet = kFxSubState;   // drops: colour set
constexpr port::field<uint8_t> kDropKind = kFxFrame;  // drops: item kind; pickups: value index
constexpr port::field<uint8_t> kDropTimer = kFxTimer;  // bounce budget, rest and blink timers
constexpr port::field<int16_t> kDropSpin{12};          // angle about y
constexpr port::field<int16_t> kDropTumble{14};        // angle about x
constexpr uint32_t kDropMatrix = kFxMatrix;            // the model record's MATRIX
constexpr uint32_t kDropMatrix3x3Bytes = 18;           // its rotation and scale part
// The matrix's translation words hold the motion: velocity and acceleration.
constexpr uint32_t kDropVel = kDropMatrix + kMatTx.offset;  // i16 x, y, z; y grows downward
constexpr port::field<int16_t> kDropVelX = kSvX.within(kDropVel);
constexpr port::field<int16_t> kDropVelY = kSvY.within(kDropVel);
constexpr port::field<int16_t> kDropVelZ = kSvZ.within(kDropVel);
constexpr uint32_t kDropAccel = kDropVel + 6;  // i16 x, y, z after the velocity
constexpr port::field<int16_t> kDropAccelX = kSvX.within(kDropAccel);
constexpr port::field<int16_t> kDropAccelY = kSvY.within(kDropAccel);
constexpr port::field<int16_t> kDropAccelZ = kSvZ.within(kDropAccel);
constexpr port::field<uint32_t> kDropAccelXY{kDropAccel};  // x and y as one word
constexpr uint32_t kDropPos = kFxModelPos;  // i16 x, y, z, then the scale
constexpr port::field<int16_t> kDropPosX = kSvX.within(kDropPos);
constexpr port::field<int16_t> kDropPosY = kSvY.within(kDropPos);
constexpr port::field<int16_t> kDropPosZ = kSvZ.within(kDropPos);
constexpr port::field<uint32_t> kDropPosXY{kDropPos};  // x and y as one word
constexpr port::field<uint32_t> kDropPosYZ{kDropPos + 2};
constexpr port::field<uint32_t> kDropPosZScale{kDropPos + 4};
constexpr port::field<int16_t> kDropScale = kFxModelSize;  // 4096 = model scale 1
constexpr port::field<uint16_t> kDropScaleU{kFxModelSize.offset};
constexpr port::field<uint32_t> kDropColour = kFxModelColour;
constexpr port::field<uint32_t> kDropColourArray = kFxModelColours;

// Matrix entries of the drop's model record.
inline port::field<int16_t> drop_mat(uint32_t row, uint32_t col) {
  return mat_entry(row, col).within(kDropMatrix);
}

// The falling start every drop and pickup gets: no sideways pull, 5 down.
constexpr int32_t kDropGravity = 5;
constexpr uint32_t kDropGravityWord = 0x00050000;  // x 0 and y 5 as one word

// Resource table of the common classes' models.
constexpr uint32_t kCommonResources = 0x8016C000;

// Sounds.
constexpr uint32_t kSoundDropAppear = 155;

// Player positions the touch tests read (player 0, then player 1).
constexpr uint32_t kPl0PosX = 0x800B51C4;
constexpr uint32_t kPl1PosX = 0x800B57B8;

// Floor contact bit of the map step's contact flags.
constexpr uint32_t kDropFloorContact = 0x1000;

// ---- game functions -----------------------------------------------------------

uint32_t Item_drop_burst_spawn(module_instance* m, uint32_t pos, uint32_t count, uint32_t thresholds,
                               uint32_t row);
uint32_t Drop_burst_spawn(module_instance* m, uint32_t pos, uint32_t code);
uint32_t func_80043340(module_instance* m, uint32_t amount, uint32_t player);
uint32_t func_8004327C(module_instance* m, uint32_t x);

// The compiled body of the hookable money routine; callers use the import
// stub func_80043294 so that the call passes through the hook table.
namespace body {
uint32_t func_80043294(module_instance* m, uint32_t amount, uint32_t skip, uint32_t which);
}

}  // namespace kapu
