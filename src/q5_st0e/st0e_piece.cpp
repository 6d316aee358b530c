#include "src/q5_st0e/prelude.h"
#include "src/q5_st0e/st0e_piece.h"

#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0e {
namespace {

constexpr uint32_t kModes = 0x8011052C;  // stage data
// The id flags by piece id - 1, in the module's own data segment.
constexpr uint32_t kPieceFlagTable = 0x80860000;

constexpr field<uint8_t> kAtRest{9};
constexpr field<uint8_t> kTaken{10};
constexpr field<uint8_t> kPieceId{12};
constexpr field<uint32_t> kVelXY{68};
constexpr field<uint32_t> kVelZW{72};
// Its sprite draw record (+136 of a 268-byte work): the texture page and
// CLUT halves, the colour, the position, the texture cell and the half-size.
constexpr uint32_t kSpriteRec = kapu::kFxRecord268;
constexpr field<uint16_t> kSpriteTpage{kSpriteRec + kapu::kSpriteRecTexture.offset};
constexpr field<uint16_t> kSpriteClut{kSpriteRec + kapu::kSpriteRecTexture.offset + 2};
constexpr field<uint32_t> kSpriteColour{kSpriteRec + kapu::kSpriteRecColour.offset};
constexpr uint32_t kSpritePos = kSpriteRec + kapu::kSpriteRecPos;
constexpr field<uint16_t> kSpriteUv{kSpriteRec + kapu::kSpriteRecUv.offset};
constexpr field<uint16_t> kSpriteHalfSize{kSpriteRec + kapu::kSpriteRecHalfSize.offset};
constexpr uint32_t kVolumePoint = 204;
constexpr field<int16_t> kVolumeY{206};
constexpr uint32_t kHitWord = 212;
constexpr field<uint32_t> kHit{kHitWord};
constexpr field<uint8_t> kMessage{220};

constexpr uint32_t kLeapXY = 0xFFB0FFD8;  // x -40, y -80
constexpr uint32_t kLeapZW = 0x0000FFD8;  // z -40, 0
constexpr int32_t kGravity = 12;
constexpr int32_t kRestY = -16;
constexpr int32_t kTouchRise = 32;
constexpr uint32_t kVolumeSize = 32, kVolumeFlags = 0xA000, kVolumeOwner = 0x4080000,
                   kVolumeMask = 128;
constexpr uint32_t kMessageWindow = 4;

struct order {
  uint32_t flag, message;
};
constexpr order kOrders[] = {{1545, 11}, {1546, 12}, {1547, 13}};

void sprite_pos(guest_rec& w, int32_t x, int32_t y, int32_t z) {
  w.set(field<int16_t>{kSpritePos}, uint32_t(x));
  w.set(field<int16_t>{kSpritePos + 2}, uint32_t(y));
  w.set(field<int16_t>{kSpritePos + 4}, uint32_t(z));
}

}  // namespace

// A ruin piece's frame: its previous position kept, then its mode routine.
uint32_t Ruin_piece_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  copy8(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
  copy8(m, work + kapu::kObjPos16, work + kapu::kObjPrevPos16);
  copy8(m, work + kapu::kObjPos16 + 8, work + kapu::kObjPrevPos16 + 8);
  run_state(m, kModes, work, kObjState.offset);
  return 0;
}

// Mode 0: its sprite, the leap's speeds and gravity; at rest from the
// start for start kind 0.
uint32_t Ruin_piece_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjAngleX, 0);
  w.set(kSpriteTpage, 0x000B);
  w.set(kSpriteClut, 0x3DC8);
  w.set(kSpriteColour, kW80ColourPlain);
  w.set(kSpriteUv, 0xC0A0);
  w.set(kSpriteHalfSize, 0x0018);
  w.set(kVelXY, kLeapXY);
  w.set(kVelZW, kLeapZW);
  store_u32(m, work + 112, 0);
  store_u32(m, work + kapu::kObjGroundFlags.offset, 0);
  w.set(kWorkFamilyWord, 0);
  w.set(kapu::kObjGroundRec, 0);
  w.set(stage_common::kWorkHitPoints, 1);
  w.set(kapu::kObjHeading, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kWorkGravity, kGravity);
  sprite_pos(w, w.get(kapu::kObjPosX), w.get(kapu::kObjPosY), w.get(kapu::kObjPosZ));
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  w.set(kObjState, w.get(kObjState) + 1);
  w.set(kAtRest, w.get(kapu::kObjSubtype) == 0 ? 1 : 0);
  w.set(kHit, 0);
  return 0;
}

// Mode 1: touched, it records its id and its order of finding, and shows
// that order's message on the frame after; untouched, it flies until
// y >= 0 and carries its touch volume.
// QUIRK: an id outside 1..3 sets no id flag; with all three order flags
// set a touched piece stays, setting its id flag every frame.
uint32_t Ruin_piece_run(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kHit) != 0) {
    const uint32_t id = w.get(kPieceId);
    if (id >= 1 && id <= 3) Sce_flag_on(m, load_u32(m, kPieceFlagTable + 4 * (id - 1)));
    if (w.get(kTaken) == 1) {
      MojiTaskKill(m);
      MojiTaskExec2(m, kMessageWindow, w.get(kMessage));
      w.set(kObjState, w.get(kObjState) + 1);
    } else if (w.get(kTaken) == 0) {
      for (const order& o : kOrders) {
        if (Sce_flag_test(m, o.flag)) continue;
        Sce_flag_on(m, o.flag);
        w.set(kTaken, 1);
        w.set(kMessage, o.message);
        break;
      }
    }
    return 0;
  }
  if (w.get(kAtRest) == 0) {
    const int32_t x = w.get(kapu::kObjPosX) + w.get(kapu::kObjVelX);
    const int32_t vy = w.get(kapu::kObjVelY);
    int16_t y = int16_t(w.get(kapu::kObjPosY) + vy);
    w.set(kapu::kObjVelY, uint32_t(vy + w.get(kWorkGravity)));
    const int32_t z = w.get(kapu::kObjPosZ) + w.get(kapu::kObjVelZ);
    w.set(kapu::kObjPosX, uint32_t(x));
    w.set(kapu::kObjPosY, uint32_t(y));
    w.set(kapu::kObjPosZ, uint32_t(z));
    w.set(kapu::kObjPos16X, uint32_t(x) << 16);
    w.set(kapu::kObjPos16Y, uint32_t(int32_t(y)) << 16);
    w.set(kapu::kObjPos16Z, uint32_t(z) << 16);
    if (y >= 0) {
      w.set(kAtRest, 1);
      w.set(kapu::kObjPosY, uint32_t(kRestY));
    }
  }
  copy8(m, work + kapu::kObjPos, work + kVolumePoint);
  const int32_t y = w.get(kapu::kObjPosY);
  sprite_pos(w, w.get(kapu::kObjPosX), y, w.get(kapu::kObjPosZ));
  w.set(kVolumeY, uint32_t(y - kTouchRise));
  func_800341BC(m, work + kVolumePoint, kVolumeSize, 0, kVolumeFlags, w.get(kapu::kObjSlotId),
                work + kHitWord, kVolumeOwner, 0, kVolumeMask);
  w.set(kHit, 0);
  return 0;
}

}  // namespace q5_st0e

using namespace q5_st0e;

PORT_GAME_FILE(st0e_piece,
    PORT_FN(0x80108CB4, Ruin_piece_main),
    PORT_FN(0x80108D30, Ruin_piece_init),
    PORT_FN(0x80108E00, Ruin_piece_run))
