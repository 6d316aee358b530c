// Stage 1A's events: the quake (its messages and the camera's swing), the
// visit byte of the stage's switch bits and the area records the player is
// tested against.
#include "src/q5_st1a/prelude.h"
#include "src/q5_st1a/st1a_events.h"

#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/area_test.h"
#include "src/stage_common/imports.h"
#include "src/q5_st1a/st1a_door.h"

namespace q5_st1a {
namespace {

using kapu::kObjState;

constexpr field<uint8_t> kStep{9};
constexpr field<uint8_t> kSwingPhase{10};
constexpr field<uint32_t> kQuakeFrames{28};
constexpr uint32_t kFinished = 1;

// The visit byte of the stage's switch bits (the map triggers' byte, set
// by code 83).
constexpr uint32_t kVisitByteOffset = 6;
uint32_t visit_byte() { return kapu::kStageVisitFlags + kVisitByteOffset; }
constexpr uint32_t kTriggerUsed = 0x40;

constexpr uint32_t kFlagQuakeDone = 86, kFlagAreaGate = 53, kFlagArea = 1540, kFlagMessage27 = 109;
constexpr uint32_t kWindow0 = 0, kWindow4 = 4;
constexpr uint32_t kMessageQuake = 1, kMessageAfter = 29, kMessage27 = 27;
constexpr uint32_t kSoundQuake = 520, kSoundQuakeEnd = 521;

// The quake's swing.
constexpr uint32_t kSwingAmount = 4, kSwingNear = 512, kSwingFar = 1024;
constexpr uint32_t kQuakeCalls = 90;

// Area records (x0, z0, width, depth in cells of 512).
constexpr uint32_t kAreaFlagRect = 0x0104FEFE;
constexpr uint32_t kMessage27Rect = 0x0103FA0A;

bool window_open(module_instance* m, uint32_t n) {
  return load_u32(m, kapu::kMojiMask) & (kapu::kMaskWindow0Open >> n);
}

void hold_player(module_instance* m, bool on) {
  const uint32_t b = port::load_u8(m, kapu::kPl0ActionFlags);
  store_u8(m, kapu::kPl0ActionFlags, on ? (b | kapu::kActInputCut) : (b & ~kapu::kActInputCut));
}

uint32_t visit(module_instance* m) { return port::load_u8(m, visit_byte()); }
void set_visit(module_instance* m, uint32_t bits, bool on) {
  store_u8(m, visit_byte(), on ? (visit(m) | bits) : (visit(m) & ~bits));
}

// The player inside the area of the record word, built in the caller's frame.
bool inside(module_instance* m, uint32_t frame, uint32_t rect) {
  store_u32(m, frame, rect);
  return Pl00_in_area_rect(m, frame) != 0;
}

}  // namespace

// The quake event: message 1, the camera quake and message 29.
uint32_t St1a_event_quake(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kStep)) {
    case 0:
      if (Sce_flag_test(m, kFlagQuakeDone))
        w.set(kObjState, kFinished);
      else
        w.set(kStep, 1);
      break;
    case 1:
      if (visit(m) & kTriggerUsed) w.set(kStep, 2);
      break;
    case 2:
      if (window_open(m, kWindow0)) break;
      MojiTaskExec2(m, kWindow0, kMessageQuake);
      set_visit(m, kTriggerUsed, false);
      hold_player(m, true);
      w.set(kStep, 3);
      break;
    case 3:
      if (window_open(m, kWindow0)) break;
      if (Sce_flag_test(m, kFlagQuakeDone)) {
        Sound_call(m, kSoundQuake, 0, 0);
        w.set(kQuakeFrames, 0);
        w.set(kSwingPhase, 0);
        w.set(kStep, 4);
      } else {
        hold_player(m, false);
        w.set(kStep, 1);
      }
      break;
    case 4:
      if (St1a_event_quake_swing(m, work) == 1) {
        Sound_call(m, kSoundQuakeEnd, 0, 0);
        w.set(kStep, 5);
      }
      break;
    case 5:
      if (window_open(m, kWindow0)) break;
      port::store_u16(m, kSt1aQuakeSignal, 1);
      MojiTaskExec2(m, kWindow0, kMessageAfter);
      w.set(kStep, 6);
      break;
    case 6:
      if (window_open(m, kWindow0)) break;
      hold_player(m, false);
      w.set(kObjState, kFinished);
      break;
    default:
      break;
  }
  return 0;
}

// The quake event's swing, with its sound.
uint32_t St1a_event_quake_swing(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t counter = w.get(kQuakeFrames);
  uint32_t result = 0;
  switch (w.get(kSwingPhase)) {
    case 0:
      Swing_Camera2(m, kSwingAmount, kSwingNear, kSwingFar, kapu::kPl0Pos);
      w.set(kSwingPhase, 1);
      break;
    case 1:
      if (guest_rec{m, kapu::kCameraWork}.get(kapu::kCamLift) != 0) break;
      if (counter < kQuakeCalls)
        w.set(kSwingPhase, 0);
      else
        result = 1;
      break;
    default:
      break;
  }
  w.set(kQuakeFrames, counter + 1);
  return result;
}

// Sets flag 53 once the player leaves its area.
uint32_t St1a_event_area_flag(module_instance* m, uint32_t work) {
  fn_frame f(m, 8);
  const bool flag = Sce_flag_test(m, kFlagAreaGate) != 0;
  if (!flag) {
    if (!inside(m, f.local(0), kAreaFlagRect)) return 0;
    Sce_flag_on(m, kFlagArea);
  }
  guest_rec{m, work}.set(kObjState, kFinished);
  return 0;
}

// Shows message 27 in its area.
uint32_t St1a_event_message27(module_instance* m, uint32_t work) {
  fn_frame f(m, 8);
  guest_rec w{m, work};
  switch (w.get(kStep)) {
    case 0:
      if (Sce_flag_test(m, kFlagMessage27))
        w.set(kObjState, kFinished);
      else if (inside(m, f.local(0), kMessage27Rect))
        w.set(kStep, 1);
      break;
    case 1:
      if (window_open(m, kWindow0)) break;
      w.set(kStep, inside(m, f.local(0), kMessage27Rect) ? 2 : 0);
      break;
    case 2:
      MojiTaskExec2(m, kWindow0, kMessage27);
      hold_player(m, true);
      Sce_flag_on(m, kFlagMessage27);
      w.set(kStep, 3);
      break;
    case 3:
      if (window_open(m, kWindow0)) break;
      hold_player(m, false);
      w.set(kObjState, kFinished);
      break;
    default:
      break;
  }
  return 0;
}

// A hint shown once: it ends at once when its visit bit is set (after the
// quake it sets the bit and ends); otherwise, once the player is in its
// area and window 4 is free, it shows its message there and sets the bit.
uint32_t St1a_event_hint(module_instance* m, const st1a_hint& c, uint32_t work) {
  fn_frame f(m, 8);
  guest_rec w{m, work};
  switch (w.get(kStep)) {
    case 0:
      if (visit(m) & c.bit) {
        w.set(kObjState, kFinished);
      } else if (Sce_flag_test(m, kFlagQuakeDone)) {
        set_visit(m, c.bit, true);
        w.set(kObjState, kFinished);
      } else if (inside(m, f.local(0), c.area)) {
        w.set(kStep, 1);
      }
      break;
    case 1:
      if (window_open(m, kWindow4)) break;
      w.set(kStep, inside(m, f.local(0), c.area) ? 2 : 0);
      break;
    case 2:
      MojiTaskExec2(m, kWindow4, c.message);
      set_visit(m, c.bit, true);
      w.set(kStep, 3);
      break;
    case 3:
      if (window_open(m, kWindow4)) break;
      w.set(kObjState, kFinished);
      break;
    default:
      break;
  }
  return 0;
}

namespace {

constexpr st1a_hint kHint6{0x0101EAFB, 0x08, 6};
constexpr st1a_hint kHint8{0x0101FA01, 0x10, 8};
constexpr st1a_hint kHint7{0x010124FB, 0x20, 7};

constexpr auto St1a_event_hint6 = St1a_event_hint;
constexpr auto St1a_event_hint8 = St1a_event_hint;
constexpr auto St1a_event_hint7 = St1a_event_hint;

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_events,
    PORT_FN(0x8012B97C, St1a_event_quake),
    PORT_FN(0x8012BB54, St1a_event_area_flag),
    PORT_FN(0x8012BBEC, St1a_event_message27),
    PORT_LIB_FN(0x8012BD4C, St1a_event_hint6, kHint6),
    PORT_LIB_FN(0x8012BEC4, St1a_event_hint8, kHint8),
    PORT_LIB_FN(0x8012C03C, St1a_event_hint7, kHint7),
    PORT_FN(0x8012C228, St1a_event_quake_swing))
