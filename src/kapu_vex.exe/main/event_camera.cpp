// The event camera: the command step that reads an event's camera list
// (waits on the event's counters and cuts, positions, angles, velocities,
// view distance), the view step that hands eye and aim to the camera's view
// builders, and the start and setters.
#include "src/kapu_vex.exe/main/event_camera.h"

#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/view_env.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// A command word: opcode in the top byte, a 24-bit argument below.
constexpr uint32_t kOpShift = 24;
constexpr uint32_t kArgMask = 0x00FFFFFF;
constexpr uint32_t kCutShift = 16;        // wait on a cut: the cut in bits 16..23
constexpr uint32_t kCutMask = 0xFF;
constexpr uint32_t kCutFrameMask = 0xFFFF;  // and its counter's frame in bits 0..15
constexpr uint32_t kCommandBytes = 4;
constexpr uint32_t kDataCommandBytes = 16;  // the word and three data words

enum : uint32_t {
  kOpWaitFrame = 0x00,
  kOpWaitCut0 = 0x01,
  kOpWaitCut1 = 0x02,
  kOpAimAngles = 0x03,
  kOpAimTarget = 0x04,
  kOpFollowOff = 0x05,
  kOpFollowOn = 0x06,
  kOpEye = 0x10,
  kOpAngles = 0x11,
  kOpEyeVel = 0x12,
  kOpAngleVel = 0x13,
  kOpFollow = 0x14,
  kOpTarget = 0x15,
  kOpTargetVel = 0x16,
  kOpViewFar = 0x20,
  kOpViewMid = 0x21,
  kOpViewNear = 0x22,
  kOpEnd = 0xFF,
};

// Camera mode byte value that hands the camera to the view step.
constexpr uint32_t kCamModeEvent = 3;
constexpr uint32_t kAngleWordMask = 0x0FFF0000;  // integer part modulo 4096

constexpr port::field<int32_t> kTriple[3] = {kVecX, kVecY, kVecZ};

const char kUnknownCommandKey[] = "event camera: unknown command";

guest_rec ec(module_instance* m) { return guest_rec{m, kEventCamera}; }

// Copies the three data words after a command into a triple of the record.
void take_triple(module_instance* m, uint32_t triple, uint32_t data) {
  guest_rec c = ec(m), src{m, data};
  for (auto k : kTriple) c.set(k.within(triple), src.get(k));
}

void add_triple(module_instance* m, uint32_t triple, uint32_t velocity) {
  guest_rec c = ec(m);
  for (auto k : kTriple) {
    c.set(k.within(triple),
          uint32_t(c.get(k.within(triple))) + uint32_t(c.get(k.within(velocity))));
  }
}

// The whole units of a point of the record placed from the origin.
int32_t from_origin(guest_rec c, uint32_t triple, port::field<int32_t> k) {
  return int32_t(uint32_t(c.get(k.within(triple))) + uint32_t(c.get(k.within(kEcOrigin)))) >> 16;
}

void clear_triple(module_instance* m, uint32_t triple) {
  guest_rec c = ec(m);
  for (auto k : kTriple) c.set(k.within(triple), 0);
}

// Whether a wait command lets the list go on this frame.
bool wait_passes(module_instance* m, uint32_t op, uint32_t word) {
  guest_rec ev{m, kEventState};
  uint32_t arg = word & kArgMask;
  uint32_t cut = (word >> kCutShift) & kCutMask;
  uint32_t frame = word & kCutFrameMask;
  switch (op) {
    case kOpWaitFrame: return uint32_t(ev.get(kEvFrameCount)) >= arg;
    case kOpWaitCut0:
      return ev.get(kEvCut0) == cut && uint32_t(ev.get(kEvCut0Count)) == frame;
    default:
      return ev.get(kEvCut1) == cut && uint32_t(ev.get(kEvCut1Count)) == frame;
  }
}

// Runs one one-word command; false for an opcode the list does not know.
bool one_word(module_instance* m, uint32_t op) {
  guest_rec c = ec(m);
  switch (op) {
    case kOpAimAngles: c.set(kEcAimMode, 0); return true;
    case kOpAimTarget: c.set(kEcAimMode, 1); return true;
    case kOpFollowOff: c.set(kEcFollow, 0); return true;
    case kOpFollowOn: c.set(kEcFollow, 1); return true;
    case kOpViewFar: func_8003697C(m); return true;
    case kOpViewMid: View_distance_mid(m); return true;
    case kOpViewNear: View_distance_near(m); return true;
    default: return false;
  }
}

// Runs one four-word command with its data words at `data`; false for an
// opcode that is not one of them.
bool four_words(module_instance* m, uint32_t op, uint32_t word, uint32_t data) {
  guest_rec c = ec(m);
  switch (op) {
    case kOpEye:
      c.set(kEcFollow, 0);
      take_triple(m, kEcEye, data);
      return true;
    case kOpAngles: take_triple(m, kEcAngles, data); return true;
    case kOpEyeVel: take_triple(m, kEcEyeVel, data); return true;
    case kOpAngleVel: take_triple(m, kEcAngleVel, data); return true;
    case kOpFollow:
      c.set(kEcFollow, 1);
      c.set(kEcFollowIndex, (word >> kCutShift) & kCutMask);
      take_triple(m, kEcFollowOffset, data);
      return true;
    case kOpTarget: take_triple(m, kEcTarget, data); return true;
    case kOpTargetVel: take_triple(m, kEcTargetVel, data); return true;
    default: return false;
  }
}

}  // namespace

// One frame of the event camera's command list: runs commands until a wait
// fails or the end, then moves eye, angles and target by their velocities.
uint32_t func_8001EC0C(module_instance* m) {
  fn_frame f(m);
  guest_rec c = ec(m);
  for (;;) {
    uint32_t at = c.get(kEcCommand);
    uint32_t word = load_u32(m, at);
    uint32_t op = word >> kOpShift;
    if (op == kOpEnd) break;
    if (op <= kOpWaitCut1) {
      if (!wait_passes(m, op, word)) break;
      c.set(kEcCommand, at + kCommandBytes);
      continue;
    }
    if (one_word(m, op)) {
      c.set(kEcCommand, at + kCommandBytes);
      continue;
    }
    if (four_words(m, op, word, at + kCommandBytes)) {
      c.set(kEcCommand, at + kDataCommandBytes);
      continue;
    }
    // MENDED: the console's reading of an opcode outside its table is not
    // defined; the list stops at that word for this frame (the pointer stays,
    // one line is logged) and the velocities still move the camera
    // (AnUnknownOpcodeStopsTheFrameAndTheVelocitiesStillApply).
    port_log_limited(kUnknownCommandKey, 1, "event camera: unknown command 0x%08X at 0x%08X", word,
                     at);
    break;
  }
  add_triple(m, kEcEye, kEcEyeVel);
  add_triple(m, kEcAngles, kEcAngleVel);
  add_triple(m, kEcTarget, kEcTargetVel);
  return 0;
}

// Turns the event camera into a view: the eye (following a cast member or
// from the origin) and either a target point or yaw, pitch and distance.
uint32_t Event_camera_path_step(module_instance* m) {
  fn_frame f(m, 2 * kVectorSize);
  const uint32_t eye = f.local(0), target = f.local(kVectorSize);
  guest_rec c = ec(m), e{m, eye}, t{m, target};
  if (c.get(kEcFollow) != 0) {
    // QUIRK: the index is not checked; one above 31 reads past the cast table.
    uint32_t member = load_u32(m, kEventState + kEvCast + 4 * c.get(kEcFollowIndex));
    guest_rec w{m, member};
    for (auto k : kTriple) {
      // MENDED: the console reads a followed entry of 0 as a work at address
      // 0; the eye words are left as they are and the view comes from them
      // (AFollowedEntryOfZeroViewsFromTheEyeWords).
      if (member != 0) {
        c.set(k.within(kEcEye), uint32_t(c.get(k.within(kEcFollowOffset))) +
                                    uint32_t(w.get(k.within(kObjPos16))));
      }
      e.set(k, c.get(k.within(kEcEye)) >> 16);
    }
  } else {
    for (auto k : kTriple) {
      e.set(k, from_origin(c, kEcEye, k));
    }
  }
  e.set(kVecPad, 0);
  if (c.get(kEcAimMode) != 0) {
    for (auto k : kTriple) {
      t.set(k, from_origin(c, kEcTarget, k));
    }
    t.set(kVecPad, 0);
    Camera_look_at_rec(m, eye, target);
  } else {
    Camera_set_eye_target(m, eye, c.get(kEcDistance) >> 16, c.get(kEcYaw) >> 16,
                          c.get(kEcPitch) >> 16);
  }
  return 0;
}

// Starts the event camera from the current view around the origin
// (x, y, z): the camera update hands the camera to the view step, the
// velocities stop and the angles take the view's, modulo a turn.
uint32_t func_8001E6C0(module_instance* m, int32_t x, int32_t y, int32_t z) {
  fn_frame f(m);
  guest_rec c = ec(m), cam{m, kCameraWork};
  const int32_t origin[3] = {x, y, z};
  for (int i = 0; i < 3; ++i) c.set(kTriple[i].within(kEcOrigin), shl(uint32_t(origin[i]), 16));
  cam.set(kCamMode, kCamModeEvent);
  clear_triple(m, kEcEyeVel);
  clear_triple(m, kEcAngleVel);
  clear_triple(m, kEcTargetVel);
  c.set(kEcAimMode, 0);
  for (auto k : kTriple) {
    c.set(k.within(kEcEye), shl(uint32_t(cam.get(k.within(kCamCurTarget))), 16));
  }
  c.set(kEcYaw, shl(uint32_t(cam.get(kCamYaw)), 16) & kAngleWordMask);
  c.set(kEcPitch, shl(uint32_t(cam.get(kCamPitch)), 16) & kAngleWordMask);
  c.set(kEcDistance, shl(uint32_t(cam.get(kCamDist)), 16) & kAngleWordMask);
  return 0;
}

// Places the event camera's eye at (x, y, z).
uint32_t Event_camera_eye_set(module_instance* m, int32_t x, int32_t y, int32_t z) {
  fn_frame f(m);
  guest_rec c = ec(m);
  c.set(kVecX.within(kEcEye), shl(uint32_t(x), 16));
  c.set(kVecY.within(kEcEye), shl(uint32_t(y), 16));
  c.set(kVecZ.within(kEcEye), shl(uint32_t(z), 16));
  return 0;
}

// Sets the event camera's yaw, pitch and distance.
uint32_t Event_camera_angles_set(module_instance* m, int32_t yaw, int32_t pitch, int32_t distance) {
  fn_frame f(m);
  guest_rec c = ec(m);
  c.set(kEcYaw, shl(uint32_t(yaw), 16));
  c.set(kEcPitch, shl(uint32_t(pitch), 16));
  c.set(kEcDistance, shl(uint32_t(distance), 16));
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(event_camera,
    PORT_FN(0x8001E550, Event_camera_path_step),
    PORT_FN(0x8001E6C0, func_8001E6C0),
    PORT_FN(0x8001E7E4, Event_camera_eye_set),
    PORT_FN(0x8001E810, Event_camera_angles_set),
    PORT_FN(0x8001EC0C, func_8001EC0C))
