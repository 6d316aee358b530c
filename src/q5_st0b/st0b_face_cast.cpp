// Stage 0B's face-channel cast: the per-frame routines, the set-up and
// state shapes every member uses, and cast 1's set-up and states.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/q5_st0b/st0b_cast.h"
#include "src/stage_common/imports.h"

namespace q5_st0b {

using namespace stage_common;

namespace {

using kapu::kEventState;
using port::store_u16;

constexpr uint32_t kBlock = 1248;     // the two channels
constexpr field<uint8_t> kHold{13};   // non-zero freezes the animation
constexpr field<uint16_t> kScaleX{344}, kScaleY{346}, kScaleZ{348}, kColour{350};
constexpr uint32_t kModelScale = 512;
constexpr uint32_t kNeutralColour = 0x4210;
constexpr uint32_t kDrawn = 2;
// The event state as the cast reads it: the cut, the sub-cut, the frames
// of the current script record, and the byte that stills cast 4's faces.
constexpr field<uint8_t> kEvFacesStill{7};

void start_pair(module_instance* m, const face_member& c, uint32_t work, int32_t pair) {
  if (pair != kNoPair)
    Cast_uv_script16_start(m, c.scripts, work + kBlock, uint32_t(pair));
}

void run_state_routine(module_instance* m, const face_member& c, uint32_t work) {
  guest_rec w{m, work};
  call_address(m, load_u32(m, c.states + 4 * w.get(kapu::kObjBehaviour)), work);
  if (w.get(kHold) == 0) func_80032488(m, work);
}

}  // namespace

// A member's frame: its state, its animation unless held, then both
// channels, so a pair its state started shows at once.
uint32_t Face_cast_main(module_instance* m, const face_member& c, uint32_t work) {
  fn_frame f(m);
  run_state_routine(m, c, work);
  Cast_uv_script16_step(m, c.grid, work, work + kBlock);
  return 0;
}

// Cast 4's frame: as a member's, but the channels keep their cells while
// the event's byte +7 is set.
uint32_t Face_cast_main_gated(module_instance* m, const face_member& c, uint32_t work) {
  fn_frame f(m);
  run_state_routine(m, c, work);
  if (guest_rec{m, kEventState}.get(kEvFacesStill) == 0)
    Cast_uv_script16_step(m, c.grid, work, work + kBlock);
  return 0;
}

// A state: on entry its pose, its pair and the release of the hold; every
// frame the keys that the record's frame counter meets.
// QUIRK: a key frame the record never reaches never fires; a state whose
// keys need a sub-cut stays on its entry pair in another one.
uint32_t Face_cast_state(module_instance* m, const face_state& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kapu::kObjSubState) == 0) {
    func_800322A8(m, work, c.pose, 0);
    start_pair(m, *c.member, work, c.pair);
    if (c.release) w.set(kHold, 0);
    w.set(kapu::kObjSubState, w.get(kapu::kObjSubState) + 1);
  }
  guest_rec ev{m, kEventState};
  if (c.sub_cut != kAnyCut && int32_t(ev.get(kapu::kEvCut1)) != c.sub_cut) return 0;
  const int32_t frame = ev.get(kapu::kEvStepCount);
  for (size_t i = 0; i < c.key_count; ++i) {
    const cast_key& k = c.keys[i];
    if (k.frame != frame) continue;
    switch (k.what) {
      case key_do::pair:
        start_pair(m, *c.member, work, k.pair);
        break;
      case key_do::pair_release:
        start_pair(m, *c.member, work, k.pair);
        w.set(kHold, 0);
        break;
      case key_do::hold:
        w.set(kHold, w.get(kHold) + 1);
        break;
    }
  }
  return 0;
}

// A set-up: the look, the draw flag, the model, the pose for the cut (with
// its pair, place, tick and next state), then the sub-state cleared (or
// counted, for a set-up that runs once) and the hold raised.
// QUIRK: a cut with no pose leaves the state at the set-up, which runs
// again next frame and raises the hold again (8-bit wrap).
uint32_t Face_cast_setup(module_instance* m, const face_setup& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (c.entry_only && w.get(kapu::kObjSubState) != 0) return 0;
  w.set(kScaleX, kModelScale);
  w.set(kScaleY, kModelScale);
  w.set(kScaleZ, kModelScale);
  w.set(kColour, kNeutralColour);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kDrawn);
  switch (c.bind) {
    case cast_bind::plain:
      func_8002F9C4(m, work, 0);
      break;
    case cast_bind::by_subtype:
      func_8002F9C4(m, work, work + kapu::kObjSubtype.offset);
      break;
    case cast_bind::second_table:
      func_8002F9EC(m, work, 0);
      break;
  }
  const int32_t cut = guest_rec{m, kEventState}.get(kapu::kEvCut0);
  for (size_t i = 0; i < c.pose_count; ++i) {
    const cast_pose& p = c.poses[i];
    if (p.cut != kAnyCut && p.cut != cut) continue;
    func_800322A8(m, work, p.pose, 0);
    start_pair(m, *c.member, work, p.pair);
    if (p.place) {
      w.set(kapu::kObjPosX, uint32_t(p.x));
      w.set(kapu::kObjPosY, uint32_t(p.y));
      w.set(kapu::kObjPosZ, uint32_t(p.z));
    }
    if (p.tick) func_80032488(m, work);
    if (p.next != kNoPair) w.set(kapu::kObjBehaviour, uint32_t(p.next));
    break;
  }
  if (c.entry_only)
    w.set(kapu::kObjSubState, w.get(kapu::kObjSubState) + 1);
  else
    w.set(kapu::kObjSubState, 0);
  w.set(kHold, w.get(kHold) + 1);
  return 0;
}

}  // namespace q5_st0b

PORT_GAME_FILE(st0b_face_cast)
