// The door transition event: the player is placed in front of the door and
// held, the stage's door machinery opens it, the player walks in on a
// scripted forward button, the door closes, the stage or room changes, and
// the same happens at the arrival door before the follow camera takes over
// again. The door machinery and this event talk through flags 1968..1971 and
// the stage-change request.
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"

#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_setup.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/imports.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/sce_flags.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

uint32_t Door_event_walk(module_instance* m, uint32_t a);

namespace {

// Event_state bytes of this event.
constexpr port::field<uint8_t> kDoorRoutine{4};    // 0 start, 1 run, 2 end
constexpr port::field<uint8_t> kDoorStep{5};
constexpr port::field<uint8_t> kDoorWalkStep{10};  // 0..4
constexpr port::field<uint8_t> kDoorWalkLength{11};

// Tables of the executable's data.
constexpr uint32_t kDoorRoutines = 0x8008A778;
constexpr uint32_t kDoorCameraLists = 0x8008A9D4;     // by the door facing's high byte
constexpr uint32_t kArrivalCameraLists = 0x8008A9E4;  // by the arrival facing's high byte
constexpr uint32_t kDoorScript = 0x8008A9F4;
constexpr uint32_t kSecondWalkLengths = 0x8008AA04;   // one byte per stage
constexpr uint32_t kWordAlignMask = ~3u;

// High bytes of the two facings in the stage-change request.
constexpr uint32_t kDoorFacingHigh = kStageChangeReq + kScrDoorFacing.offset + 1;
constexpr uint32_t kArrivalFacingHigh = kStageChangeReq + kScrFacingAfter.offset + 1;
constexpr port::field<int16_t> kPassageX = kSvX.within(kScrPassage);
constexpr port::field<int16_t> kPassageY = kSvY.within(kScrPassage);
constexpr port::field<int16_t> kPassageZ = kSvZ.within(kScrPassage);
constexpr uint32_t kRequestDoorPassage = 1;
constexpr uint32_t kRequestFaded = 2;
constexpr uint32_t kRequestGo = 3;
constexpr uint32_t kDoorFades = 0x0A02;  // arrival fade 2, departure fade 10

// Door flags: all four share one byte of the flag array.
constexpr uint32_t kDoorFlagByte = 0x800BE46E;
constexpr uint32_t kFlagDoorOpen = 1969;
constexpr uint32_t kFlagDoorDone = 1971;
constexpr uint32_t kBitUnderWay = 0x80;  // 1968
constexpr uint32_t kBitOpen = 0x40;      // 1969
constexpr uint32_t kBitBusy = 0x20;      // 1970
constexpr uint32_t kBitDone = 0x10;      // 1971

// Scripted held-buttons word that player 0 reads while its +189 bit 5 is set.
constexpr int32_t kFirstWalkFrames = 36;

// Placement: 64 units in front of the point along the facing, held in
// scene-hold mode with animation 48.
constexpr uint32_t kModeSceneHold = 3;
constexpr uint32_t kHoldStep = 1;
constexpr uint32_t kHoldAnim = 48;
constexpr uint32_t kAheadShift = 6;

// The follow camera behind the player after the passage.
constexpr uint32_t kCamModeFollow = 1;
constexpr uint32_t kCamTriples[3] = {kCamCurTarget, kCamStartTarget, kCamDestTarget};

guest_rec player(module_instance* m) { return guest_rec{m, kPl00Work}; }
bool door_busy(module_instance* m) { return (load_u8(m, kDoorFlagByte) & kBitBusy) != 0; }
void door_flag_clear(module_instance* m, uint32_t bits) {
  store_u8(m, kDoorFlagByte, load_u8(m, kDoorFlagByte) & ~bits);
}
guest_rec request(module_instance* m) { return guest_rec{m, kStageChangeReq}; }

// The event camera list of a door, picked by a facing's high byte.
uint32_t camera_list(module_instance* m, uint32_t table, uint32_t facing_high) {
  return load_u32(m, (table + load_u8(m, facing_high)) & kWordAlignMask);
}

// Places the held player 64 units in front of (x, y, z) along facing f,
// through its placement copies.
void place(module_instance* m, int32_t x, int32_t y, int32_t z, int32_t f) {
  guest_rec p = player(m);
  p.set(kPl00Mode, kModeSceneHold);
  p.set(kPl00State, kHoldStep);
  p.set(kSvX.within(kPl00PlacePos), x + (int32_t(rsin(m, f)) >> kAheadShift));
  p.set(kSvY.within(kPl00PlacePos), y);
  p.set(kSvZ.within(kPl00PlacePos), z + (int32_t(rcos(m, f)) >> kAheadShift));
  p.set(kSvX.within(kPl00PlaceRot), 0);
  p.set(kSvY.within(kPl00PlaceRot), f);
  p.set(kSvZ.within(kPl00PlaceRot), 0);
  p.set(kPl00HoldAnim, kHoldAnim);
  p.set(kVecX.within(kPl00PlacePos16), shl(uint32_t(p.get(kSvX.within(kPl00PlacePos))), 16));
  p.set(kVecY.within(kPl00PlacePos16), shl(uint32_t(p.get(kSvY.within(kPl00PlacePos))), 16));
  p.set(kVecZ.within(kPl00PlacePos16), shl(uint32_t(p.get(kSvZ.within(kPl00PlacePos))), 16));
}

void release_step(module_instance* m) {
  guest_rec p = player(m);
  p.set(kPl00State, p.get(kPl00State) + 1);
}

}  // namespace

// The door event's routine: runs the routine its table names for the
// event's routine byte.
uint32_t Door_event_main(module_instance* m, uint32_t a) {
  fn_frame f(m);
  uint32_t routine = guest_rec{m, a}.get(kDoorRoutine);
  call_address(m, load_u32(m, kDoorRoutines + 4 * routine), a);
  return 0;
}

// Start: the player's shots go, then the event waits for the player's hold
// and takes the door's camera list and the event script.
uint32_t Door_event_start(module_instance* m, uint32_t a) {
  fn_frame f(m);
  guest_rec ev{m, a};
  if (ev.get(kDoorStep) == 0) {
    guest_rec p = player(m);
    p.set(kPl00RunFlags, p.get(kPl00RunFlags) | 3);
    Obj_work_flag_change(m, kSweepWork268b, kOpRelease);
    ev.set(kDoorStep, 1);
  }
  if (func_80042238(m, kPl00Work) == 0) return 0;
  store_u32(m, kEventCameraList, camera_list(m, kDoorCameraLists, kDoorFacingHigh));
  ev.set(kEvTimer, 0);
  ev.set(kEvScript, kDoorScript);
  ev.set(kDoorStep, 0);
  ev.set(kDoorRoutine, ev.get(kDoorRoutine) + 1);
  return 0;
}

// The passage: placement and opening at the door, the walk in, closing, the
// stage change, then placement, opening, walk and closing at the arrival
// door. Every wait lasts while the door machinery keeps flag 1970 set (or
// the request byte has not moved on); the event camera and the timers run
// every frame.
uint32_t Door_event_run(module_instance* m, uint32_t a) {
  fn_frame f(m);
  guest_rec ev{m, a}, req = request(m);
  uint32_t s = ev.get(kDoorStep);
  // QUIRK: nothing times out; a door that stays busy holds the event for ever.
  switch (s) {
    case 0:
      func_8001E6C0(m, req.get(kPassageX), req.get(kPassageY), req.get(kPassageZ));
      place(m, req.get(kPassageX), player(m).get(kPl00PosY), req.get(kPassageZ),
            req.get(kScrDoorFacing));
      ev.set(kDoorStep, 1);
      break;
    case 1:
    case 9:
      Sce_flag_on(m, kFlagDoorOpen);
      ev.set(kDoorStep, s + 1);
      break;
    case 2:
      if (door_busy(m)) break;
      release_step(m);
      ev.set(kDoorWalkStep, 0);
      ev.set(kDoorStep, 3);
      break;
    case 3:
    case 11:
      Door_event_walk(m, a);
      break;
    case 4:
    case 12:
      door_flag_clear(m, kBitOpen);
      ev.set(kDoorStep, s + 1);
      break;
    case 5:
      if (door_busy(m)) break;
      req.set(kScrRequest, kRequestDoorPassage);
      req.set(kScrFades, kDoorFades);
      ev.set(kDoorStep, 6);
      break;
    case 6:
      if (req.get(kScrRequest) == kRequestFaded) ev.set(kDoorStep, 7);
      break;
    case 7:
      if (door_busy(m)) break;
      req.set(kScrRequest, kRequestGo);
      ev.set(kDoorStep, 8);
      break;
    case 8:
      if (req.get(kScrRequest) != 0) break;
      store_u32(m, kEventCameraList, camera_list(m, kArrivalCameraLists, kArrivalFacingHigh));
      func_8001E6C0(m, req.get(kScrTargetX), req.get(kScrTargetY), req.get(kScrTargetZ));
      place(m, req.get(kScrTargetX), req.get(kScrTargetY) - 1, req.get(kScrTargetZ),
            req.get(kScrFacingAfter));
      ev.set(kDoorStep, 9);
      break;
    case 10:
      if (door_busy(m)) break;
      release_step(m);
      ev.set(kDoorStep, 11);
      break;
    case 13:
      if (door_busy(m)) break;
      door_flag_clear(m, kBitUnderWay | kBitBusy);
      Sce_flag_on(m, kFlagDoorDone);
      ev.set(kDoorStep, 0);
      ev.set(kDoorRoutine, ev.get(kDoorRoutine) + 1);
      break;
    default: break;
  }
  func_8001EC0C(m);
  func_8001F070(m);
  return 0;
}

// Gives control back: the hold ends, the player returns to its first mode,
// and the follow camera starts behind it.
uint32_t Door_event_end(module_instance* m, uint32_t a) {
  fn_frame f(m);
  func_80042314(m, kPl00Work);
  guest_rec p = player(m), cam{m, kCameraWork};
  p.set(kPl00ModeWord, 0);
  cam.set(kCamMode, kCamModeFollow);
  int32_t facing = p.get(kPl00Heading);
  const int32_t pos[3] = {p.get(kPl00PosX), p.get(kPl00PosY), p.get(kPl00PosZ)};
  cam.set(kCamPitch, kCamDefaultPitch);
  cam.set(kCamDist, kCamDefaultDist);
  cam.set(kCamHeight, kCamFollowHeight);
  const port::field<int32_t> axes[3] = {kVecX, kVecY, kVecZ};
  for (uint32_t triple : kCamTriples) {
    for (int i = 0; i < 3; ++i) cam.set(axes[i].within(triple), pos[i]);
  }
  cam.set(kCamYaw, facing + kHalfTurn);
  store_u32(m, kCamFollowDist, kCamDefaultDist);
  cam.set(kCamCounter, kCamNoTransition);
  cam.set(kCamKind, 0);
  p.set(kPl00Moving, 0);
  door_flag_clear(m, kBitDone);
  guest_rec{m, a}.set(kEvActive, 0);
  return 0;
}

// One frame of a scripted walk through the door: the forward button is
// held until the step frame counter passes 36 (first walk) or the stage's
// length (second walk).
uint32_t Door_event_walk(module_instance* m, uint32_t a) {
  fn_frame f(m);
  guest_rec ev{m, a}, p = player(m);
  store_u16(m, kScriptedHeld, 0);
  int32_t limit;
  switch (ev.get(kDoorWalkStep)) {
    case 0:
      ev.set(kDoorWalkLength, load_u8(m, kSecondWalkLengths + load_u8(m, kStageByte)));
      p.set(kPl00ActionFlags, p.get(kPl00ActionFlags) | kActScripted);
      ev.set(kDoorWalkStep, 1);
      [[fallthrough]];
    case 1: limit = kFirstWalkFrames; break;
    case 2:
      p.set(kPl00ActionFlags, p.get(kPl00ActionFlags) | kActScripted);
      ev.set(kDoorWalkStep, 3);
      [[fallthrough]];
    case 3: limit = int32_t(ev.get(kDoorWalkLength)); break;
    default: return 0;
  }
  store_u16(m, kScriptedHeld, p.get(kPl00BtnForward));
  if (ev.get(kEvStepCount) <= limit) return 0;
  ev.set(kDoorStep, ev.get(kDoorStep) + 1);
  ev.set(kDoorWalkStep, ev.get(kDoorWalkStep) + 1);
  store_u16(m, kScriptedHeld, 0);
  p.set(kPl00ActionFlags,
        (p.get(kPl00ActionFlags) & ~(kActScripted | kActInputCut)) | kActInputCut);
  return 0;
}

// A routine of the door event's table that does nothing.
uint32_t Door_event_none(module_instance* m, uint32_t a) {
  fn_frame f(m);
  (void)a;
  return 0;
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(door_event,
    PORT_FN(0x800485E4, Door_event_main),
    PORT_FN(0x80048620, Door_event_start),
    PORT_FN(0x80048704, Door_event_run),
    PORT_FN(0x80048A40, Door_event_end),
    PORT_FN(0x80048A9C, Door_event_walk),
    PORT_FN(0x80048BE4, Door_event_none))
