#include "src/q5_st07/prelude.h"
#include "src/q5_st07/st07_block_puppet.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"

namespace q5_st07 {
namespace {

// The script pairs: channel A's and channel B's scripts by pair number.
constexpr uint32_t kPairScriptsA = 0x80106944;
constexpr uint32_t kPairScriptsB = 0x80106950;

// The block: both scripts, then per channel its cell, the cell last
// applied and its index.
constexpr uint32_t kBlockInWork = 1248;
constexpr field<uint32_t> kBlockScript{0};
constexpr uint32_t kBlockChannels = 8;
constexpr uint32_t kBlockChannelBytes = 3;
constexpr field<uint8_t> kChannelCell{0};
constexpr field<uint8_t> kChannelShown{1};
constexpr field<uint8_t> kChannelIndex{2};
constexpr uint8_t kShownNone = 0xFF;  // the next step applies its cell

// Script codes after a cell: hold it, or go back to the first byte.
constexpr uint8_t kCodeHold = 126;
constexpr uint8_t kCodeRestart = 127;

// The face's grid (cells of 42 x 64, 6 columns) and each channel's parts.
constexpr uint32_t kCellWidth = 42, kCellHeight = 64, kCellColumns = 6;
constexpr uint32_t kChannelParts[2] = {0x00110010, 0x00130012};

constexpr field<uint8_t> kPuppetSetUp{8};
constexpr int16_t kPuppetScale = 512;
constexpr uint16_t kPuppetColour = 0x4210;

// Cut 4's face changes: by sub-cut, the step frame and the pair started.
struct face_cue {
  uint8_t sub_cut;
  int32_t frame;
  uint32_t pair;
};
constexpr uint8_t kFaceCut = 4;
constexpr face_cue kFaceCues[] = {{2, 1, 2}, {2, 50, 1}, {1, 10, 2}, {1, 90, 0}};

void step_channel(module_instance* m, uint32_t work, uint32_t block, uint32_t k) {
  const uint32_t script = load_u32(m, block + kBlockScript.offset + 4 * k);
  guest_rec ch{m, block + kBlockChannels + kBlockChannelBytes * k};
  const uint32_t index = ch.get(kChannelIndex);
  const uint8_t next = port::load_u8(m, script + index + 1);
  if (next != kCodeHold) ch.set(kChannelIndex, next == kCodeRestart ? 0 : index + 1);
  const uint32_t cell = port::load_u8(m, script + ch.get(kChannelIndex));
  ch.set(kChannelCell, cell);
  if (cell != ch.get(kChannelShown)) {
    const uint32_t offset = func_8002D404(m, cell, kCellWidth, kCellHeight, kCellColumns);
    func_8002D320(m, load_u32(m, work + kapu::kObjModel.offset), kChannelParts[k], offset);
  }
  ch.set(kChannelShown, cell);
}

}  // namespace

// Each frame: set up on the first (shown, bound, on the ground, animation
// 0, face pair 0); later frames keep the frame start, take cut 4's face
// changes and tick; the face block steps every frame.
uint32_t St07_block_puppet_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t block = work + kBlockInWork;
  if (w.get(kPuppetSetUp) == 0) {
    w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
    func_8002F9C4(m, work, 0);
    w.set(kapu::kObjGroundRec, 0);
    w.set(kapu::kObjScaleX, kPuppetScale);
    w.set(kapu::kObjScaleY, kPuppetScale);
    w.set(kapu::kObjScaleZ, kPuppetScale);
    w.set(kapu::kObjColour, kPuppetColour);
    const uint32_t y = uint32_t(w.get(kapu::kObjPosY)) + func_80048E6C(m, work);
    w.set(kapu::kObjPosY, y);
    w.set(kapu::kObjPos16Y, y << 16);
    func_800322A8(m, work, 0, 0);
    St07_cell_block_start(m, work, block, 0);
    w.set(kPuppetSetUp, w.get(kPuppetSetUp) + 1);
  } else {
    // The frame start keeps the place and angles only; the animation
    // numbers are not copied (the tick runs whatever is set).
    save_frame_start(m, work, {.anim = false});
    guest_rec ev{m, kapu::kEventState};
    if (ev.get(kapu::kEvCut0) == kFaceCut) {
      const int32_t t = ev.get(kapu::kEvStepCount);
      for (const face_cue& c : kFaceCues)
        if (ev.get(kapu::kEvCut1) == c.sub_cut && t == c.frame) St07_cell_block_start(m, work, block, c.pair);
    }
    func_80032488(m, work);
  }
  St07_cell_block_step(m, work, block);
  return 0;
}

// Starts script pair `pair` on both channels of the block, from their
// first bytes, the next step applying their cells. QUIRK: the pair number
// indexes the tables unchecked.
uint32_t St07_cell_block_start(module_instance* m, uint32_t, uint32_t block, uint32_t pair) {
  fn_frame f(m);
  for (uint32_t k = 0; k < 2; ++k) {
    guest_rec ch{m, block + kBlockChannels + kBlockChannelBytes * k};
    ch.set(kChannelIndex, 0);
    ch.set(kChannelCell, 0);
    ch.set(kChannelShown, kShownNone);
  }
  store_u32(m, block, load_u32(m, kPairScriptsA + 4 * pair));
  store_u32(m, block + 4, load_u32(m, kPairScriptsB + 4 * pair));
  return 0;
}

// Steps both channels' scripts (a 126 after a cell holds it, a 127 goes
// back to the first byte) and applies a cell that differs from the one
// shown.
uint32_t St07_cell_block_step(module_instance* m, uint32_t work, uint32_t block) {
  fn_frame f(m);
  step_channel(m, work, block, 0);
  step_channel(m, work, block, 1);
  return 0;
}

}  // namespace q5_st07

using namespace q5_st07;

PORT_GAME_FILE(st07_block_puppet,
    PORT_FN(0x8010384C, St07_block_puppet_main),
    PORT_FN(0x80103A24, St07_cell_block_start),
    PORT_FN(0x80103A6C, St07_cell_block_step))
