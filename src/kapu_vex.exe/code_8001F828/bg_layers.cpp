// Panning backdrop layers: up to eleven flat layers of 32 x 32 tiles that
// either pan by themselves and wrap around or follow the camera's yaw,
// drift and pitch, drawn each frame as a draw-mode packet and one sprite
// per visible tile into the display buffer's layer table.
#include "src/kapu_vex.exe/code_8001F828/bg_model.h"
#include "src/kapu_vex.exe/code_8001F828/map_draw.h"
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

constexpr uint32_t kBgColourBytes = 3;

// Layer data of the room: fields copied into the record.
constexpr port::field<uint8_t> kDataSwitches{0};
constexpr port::field<uint8_t> kDataFreePanning{1};
constexpr port::field<int16_t> kDataWidth{2};
constexpr port::field<int16_t> kDataHeight{4};
constexpr port::field<uint16_t> kDataPageBits{6};
constexpr port::field<uint16_t> kDataPaletteStep{8};
constexpr port::field<int16_t> kDataSpeedX{10};
constexpr port::field<uint16_t> kDataStartX{12};
constexpr port::field<uint16_t> kDataStartY{14};
constexpr port::field<uint32_t> kDataColourAndEntry{16};  // to +44..+47
constexpr port::field<uint16_t> kDataSpriteMode{20};      // to +48, +49
constexpr uint32_t kDataTileMap = 32;

// Globals.
constexpr uint32_t kLayerList = 0x1F800054;
constexpr uint32_t kLayerFrames = 0x80098970;
constexpr uint32_t kLayerDrift = 0x80098A78;
constexpr uint32_t kLayerTiming = 0x800D9BD8;
constexpr uint32_t kNoStageChange = 255;
constexpr uint32_t kVsyncCounter = 1;

// Camera_work values.
constexpr uint32_t kCameraTargetY = 0x800A39A4;
constexpr uint32_t kCameraPrevEyeZ = 0x800A3A08;

// Motion and panning arithmetic.
constexpr int32_t kDriftDivisor = -24;
constexpr uint32_t kSubpixel = 256;
constexpr uint32_t kCameraPanMask = 0xFFFE0;
constexpr uint32_t kDriftSpeedShift = 3;
constexpr int32_t kPitchRows = 240;
constexpr int32_t kPitchDivisor = -13;
constexpr uint32_t kHeightScale = 2048;
constexpr int32_t kHalfTurnAngle = 2048;
constexpr int32_t kFullTurnAngle = 4096;
constexpr uint32_t kTileSpanShift = 21;  // tiles to 16.16 pixels: 32 << 16

// Packets.
constexpr int32_t kTile = 32;
constexpr uint32_t kModePacketBytes = 20;
constexpr uint32_t kSpriteBytes = 20;
constexpr uint32_t kModeLength = 2;
constexpr uint32_t kSpriteLength = 4;
constexpr uint32_t kDrawModeCode = 0xE1000000;
constexpr uint32_t kBlendShift = 5;
constexpr uint32_t kSpriteCodeBits = 0x32;  // (bits | this) << 1: a textured 32 x 32 sprite
constexpr uint32_t kPaletteStepUnit = 16384;
constexpr uint32_t kSpriteSize = 0x00200020;
constexpr uint32_t kTagLengthShift = 24;

// Wraps a 16.16 offset into [0, span) with a remainder; a zero span is
// left as it is.
int32_t wrap(int32_t v, uint32_t span) {
  if (span == 0) return v;
  int64_t r = int64_t(v) % int64_t(span);
  if (r < 0) r += span;
  return int32_t(r);
}

// Builds one layer's packets at `d`; returns the address after them.
uint32_t draw_layer(module_instance* m, guest_rec& bg, uint32_t d) {
  store_u32(m, d, kModeLength << kTagLengthShift | ((d + kModePacketBytes) & kTagLinkMask));
  store_u32(m, d + 4, kDrawModeCode | uint32_t(bg.get(kBgBlendMode)) << kBlendShift | bg.get(kBgPageBits));
  store_u32(m, d + 8, 0);
  uint32_t colour = 0;
  for (uint32_t i = 0; i < kBgColourBytes; ++i) colour |= uint32_t(load_u8(m, bg.addr + kBgRed.offset + i)) << (8 * i);
  uint32_t code = ((uint32_t(bg.get(kBgSemiTransparent)) | kSpriteCodeBits) << 1) << 24;
  uint32_t palette = uint32_t(bg.get(kBgPaletteStep)) * kPaletteStepUnit;
  int32_t width = bg.get(kBgWidth), height = bg.get(kBgHeight);
  int32_t px = bg.get(kBgPixelX), py = bg.get(kBgPixelY);
  uint32_t map = bg.get(kBgTileMap);
  uint32_t p = d + kModePacketBytes, last = 0;
  int32_t r = div_s(py, kTile);
  for (int32_t y = -rem_s(py, kTile); y < kScreenH; y += kTile) {
    int32_t c = div_s(px, kTile);
    for (int32_t x = -rem_s(px, kTile); x < kScreenW; x += kTile) {
      store_u32(m, p, kSpriteLength << kTagLengthShift | ((p + kSpriteBytes) & kTagLinkMask));
      store_u32(m, p + 4, colour | code);
      store_u32(m, p + 8, (uint32_t(x) & 0xFFFF) | uint32_t(y) << 16);
      store_u32(m, p + 12, load_u32(m, map + 4 * uint32_t(width * r + c)) + palette);
      store_u32(m, p + 16, kSpriteSize);
      last = p;
      p += kSpriteBytes;
      c = c + 1 == width ? 0 : c + 1;
    }
    r = r + 1 == height ? 0 : r + 1;
  }
  uint32_t entry = ot_entry(m, bg.get(kBgLayerEntry));
  uint32_t link = load_u32(m, entry);
  store_u32(m, last, (load_u32(m, last) & kTagLenMask) | (link & kTagLinkMask));
  store_u32(m, entry, (link & kTagLenMask) | (d & kTagLinkMask));
  return p;
}

}  // namespace

// Sets up the room's backdrop layers from its list of eleven layer data
// addresses (0 leaves a layer as it is); skipped during an event that
// keeps the stage.
uint32_t func_80022FD4(module_instance* m, uint32_t list) {
  fn_frame f(m);
  uint32_t req = load_u8(m, kStageChangeReq + kScrRequest.offset);
  if (req == kNoStageChange && load_u8(m, kEventActive) != 0) return 0;
  if (req != kNoStageChange) {
    store_u32(m, kLayerFrames, 0);
    store_u32(m, kLayerDrift, 0);
  }
  store_u32(m, kLayerList, list);
  for (uint32_t i = 0; i < kBgModelCount; ++i) {
    uint32_t s = load_u32(m, list + 4 * i);
    if (s == 0) continue;
    guest_rec src{m, s}, bg{m, kBgModelRecs + kBgModelBytes * i};
    bg.set(kBgSwitches, src.get(kDataSwitches));
    bg.set(kBgFreePanning, src.get(kDataFreePanning));
    bg.set(kBgWidth, src.get(kDataWidth));
    bg.set(kBgHeight, src.get(kDataHeight));
    bg.set(kBgPageBits, src.get(kDataPageBits));
    bg.set(kBgPaletteStep, src.get(kDataPaletteStep));
    bg.set(kBgSpeedX, src.get(kDataSpeedX));
    bg.set(kBgSpeedY, 0);
    bg.set(kBgStartX, src.get(kDataStartX));
    bg.set(kBgStartY, src.get(kDataStartY));
    bg.set(kBgColourAndEntry, src.get(kDataColourAndEntry));
    bg.set(kBgSpriteMode, src.get(kDataSpriteMode));
    bg.set(kBgTileMap, s + kDataTileMap);
    if (src.get(kDataFreePanning) != 0) {
      uint32_t x = src.get(kDataStartX), y = src.get(kDataStartY);
      bg.set(kBgOffsetX, int32_t(x << 16));
      bg.set(kBgPrevX, int32_t(x << 16));
      bg.set(kBgOffsetY, int32_t(y << 16));
      bg.set(kBgPrevY, int32_t(y << 16));
      bg.set(kBgPixelWord, x | y << 16);
      bg.set(kBgPrevPixelWord, x | y << 16);
    }
  }
  return 0;
}

// Advances the offsets of the animated layers and draws the visible ones.
uint32_t Bg_model_update(module_instance* m) {
  fn_frame f(m);
  if (load_u32(m, kDrawOff) != 0) return 0;
  store_u32(m, kLayerTiming, VSync(m, kVsyncCounter));
  uint32_t p = load_u32(m, kPrimNext);

  int32_t dz = load_s32(m, kCameraEyeZ) - load_s32(m, kCameraPrevEyeZ);
  int32_t dx = load_s32(m, kCameraEye) - load_s32(m, kCameraPrevEye);
  uint32_t a = uint32_t(dx) * uint32_t(dx) + uint32_t(dz) * uint32_t(dz);
  uint32_t s = SquareRoot0(m, a);
  uint32_t c = s != 0 ? (s + div_u(a, s)) >> 1 : 0;
  int32_t frames = load_s32(m, kLayerFrames) + 1;
  store_u32(m, kLayerFrames, uint32_t(frames));
  uint32_t yaw = load_u16(m, kCameraYaw);
  int32_t sine = int32_t(rsin(m, yaw - ratan2(m, uint32_t(dx), uint32_t(dz))));
  int32_t drift = load_s32(m, kLayerDrift) + div_s(int32_t(c * uint32_t(sine)), kDriftDivisor);
  store_u32(m, kLayerDrift, uint32_t(drift));

  for (uint32_t i = 0; i < kBgModelCount; ++i) {
    uint32_t record = kBgModelRecs + kBgModelBytes * i;
    guest_rec bg{m, record};
    uint32_t switches = bg.get(kBgSwitches);
    if (switches & kBgAnimate) {
      bg.set(kBgPrevX, bg.get(kBgOffsetX));
      bg.set(kBgPrevY, bg.get(kBgOffsetY));
      bg.set(kBgPrevPixelWord, bg.get(kBgPixelWord));
      int32_t vertical;
      if (bg.get(kBgFreePanning) != 0) {
        bg.set(kBgOffsetX, bg.get(kBgOffsetX) + bg.get(kBgSpeedX) * int32_t(kSubpixel));
        vertical = bg.get(kBgOffsetY) + bg.get(kBgSpeedY) * int32_t(kSubpixel);
      } else {
        int32_t w = bg.get(kBgWidth);
        uint32_t angle = uint32_t(int32_t(bg.get(kBgStartX)) + int32_t(yaw) + div_s(drift, w * w));
        uint32_t drift_term = uint32_t(bg.get(kBgSpeedX) * frames) >> kDriftSpeedShift;
        uint32_t pan = (angle * kSubpixel + drift_term) & kCameraPanMask;
        bg.set(kBgOffsetX, int32_t(pan * uint32_t(w) * 2));
        int32_t pitch = load_u16(m, kCameraPitch);
        if (pitch >= kHalfTurnAngle) pitch -= kFullTurnAngle;
        vertical = int32_t((uint32_t(bg.get(kBgStartY)) << 16) +
                           uint32_t(div_s(pitch * kPitchRows, kPitchDivisor) + load_s32(m, kCameraTargetY)) *
                               kHeightScale);
      }
      bg.set(kBgOffsetY, vertical);
      Bg_model_pan_wrap(m, record);
    }
    if (switches & kBgDraw) p = draw_layer(m, bg, p);
  }
  store_u32(m, kPrimNext, p);
  return 0;
}

// Wraps a layer's offsets into its width (free panning only) and height and
// sets its whole-pixel halfwords.
uint32_t Bg_model_pan_wrap(module_instance* m, uint32_t record) {
  fn_frame f(m);
  guest_rec bg{m, record};
  // MENDED: the offsets were brought into range by repeated subtraction,
  // which never ends for a layer of width or height 0; a remainder gives
  // the same result for every other size and leaves a zero span unwrapped
  // (the zero-span case of the layer test).
  if (bg.get(kBgFreePanning) != 0)
    bg.set(kBgOffsetX, wrap(bg.get(kBgOffsetX), uint32_t(uint16_t(bg.get(kBgWidth))) << kTileSpanShift));
  bg.set(kBgOffsetY, wrap(bg.get(kBgOffsetY), uint32_t(uint16_t(bg.get(kBgHeight))) << kTileSpanShift));
  bg.set(kBgPixelY, bg.get(kBgOffsetY) >> 16);
  bg.set(kBgPixelX, int32_t(uint32_t(bg.get(kBgOffsetX)) >> 16));
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(bg_layers,
    PORT_FN(0x80022FD4, func_80022FD4),
    PORT_FN(0x80023144, Bg_model_update),
    PORT_FN(0x8002366C, Bg_model_pan_wrap))
