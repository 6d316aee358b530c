#include "src/q5_st07/prelude.h"
#include "src/q5_st07/st07_state_puppets.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"

namespace q5_st07 {
namespace {

// The nine-state puppet's state routines by scene state (+9), stage data.
constexpr uint32_t kNineStates = 0x801066A0;

constexpr field<uint8_t> kPuppetSetUp{8};
constexpr field<uint8_t> kPuppetSceneState{9};
constexpr field<uint8_t> kPuppetAnimStarted{10};
constexpr field<uint8_t> kPuppetHold{12};  // not 0: the animation stays on its frame
// Two pose bytes the scene's other code reads; the cast events also write
// the second.
constexpr field<uint8_t> kPuppetPoseA{256};
constexpr field<uint8_t> kPuppetPoseB{272};
constexpr uint8_t kPoseAValue = 12, kPoseBValue = 9;

constexpr int16_t kPuppetScale = 512;
constexpr uint16_t kPuppetColour = 0x4210;
constexpr uint32_t kPuppetShadow = 48, kPuppetShadowScale = 512;

constexpr uint32_t kAnimFirst = 0, kAnimPose2 = 2, kAnimPose3 = 3, kAnimGround19 = 19;

void start_anim(module_instance* m, uint32_t work, uint32_t anim) { func_800322A8(m, work, anim, 0); }

// Scale 512 on every axis, the normal colour.
void normal_look(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kapu::kObjScaleX, kPuppetScale);
  w.set(kapu::kObjScaleY, kPuppetScale);
  w.set(kapu::kObjScaleZ, kPuppetScale);
  w.set(kapu::kObjColour, kPuppetColour);
}

}  // namespace

void st07_puppet_setup(module_instance* m, uint32_t work) {
  func_8002F9C4(m, work, 0);
  start_anim(m, work, kAnimFirst);
  normal_look(m, work);
  guest_rec w{m, work};
  w.set(kPuppetSetUp, w.get(kPuppetSetUp) + 1);
}

void st07_puppet_frame(module_instance* m, uint32_t states, uint32_t work) {
  run_state(m, states, work, kPuppetSceneState.offset);
  func_80030150(m, work + kapu::kObjPos16, work + kapu::kObjPos);
  if (guest_rec{m, work}.get(kPuppetHold) == 0) func_80032488(m, work);
}

namespace {

void show(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
}

// A state routine's start: once per entry into the state (+10 from 0 to 1).
bool entering(module_instance* m, uint32_t work) {
  return guest_rec{m, work}.get(kPuppetAnimStarted) == 0;
}
void entered(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  w.set(kPuppetAnimStarted, w.get(kPuppetAnimStarted) + 1);
}

// A grounded puppet: on its first frame shown, bound, set on the ground and
// its animation started; later frames keep the frame start and tick. Its
// shadow falls every frame.
void ground_puppet(module_instance* m, uint32_t work, uint32_t anim) {
  guest_rec w{m, work};
  if (w.get(kPuppetSetUp) == 0) {
    show(m, work);
    func_8002F9C4(m, work, 0);
    w.set(kapu::kObjGroundRec, 0);
    normal_look(m, work);
    const uint32_t y = uint32_t(w.get(kapu::kObjPosY)) + func_80048E6C(m, work);
    w.set(kapu::kObjPosY, y);
    w.set(kapu::kObjPos16Y, y << 16);
    start_anim(m, work, anim);
    w.set(kPuppetSetUp, w.get(kPuppetSetUp) + 1);
  } else {
    save_frame_start(m, work, {.anim = false});  // the animation numbers are not copied
    func_80032488(m, work);
  }
  func_8002C8CC(m, work, kPuppetShadow, kPuppetShadowScale, 0);
}

}  // namespace

// The nine-state puppet's first frame: set up, then its frame at once.
uint32_t St07_state_puppet_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  st07_puppet_setup(m, work);
  St07_state_puppet_main(m, work);
  return 0;
}

// The nine-state puppet's frame: its scene state's routine, the position
// taken from the 16.16 one, and a tick unless the scene holds it. QUIRK:
// the scene state indexes the table unchecked.
uint32_t St07_state_puppet_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  st07_puppet_frame(m, kNineStates, work);
  return 0;
}

// State routine: on entry sets both pose bytes and starts animation 2.
uint32_t St07_puppet_anim2_pose(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (!entering(m, work)) return 0;
  guest_rec w{m, work};
  w.set(kPuppetPoseA, kPoseAValue);
  w.set(kPuppetPoseB, kPoseBValue);
  start_anim(m, work, kAnimPose2);
  entered(m, work);
  return 0;
}

// State routine: on entry sets the second pose byte and starts animation 3.
uint32_t St07_puppet_anim3_pose(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (!entering(m, work)) return 0;
  guest_rec{m, work}.set(kPuppetPoseB, kPoseBValue);
  start_anim(m, work, kAnimPose3);
  entered(m, work);
  return 0;
}

// A puppet that plays animation 0 without states: shown and started on its
// first frame, ticking on the others.
uint32_t St07_loop_puppet_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kPuppetSetUp) == 0) {
    show(m, work);
    func_8002F9C4(m, work, 0);
    normal_look(m, work);
    start_anim(m, work, kAnimFirst);
    w.set(kPuppetSetUp, w.get(kPuppetSetUp) + 1);
    return 0;
  }
  save_frame_start(m, work, {.anim = false});  // the animation numbers are not copied
  func_80032488(m, work);
  return 0;
}

// The puppet's set-up, then its behaviour and animation.
uint32_t St07_state_puppet_init2(module_instance* m, const state_table& c, uint32_t work) {
  fn_frame f(m);
  st07_puppet_setup(m, work);
  Obj_state9_move_anim(m, c, work);
  return 0;
}

// A grounded puppet playing animation 19, with its shadow.
uint32_t St07_ground_puppet_anim19(module_instance* m, uint32_t work) {
  fn_frame f(m);
  ground_puppet(m, work, kAnimGround19);
  return 0;
}

// A grounded puppet playing animation 0, with its shadow.
uint32_t St07_ground_puppet_anim0(module_instance* m, uint32_t work) {
  fn_frame f(m);
  ground_puppet(m, work, kAnimFirst);
  return 0;
}

}  // namespace q5_st07

using namespace q5_st07;

PORT_GAME_FILE(st07_state_puppets,
    PORT_FN(0x801026F8, St07_state_puppet_init),
    PORT_FN(0x801027F8, St07_puppet_anim2_pose),
    PORT_FN(0x80102854, St07_puppet_anim3_pose),
    PORT_FN(0x80102A24, St07_state_puppet_main),
    PORT_FN(0x80102B28, St07_loop_puppet_main),
    PORT_LIB_FN(0x80102C18, St07_state_puppet_init2, kPuppet2States),
    PORT_FN(0x80102D84, St07_ground_puppet_anim19),
    PORT_FN(0x80102EA8, St07_ground_puppet_anim0),
    PORT_LIB_FN(0x80102FCC, St07_state_puppet_init3, kPuppet3States))
