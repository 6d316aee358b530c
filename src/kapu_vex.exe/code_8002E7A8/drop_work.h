// Things thrown out of a defeated enemy or an opened box: the bouncing item
// drops (common class 0x86) and the money and life pickups (class 0x87) of
// the 72-byte pool, their shared work fields, and the money and life
// services the pickups pay through.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_setup.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// ---- the 72-byte work of a drop or pickup ---------------------------------------
// The model record at +20 (fx_work.h) with the drop's own fields.

constexpr port::field<uint8_t> kDropGlintFrame = kFxBehaviour;  // pickups: glint cell
constexpr port::field<uint8_t> kDropColourSet = kFxBehaviour;   // drops: colour set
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

// The map-collision record of each drop kind, 12 bytes apart.
constexpr uint32_t kDropCollision = 0x8008A310;
constexpr uint32_t kDropCollisionBytes = 12;

// Pickup sizes by value index (i16): the start scale, and the hop shrinks by
// an eighth of it a frame.
constexpr uint32_t kPickupSizes = 0x80097EE0;

// The pickups' colour arrays, rewritten every frame: five words for each of
// the four money values (value v's at + 20 v), then the life pickups' one.
constexpr uint32_t kPickupMoneyColours = 0x8009A6C0;
constexpr uint32_t kPickupMoneyColoursBytes = 20;
constexpr uint32_t kPickupLifeColours = 0x8009A710;

// Sounds.
constexpr uint32_t kSoundDropAppear = 155;

// Floor contact bit of the map step's contact flags.
constexpr uint32_t kDropFloorContact = 0x1000;

// The state a touch sends a drop or pickup to (the hop's start).
constexpr uint32_t kDropStateTouched = 5;

// A flight step's frame: the position before the move and after it (8 bytes
// each, the scale riding along).
constexpr uint32_t kDropFlightOld = 0;
constexpr uint32_t kDropFlightNew = 8;
constexpr uint32_t kDropFlightFrameBytes = 16;

// A tumble's frame: the matrix being built, its angles and its scale vector.
constexpr uint32_t kDropTumbleMatrix = 0;
constexpr uint32_t kDropTumbleAngles = kDropTumbleMatrix + kMatrixSize;
constexpr uint32_t kDropTumbleScale = kDropTumbleAngles + kSvectorSize;
constexpr uint32_t kDropTumbleFrameBytes = kDropTumbleScale + kVectorSize;

// ---- steps the drops and the pickups share (item_drops.cpp) ---------------------

// The matrix as the scale alone on the diagonal (x, y, z).
void drop_set_diag(guest_rec& w, uint32_t sx, uint32_t sy, uint32_t sz);
// Launch from a random number r: spin r & 0xFFF, tumble r >> 4, and the
// velocity along `angle` at the horizontal speed plus r & 3 (rcos for x,
// then rsin for z), rising at the vertical speed plus r & 3.
void drop_launch(module_instance* m, guest_rec& w, uint32_t angle, uint32_t r, int32_t hspeed,
                 int32_t vspeed);
// Random turns about x and y, then the rotation scaled by the size into the
// matrix; `frame` is the caller's kDropTumbleFrameBytes of locals (the matrix's
// translation words, which hold the motion, are not written back).
void drop_tumble(module_instance* m, uint32_t work, uint32_t frame);
// Copies the 8 bytes of the position (x, y, z and the scale) to `to`.
void drop_copy_pos(module_instance* m, uint32_t work, uint32_t to);
// Keeps the position at `old_pos`, adds the acceleration to the velocity and
// the velocity to the position, and copies the new position to `new_pos`.
void drop_fly(module_instance* m, uint32_t work, uint32_t old_pos, uint32_t new_pos);
// The map's correction of the move from `old_pos` to `new_pos` against the
// collision record; a contact puts the corrected position into the work.
// Returns the contact flags (0 for a free move).
uint32_t drop_collide(module_instance* m, uint32_t work, uint32_t new_pos, uint32_t old_pos,
                      uint32_t collision);
// Lands the drop: the timer of its resting state, no fall, the plain scale
// turned by its spin angle, and the next state.
void drop_settle(module_instance* m, uint32_t work, uint32_t timer);
// Whether the player at `player` stands in the touch box of reach e around
// the drop: e + 50 across, e below to e + 150 above (y grows downward).
bool drop_touched_by(module_instance* m, uint32_t player, guest_rec& w, uint32_t reach);
// The touched hop: up at 40, falling back by 5 a frame.
void drop_hop_start(guest_rec& w);
// A hop frame: squashed and turned, rising, shrinking by an eighth of its
// start size from `start_sizes` (by the kind byte), until the hop's top.
void drop_hop(module_instance* m, uint32_t work, uint32_t start_sizes);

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
