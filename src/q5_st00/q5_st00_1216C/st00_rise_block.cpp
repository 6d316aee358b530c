// Stage 00's rising block: a floor switch whose press raises its block,
// changing the map cell to the raised block's from its first frame.
#include "src/q5_st00/prelude.h"
#include "src/q5_st00/st00_rise_block.h"

#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/map_cell_states.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"

namespace q5_st00 {
namespace {

constexpr field<uint8_t> kFlags{0};
constexpr field<uint8_t> kCount{11};
constexpr field<int16_t> kHeightScale{32};  // the matrix's m[1][1]
constexpr field<uint32_t> kOwnRecord{44};
constexpr field<uint32_t> kRaisedRecord{48};
constexpr field<uint32_t> kColour{64};
constexpr field<uint32_t> kCell{68};
constexpr uint32_t kMatrix = 24, kPos = 56;
constexpr field<int16_t> kX{56}, kY{58}, kZ{60};

constexpr uint8_t kSetupFlags = 0x06;
constexpr uint32_t kNeutral = 0x808080;
constexpr uint8_t kBlockWaits = 1, kSwitchWaits = 5;

constexpr uint32_t kFlagPressed = 1543, kFlagSink = 1567, kFlagSinking = 1546;
constexpr uint32_t kRaisedEntry = 0x40500;
constexpr uint32_t kSoundMove = 281, kSoundRaised = 280, kSoundPressed = 286;
constexpr uint32_t kSinkVoice = 15;
constexpr uint32_t kSwing = 30;
constexpr uint8_t kRiseFrames = 8, kSinkFrames = 64, kPressFrames = 16;
constexpr uint8_t kCellBackAt = 17;  // the sink's count when the cell gets its own record
constexpr int32_t kRiseStep = 512, kSinkStep = 64, kPressStep = 256;
// The switch's reach around it, bounds included.
constexpr int32_t kReachXZ = 60, kReachBelow = -10, kReachAbove = 160;

uint32_t cell_word(module_instance* m, uint32_t work) {
  return kapu::map_cell(guest_rec{m, work}.get(kCell)) + kapu::kCellDataWord.offset;
}

void next_state(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kapu::kObjState, uint8_t(w.get(kapu::kObjState) + 1));
}

// The count before its decrement.
uint8_t count_down(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  const uint8_t c = w.get(kCount);
  w.set(kCount, uint8_t(c - 1));
  return c;
}

}  // namespace

// Once the switch has been pressed neither part is shown again. The
// block starts flat and keeps its cell's own record and the raised one.
uint32_t St00_rise_block_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (Sce_flag_test(m, kFlagPressed) != 0) {
    func_80031A4C(m, work);
    return 0;
  }
  guest_rec w{m, work};
  w.set(kFlags, uint8_t(w.get(kFlags) | kSetupFlags));
  func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
  w.set(kColour, kNeutral);
  // The 3 x 3 rotation alone (+24..+41): the words after it are the
  // block's records, not a translation.
  kapu::rotation_set_identity(m, work + kMatrix);
  if (w.get(kapu::kObjSubtype) != 0) {
    w.set(kapu::kObjState, kSwitchWaits);
    return 0;
  }
  w.set(kapu::kObjState, kBlockWaits);
  w.set(kHeightScale, 0);
  w.set(kCell, func_80048C60(m, work + kPos));
  w.set(kOwnRecord, load_u32(m, cell_word(m, work)));
  w.set(kRaisedRecord, func_8003AC24(m, kRaisedEntry));
  return 0;
}

// The pressed switch starts the rise; the cell is the raised block's from
// its first frame.
uint32_t St00_rise_block_wait_rise(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (Sce_flag_test(m, kFlagPressed) == 0) return 0;
  guest_rec w{m, work};
  w.set(kCount, kRiseFrames);
  next_state(m, work);
  Sound_call2(m, kSoundMove, work + kPos);
  store_u32(m, cell_word(m, work), w.get(kRaisedRecord));
  return 0;
}

// Grows an eighth a frame; the last frame swings the camera.
uint32_t St00_rise_block_rise(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (count_down(m, work) == 1) {
    next_state(m, work);
    func_800398E0(m, kSwing);
    Sound_call2(m, kSoundRaised, work + kPos);
  }
  guest_rec w{m, work};
  w.set(kHeightScale, int16_t(kapu::kFixedOne - kRiseStep * w.get(kCount)));
  return 0;
}

// The rising block waits for its flag, then sinks with a sound and sets flag 1546.
uint32_t St00_rise_block_wait_sink(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (Sce_flag_test(m, kFlagSink) == 0) return 0;
  guest_rec{m, work}.set(kCount, kSinkFrames);
  next_state(m, work);
  Sce_flag_on(m, kFlagSinking);
  Sound_call2(m, kSoundMove, work + kPos);
  return 0;
}

// Sinks over 64 frames; the cell's own record comes back with 16 frames
// left; the last frame stops the grinding voice and removes the block.
uint32_t St00_rise_block_sink(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint8_t c = count_down(m, work);
  guest_rec w{m, work};
  if (c == kCellBackAt) store_u32(m, cell_word(m, work), w.get(kOwnRecord));
  if (c == 1) {
    Sound_key_off_voice(m, kSinkVoice);
    func_80031A4C(m, work);
    return 0;
  }
  w.set(kHeightScale, int16_t(kSinkStep * w.get(kCount)));
  return 0;
}

// The player within 60 in x and z and from 10 above to 160 below it
// presses the switch.
uint32_t St00_floor_switch_wait(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work}, pl{m, kapu::kPl00Work};
  const int32_t dx = int16_t(pl.get(kapu::kObjPosX) - w.get(kX));
  const int32_t dy = int16_t(pl.get(kapu::kObjPosY) - w.get(kY));
  const int32_t dz = int16_t(pl.get(kapu::kObjPosZ) - w.get(kZ));
  if (dx < -kReachXZ || dx > kReachXZ || dz < -kReachXZ || dz > kReachXZ) return 0;
  if (dy < kReachBelow || dy > kReachAbove) return 0;
  Sce_flag_on(m, kFlagPressed);
  Sound_call2(m, kSoundPressed, work + kPos);
  w.set(kCount, kPressFrames);
  next_state(m, work);
  return 0;
}

// Pressed flat over 16 frames.
uint32_t St00_floor_switch_press(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const uint8_t c = count_down(m, work);
  guest_rec{m, work}.set(kHeightScale, int16_t(kPressStep * c - kPressStep));
  if (c == 1) next_state(m, work);
  return 0;
}

}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(st00_rise_block,
    PORT_FN(0x80115A88, St00_rise_block_init),
    PORT_FN(0x80115B64, St00_rise_block_wait_rise),
    PORT_FN(0x80115BD8, St00_rise_block_rise),
    PORT_FN(0x80115C4C, St00_rise_block_wait_sink),
    PORT_FN(0x80115CA4, St00_rise_block_sink),
    PORT_FN(0x80115D38, St00_floor_switch_wait),
    PORT_FN(0x80115DF4, St00_floor_switch_press))
