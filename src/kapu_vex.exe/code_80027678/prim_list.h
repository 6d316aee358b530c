// Prim_list: the frame's listed primitives, and the listed sprite that its
// producers fill and the list drawers finish into a POLY_FT4.
#pragma once

#include "src/kapu_vex.exe/code_80027678/model_data.h"

namespace kapu {

constexpr uint32_t kPrimList = 0x800BE6D8;       // 256 addresses in listing order
constexpr uint32_t kPrimListCount = 0x800988FC;  // valid entries
constexpr uint32_t kPrimListMax = 256;

// Listed sprite (40 bytes) as the producer fills it.
constexpr port::field<uint32_t> kSpriteColour{4};  // R, G, B, code byte +7
constexpr port::field<uint8_t> kSpriteCode{7};
constexpr port::field<int16_t> kSpriteX{8};
constexpr port::field<int16_t> kSpriteY{10};
constexpr port::field<uint32_t> kSpriteUv0Clut{12};
constexpr port::field<int16_t> kSpriteZ{16};
constexpr port::field<int16_t> kSpriteZPad{18};
constexpr port::field<int32_t> kSpriteHalfSize{24};
constexpr port::field<uint8_t> kSpriteFlags{32};  // bit 3: keep colour and CLUT
constexpr uint32_t kSpriteKeepColour = 0x08;
constexpr port::field<uint32_t> kSpriteUv1Tpage{20};
constexpr port::field<uint32_t> kSpriteUv2{28};
constexpr port::field<uint32_t> kSpriteUv3{36};
// The centre's x and y as one word, z with the halfword behind it, and the
// flag byte as a whole word, as producers store them.
constexpr port::field<uint32_t> kSpriteXY{kSpriteX.offset};
constexpr port::field<uint32_t> kSpriteZWord{kSpriteZ.offset};
constexpr port::field<uint32_t> kSpriteFlagWord{kSpriteFlags.offset};

uint32_t func_8002D464(module_instance* m);
uint32_t func_8002D4B8(module_instance* m);

}  // namespace kapu
