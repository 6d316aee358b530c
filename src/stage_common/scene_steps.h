// Steps the scene events of the scripted stages share: the fade test, the
// wait for the CD drive that starts the countdown, the countdown and the
// test for the script's end or a skip.
#pragma once

#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/stage_common/imports.h"

namespace stage_common {

inline bool fade_idle(module_instance* m) {
  return kapu::fade_state(m).get(kapu::kFadeWord) == 0;
}

// Once the drive reports reading, the event's timer is set to `frames`:
// true then.
inline bool cd_reading_starts_count(module_instance* m, guest_rec& e, int32_t frames) {
  if (func_8001D878(m) == 0) return false;
  e.set(kapu::kEvTimer, frames);
  return true;
}

// One frame of the event's timer; true when it has reached 0.
inline bool countdown_out(guest_rec& e) {
  const int32_t left = e.get(kapu::kEvTimer) - 1;
  e.set(kapu::kEvTimer, left);
  return left == 0;
}

// While no fade runs: the script's current record is its end record (cut
// 0xFF), or the player skips.
inline bool ends_or_skipped(module_instance* m, guest_rec& e) {
  constexpr uint8_t kScriptEnd = 0xFF;
  return fade_idle(m) &&
         (port::load_u8(m, e.get(kapu::kEvScript)) == kScriptEnd || func_8001DE84(m) != 0);
}

}  // namespace stage_common
