#include "src/stage_common/state_dispatch.h"

#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

using kapu::kObjAngles;
using kapu::kObjFlagDrawn;
using kapu::kObjFlags;
using kapu::kObjPos;
using kapu::kObjPos16;
using kapu::kObjPos16Z;
using kapu::kObjPrevAngles;
using kapu::kObjPrevPos;
using kapu::kObjPrevPos16;

// Obj_state3_main_shadow's drop shadow: size 12 with the packed values the
// renderer's shadow list takes for a plain shadow.
constexpr uint32_t kShadowSize = 12;
constexpr uint32_t kShadowB = 512;
constexpr uint32_t kShadowC = 0;

constexpr uint32_t kPosBytes = 8;  // an i16 position and its fourth halfword

void copy8(module_instance* m, uint32_t from, uint32_t to) {
  store_u32(m, to, load_u32(m, from));
  store_u32(m, to + 4, load_u32(m, from + 4));
}

// The previous-frame copies map collision and the families read: position,
// the first two 16.16 words, the angles, then the last 16.16 word and the
// one after it.
void save_previous_position(module_instance* m, uint32_t w) {
  copy8(m, w + kObjPos, w + kObjPrevPos);
  copy8(m, w + kObjPos16, w + kObjPrevPos16);
  copy8(m, w + kObjAngles, w + kObjPrevAngles);
  copy8(m, w + kObjPos16 + kPosBytes, w + kObjPrevPos16 + kPosBytes);
}

}  // namespace

// QUIRK: the byte is not checked against the table's length; a word that is
// no routine fails in the call by address.
uint32_t run_state(module_instance* m, uint32_t table, uint32_t work, uint32_t byte) {
  uint32_t routine = load_u32(m, table + 4 * guest_rec{m, work}.get(field<uint8_t>{byte}));
  return call_address(m, routine, work);
}

// Runs the work's routine for its state (+8), then offers the work to the
// contact step's list of moving works (a work its routine freed is not
// listed).
uint32_t Obj_state_dispatch_draw(module_instance* m, const state_table& c, uint32_t work) {
  fn_frame f(m);
  run_state(m, c.table, work, kapu::kObjState.offset);
  return func_80051BAC(m, work);
}

// Runs the routine of the work's state (+8) in the table of its subtype (+3).
uint32_t Obj_subtype_state_dispatch(module_instance* m, const state_table& c, uint32_t work) {
  fn_frame f(m);
  uint32_t states = load_u32(m, c.table + 4 * guest_rec{m, work}.get(kapu::kObjSubtype));
  return run_state(m, states, work, kapu::kObjState.offset);
}

// An object's frame: keeps this frame's start position, then runs its state.
uint32_t Obj_state_main_savepos(module_instance* m, const state_table& c, uint32_t work) {
  fn_frame f(m);
  save_previous_position(m, work);
  return run_state(m, c.table, work, kapu::kObjState.offset);
}

// An object's frame: keeps its start position, runs the routine of its
// subtype and drops a shadow when it is still drawn afterwards.
uint32_t Obj_state3_main_shadow(module_instance* m, const state_table& c, uint32_t work) {
  fn_frame f(m);
  save_previous_position(m, work);
  run_state(m, c.table, work, kapu::kObjSubtype.offset);
  if (guest_rec{m, work}.get(kObjFlags) & kObjFlagDrawn)
    func_8002C8CC(m, work, kShadowSize, kShadowB, kShadowC);
  return 0;
}

// An object's frame: its behaviour (+9) moves it, the 16.16 position is
// rounded into the whole-unit one and the animation advances a tick.
uint32_t Obj_state9_move_anim(module_instance* m, const state_table& c, uint32_t work) {
  fn_frame f(m);
  run_state(m, c.table, work, kapu::kObjBehaviour.offset);
  func_80030150(m, work + kObjPos16, work + kObjPos);
  return func_80032488(m, work);
}

// An actor's frame: its behaviour (+9) runs first, so the kept position is
// the one it moved to; then the model is posed from the current frame (byte
// +13 set) or the animation advances a tick.
uint32_t Obj_state9_main_pose(module_instance* m, const state_table& c, uint32_t work) {
  fn_frame f(m);
  run_state(m, c.table, work, kapu::kObjBehaviour.offset);
  save_previous_position(m, work);
  if (guest_rec{m, work}.get(kObjPoseFromFrame) != 0) {
    func_80033A28(m, work);
    return func_8003346C(m, work);
  }
  return func_80032488(m, work);
}

// A prop's frame: its behaviour (+9) runs, its position is copied for the
// drawing, and a reset request sends it back to behaviour 0 from the next
// frame on.
uint32_t Obj_prop_main(module_instance* m, const state_table& c, uint32_t work) {
  fn_frame f(m);
  uint32_t result = run_state(m, c.table, work, kapu::kObjBehaviour.offset);
  copy8(m, work + kObjPos, work + kObjDrawPos);
  guest_rec w{m, work};
  uint32_t request = w.get(kObjResetRequest);
  if (request & kResetRequestBit) {
    w.set(kapu::kObjSubStateStep, 0);
    w.set(kapu::kObjBehaviour, 0);
    w.set(kObjResetRequest, request & ~uint32_t(kResetRequestBit));
  }
  return result;
}

// Moves the work on to its next state.
uint32_t Obj_state_next(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjState, w.get(kapu::kObjState) + 1);
  return 0;
}

// Puts the work in state 1.
uint32_t Obj_state_set1(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec{m, work}.set(kapu::kObjState, 1);
  return 0;
}

// Stops drawing the work; its other flags stay.
uint32_t Obj_draw_off(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kObjFlags, w.get(kObjFlags) & ~uint32_t(kObjFlagDrawn));
  return 0;
}

// Moves the work along z by the copy's step (5 units in the first copy).
uint32_t Obj_z_step5(module_instance* m, const z_step& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kObjPos16Z, w.get(kObjPos16Z) + c.step);
  return 0;
}

}  // namespace stage_common
