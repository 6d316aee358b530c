#include "src/stage_common/sequence_cast.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

constexpr int16_t kNormalScale = 512;
constexpr uint16_t kNormalColour = 0x4210;
constexpr int16_t kSmallScale = 200;
constexpr field<uint8_t> kCounter{12};  // walk frames; the floaters' wave phase
constexpr field<int16_t> kSpin{14};
constexpr uint32_t kStartAnim = 0;

// The walker: animation 3, 24 steps of 26/16 units.
constexpr uint32_t kWalkAnim = 3;
constexpr uint32_t kWalkLastStep = 23;
constexpr uint32_t kWalkSpeed = 26;

// The float: one unit of drift per frame once stepped on, and a wave of
// +-10 units around height 0 at 32 per frame.
constexpr int32_t kDrift = 0x10000;
constexpr int32_t kWaveStep = 32;
constexpr int32_t kWaveHeight = 160;

// The spinning actor: its part colours, its spin and its two matrices.
constexpr uint32_t kPartColour = kapu::kObjColour.offset;  // part k's colour at +8k
constexpr uint32_t kPartBytes = 8;
constexpr uint32_t kLitParts[] = {9, 10, 7, 6, 5};
constexpr uint32_t kMarkedPart = 8;
constexpr uint16_t kMarkedColour = 0xC210;
constexpr int16_t kSpinStep = 4;
constexpr uint32_t kSpinMatrixA = 584, kSpinMatrixB = 648;
constexpr uint32_t kMatrixBytes = 32;
constexpr int16_t kOne = 0x1000;

void part0(guest_rec& w, int16_t scale, uint16_t colour) {
  w.set(kapu::kObjScaleX, scale);
  w.set(kapu::kObjScaleY, scale);
  w.set(kapu::kObjScaleZ, scale);
  w.set(kapu::kObjColour, colour);
}

void state_up(guest_rec& w) { w.set(kapu::kObjState, w.get(kapu::kObjState) + 1); }

uint8_t step(guest_rec& w) { return w.get(kapu::kObjSubState); }

void set_step(guest_rec& w, uint32_t s) { w.set(kapu::kObjSubState, s); }

// The behaviour, then the position and an animation tick.
void behave_move(module_instance* m, uint32_t table, uint32_t work) {
  call_address(m, load_u32(m, table + 4 * guest_rec{m, work}.get(kapu::kObjBehaviour)), work);
  func_80030150(m, work + kapu::kObjPos16, work + kapu::kObjPos);
  func_80032488(m, work);
}

}  // namespace

namespace calls {

// A scene actor's frame.
uint32_t Scene_actor_run(module_instance* m, const actor_run_calls& c, uint32_t work) {
  fn_frame f(m);
  if (guest_rec{m, work}.get(kapu::kObjState) == 0) call_address(m, c.setup, work);
  return call_address(m, c.main, work);
}

}  // namespace calls

// The walker's set-up: model, normal size, both channels on one cue list,
// animation 0.
uint32_t Sequence_actor_b_setup(module_instance* m, const walker_cues& c, uint32_t work) {
  fn_frame f(m);
  func_8002F9C4(m, work, 0);
  guest_rec w{m, work};
  part0(w, kNormalScale, kNormalColour);
  store_u32(m, c.cue_a, c.cues);
  store_u32(m, c.cue_b, c.cues);
  func_800322A8(m, work, kStartAnim, 0);
  state_up(w);
  return 0;
}

// Walks 24 frames forward with animation 3, then stands.
uint32_t Sequence_actor_b_walk(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (step(w)) {
    case 0:
      w.set(kCounter, 0);
      func_800322A8(m, work, kWalkAnim, 0);
      set_step(w, 1);
      return 0;
    case 1: {
      const uint32_t n = w.get(kCounter);
      w.set(kCounter, n + 1);
      if (n == kWalkLastStep) set_step(w, 2);
      func_8002FEA4(m, work, kWalkSpeed, 0, 0);
      return 0;
    }
    default:
      return 0;
  }
}

// Starts the first animation; on the marker frame, the next.
uint32_t Cast_anim_chain(module_instance* m, const anim_chain& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (step(w)) {
    case 0:
      func_800322A8(m, work, c.first, 0);
      set_step(w, 1);
      return 0;
    case 1:
      if (port::load_u8(m, w.get(kapu::kObjAnimRecord)) != c.marker) return 0;
      func_800322A8(m, work, c.next, 0);
      set_step(w, 2);
      return 0;
    default:
      return 0;
  }
}

// Model and normal size.
uint32_t Sequence_actor_setup(module_instance* m, uint32_t work) {
  fn_frame f(m);
  func_8002F9C4(m, work, 0);
  guest_rec w{m, work};
  part0(w, kNormalScale, kNormalColour);
  state_up(w);
  return 0;
}

// Floats on a wave; drifts one unit a frame along -z in step 2.
uint32_t Sequence_actor_float(module_instance* m, const float_anim& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (step(w) == 0) {
    func_800322A8(m, work, c.anim, 0);
    set_step(w, 1);
  } else if (step(w) == 2) {
    w.set(kapu::kObjPos16Z, w.get(kapu::kObjPos16Z) - kDrift);
  }
  const uint8_t phase = uint8_t(w.get(kCounter) + 1);
  w.set(kCounter, phase);
  const int32_t s = int32_t(rsin(m, uint32_t(int32_t(int8_t(phase)) * kWaveStep)));
  w.set(kapu::kObjPos16Y, s * kWaveHeight);
  return 0;
}

// The spinning actor's set-up: model, normal size with colour 0 on part 0,
// animation 0, its parts' colours, no spin.
uint32_t Sequence_actor_e_setup(module_instance* m, uint32_t work) {
  fn_frame f(m);
  func_8002F9C4(m, work, 0);
  guest_rec w{m, work};
  part0(w, kNormalScale, 0);
  func_800322A8(m, work, kStartAnim, 0);
  for (uint32_t p : kLitParts) w.set(field<uint16_t>{kPartColour + kPartBytes * p}, kNormalColour);
  w.set(field<uint16_t>{kPartColour + kPartBytes * kMarkedPart}, kMarkedColour);
  w.set(kSpin, 0);
  state_up(w);
  return 0;
}

// Set-up, main, then both of the work's matrices turned by the spin about y.
uint32_t Sequence_actor_e_run(module_instance* m, const actor_run_calls& c, uint32_t work) {
  fn_frame f(m, 2 * kMatrixBytes);
  if (guest_rec{m, work}.get(kapu::kObjState) == 0) call_address(m, c.setup, work);
  call_address(m, c.main, work);
  guest_rec w{m, work};
  const int16_t angle = int16_t(w.get(kSpin) + kSpinStep);
  w.set(kSpin, angle);
  const uint32_t mat = f.local(0), copy = f.local(kMatrixBytes);
  guest_rec r{m, mat};
  for (uint32_t i = 0; i < kMatrixBytes; i += 4) r.set(field<uint32_t>{i}, 0);
  for (uint32_t d = 0; d < 3; ++d) r.set(field<int16_t>{8 * d}, kOne);  // (d, d) at 2 (3d + d)
  RotMatrixY(m, uint32_t(int32_t(angle)), mat);
  for (uint32_t i = 0; i < kMatrixBytes; i += 4) store_u32(m, copy + i, load_u32(m, mat + i));
  MulMatrix(m, work + kSpinMatrixA, copy);
  MulMatrix(m, work + kSpinMatrixB, mat);
  return 0;
}

// The small actor: set up at 200 with animation 0; behaviour, position
// and animation on every call, never held.
uint32_t Sequence_actor_f_run(module_instance* m, const state_table& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kapu::kObjState) == 0) {
    func_8002F9C4(m, work, 0);
    part0(w, kSmallScale, kNormalColour);
    func_800322A8(m, work, kStartAnim, 0);
    state_up(w);
  }
  behave_move(m, c.table, work);
  return 0;
}

}  // namespace stage_common
