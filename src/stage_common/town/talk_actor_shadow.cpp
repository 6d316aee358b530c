#include "src/stage_common/town/talk_actor_shadow.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

// The drop shadow: size 50, scale 683, mode 0.
constexpr uint32_t kShadowSize = 50, kShadowScale = 683, kShadowMode = 0;
constexpr uint32_t kNoShadowBehaviour = 5;

void run_steps(module_instance* m, const talk_actor_steps& c, uint32_t work) {
  if (guest_rec{m, work}.get(kapu::kObjState) == 0) call_address(m, c.first_step, work);
  call_address(m, c.main, work);
}

}  // namespace

// A scene actor's frame: its first step on its first frame, then its main routine.
uint32_t Scene_actor_run_steps(module_instance* m, const talk_actor_steps& c, uint32_t work) {
  fn_frame f(m);
  run_steps(m, c, work);
  return 0;
}

// First step while not set up, the running routine, and the shadow.
uint32_t Talk_actor_run_shadow(module_instance* m, const talk_actor_steps& c, uint32_t work) {
  fn_frame f(m);
  run_steps(m, c, work);
  func_8002C8CC(m, work, kShadowSize, kShadowScale, kShadowMode);
  return 0;
}

// The same with no shadow in behaviours 0 and 5.
uint32_t Talk_actor_run_shadow2(module_instance* m, const talk_actor_steps& c, uint32_t work) {
  fn_frame f(m);
  run_steps(m, c, work);
  const uint32_t behaviour = guest_rec{m, work}.get(kapu::kObjBehaviour);
  if (behaviour != 0 && behaviour != kNoShadowBehaviour)
    func_8002C8CC(m, work, kShadowSize, kShadowScale, kShadowMode);
  return 0;
}

}  // namespace stage_common
