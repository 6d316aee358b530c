// The background model record (Bg_model): eleven 56-byte records from
// kBgModelRecs, one per backdrop layer of the room. Byte +0 holds the
// layer's switches (animated, drawn); the room entry fills the rest from
// the room's layer data, the per-frame update moves the positions and the
// draw step reads them. Stage overlays switch, place and steer layers
// through these same fields, so every offset here is a fixed format.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

constexpr uint32_t kBgModelBytes = 56;
constexpr uint32_t kBgModelCount = 11;

constexpr port::field<uint8_t> kBgSwitches{0};  // kBgAnimate | kBgDraw
constexpr port::field<uint8_t> kBgFreePanning{1};  // 0 follows the camera, else drifts by itself
constexpr port::field<int32_t> kBgOffsetX{4};   // 16.16 pixels
constexpr port::field<int32_t> kBgOffsetY{8};
constexpr port::field<int16_t> kBgPixelX{12};   // whole pixels the draw step uses
constexpr port::field<int16_t> kBgPixelY{14};
constexpr port::field<uint32_t> kBgPixelWord{12};  // both pixel halfwords
constexpr port::field<int32_t> kBgPrevX{16};    // last frame's 16.16 offsets
constexpr port::field<int32_t> kBgPrevY{20};
constexpr port::field<uint32_t> kBgPrevPixelWord{24};  // last frame's pixel halfwords
constexpr port::field<uint16_t> kBgStartX{28};  // pixels, or the yaw offset
constexpr port::field<uint16_t> kBgStartY{30};
constexpr port::field<int16_t> kBgSpeedX{32};   // 1/256 pixel a frame, or the drift speed
constexpr port::field<int16_t> kBgSpeedY{34};
constexpr port::field<int16_t> kBgWidth{36};    // tiles
constexpr port::field<int16_t> kBgHeight{38};
constexpr port::field<uint16_t> kBgPaletteStep{40};
constexpr port::field<uint16_t> kBgPageBits{42};
constexpr port::field<uint8_t> kBgRed{44};      // then green and blue
constexpr port::field<uint32_t> kBgColourAndEntry{44};  // the colour bytes and kBgLayerEntry
constexpr port::field<uint8_t> kBgLayerEntry{47};
constexpr port::field<uint8_t> kBgSemiTransparent{48};
constexpr port::field<uint16_t> kBgSpriteMode{48};  // kBgSemiTransparent and kBgBlendMode
constexpr port::field<uint8_t> kBgBlendMode{49};
constexpr port::field<uint32_t> kBgTileMap{52};

// kBgSwitches bits.
constexpr uint32_t kBgAnimate = 1;
constexpr uint32_t kBgDraw = 2;

}  // namespace kapu
