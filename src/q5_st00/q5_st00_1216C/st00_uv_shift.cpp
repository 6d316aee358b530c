// Stage 00's scrolling textures: blocks whose texture records are rebuilt
// each frame from saved copies shifted by the step, over 64 steps.
#include "src/q5_st00/prelude.h"
#include "src/q5_st00/st00_uv_shift.h"

#include <cstdint>

#include "src/stage_common/imports.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"

namespace q5_st00 {
namespace {

constexpr field<uint8_t> kTick{11};
constexpr field<int32_t> kPhase{12};
constexpr field<uint32_t> kSetupClearedWord{20};
constexpr uint32_t kBlocks = 24;  // three block addresses
constexpr uint32_t kBlockCount = 3;

constexpr uint32_t kBlockIds = 0x8011CE7C;
constexpr uint32_t kSaveSlots = 0x80122640, kSlotBytes = 32;
constexpr uint32_t kAddrMask = 0xFFFFFF;
// A block's two texture records: its word +24 (+28) leads to a record whose
// word +8 is the texture record.
constexpr uint32_t kFirstRecord = 24, kSecondRecord = 28, kRecordTexture = 8;
constexpr uint32_t kTextureWords = 8;

constexpr uint32_t kSheets = 0x8011CE88, kSheetBytes = 16, kSheetCount = 4;
constexpr field<uint32_t> kSheetId{0}, kSheetEntry{4}, kSheetFrame{8}, kSheetFrames{12};
constexpr field<uint32_t> kAnimFrameTable{8};  // of the sprite animation record
constexpr uint32_t kAnimRecordBytes = 16, kFrameBytes = 8;

constexpr int32_t kPhaseStep = 0x1000, kPhaseWrap = 0x40000;
constexpr uint8_t kTicks = 16;
constexpr uint32_t kSteps = 63, kBothHalves = 0x10001;

constexpr uint32_t kLocalAnim = 0, kLocalFrame = kAnimRecordBytes;
constexpr uint32_t kStepFrameBytes = kLocalFrame + kFrameBytes;

uint32_t texture_record(module_instance* m, uint32_t block, uint32_t which) {
  return load_u32(m, load_u32(m, block + which) + kRecordTexture);
}

uint32_t block(module_instance* m, uint32_t work, uint32_t n) {
  return load_u32(m, work + kBlocks + 4 * n);
}

}  // namespace

// Finds its three data blocks (a missing one ends the work) and saves
// their six texture records.
uint32_t St00_uv_shift_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  for (uint32_t n = 0; n < kBlockCount; ++n) {
    const uint32_t b = func_8003AC24(m, load_u32(m, kBlockIds + 4 * n));
    if (b == 0) {
      Close_EVE_WORK(m, work);
      return 0;
    }
    store_u32(m, work + kBlocks + 4 * n, b & kAddrMask);
  }
  guest_rec w{m, work};
  w.set(kSetupClearedWord, 0);
  w.set(kPhase, 0);
  w.set(kTick, 0);
  w.set(kapu::kObjState, uint8_t(w.get(kapu::kObjState) + 1));
  for (uint32_t n = 0; n < kBlockCount; ++n) {
    const uint32_t slot = kSaveSlots + 2 * kSlotBytes * n;
    func_800176DC(m, texture_record(m, block(m, work, n), kFirstRecord) & kAddrMask, slot, 1);
    func_800176DC(m, texture_record(m, block(m, work, n), kSecondRecord) & kAddrMask,
                  slot + kSlotBytes, 1);
  }
  return 0;
}

// Step k of 64 (0 on the wrap frame): the first texture records rebuilt
// from their saved copies moved by k; the sheets' frames moved by one (back
// by 63 on the wrap).
uint32_t St00_uv_shift_step(module_instance* m, uint32_t work) {
  fn_frame f(m, kStepFrameBytes);
  guest_rec w{m, work};
  const int32_t p = w.get(kPhase);
  const bool wrap = p + kPhaseStep == kPhaseWrap;
  w.set(kPhase, wrap ? p + kPhaseStep - kPhaseWrap : p + kPhaseStep);
  const uint8_t t = uint8_t(w.get(kTick) + 1);
  w.set(kTick, t == kTicks ? uint8_t(0) : t);
  const uint32_t k = (uint32_t(p >> 12) + 1) & kSteps;
  for (uint32_t n = 0; n < kBlockCount; ++n) {
    const uint32_t slot = kSaveSlots + 2 * kSlotBytes * n;
    const uint32_t tex = texture_record(m, block(m, work, n), kFirstRecord);
    for (uint32_t i = 0; i < kTextureWords; ++i)
      store_u32(m, tex + 4 * i, load_u32(m, slot + 4 * i) + k * kBothHalves);
  }
  const uint32_t anim = f.local(kLocalAnim), frame = f.local(kLocalFrame);
  const uint8_t du = wrap ? uint8_t(-int32_t(kSteps)) : 1;
  for (uint32_t s = 0; s < kSheetCount; ++s) {
    guest_rec e{m, kSheets + kSheetBytes * s};
    func_8002DC84(m, anim, func_8003AC24(m, e.get(kSheetId)), e.get(kSheetEntry),
                  e.get(kSheetFrame));
    const uint32_t table = guest_rec{m, anim}.get(kAnimFrameTable);
    for (uint32_t j = 0; j < e.get(kSheetFrames); ++j) {
      func_8002DD1C(m, frame, table, j);
      for (uint32_t b = 0; b < kFrameBytes; b += 2)
        store_u8(m, frame + b, uint8_t(port::load_u8(m, frame + b) + du));
      func_8002DE04(m, table, j, frame);
    }
  }
  return 0;
}

}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(st00_uv_shift,
    PORT_FN(0x80118FF4, St00_uv_shift_init),
    PORT_FN(0x8011917C, St00_uv_shift_step))
