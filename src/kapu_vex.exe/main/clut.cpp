// Palette images: the copy of changed working lines to the upload image,
// the upload to video memory, the semi-transparency marking after a stage
// load, the two strips darkened by the room brightness, and the strip save.
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// Upload rectangles of lines 0-15 and 16-31 (executable data).
constexpr uint32_t kClutUploadRects[] = {0x80097A28, 0x80097A30};
constexpr uint32_t kClutUploadHalfBytes = 0x2000;
constexpr uint32_t kClutColours = kClutLines * kClutLineBytes / 2;

// The two brightness strips (colour x, row), executable data, 128 colours
// each.
constexpr uint32_t kBrightnessStrips[] = {0x80097A38, 0x80097A3C};
constexpr port::field<int16_t> kStripX{0};
constexpr port::field<int16_t> kStripRow{2};
constexpr uint32_t kStripColours = 128;
constexpr int32_t kBrightnessDim = 64;
constexpr int32_t kBrightnessDark = 32;
constexpr int32_t kDarkDelta = -18;
constexpr int32_t kDimDelta = -8;

constexpr uint32_t kChannelMask = 31;
constexpr uint32_t kGreenShift = 5;
constexpr uint32_t kBlueShift = 10;
constexpr uint32_t kSemiBit = 0x8000;

// The strip save's blocks and the working lines they are copied from.
constexpr uint32_t kStripSaveBytes = 256;
constexpr uint32_t kSavedStrips[] = {kClutWork, kClutWork + 256, kClutWork + 9 * kClutLineBytes + 256};
constexpr uint32_t kBlocks32PerStrip = 8;
constexpr uint32_t kBlocks16PerLine = kClutLineBytes / 16;

int32_t channel(uint32_t c, uint32_t shift, int32_t delta) {
  int32_t v = int32_t((c >> shift) & kChannelMask) + delta;
  return v < 0 ? 0 : v;
}

}  // namespace

// Copies every working line marked changed to the upload image and clears
// the marks.
uint32_t Clut_dirty_copy(module_instance* m) {
  fn_frame f(m);
  for (uint32_t k = 0; k < kClutLines; ++k) {
    uint32_t line = kClutWork + kClutLineBytes * k;
    if (load_u32(m, kClutDirtyMask) & 1) func_800176A4(m, line, line + kClutUploadOffset, kBlocks16PerLine);
    store_u32(m, kClutDirtyMask, load_u32(m, kClutDirtyMask) >> 1);
  }
  return 0;
}

// Sends the upload image to video memory in two halves.
uint32_t Clut_upload(module_instance* m) {
  fn_frame f(m);
  LoadImage(m, kClutUploadRects[0], kClutUpload);
  LoadImage(m, kClutUploadRects[1], kClutUpload + kClutUploadHalfBytes);
  return 0;
}

// Makes every colour of the upload image semi-transparent; the mask-only
// colour 0x8000 becomes the transparent 0x0000.
uint32_t Clut_semi_mark(module_instance* m) {
  fn_frame f(m);
  for (uint32_t i = 0; i < kClutColours; ++i) {
    uint32_t a = kClutUpload + 2 * i;
    uint32_t c = load_u16(m, a);
    store_u16(m, a, c == kSemiBit ? 0 : c == 0 ? 0 : c | kSemiBit);
  }
  return 0;
}

// Rebuilds the two brightness strips of the upload image: darker by 18
// steps a channel at brightness 32 and below, by 8 up to 64, unchanged
// above.
uint32_t Clut_brightness_apply(module_instance* m) {
  fn_frame f(m);
  int32_t b = load_s16(m, kBrightness);
  int32_t delta = b <= kBrightnessDark ? kDarkDelta : kDimDelta;
  for (uint32_t strip : kBrightnessStrips) {
    guest_rec s{m, strip};
    uint32_t base = kClutRowBase + kClutLineBytes * uint32_t(s.get(kStripRow)) + 2 * uint32_t(s.get(kStripX));
    for (uint32_t i = 0; i < kStripColours; ++i) {
      uint32_t a = base + 2 * i;
      uint32_t c = load_u16(m, a);
      if (b <= kBrightnessDim) {
        c = uint32_t(channel(c, 0, delta)) | uint32_t(channel(c, kGreenShift, delta)) << kGreenShift |
            uint32_t(channel(c, kBlueShift, delta)) << kBlueShift | (c & kSemiBit);
      }
      store_u16(m, a + kClutUploadOffset, c);
    }
  }
  return 0;
}

// Saves three 128-colour strips of the working image.
uint32_t Clut_strips_save(module_instance* m) {
  fn_frame f(m);
  for (uint32_t i = 0; i < 3; ++i) func_800176DC(m, kSavedStrips[i], kStripSave + kStripSaveBytes * i, kBlocks32PerStrip);
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(clut,
    PORT_FN(0x8001786C, Clut_dirty_copy),
    PORT_FN(0x800178FC, Clut_upload),
    PORT_FN(0x80017944, Clut_semi_mark),
    PORT_FN(0x80017994, Clut_strips_save),
    PORT_FN(0x800179FC, Clut_brightness_apply))
