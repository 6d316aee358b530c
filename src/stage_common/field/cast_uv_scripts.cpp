#include "src/stage_common/field/cast_uv_scripts.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

// Cast_uv_block16: per channel a cell, last applied cell and index
// halfword; then the two script words.
constexpr field<int16_t> kCell{0};
constexpr field<int16_t> kLast{2};
constexpr field<int16_t> kIndex{4};
constexpr uint32_t kChannelA = 0, kChannelB = 6;
constexpr uint32_t kScriptA = 12, kScriptB = 16;
constexpr int32_t kHold16 = 0x3FFF;
constexpr int32_t kRestart16 = 0x7FFF;
// Part 15 from part 16, part 17 from part 18, on a 51 x 55 grid of 5.
constexpr uint32_t kPartsA = 0x0010000F, kPartsB = 0x00120011;
constexpr uint32_t kCellWidth = 51, kCellHeight = 55, kColumns = 5;

// The cast actor's fields.
constexpr uint32_t kBlock = 1248;
constexpr field<uint8_t> kHold{13};  // non-zero freezes the animation
constexpr field<uint8_t> kAnim = kapu::kObjAnimNumber;
constexpr field<uint8_t> kPrevAnim = kapu::kObjAnimPrev;
constexpr field<uint16_t> kAnimPair{172};  // animation, previous animation
constexpr field<int16_t> kAnimStart{1250};
constexpr cast_uv_grid kGrid42x51{126, 42, 51, 6};
constexpr field<uint16_t> kScaleX{344}, kScaleY{346}, kScaleZ{348}, kTint{350};
constexpr uint32_t kModelScale = 512;
constexpr uint32_t kNeutralTint = 0x4210;
constexpr uint32_t kFirstAnim = 0xFF00;  // animation 0, previous 0xFF

void step16(module_instance* m, uint32_t work, uint32_t script, uint32_t channel, uint32_t parts) {
  guest_rec ch{m, channel};
  int32_t index = ch.get(kIndex);
  // QUIRK: the entry at the current index is examined, so a hold or
  // restart marker is itself taken as the cell for a frame.
  const int32_t e = port::load_s16(m, script + 2 * uint32_t(index));
  if (e != kHold16) {
    index = e == kRestart16 ? 0 : index + 1;
    ch.set(kIndex, uint32_t(index));
  }
  const int32_t cell = port::load_s16(m, script + 2 * uint32_t(index));
  ch.set(kCell, uint32_t(cell));
  if (cell != ch.get(kLast)) {
    const uint32_t offset = func_8002D404(m, uint32_t(cell), kCellWidth, kCellHeight, kColumns);
    func_8002D320(m, guest_rec{m, work}.get(kapu::kObjModel), parts, offset);
  }
  ch.set(kLast, uint32_t(cell));
}

void keep_history(module_instance* m, uint32_t work) {
  auto copy8 = [m](uint32_t from, uint32_t to) {
    store_u32(m, to, load_u32(m, from));
    store_u32(m, to + 4, load_u32(m, from + 4));
  };
  copy8(work + kapu::kObjPos, work + kapu::kObjPrevPos);
  copy8(work + kapu::kObjPos16, work + kapu::kObjPrevPos16);
  copy8(work + kapu::kObjAngles, work + kapu::kObjPrevAngles);
  guest_rec w{m, work};
  w.set(kPrevAnim, w.get(kAnim));
  copy8(work + kapu::kObjPos16 + 8, work + kapu::kObjPrevPos16 + 8);
}

}  // namespace

// Moves both halfword channels one entry on and rewrites the part of a
// channel whose cell changed.
uint32_t Cast_uv_script16_step_51x55(module_instance* m, uint32_t work, uint32_t block) {
  fn_frame f(m);
  step16(m, work, load_u32(m, block + kScriptA), block + kChannelA, kPartsA);
  step16(m, work, load_u32(m, block + kScriptB), block + kChannelB, kPartsB);
  return 0;
}

// A cast actor: its behaviour, its animation unless held, its cell scripts.
uint32_t Cast_uv_actor16_main(module_instance* m, const cast_actor_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  call_address(m, load_u32(m, c.routines + 4 * w.get(kapu::kObjBehaviour)), work);
  if (w.get(kHold) == 0) func_80032488(m, work);
  Cast_uv_script16_step_51x55(m, work, work + kBlock);
  return 0;
}

// A 1444-byte cast actor: history, its state routine with the event state
// and its block, the byte cell scripts, then its animation stepped, or a
// new one started at the frame in +1250.
uint32_t Cast_uv_actor8_main(module_instance* m, const cast_actor_tables& c, uint32_t work) {
  fn_frame f(m);
  keep_history(m, work);
  guest_rec w{m, work};
  call_address(m, load_u32(m, c.routines + 4 * w.get(kapu::kObjState)), work, kapu::kEventState,
               work + kBlock);
  Cast_uv_script8_step_42x51(m, kGrid42x51, work, work + kBlock);
  if (w.get(kAnim) == w.get(kPrevAnim))
    func_80032488(m, work);
  else
    func_800322A8(m, work, w.get(kAnim), uint32_t(w.get(kAnimStart)));
  return 0;
}

// A model actor: set up on its first frame (drawn, bound, animation 0
// started, no tick), then animated.
uint32_t Cast_model_actor_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  keep_history(m, work);
  guest_rec w{m, work};
  if (w.get(kapu::kObjState) != 0) {
    func_80032488(m, work);
    return 0;
  }
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  w.set(kAnimPair, kFirstAnim);
  w.set(kapu::kObjGroundRec, 0);
  w.set(kScaleX, kModelScale);
  w.set(kScaleY, kModelScale);
  w.set(kScaleZ, kModelScale);
  w.set(kTint, kNeutralTint);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  func_800322A8(m, work, 0, 0);
  return 0;
}

// Starts script n of each channel's table on the global block, both cells
// 0.
uint32_t Cast_uv_global_start(module_instance* m, const cast_uv_global_tables& c, uint32_t n) {
  fn_frame f(m);
  Cast_uv_channel_start(m, {c.block.scripts, c.block.channels, c.table_a, 0}, n);
  Cast_uv_channel_start(m, {c.block.scripts + 4, c.block.channels + 3, c.table_b, 0}, n);
  return 0;
}

}  // namespace stage_common
