#include "src/q5_st05/prelude.h"
#include "src/q5_st05/st05_scenes.h"

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st05 {
namespace {

using kapu::kPl00Work;

// The scenes by the event's byte +4, the task routines by number, and the
// exit's random byte right behind the task records.
constexpr uint32_t kScenes = 0x8012F458;
constexpr uint32_t kTaskRoutines = 0x80130638;
constexpr uint32_t kExitRandom = 0x80137E78;
constexpr field<uint8_t> kSceneIndex{4};
constexpr field<uint8_t> kSceneStep{6};
// The one-frame signals the actors raise for the tasks of the next run.
constexpr uint32_t kFirstSignal = 1561, kSignals = 4;

// The notice scene.
constexpr uint32_t kHeldMode = 3, kHeldState = 1;
constexpr uint32_t kPlaceAtOnce = 0x10;
constexpr uint32_t kNoticeMotion = 53;
constexpr uint32_t kNoticeClears = 1546;
constexpr uint32_t kNoticeMessage = 40;
constexpr uint32_t kNoticeSeen = 1568, kNoticeStory = 1325;
constexpr uint32_t kAnyWindow = 0x80000000;

uint32_t task(uint32_t k) { return kTasks + kTaskBytes * k; }

}  // namespace

// Runs the scene the room handler chose, then every active task in order,
// then clears the actors' one-frame signals.
uint32_t St05_scene_dispatch(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  // QUIRK: the scene index is not checked; the room handlers write 0 to 2.
  run_state(m, kScenes, ev, kSceneIndex.offset);
  for (uint32_t k = 0; k < kTaskCount; ++k) {
    guest_rec t{m, task(k)};
    if (t.get(kTaskActive) & 1) port::call_address(m, t.get(kTaskRoutine), task(k));
  }
  for (uint32_t n = 0; n < kSignals; ++n) Sce_flag_off(m, kFirstSignal + n);
  return 0;
}

// Every task stopped at step 0 with its number; the exit's random byte
// cleared. Routines and timers stay.
uint32_t St05_task_reset_all(module_instance* m) {
  fn_frame f(m);
  for (uint32_t k = 0; k < kTaskCount; ++k) {
    guest_rec t{m, task(k)};
    t.set(kTaskActive, 0);
    t.set(kTaskNumber, k);
    t.set(kTaskStepWord, 0);
  }
  port::store_u8(m, kExitRandom, 0);
  return 0;
}

// Task k runs routine r from its first step (a running task restarts).
uint32_t St05_task_start(module_instance* m, uint32_t k, uint32_t routine) {
  fn_frame f(m);
  guest_rec t{m, task(k)};
  t.set(kTaskStepWord, 0);
  t.set(kTaskActive, 1);
  t.set(kTaskRoutine, load_u32(m, kTaskRoutines + 4 * routine));
  return 0;
}

// Stops the stage's task k.
uint32_t St05_task_stop(module_instance* m, uint32_t k) {
  fn_frame f(m);
  guest_rec{m, task(k)}.set(kTaskActive, 0);
  return 0;
}

// The notice: the player held where it stands with motion 53 while
// message 40 is shown; when every window has closed the player is let go
// and the event ends. No skip is offered.
uint32_t St05_scene_notice(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  guest_rec p{m, kPl00Work};
  switch (e.get(kSceneStep)) {
    case 0:
      if (func_80042238(m, kPl00Work) == 0) return 0;
      func_8001F1DC(m);
      e.set(kSceneStep, 1);
      [[fallthrough]];
    case 1:
      p.set(kapu::kPl00Mode, kHeldMode);
      p.set(kapu::kPl00State, kHeldState);
      p.set(kapu::kPl00ActionFlags, p.get(kapu::kPl00ActionFlags) | kPlaceAtOnce);
      copy8(m, kPl00Work + kapu::kObjPos, kPl00Work + kapu::kPl00PlacePos);
      copy8(m, kPl00Work + kapu::kObjPos16, kPl00Work + kapu::kPl00PlacePos16);
      copy8(m, kPl00Work + kapu::kObjPos16 + 8, kPl00Work + kapu::kPl00PlacePos16 + 8);
      copy8(m, kPl00Work + kapu::kObjAngles, kPl00Work + kapu::kPl00PlaceRot);
      p.set(kapu::kPl00HoldAnim, kNoticeMotion);
      Sce_flag_off(m, kNoticeClears);
      e.set(kSceneStep, 2);
      func_8005D7C0(m);
      MojiTaskExec2(m, 0, kNoticeMessage);
      break;
    case 2:
      if (!(load_u32(m, kapu::kMojiMask) & kAnyWindow)) e.set(kSceneStep, 3);
      break;
    case 3:
      func_80042314(m, kPl00Work);
      e.set(kapu::kEvActive, 0);
      Sce_flag_on(m, kNoticeSeen);
      Sce_flag_on(m, kNoticeStory);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_scenes,
    PORT_FN(0x801038C4, St05_scene_notice),
    PORT_FN(0x80103A58, St05_scene_dispatch),
    PORT_FN(0x80105220, St05_scene_dispatch),
    PORT_FN(0x8010602C, St05_task_start),
    PORT_FN(0x80106074, St05_task_stop),
    PORT_FN(0x80106098, St05_task_reset_all))
