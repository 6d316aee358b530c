#include "src/stage_common/field/float_actor.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

// The bob block at work +840: six signed halfwords.
constexpr uint32_t kBobBlock = 840;
constexpr field<int16_t> kBobSpeed{0};
constexpr field<int16_t> kBobAmplitude{2};
constexpr field<int16_t> kBobPeriod{4};  // frames; 0 or less: no bobbing
constexpr field<int16_t> kBobTurn{6};
constexpr field<int16_t> kBobPhase{8};
constexpr field<int16_t> kBobBase{10};

constexpr uint32_t kWaveEntries = 64;  // one period of the wave, 4096 = 1
constexpr uint32_t kWaveShift = 12;
constexpr uint32_t kAngleMask = 0xFFF;
constexpr uint32_t kFixedShift = 16;

void copy_words(module_instance* m, uint32_t from, uint32_t to) {
  store_u32(m, to, load_u32(m, from));
  store_u32(m, to + 4, load_u32(m, from + 4));
}

}  // namespace

// A float's frame: keeps the previous frame's position and angles; its first
// frame only sets it up (stage set-up, animation 0), every later one moves it
// and plays its animation.
uint32_t Float_actor_main(module_instance* m, const float_setup& c, uint32_t work) {
  fn_frame f(m);
  copy_words(m, work + kapu::kObjPos, work + kapu::kObjPrevPos);
  copy_words(m, work + kapu::kObjPos16, work + kapu::kObjPrevPos16);
  copy_words(m, work + kapu::kObjAngles, work + kapu::kObjPrevAngles);
  copy_words(m, work + kapu::kObjPos16 + 8, work + kapu::kObjPrevPos16 + 8);
  guest_rec w{m, work};
  if (w.get(kapu::kObjState) != 0) {
    Float_bob_move(m, work, work + kBobBlock);
    func_80032488(m, work);
    return 0;
  }
  call_address(m, c.setup, work, work + kBobBlock);
  func_800322A8(m, work, 0, 0);
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return 0;
}

// Moves the work forward at the block's speed, turns it by the block's turn
// and, with a positive period, sets its height on the wave: base + wave entry
// (phase * 64 / period) * amplitude / 4096, the phase counting round the
// period.
uint32_t Float_bob_move(module_instance* m, uint32_t work, uint32_t block) {
  fn_frame f(m);
  guest_rec w{m, work}, b{m, block};
  func_8002FEA4(m, work, uint32_t(b.get(kBobSpeed)), 0, 0);
  w.set(kapu::kObjHeading, uint32_t(w.get(kapu::kObjHeading) + b.get(kBobTurn)) & kAngleMask);
  const int32_t period = b.get(kBobPeriod);
  if (period <= 0) return 0;
  const int32_t phase = b.get(kBobPhase);
  // QUIRK: the phase is not checked; one outside the period reads past the
  // wave table as the console does.
  const int32_t index = phase * int32_t(kWaveEntries) / period;
  const int32_t wave = port::load_s16(m, kapu::kSinTable + 2 * uint32_t(index));
  const int32_t y = port::sext16(uint32_t(b.get(kBobBase) + port::sar(wave * b.get(kBobAmplitude), kWaveShift)));
  w.set(kapu::kObjPosY, uint32_t(y));
  w.set(kapu::kObjPos16Y, port::shl(uint32_t(y), kFixedShift));
  b.set(kBobPhase, uint32_t((phase + 1) % period));
  return 0;
}

}  // namespace stage_common
