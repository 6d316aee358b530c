// What stage 0A's two scenes share of Event_state and its steps: the
// step, phase, cue and skip bytes, the record frame, the cast slots, the
// step's end, the wait for the streamed sound and the current record's
// routine.
#pragma once

#include "src/q5_st0a/prelude.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"

namespace q5_st0a {
namespace st0a_scene {

constexpr field<uint8_t> kEvStep{4};
constexpr field<uint8_t> kEvPhase{5};
constexpr field<uint8_t> kEvCue{6};
constexpr field<uint8_t> kEvSkip{10};
constexpr field<uint16_t> kEvSkipWord{10};  // +10 and the scene's byte +11
constexpr field<uint8_t> kEvOwn{11};
constexpr field<int32_t> kEvRecordFrame{16};
constexpr uint32_t kSkipTaken = 0x01;
constexpr uint32_t kSkipBlocked = 0x80;
constexpr uint32_t kScriptEnd = 0xFF;
constexpr field<uint32_t> kRecordRoutine{4};

// The work of cast slot k.
inline uint32_t cast(module_instance* m, uint32_t ev, uint32_t k) {
  return load_u32(m, ev + kapu::kEvCast + 4 * k);
}

inline int32_t record_frame(module_instance* m, uint32_t ev) {
  return guest_rec{m, ev}.get(kEvRecordFrame);
}

// The step's end: phase 0 of the next step.
inline void next_step(guest_rec& e) {
  e.set(kEvPhase, 0);
  e.set(kEvStep, e.get(kEvStep) + 1);
}

// The play step's phase 0: the camera path played until the streamed sound
// is read, then (the HUD popups cleared first when asked) the scene
// proper's path and script from the start; true on that frame.
inline bool stream_started(module_instance* m, guest_rec& e, uint32_t path, uint32_t script,
                           bool clear_popups) {
  func_8001EC0C(m);
  if (func_8001D878(m) == 0) return false;
  if (clear_popups) func_8005D7C0(m);
  func_8001F1DC(m);
  store_u32(m, kapu::kEventCameraList, path);
  e.set(kapu::kEvScript, script);
  e.set(kEvPhase, 1);
  return true;
}

// The current script record's routine, unless the script has ended;
// false when it has.
inline bool run_record(module_instance* m, guest_rec& e, uint32_t ev) {
  if (e.get(kapu::kEvCut0) == kScriptEnd) return false;
  call_address(m, guest_rec{m, e.get(kapu::kEvScript)}.get(kRecordRoutine), ev);
  return true;
}

}  // namespace st0a_scene
}  // namespace q5_st0a
