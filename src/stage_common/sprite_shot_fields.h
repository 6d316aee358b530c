// The sprite record the sprite shots carry at +136 of their 268-byte work,
// field by field, and the step that puts the sprite at the shot's position.
#pragma once

#include "src/kapu_vex.exe/code_8002E7A8/fx_work.h"
#include "src/stage_common/prelude.h"

namespace stage_common {

constexpr uint32_t kShotSprite = kapu::kFxRecord268;
constexpr field<uint32_t> kShotSprTexture = kapu::kSpriteRecTexture.within(kShotSprite);
constexpr field<uint32_t> kShotSprColour = kapu::kSpriteRecColour.within(kShotSprite);
constexpr field<int16_t> kShotSprX = kapu::kSpriteRecX.within(kShotSprite);
constexpr field<int16_t> kShotSprY = kapu::kSpriteRecY.within(kShotSprite);
constexpr field<int16_t> kShotSprZ = kapu::kSpriteRecZ.within(kShotSprite);
constexpr field<uint8_t> kShotSprU = kapu::kSpriteRecU.within(kShotSprite);
constexpr field<uint8_t> kShotSprV = kapu::kSpriteRecV.within(kShotSprite);
constexpr field<int16_t> kShotSprSize = kapu::kSpriteRecHalfSize.within(kShotSprite);
constexpr field<int16_t> kShotSprTurn = kapu::kSpriteRecTurn.within(kShotSprite);

// The lob shot's kind bits (+15), set by the foes that throw it.
constexpr field<uint8_t> kLobShotKind{15};
constexpr uint32_t kLobAnimated = 0x01;
constexpr uint32_t kLobSmall = 0x02;

// The sprite at the shot's whole-unit position.
inline void shot_sprite_at_position(guest_rec w) {
  w.set(kShotSprX, uint32_t(w.get(kapu::kObjPosX)));
  w.set(kShotSprY, uint32_t(w.get(kapu::kObjPosY)));
  w.set(kShotSprZ, uint32_t(w.get(kapu::kObjPosZ)));
}

}  // namespace stage_common
