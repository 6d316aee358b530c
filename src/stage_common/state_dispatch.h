// Object state dispatchers and the common main and state routines. A stage
// object is a state machine: a byte of its work picks, in a routine table of
// its overlay's data, the routine that runs it in that state, called by
// address with the work. Each overlay holds its own copies, each on its own
// table; a copy is one of the bodies below with its constant record.
#pragma once

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/prelude.h"

namespace stage_common {

// A copy's routine table: console addresses of routines, indexed by a state
// byte of the work (two-level: addresses of such tables, by subtype).
struct state_table {
  uint32_t table;
};

// A copy's z step, in 16.16 units per call.
struct z_step {
  int32_t step;
};

// Fields of the families that only these routines read.
constexpr field<uint8_t> kObjPoseFromFrame{13};  // not 0: pose from the frame, no animation tick
constexpr uint32_t kObjDrawPos = 172;            // copy of +20..+27 for drawing
constexpr field<uint16_t> kObjResetRequest{188};  // bit 0: back to behaviour 0 after this frame
constexpr uint16_t kResetRequestBit = 0x0001;
constexpr field<uint8_t> kObjTalkStep{843};      // talk step of the talking figures (960-byte works)

// The routine of `table` at the work's byte at +`byte`, called by address
// with the work; its result.
uint32_t run_state(module_instance* m, uint32_t table, uint32_t work, uint32_t byte);

// One-level dispatchers: the routine of the copy's table at the work's byte
// `Byte`, called with the work; its result is returned. None checks the byte
// against the table's length (a word that is no routine fails in the call by
// address). The forms, each by the byte it reads:
template <uint32_t Byte>
uint32_t Obj_byte_dispatch(module_instance* m, const state_table& c, uint32_t work) {
  fn_frame f(m);
  return run_state(m, c.table, work, Byte);
}
constexpr auto Obj_state_dispatch = Obj_byte_dispatch<kapu::kObjState.offset>;
constexpr auto Obj_state9_dispatch = Obj_byte_dispatch<kapu::kObjBehaviour.offset>;
constexpr auto Obj_substate_dispatch = Obj_byte_dispatch<kapu::kObjSubState.offset>;
constexpr auto Obj_state11_dispatch = Obj_byte_dispatch<kapu::kObjSubStep.offset>;
constexpr auto Obj_state3_dispatch = Obj_byte_dispatch<kapu::kObjSubtype.offset>;
// Byte +4: a work's routine index, or an event's step when the record is
// the event state.
constexpr auto Obj_state4_dispatch = Obj_byte_dispatch<kapu::kObjRoutine.offset>;
constexpr auto Obj_state843_dispatch = Obj_byte_dispatch<kObjTalkStep.offset>;
// The other compiled forms of the +8 dispatcher behave the same.
constexpr auto Obj_state_dispatch2 = Obj_state_dispatch;
constexpr auto Obj_state_dispatch3 = Obj_state_dispatch;
// The +8 dispatcher that then offers the work to the contact step's list of
// moving works (func_80051BAC); both compiled forms.
uint32_t Obj_state_dispatch_draw(module_instance* m, const state_table& c, uint32_t work);
constexpr auto Obj_state_dispatch_draw2 = Obj_state_dispatch_draw;
// Two levels: the table of the work's subtype (+3), then its state (+8).
uint32_t Obj_subtype_state_dispatch(module_instance* m, const state_table& c, uint32_t work);

// Main routines around a dispatch.
uint32_t Obj_state_main_savepos(module_instance* m, const state_table& c, uint32_t work);
uint32_t Obj_state3_main_shadow(module_instance* m, const state_table& c, uint32_t work);
uint32_t Obj_state9_move_anim(module_instance* m, const state_table& c, uint32_t work);
uint32_t Obj_state9_main_pose(module_instance* m, const state_table& c, uint32_t work);
uint32_t Obj_prop_main(module_instance* m, const state_table& c, uint32_t work);

// State routines that many object kinds share.
uint32_t Obj_state_next(module_instance* m, uint32_t work);
uint32_t Obj_state_set1(module_instance* m, uint32_t work);
uint32_t Obj_draw_off(module_instance* m, uint32_t work);
uint32_t Obj_z_step5(module_instance* m, const z_step& c, uint32_t work);

}  // namespace stage_common
