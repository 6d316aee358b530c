#include "src/q5_st17/prelude.h"
#include "src/q5_st17/st17_effects.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/stage_common/imports.h"

namespace q5_st17 {
namespace {

// The sprite burst's script: 32 records of 24 bytes, i16 in 1/16 units.
constexpr uint32_t kBurstScript = 0x8011B0B8;
constexpr uint32_t kBurstRecords = 32;
constexpr uint32_t kBurstRecordBytes = 24;
constexpr uint32_t kBurstPos = 0, kBurstSize = 6, kBurstPosStep = 8, kBurstSizeStep = 14;
constexpr field<uint16_t> kBurstFadeOffset{16};
constexpr field<int16_t> kBurstFadeStep{18};
constexpr field<uint8_t> kBurstCell{20};
constexpr uint32_t kFadeLimit = 2047;
constexpr field<uint32_t> kBurstFrame{40};

// The sprite record the burst fills: colour fading from grey 128, the
// screen point raised by 6940, the cell's texture words.
constexpr uint32_t kSpriteColour = 0x2E808080;
constexpr uint32_t kGreyStep = 0x010101;
constexpr uint32_t kFadeShift = 4;
constexpr int32_t kScreenRaise = 6940;
constexpr uint32_t kCellWidth = 32;
constexpr uint32_t kTexClut = 0x3D480000, kTexPage = 0x004E001F, kTexRow = 0x1F00,
                   kTexCorner = 0x1F1F;
constexpr field<uint32_t> kSprColour{4}, kSprXY{8}, kSprClutUV{12}, kSprZ{16}, kSprPageUV{20},
    kSprSize{24}, kSprUV2{28}, kSprFlags{32}, kSprUV3{36};  // +32: the listed sprite's flags

// The path model's script: 36-byte records by the work's byte +12.
constexpr uint32_t kPathScript = 0x8011B3B8;
constexpr uint32_t kPathRecordBytes = 36;
constexpr uint32_t kPathPos = 0, kPathScale = 6, kPathPosStep = 8, kPathScaleStep = 14;
constexpr uint32_t kPathAngles = 16, kPathAngleSteps = 24;
constexpr field<uint8_t> kPathSubtype{32};
constexpr uint32_t kAngleStepUnit = 128;
constexpr uint32_t kScaleCutBit = 0x80000;

// The path model's work (a small model work).
constexpr field<uint8_t> kPathIndex{12};
constexpr field<int16_t> kPathFrame{14};
constexpr uint32_t kPathMatrix = 24;
constexpr uint32_t kPathWorkPos = 56;
constexpr field<uint32_t> kPathColour{64};
constexpr uint32_t kPathColourNeutral = 0x00808080;
constexpr uint32_t kPathSetupFlags = 6;

enum run_state : uint32_t { kStart = 0, kRunning = 1 };

// The frame number of a run: 1 on the start, then one more each call; any
// other state does nothing (0).
uint32_t next_frame(guest_rec& w, uint32_t current) {
  switch (w.get(kapu::kObjState)) {
    case kStart:
      w.set(kapu::kObjState, kRunning);
      return 1;
    case kRunning:
      return current + 1;
    default:
      return 0;
  }
}

// A scripted value at frame n: (start + n x step) >> 4.
int32_t scripted(module_instance* m, uint32_t rec, uint32_t start, uint32_t step, int32_t n) {
  return port::sar(uint32_t(port::load_s16(m, rec + start) + n * port::load_s16(m, rec + step)), 4);
}

}  // namespace

// The sprite burst's frame: every record still inside its fade drawn at its
// scripted point, size and grey.
uint32_t St17_sprite_burst_run(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t n = next_frame(w, w.get(kBurstFrame));
  if (n == 0) return 0;
  w.set(kBurstFrame, n);
  for (uint32_t k = 0; k < kBurstRecords; ++k) {
    const uint32_t rec = kBurstScript + kBurstRecordBytes * k;
    const guest_rec r{m, rec};
    const uint32_t fade = n * uint32_t(r.get(kBurstFadeStep)) + r.get(kBurstFadeOffset);
    if (fade > kFadeLimit) continue;
    const uint32_t prim = func_8002D464(m);
    // MENDED: with the frame's sprite records used up the console filled
    // the record at 0 over low memory; that sprite is skipped and the rest
    // are drawn (St17EffectsTest.SpriteBurstSkipsASpriteWithNoRecordLeft).
    if (prim == 0) continue;
    const int32_t sn = int32_t(n);
    const uint32_t cell = (r.get(kBurstCell) * kCellWidth + kCellWidth) & 0xFF;
    const uint32_t x = uint32_t(scripted(m, rec, kBurstPos, kBurstPosStep, sn));
    const uint32_t y = uint32_t(scripted(m, rec, kBurstPos + 2, kBurstPosStep + 2, sn) - kScreenRaise);
    guest_rec s{m, prim};
    s.set(kSprColour, kSpriteColour - (fade >> kFadeShift) * kGreyStep);
    s.set(kSprXY, (x & 0xFFFF) | (y & 0xFFFF) << 16);
    s.set(kSprZ, uint32_t(port::sext16(uint32_t(scripted(m, rec, kBurstPos + 4, kBurstPosStep + 4, sn)))));
    s.set(kSprSize, uint32_t(port::sext16(uint32_t(scripted(m, rec, kBurstSize, kBurstSizeStep, sn)))));
    s.set(kSprFlags, 0);
    s.set(kSprClutUV, kTexClut + cell);
    s.set(kSprPageUV, kTexPage | cell);
    s.set(kSprUV2, cell + kTexRow);
    s.set(kSprUV3, cell + kTexCorner);
  }
  return 0;
}

// The path model's frame: bound on its start, then placed, turned and
// scaled as its script says for the frame.
uint32_t St17_path_model_run(module_instance* m, uint32_t work) {
  fn_frame f(m, 2 * kapu::kVectorSize);
  guest_rec w{m, work};
  const uint32_t rec = kPathScript + kPathRecordBytes * w.get(kPathIndex);
  if (w.get(kapu::kObjState) == kStart) {
    w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kPathSetupFlags);
    w.set(kapu::kObjSubtype, guest_rec{m, rec}.get(kPathSubtype));
    func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
    w.set(kapu::kObjParamByte1, 0);
    w.set(kPathColour, kPathColourNeutral);
  }
  const uint32_t v = next_frame(w, uint32_t(w.get(kPathFrame)));
  if (v == 0) return 0;
  w.set(kPathFrame, v);
  const int32_t sv = port::sext16(v);
  guest_rec p{m, work + kPathWorkPos};
  p.set(kapu::kSvX, uint32_t(scripted(m, rec, kPathPos, kPathPosStep, sv)));
  p.set(kapu::kSvY, uint32_t(scripted(m, rec, kPathPos + 2, kPathPosStep + 2, sv) - kScreenRaise));
  p.set(kapu::kSvZ, uint32_t(scripted(m, rec, kPathPos + 4, kPathPosStep + 4, sv)));
  guest_rec angles{m, f.local(0)};
  for (uint32_t i = 0; i < 3; ++i)
    port::store_u16(m, angles.addr + 2 * i,
                    port::load_u16(m, rec + kPathAngles + 2 * i) +
                        port::load_u16(m, rec + kPathAngleSteps + 2 * i) * kAngleStepUnit * v);
  RotMatrixYXZ(m, angles.addr, work + kPathMatrix);
  const uint32_t s = v * uint32_t(port::load_s16(m, rec + kPathScaleStep)) +
                     uint32_t(port::load_s16(m, rec + kPathScale));
  const uint32_t scale = (s & kScaleCutBit) ? 0 : uint32_t(port::sext16(port::sar(s, 4)));
  guest_rec factors{m, f.local(kapu::kVectorSize)};
  factors.set(kapu::kVecX, scale);
  factors.set(kapu::kVecY, scale);
  factors.set(kapu::kVecZ, scale);
  ScaleMatrix(m, work + kPathMatrix, factors.addr);
  return 0;
}

}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(st17_effects,
    PORT_FN(0x80105638, St17_sprite_burst_run),
    PORT_FN(0x80105830, St17_path_model_run))
