// Screen fades and the palette images: the fade state block shared by the
// plain fades and the effect transitions, the task that runs a fade, and the
// two images of the colour tables (working and upload).
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// Fade state block: a draw-mode packet and a rectangle packet per display
// buffer, then the run state of the fade.
constexpr uint32_t kFadeDrawModes = 0x80098A10;  // 12 bytes per buffer
constexpr uint32_t kFadeDrawModeBytes = 12;
constexpr uint32_t kFadeRects = 0x80098A28;      // 16 bytes per buffer
constexpr uint32_t kFadeRectBytes = 16;
constexpr port::field<uint8_t> kFadeRectLength{3};
constexpr port::field<uint8_t> kFadeRectRed{4};
constexpr port::field<uint8_t> kFadeRectGreen{5};
constexpr port::field<uint8_t> kFadeRectBlue{6};
constexpr port::field<uint8_t> kFadeRectCode{7};
constexpr port::field<int16_t> kFadeRectX{8};
constexpr port::field<int16_t> kFadeRectY{10};
constexpr port::field<int16_t> kFadeRectWidth{12};
constexpr port::field<int16_t> kFadeRectHeight{14};
constexpr uint32_t kFadeRectWords = 3;
constexpr uint32_t kFadeRectCodeSemi = 0x62;  // flat rectangle, semi-transparent

constexpr uint32_t kFadeState = 0x80098A68;
constexpr port::field<uint8_t> kFadeMode{0};      // 0 darkening, 1 lightening, 2 effect
constexpr port::field<uint8_t> kFadeRunState{1};  // plain: 0 falling, 1 rising, 2 holding
constexpr port::field<uint8_t> kFadeKind{1};      // effect: kind 0-5
constexpr port::field<uint8_t> kFadeStep{2};      // effect: step number
constexpr port::field<uint8_t> kFadePhase{3};     // effect: step phase or zoom variant
constexpr port::field<uint8_t> kFadeCounter{4};   // frame counter of the effect steps
constexpr uint32_t kFadeCounterBytes = 4;         // +4..+7, cleared by every effect start
constexpr port::field<int16_t> kFadeTileOn{8};
constexpr port::field<int16_t> kFadeWord{10};     // 0 idle, else direction (-1 effect)
constexpr port::field<int16_t> kFadeSpeed{12};    // per-frame change, then hold countdown
constexpr port::field<int16_t> kFadeLevel{14};    // 0..255

constexpr uint32_t kFadeDarken = 0;
constexpr uint32_t kFadeLighten = 1;
constexpr uint32_t kFadeEffect = 2;
constexpr uint32_t kFadeFalling = 0;
constexpr uint32_t kFadeRising = 1;
constexpr uint32_t kFadeHolding = 2;
constexpr int32_t kFadeEffectWord = -1;
constexpr int32_t kFadeLevelFull = 255;

// The fade task's slot.
constexpr uint32_t kFadeTaskSlot = 2;

inline guest_rec fade_state(module_instance* m) { return guest_rec{m, kFadeState}; }

// Palette images: 32 lines of 256 colours each, the working image and the
// upload image 0x4000 bytes above it.
constexpr uint32_t kClutWork = 0x800AD168;
constexpr uint32_t kClutUploadOffset = 0x4000;
constexpr uint32_t kClutUpload = kClutWork + kClutUploadOffset;
constexpr uint32_t kClutLineBytes = 512;
constexpr uint32_t kClutLines = 32;
// Image rows 240..271 name working lines 0..31 from this base.
constexpr uint32_t kClutRowBase = 0x8008F168;
constexpr uint32_t kClutDirtyMask = 0x80098868;

uint32_t func_80017C30(module_instance* m, uint32_t type);
uint32_t Fade_task(module_instance* m);
uint32_t Fade_plain_run(module_instance* m);
uint32_t Fade_draw(module_instance* m);

uint32_t Wipe_run(module_instance* m);
uint32_t Wipe_freeze(module_instance* m);
uint32_t Wipe_freeze2(module_instance* m);
uint32_t Wipe_restore(module_instance* m);
uint32_t Wipe_restore2(module_instance* m);
uint32_t Wipe_spin_zoom(module_instance* m);
uint32_t Wipe_disc_grow(module_instance* m);
uint32_t Wipe_iris_close(module_instance* m);
uint32_t Wipe_bands_close(module_instance* m);
uint32_t Wipe_darken(module_instance* m);
uint32_t Wipe_grid_init(module_instance* m);
uint32_t Wipe_grid_transform(module_instance* m, uint32_t cx, uint32_t cy, uint32_t angle, uint32_t scale);
uint32_t Screen_bars_draw(module_instance* m);
uint32_t Screen_picture_draw(module_instance* m);

uint32_t Clut_dirty_copy(module_instance* m);
uint32_t Clut_upload(module_instance* m);
uint32_t Clut_semi_mark(module_instance* m);
uint32_t Clut_brightness_apply(module_instance* m);
uint32_t Clut_strips_save(module_instance* m);

// The fade halfword: nonzero while a screen fade runs.
constexpr uint32_t kFadeRunning = kFadeState + kFadeWord.offset;

// The strip save: three 256-byte blocks (colours 0-127 and 128-255 of
// working line 0, colours 128-255 of working line 9).
constexpr uint32_t kStripSave = 0x80098B70;

}  // namespace kapu
