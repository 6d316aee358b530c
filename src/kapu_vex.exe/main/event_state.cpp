// Event state and timeline: starting an event, the skip test, the script's
// timer step and explicit advance, the counter reset and the script start.
#include "src/kapu_vex.exe/main/event_state.h"

#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/sce_flags.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

constexpr uint32_t kFlagEventSeen = 896;          // + event number

// Steps to the next script entry: the cut counters restart when a cut
// changes, and the step counter always does.
void script_advance(module_instance* m) {
  guest_rec ev{m, kEventState};
  uint32_t e = ev.get(kEvScript) + kScrEntryBytes;
  ev.set(kEvScript, e);
  guest_rec entry{m, e};
  if (entry.get(kScrCut0) != ev.get(kEvCut0)) {
    ev.set(kEvCut0Count, 0);
    ev.set(kEvCut1Count, 0);
    ev.set(kEvCut0, entry.get(kScrCut0));
  }
  if (entry.get(kScrCut1) != ev.get(kEvCut1)) {
    ev.set(kEvCut1Count, 0);
    ev.set(kEvCut1, entry.get(kScrCut1));
  }
  ev.set(kEvStepCount, 0);
}

}  // namespace

// Starts event n with a fresh record, unless the player is dead.
uint32_t func_8001DDE4(module_instance* m, uint32_t n) {
  fn_frame f(m);
  if (load_s16(m, kPl0Life) < 0) return 0;
  guest_rec ev{m, kEventState};
  ev.set(kEvActive, 1);
  ev.set(kEvNumber, n);
  ev.set(kEvPrivate, 0);
  ev.set(kEvCutWord, 0);
  clear_bytes(m, kEventState + kEvTimer.offset, kEvCut1Count.offset + 4 - kEvTimer.offset);
  clear_bytes(m, kEventState + kEvCast, kEvCastClearedBytes);
  ev.set(kEvScript, 0);
  return 0;
}

// 1 when the running event may be skipped now: a fresh START press, and the
// event seen before unless every event may be skipped.
uint32_t func_8001DE84(module_instance* m) {
  fn_frame f(m);
  if (load_u8(m, kEventsAlwaysSkip) == 0) {
    uint32_t n = guest_rec{m, kEventState}.get(kEvNumber);
    if (Sce_flag_test(m, kFlagEventSeen + n) == 0) return 0;
  }
  return (load_u8(m, kPad1Pressed) & kPadStart) != 0 ? 1 : 0;
}

// One frame of the event's timeline: counts the frames and moves to the next
// script entry once the current one's length is reached.
uint32_t func_8001F070(module_instance* m) {
  fn_frame f(m);
  guest_rec ev{m, kEventState};
  ev.set(kEvFrameCount, ev.get(kEvFrameCount) + 1);
  ev.set(kEvCut0Count, ev.get(kEvCut0Count) + 1);
  ev.set(kEvCut1Count, ev.get(kEvCut1Count) + 1);
  int32_t k = ev.get(kEvStepCount) + 1;
  ev.set(kEvStepCount, k);
  int32_t length = guest_rec{m, ev.get(kEvScript)}.get(kScrLength);
  // QUIRK: the word counter meets a length of 0 or below -1 only after it
  // wraps, so such entries wait for an explicit advance like -1 does.
  if (k == length && length != kScrWaitForAdvance) script_advance(m);
  return 0;
}

// Moves the script to its next entry at once.
uint32_t func_8001F158(module_instance* m) {
  fn_frame f(m);
  script_advance(m);
  return 0;
}

// Restarts the step and cut counters and clears both cuts; the event's
// frame counter and the script keep going.
uint32_t func_8001F1DC(module_instance* m) {
  fn_frame f(m);
  guest_rec ev{m, kEventState};
  ev.set(kEvStepCount, 0);
  ev.set(kEvCut0Count, 0);
  ev.set(kEvCut1Count, 0);
  ev.set(kEvCut0, 0);
  ev.set(kEvCut1, 0);
  return 0;
}

// Starts a script and the event camera's command list; the cuts take the
// first entry's values.
uint32_t func_8001F20C(module_instance* m, uint32_t script, uint32_t camera) {
  fn_frame f(m);
  store_u32(m, kEventCameraList, camera);
  guest_rec ev{m, kEventState};
  ev.set(kEvScript, script);
  guest_rec entry{m, script};
  ev.set(kEvCut0, entry.get(kScrCut0));
  ev.set(kEvCut1, entry.get(kScrCut1));
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(event_state,
    PORT_FN(0x8001DDE4, func_8001DDE4),
    PORT_FN(0x8001DE84, func_8001DE84),
    PORT_FN(0x8001F070, func_8001F070),
    PORT_FN(0x8001F158, func_8001F158),
    PORT_FN(0x8001F1DC, func_8001F1DC),
    PORT_FN(0x8001F20C, func_8001F20C))
