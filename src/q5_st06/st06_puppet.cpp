// The puppet: a model that the stage's event code steers through its
// speed, heading, animation request and draw type; a second form stands
// double size with its mouth flapping on the event step's frames.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/q5_st06/imports.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/town/town_stage.h"

namespace q5_st06 {
namespace {

using port::field;
using port::fn_frame;
using port::guest_rec;
using port::load_u32;
using kapu::kObjState;

constexpr uint32_t kStates = 0x8012556C;
using kapu::kEventStepCount;  // the frames the step has run
constexpr uint32_t kMouthBeat = 4;  // the mouth changes every 4 frames

constexpr field<uint8_t> kDrawSwitch = kapu::kObjBehaviour;
constexpr field<uint8_t> kAnimRequest{13};
constexpr field<uint8_t> kAnimNumber{14};
constexpr field<uint32_t> kSpeeds{68};
constexpr field<uint8_t> kMouthCell{252};  // model part 1's cell
constexpr uint8_t kMouthOpen = 11, kMouthShut = 1;

constexpr uint32_t kColour = 0x4210, kScale = 512, kDoubleScale = 1024;
constexpr uint32_t kShadowSize = 48, kShadowDepth = 512;
constexpr int16_t kPoseHeading = 2240;
constexpr uint32_t kPoseAnim = 3;

void set_scale(guest_rec& w, uint32_t s) {
  w.set(kapu::kObjScaleX, s);
  w.set(kapu::kObjScaleY, s);
  w.set(kapu::kObjScaleZ, s);
  w.set(kapu::kObjColour, kColour);
}

}  // namespace

// Every frame: the colour, the shadow, the state's routine and the draw
// entry (type 3 when +9 asks for it).
uint32_t St06_puppet_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjColour, kColour);
  if (w.get(kapu::kObjFlags) & kapu::kObjFlagDrawn) func_8002C8CC(m, work, kShadowSize, kShadowDepth, 0);
  stage_common::run_state(m, kStates, work, kObjState.offset);
  func_80051B68(m, work, w.get(kDrawSwitch) != 0 ? 3 : 1, uint32_t(-1), 0);
  return 0;
}

// The double-size pose: set up in state 0; every call the mouth follows
// the event step's frames and the animation steps.
uint32_t St06_puppet_pose(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kObjState) == 0) {
    w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
    func_8002F9C4(m, work, 0);
    w.set(kapu::kObjHeading, kPoseHeading);
    set_scale(w, kDoubleScale);
    func_800322A8(m, work, kPoseAnim, 0);
    w.set(kObjState, 1);
  }
  stage_common::save_previous_position(m, work);
  w.set(kMouthCell, (load_u32(m, kEventStepCount) & kMouthBeat) ? kMouthOpen : kMouthShut);
  func_80032488(m, work);
  return 0;
}

// The steered form's set-up: standing, normal size, animation +14.
uint32_t St06_puppet_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  w.set(kapu::kObjGroundRec, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kapu::kObjAngleX, 0);
  set_scale(w, kScale);
  w.set(kSpeeds, 0);
  w.set(kapu::kObjExamineBox, 0);
  w.set(kapu::kObjPrevAngleX, 0);
  const int32_t x = w.get(kapu::kObjPosX), y = w.get(kapu::kObjPosY), z = w.get(kapu::kObjPosZ);
  w.set(kapu::kObjPrevPosX, x);
  w.set(kapu::kObjPrevPosY, y);
  w.set(kapu::kObjPrevPosZ, z);
  w.set(kapu::kObjPos16X, x << 16);
  w.set(kapu::kObjPrevPos16X, x << 16);
  w.set(kapu::kObjPos16Y, y << 16);
  w.set(kapu::kObjPrevPos16Y, y << 16);
  w.set(kapu::kObjPos16Z, z << 16);
  w.set(kapu::kObjPrevPos16Z, z << 16);
  w.set(kapu::kObjPrevAngleZ, 0);
  w.set(stage_common::kWorkAccelXY, 0);
  w.set(kapu::kObjAccelZ, 0);
  w.set(kapu::kObjVelZ, 0);
  w.set(kDrawSwitch, 0);
  w.set(kapu::kObjPrevAngleY, w.get(kapu::kObjHeading));
  func_800322A8(m, work, w.get(kAnimNumber), 0);
  w.set(kAnimRequest, 0);
  w.set(kObjState, w.get(kObjState) + 1);
  return 0;
}

// Steered: on along the heading at +68 (0 too); a request restarts
// animation +14, else the animation steps.
uint32_t St06_puppet_step(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  func_8002FEA4(m, work, uint32_t(w.get(kapu::kObjVelX)), 0, 0);
  if (w.get(kAnimRequest) != 0) {
    func_800322A8(m, work, w.get(kAnimNumber), 0);
    w.set(kAnimRequest, 0);
  } else {
    func_80032488(m, work);
  }
  return 0;
}

namespace {
constexpr stage_common::state_table kTypes{0x80125568};
}  // namespace

}  // namespace q5_st06

using namespace q5_st06;
using stage_common::Obj_state3_dispatch2;

PORT_GAME_FILE(st06_puppet,
    PORT_LIB_FN(0x80115764, Obj_state3_dispatch2, kTypes),
    PORT_FN(0x801157A0, St06_puppet_pose),
    PORT_FN(0x801158B8, St06_puppet_main),
    PORT_FN(0x8011594C, St06_puppet_init),
    PORT_FN(0x80115A58, St06_puppet_step))
