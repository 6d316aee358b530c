// Fields of the 72-byte effect work that the blast, puff, flash, spark,
// sprite, swell and animated-sprite classes share: the state bytes, the
// sprite draw record and the model draw record at +20, and the small
// helper that runs a class's state routine by console address.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// ---- state bytes ----------------------------------------------------------------

constexpr port::field<uint8_t> kFxFlags{0};  // bit 0 alive, 1 visible, 2-4 drawer, 5-7 options
constexpr port::field<uint8_t> kFxSlot{1};
constexpr port::field<uint8_t> kFxClass{2};
constexpr port::field<uint8_t> kFxSubtype{3};
constexpr port::field<uint16_t> kFxClassSubtype{2};  // class low, subtype high
constexpr port::field<uint8_t> kFxRunFlags{6};
constexpr port::field<uint8_t> kFxState{8};
constexpr port::field<uint8_t> kFxSub{9};
constexpr port::field<uint8_t> kFxCount10{10};
constexpr port::field<uint8_t> kFxCount11{11};
constexpr uint8_t kFxVisible = 0x02;
constexpr uint8_t kFxTurned = 0x20;        // the sprite drawer turns by the angle
constexpr uint8_t kFxVisibleTurned = 0x22;
constexpr uint8_t kFxKeepAcrossRooms = 0x20;  // run-flag bit

// ---- sprite draw record at +20 ------------------------------------------------

constexpr uint32_t kFxDraw = 20;
constexpr port::field<uint32_t> kFxTexture{20};  // page low, CLUT high
constexpr port::field<uint32_t> kFxColour{24};   // RGB and the GPU code byte
constexpr uint32_t kFxSpritePos = 28;
constexpr port::field<int16_t> kFxSpriteX = kSvX.within(kFxSpritePos);
constexpr port::field<int16_t> kFxSpriteY = kSvY.within(kFxSpritePos);
constexpr port::field<int16_t> kFxSpriteZ = kSvZ.within(kFxSpritePos);
constexpr port::field<uint16_t> kFxCell{34};  // u low, v high
constexpr port::field<uint8_t> kFxCellU{34};
constexpr port::field<uint8_t> kFxCellV{35};
constexpr port::field<int16_t> kFxHalfSize{36};
constexpr port::field<uint16_t> kFxHalfSizeU{36};
constexpr port::field<int16_t> kFxAngle{38};  // 64ths of a turn

// The sprite texture of the effect classes (page 0x002E, CLUT 0x3D48).
constexpr uint32_t kFxSpriteTexture = 0x3D48002E;

// ---- model draw record at +20 ---------------------------------------------------

constexpr port::field<uint32_t> kFxModelSet{20};
constexpr uint32_t kFxMatrix = 24;  // MATRIX, +24..+55
constexpr uint32_t kFxMatrixBytes = 32;
constexpr uint32_t kFxModelPos = 56;  // x, y, z, then the size
constexpr port::field<int16_t> kFxModelY = kSvY.within(kFxModelPos);
constexpr uint32_t kFxModelPosAndSizeBytes = 8;
constexpr port::field<int16_t> kFxSize{62};  // 4096 = the model's own size
constexpr port::field<uint32_t> kFxModelColour{64};
constexpr port::field<uint32_t> kFxColourArray{68};
constexpr port::field<int16_t> kFxRate{68};   // growth per frame
constexpr port::field<int16_t> kFxAccel{70};  // change of the growth per frame

// The model classes bind against the stage's resource table.
constexpr uint32_t kFxModelTable = 0x8016C000;

// ---- class routines -----------------------------------------------------------------

// Runs the routine that the state byte at `state` of the work names in a
// class's state table, by console address, and returns its result.
inline uint32_t fx_run_state(module_instance* m, uint32_t work, port::field<uint8_t> state,
                             uint32_t table) {
  uint32_t s = guest_rec{m, work}.get(state);
  return call_address(m, load_u32(m, table + 4 * s), work);
}

// Shared by the two blast classes (fx_blast.cpp).
void fx_blast_matrix(module_instance* m, uint32_t work, int32_t size);
void fx_blast_children(module_instance* m, uint32_t work, uint32_t second_flags);

}  // namespace kapu
