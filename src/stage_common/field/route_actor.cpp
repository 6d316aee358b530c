#include "src/stage_common/field/route_actor.h"

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_setup.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/ingame.h"
#include "src/kapu_vex.exe/code_8002E7A8/talk_req.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/kapu_vex.exe/main/game_modes.h"
#include "src/stage_common/event_support.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"

namespace stage_common {
namespace {

using kapu::kObjHeading;
using kapu::kObjState;

constexpr field<uint8_t> kBehaviour = kapu::kObjBehaviour;  // run: 1 leg, 2 turn, 3 event, 4 reverse
constexpr field<uint8_t> kSubState = kapu::kObjSubState;    // of the events and parked forms
constexpr field<uint8_t> kEnded = kapu::kObjSubtype;       // 1 once the route has ended
constexpr field<uint8_t> kPause{12};                       // set by stage code
constexpr field<uint8_t> kTalkNumber{12};                  // parked talking form
constexpr field<uint8_t> kTalkingForm{13};
constexpr field<int16_t> kSpeed = kapu::kObjVelX;
constexpr uint32_t kSpeedRest = 68;  // the speed and +70..+75
constexpr field<int16_t> kAccel = kapu::kObjAccelX;
constexpr uint32_t kAngles = kapu::kObjAngles;
constexpr field<uint32_t> kAngleXY{84};
constexpr uint32_t kMatrix = 140;
constexpr uint32_t kDrawPos = kObjDrawPos;
constexpr field<uint32_t> kColour{180};
constexpr uint32_t kLinks = 204;  // linked works 0 to 3
constexpr field<int32_t> kDistance{220};
constexpr field<int32_t> kDistancePrev{224};
constexpr field<int16_t> kTarget{228};
constexpr field<int16_t> kTurnAngle{230};
constexpr field<int16_t> kTurnHalf{232};
constexpr field<int16_t> kSpeedLimit{234};
constexpr field<uint8_t> kWaypoint{236};
constexpr field<uint8_t> kCountdown{237};
constexpr field<uint8_t> kLinkMask{238};
constexpr field<uint8_t> kStopSounded{239};
constexpr field<uint8_t> kWarned{240};
constexpr field<uint8_t> kHintShown{241};
constexpr field<uint8_t> kHintIndex{242};

constexpr uint32_t kWaypointBytes = 8;
constexpr uint32_t kLinkCount = 4;
constexpr uint32_t kLinkHolds = 0x33;  // a linked work's flags while it holds the actor
constexpr uint32_t kAllLinks = 15;
constexpr int32_t kScale = 512;
constexpr uint32_t kGrey = 0x808080;
constexpr uint32_t kDrawKind = 1, kDrawSlot = 0xFFFFFFFF;
constexpr uint32_t kShadowSize = 260, kShadowB = 512, kShadowC = 1;
constexpr uint32_t kDrawBit = 0x01;

constexpr int32_t kStartAccel = 2, kStartLimit = 320, kRunAccel = 15, kRunLimit = 1024;
constexpr int32_t kStopAccel = 512;
constexpr int32_t kField110Value = 1024;
constexpr int32_t kTurnStep = 20;
constexpr int32_t kReverseTurn = 10;
constexpr int32_t kParkHeading = 2048;
constexpr int32_t kReverseNear = 604;
constexpr uint32_t kFinalWait = 60;
constexpr uint32_t kHalfTurn = 2048, kFullTurn = 4096, kAngleMask = 0xFFF;

enum : uint32_t { kModeStart = 0, kModeRun = 1, kModeAddressed = 3 };
enum : uint32_t { kAim = 0, kLeg = 1, kTurn = 2, kEvent = 3, kReverse = 4 };

// The events by waypoint.
constexpr uint32_t kFirstStop = 2, kLastLeg = 12, kRouteEnd = 13;
constexpr uint32_t kSoundGo = 380, kSoundStop = 381, kSoundLastLeg = 384;
constexpr uint32_t kSoundBack = 379, kSoundRun = 382;
constexpr uint32_t kMessageArrive = 23, kMessageAfter = 22, kMessageFinal = 24;
constexpr uint32_t kMessageLowLife = 21, kMessageAddressed = 19;
constexpr uint32_t kDiscRequestFirst = 0x140006, kDiscRequestLast = 0x140009;
constexpr uint32_t kLastHint = 2;
constexpr uint32_t kHintBit = 0x80;
// The spawn gate's stage and room: 12, 0 at the route's end, 3, 1 at the
// exit.
constexpr uint32_t kRouteEndMarker = 12, kExitMarker = 3, kExitMarker2 = 1;

// The player.
constexpr uint32_t kPlayerInConversation = 0x40;
// Text window 0 open: its bit of the windows' mask, read in the text
// flags byte.
constexpr uint32_t kWindow0Open = kapu::kMaskWindow0Open >> 24;

// The exit's stage change: stage 03, room 01, at (-3232, -1, 1536) facing
// 3072, fading out with type 2 and in with none.
constexpr uint32_t kExitFade = 10;
constexpr int32_t kExitX = -3232, kExitY = -1, kExitZ = 1536, kExitFacing = 3072;
constexpr uint32_t kExitStage = 3, kExitRoom = 1;
constexpr uint32_t kExitArrivalFade = 2, kExitDepartureFade = 255;
constexpr uint32_t kRequestStarted = 2, kRequestTaken = 3, kRequestAsked = 1;
enum : uint32_t { kExitFadeStep, kExitRequestStep, kExitWaitStep };

// The parked form.
constexpr uint32_t kParkedFlags = 0x06;
constexpr uint32_t kModeBoard = 1, kModeTalk = 3;
constexpr uint32_t kFacingSlack = 384, kFacingMask = 0xF00, kFacingSpan = 768;
constexpr uint32_t kBoardStage = 0x1B;
constexpr uint32_t kBoardQuestion = 210;
constexpr uint32_t kAnswerNo = 1, kAnswerYes = 0;

bool window_closed(module_instance* m) {
  return !(port::load_u8(m, kapu::kTextFlagsByte) & kWindow0Open);
}

uint32_t waypoint(const route_actor_tables& c, uint32_t n) { return c.waypoints + kWaypointBytes * n; }

void clear8(module_instance* m, uint32_t at) {
  store_u32(m, at, 0);
  store_u32(m, at + 4, 0);
}

// The speed and +70..+75 cleared.
void stop_all(module_instance* m, uint32_t work) { clear8(m, work + kSpeedRest); }

// The model matrix: the rotation +84 scaled by 512 on each axis.
void build_matrix(module_instance* m, uint32_t work, uint32_t scale) {
  RotMatrixYXZ(m, work + kAngles, work + kMatrix);
  for (uint32_t i = 0; i < 3; ++i) store_u32(m, scale + 4 * i, uint32_t(kScale));
  ScaleMatrix(m, work + kMatrix, scale);
}

void sound(module_instance* m, uint32_t work, uint32_t id) {
  Sound_call2(m, id, work + kapu::kObjPos);
}

void move(module_instance* m, uint32_t work) {
  func_8002FEA4(m, work, uint32_t(guest_rec{m, work}.get(kSpeed)), 0, 0);
  Obj_collide_flags_sound(m, work);
}

uint32_t heading_to(module_instance* m, uint32_t work, uint32_t point) {
  return func_80031198(m, work + kapu::kObjPos, point) & kAngleMask;
}

// The event of the stops held by a linked work (waypoints 5, 7 and 10).
void linked_stop(module_instance* m, const route_actor_tables& c, uint32_t work, uint32_t bit,
                 bool last) {
  guest_rec w{m, work};
  if (w.get(kLinkMask) & bit) {
    if (w.get(kStopSounded) == 0) {
      sound(m, work, kSoundStop);
      w.set(kStopSounded, 1);
    }
    w.set(kSpeed, 0);
    return;
  }
  w.set(kSubState, w.get(kSubState) + 1);
  if (w.get(kSubState) == 0) return;
  w.set(kBehaviour, kAim);
  if (w.get(kSpeed) == 0) sound(m, work, kSoundGo);
  w.set(kStopSounded, 0);
  Route_actor_aim_waypoint(m, c, work);
  w.set(kSubState, 0);
  if (last) func_8001D648(m, kDiscRequestLast);
}

// The player faces the way the actor faces (within -384..+383).
bool facing_along(module_instance* m, uint32_t work) {
  const uint32_t d = uint32_t(port::load_s16(m, kapu::kPl0Facing) -
                              guest_rec{m, work}.get(kObjHeading)) + kFacingSlack;
  return (d & kFacingMask) < kFacingSpan;
}

// Takes up the player's address of the work: true when it was addressed
// (the talk-target word is cleared).
bool take_address(module_instance* m, uint32_t work) {
  if (load_u32(m, kapu::kPl0ExamineTarget) != work) return false;
  store_u32(m, kapu::kPl0ExamineTarget, 0);
  return true;
}

}  // namespace

// The frame: the previous position kept, the mode run, the model matrix
// and draw position rebuilt, a draw-list entry and a shadow when flagged.
uint32_t Route_actor_frame(module_instance* m, const route_actor_tables& c, uint32_t work) {
  fn_frame f(m, 16);
  save_previous_position(m, work);
  run_state(m, c.modes, work, kObjState.offset);
  build_matrix(m, work, f.local(0));
  copy8(m, work + kapu::kObjPos, work + kDrawPos);
  guest_rec w{m, work};
  if (w.get(kapu::kObjFlags) & kDrawBit) func_80051B68(m, work, kDrawKind, kDrawSlot, c.draw_flags);
  if (w.get(kapu::kObjFlags) & kapu::kObjFlagDrawn)
    func_8002C8CC(m, work, kShadowSize, kShadowB, kShadowC);
  return 0;
}

// Mode 0: at rest at the start of the route (waypoint 1, speed limit 320,
// acceleration 2), all links held, then the run's first frame at once.
uint32_t Route_actor_init(module_instance* m, const route_actor_tables& c, uint32_t work) {
  fn_frame f(m, 16);
  guest_rec w{m, work};
  w.set(kAngleXY, 0);
  w.set(kapu::kObjAngleZ, 0);
  clear8(m, work + kapu::kObjGroundBlock);
  w.set(kWorkFamilyHalfLow, 0);
  w.set(kWorkFamilyHalfHigh, 0);
  w.set(kAccel, kStartAccel);
  copy8(m, work + kapu::kObjPos, work + kDrawPos);
  stop_all(m, work);
  func_8002F9C4(m, work, 0);
  w.set(kSpeedLimit, kStartLimit);
  w.set(kWaypoint, 1);
  build_matrix(m, work, f.local(0));
  w.set(kapu::kObjGroundRec, c.collision);
  w.set(kWorkHitPoints, kField110Value);
  w.set(kapu::kObjExamineBox, c.examine_box);
  w.set(kHintIndex, 0);
  w.set(kLinkMask, kAllLinks);
  w.set(kStopSounded, 0);
  w.set(kWarned, 0);
  w.set(kHintShown, 0);
  w.set(kColour, kGrey);
  w.set(kObjState, kModeRun);
  w.set(kBehaviour, kAim);
  return Route_actor_main(m, c, work);
}

// Mode 1: unless paused, the links looked at, the run's behaviour, the
// low-life warning (once), the hints while the player's status bit 7 is
// set, and the player's address (held, message 19, mode 3) when no text is
// open.
uint32_t Route_actor_main(module_instance* m, const route_actor_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kPause) != 0) return 0;
  Route_actor_link_mask(m, work);
  run_state(m, c.behaviours, work, kBehaviour.offset);
  if (w.get(kWarned) == 0 &&
      port::load_s16(m, kapu::kPl0Life) < port::load_s16(m, kapu::kPl0MaxLife) / 2 &&
      window_closed(m)) {
    MojiTaskExec2(m, 0, kMessageLowLife);
    w.set(kWarned, 1);
  }
  const bool hint_wanted = port::load_u8(m, kapu::kPl0HitDirU) & kHintBit;
  if (w.get(kHintShown) != 0 && !hint_wanted) w.set(kHintShown, 0);
  if (w.get(kHintShown) == 0 && hint_wanted && window_closed(m)) {
    MojiTaskExec2(m, 0, port::load_u8(m, c.hints + w.get(kHintIndex)));
    w.set(kHintShown, 1);
    if (w.get(kHintIndex) != kLastHint) w.set(kHintIndex, w.get(kHintIndex) + 1);
  }
  // QUIRK: an address while a text window is open is used up unanswered.
  if (take_address(m, work) && window_closed(m)) {
    store_u8(m, kapu::kPl0ActionFlags, port::load_u8(m, kapu::kPl0ActionFlags) | kPlayerInConversation);
    func_80042238(m, kapu::kPl00Work);
    MojiTaskExec2(m, 0, kMessageAddressed);
    w.set(kObjState, kModeAddressed);
    w.set(kBehaviour, 0);
  }
  return 0;
}

// A link bit is cleared for good once its linked work leaves 0x33.
uint32_t Route_actor_link_mask(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  for (uint32_t i = 0; i < kLinkCount; ++i) {
    const uint32_t linked = load_u32(m, work + kLinks + 4 * i);
    if (port::load_u8(m, linked) != kLinkHolds) w.set(kLinkMask, w.get(kLinkMask) & ~(1u << i));
  }
  return 0;
}

// Heads for waypoint n on a new leg; both distances are the leg's length.
uint32_t Route_actor_aim_waypoint(module_instance* m, const route_actor_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t n = w.get(kWaypoint);
  w.set(kObjHeading, heading_to(m, work, waypoint(c, n)));
  w.set(kBehaviour, kLeg);
  const uint32_t d = func_800302E4(m, waypoint(c, n - 1), waypoint(c, n));
  w.set(kDistance, d);
  w.set(kDistancePrev, d);
  return 0;
}

// Behaviour 1: speeds up toward the limit and moves; once the waypoint is
// passed it turns toward the next (or, past waypoint 12, brakes to the end).
uint32_t Route_actor_leg(module_instance* m, const route_actor_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // QUIRK: an exact comparison: a speed that steps over the limit never
  // meets it and grows until the leg ends.
  if (w.get(kSpeed) != w.get(kSpeedLimit)) w.set(kSpeed, uint32_t(w.get(kSpeed) + w.get(kAccel)));
  move(m, work);
  const uint32_t n = w.get(kWaypoint);
  w.set(kDistancePrev, uint32_t(w.get(kDistance)));
  w.set(kDistance, func_800302E4(m, work + kapu::kObjPos, waypoint(c, n)));
  if (w.get(kDistancePrev) >= w.get(kDistance)) return 0;
  w.set(kWaypoint, n + 1);
  if (n == kLastLeg) {
    w.set(kAccel, kStopAccel);
    w.set(kBehaviour, kEvent);
    sound(m, work, kSoundLastLeg);
    return 0;
  }
  w.set(kBehaviour, kTurn);
  const uint32_t target = heading_to(m, work, waypoint(c, n + 1));
  w.set(kTarget, target);
  uint32_t angle = (target - uint32_t(w.get(kObjHeading))) & kAngleMask;
  if (angle > kHalfTurn) angle = kFullTurn - angle;
  w.set(kTurnAngle, angle);
  w.set(kTurnHalf, angle >> 1);
  return 0;
}

// Behaviour 2: turns 20 a frame toward the target the shorter way (across
// 0 when that is shorter), slowing, and runs the waypoint's event once the
// heading reaches the target.
uint32_t Route_actor_turn(module_instance* m, const route_actor_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t h = w.get(kObjHeading), t = w.get(kTarget);
  const int32_t gap = h > t ? h - t : t - h;
  const bool up = gap < int32_t(kHalfTurn) ? h < t : t < h;
  const int32_t next = int32_t(uint32_t(h + (up ? kTurnStep : -kTurnStep)) & kAngleMask);
  const int32_t left = next > t ? next - t : t - next;
  const bool reached = left < int32_t(kHalfTurn) && (up ? next >= t : next <= t);
  if (reached) {
    w.set(kBehaviour, kEvent);
    w.set(kObjHeading, uint32_t(t));
    Route_actor_run(m, c, work);
  } else {
    w.set(kObjHeading, uint32_t(next));
  }
  // QUIRK: the frame that ends the turn still changes the speed and moves,
  // after an event that stopped the actor.
  const int32_t a = w.get(kAccel);
  w.set(kSpeed, uint32_t(w.get(kSpeed) + (w.get(kTurnAngle) > w.get(kTurnHalf) ? -a : a)));
  move(m, work);
  w.set(kTarget, heading_to(m, work, waypoint(c, w.get(kWaypoint))));
  return 0;
}

// Behaviour 3: the event of waypoint n (stops, messages, disc requests,
// the end of the route); any other waypoint is passed at once.
uint32_t Route_actor_run(module_instance* m, const route_actor_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t n = w.get(kWaypoint);
  switch (n) {
    case kFirstStop:
      switch (w.get(kSubState)) {
        case 0:
          if (!window_closed(m)) break;
          MojiTaskExec2(m, 0, kMessageArrive);
          w.set(kSpeed, 0);
          w.set(kSubState, 1);
          break;
        case 1:
          if ((w.get(kLinkMask) & 1) || !window_closed(m)) break;
          w.set(kSubState, 2);
          func_8001D648(m, kDiscRequestFirst);
          break;
        case 2:
          MojiTaskExec2(m, 0, kMessageAfter);
          w.set(kSubState, 3);
          break;
        case 3:
          if (!window_closed(m)) break;
          w.set(kBehaviour, kAim);
          sound(m, work, kSoundGo);
          w.set(kSpeed, 0);
          Route_actor_aim_waypoint(m, c, work);
          w.set(kSubState, 0);
          break;
        default:
          break;
      }
      return 0;
    case 5:
      linked_stop(m, c, work, 2, false);
      return 0;
    case 7:
      linked_stop(m, c, work, 4, false);
      return 0;
    case 10:
      linked_stop(m, c, work, 8, true);
      return 0;
    case kLastLeg:
      switch (w.get(kSubState)) {
        case 0:
          if (w.get(kStopSounded) == 0) {
            sound(m, work, kSoundStop);
            w.set(kStopSounded, 1);
          }
          if (!window_closed(m)) break;
          w.set(kSubState, 1);
          MojiTaskExec2(m, 0, kMessageFinal);
          {
            const uint32_t d = func_800302E4(m, waypoint(c, kLastLeg - 1), waypoint(c, kRouteEnd));
            w.set(kDistancePrev, d);
            w.set(kDistance, d);
          }
          w.set(kSpeed, 0);
          break;
        case 1:
          if (!window_closed(m)) break;
          w.set(kBehaviour, kReverse);
          sound(m, work, kSoundBack);
          w.set(kSubState, 2);
          break;
        case 2:
          if (w.get(kCountdown) != 0) {
            w.set(kCountdown, w.get(kCountdown) - 1);
            break;
          }
          w.set(kAccel, kRunAccel);
          w.set(kBehaviour, kLeg);
          sound(m, work, kSoundRun);
          w.set(kSubState, 0);
          break;
        default:
          break;
      }
      return 0;
    case kRouteEnd:
      if (w.get(kSpeed) >= 1) {
        func_8002FEA4(m, work, uint32_t(w.get(kSpeed)), 0, 0);
        w.set(kSpeed, uint32_t(w.get(kSpeed) - w.get(kAccel)));
        return 0;
      }
      w.set(kSpeed, 0);
      w.set(kEnded, 1);
      w.set(kSubState, 0);
      w.set(kObjState, kModeStart);
      w.set(kBehaviour, 0);
      store_u8(m, kapu::kWarpStage, kRouteEndMarker);
      store_u8(m, kapu::kWarpRoom, 0);
      return 0;
    default:
      w.set(kBehaviour, kAim);
      return Route_actor_aim_waypoint(m, c, work);
  }
}

// Behaviour 4: backs toward the final place while the heading turns to
// 2048; within 604 of waypoint 13 the final wait of waypoint 12 begins.
uint32_t Route_actor_reverse(module_instance* m, const route_actor_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kSpeed) != kStartLimit) w.set(kSpeed, uint32_t(w.get(kSpeed) + w.get(kAccel)));
  uint32_t direction = kFullTurn;
  if (w.get(kObjHeading) != kParkHeading) {
    const int32_t h = w.get(kObjHeading) - kReverseTurn;
    w.set(kObjHeading, uint32_t(h > kParkHeading ? h : kParkHeading));
    direction = uint32_t(w.get(kObjHeading) + int32_t(kHalfTurn));
  }
  func_8002FFC4(m, work + kapu::kObjPos, work + kapu::kObjPos16, direction,
                uint32_t(w.get(kSpeed)), 0, 0);
  Obj_collide_flags_sound(m, work);
  const uint32_t n = w.get(kWaypoint);
  w.set(kDistance, func_800302E4(m, work + kapu::kObjPos, waypoint(c, n + 1)));
  if (w.get(kDistance) > kReverseNear) return 0;
  const uint32_t d = func_800302E4(m, work + kapu::kObjPos, waypoint(c, n));
  w.set(kDistancePrev, d);
  w.set(kDistance, d);
  w.set(kCountdown, kFinalWait);
  w.set(kBehaviour, kEvent);
  w.set(kSpeedLimit, kRunLimit);
  w.set(kSpeed, 0);
  return 0;
}

// Mode 3 of the travelling form: once message 19 is closed, a fade, then
// the change to stage 03, room 01, and the player let go when it is under
// way.
uint32_t Route_actor_exit(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (!window_closed(m)) return 0;
  guest_rec w{m, work};
  guest_rec req{m, kapu::kStageChangeReq};
  switch (w.get(kBehaviour)) {
    case kExitFadeStep:
      func_80017C30(m, kExitFade);
      w.set(kBehaviour, kExitRequestStep);
      break;
    case kExitRequestStep:
      req.set(field<uint32_t>{kapu::kScrTarget},
              (uint32_t(kExitY) << 16) | (uint32_t(kExitX) & 0xFFFF));
      req.set(kapu::kScrTargetZ, uint32_t(kExitZ));
      req.set(kapu::kScrFacingAfter, uint32_t(kExitFacing));
      req.set(kapu::kScrRequest, kRequestAsked);
      req.set(kapu::kScrKeepPlace, 0);
      req.set(kapu::kScrStage, kExitStage);
      req.set(kapu::kScrRoom, kExitRoom);
      req.set(kapu::kScrFades, kExitArrivalFade | (kExitDepartureFade << 8));
      store_u8(m, kapu::kWarpStage, kExitMarker);
      store_u8(m, kapu::kWarpRoom, kExitMarker2);
      w.set(kBehaviour, kExitWaitStep);
      break;
    default:
      if (req.get(kapu::kScrRequest) == kRequestStarted &&
          port::load_u16(m, kapu::kFadeRunning) == 0) {
        req.set(kapu::kScrRequest, kRequestTaken);
        func_80042314(m, kapu::kPl00Work);
      }
      break;
  }
  return 0;
}

// The parked form's start-up: standing in its placement's heading, drawn
// with a shadow; the talking form when the placement's +13 asks for it,
// else the boarding form.
uint32_t Route_actor_parked_init(module_instance* m, const route_actor_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjAngleX, 0);
  clear8(m, work + kapu::kObjGroundBlock);
  w.set(kWorkFamilyWord, 0);
  copy8(m, work + kapu::kObjPos, work + kDrawPos);
  w.set(kapu::kObjAngleZ, 0);
  stop_all(m, work);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kParkedFlags);
  func_8002F9C4(m, work, 0);
  w.set(kapu::kObjExamineBox, c.examine_box);
  w.set(kapu::kObjGroundRec, c.collision);
  w.set(kColour, kGrey);
  w.set(kSubState, 0);
  w.set(kObjState, w.get(kTalkingForm) != 0 ? kModeTalk : kModeBoard);
  return 0;
}

// The boarding form: addressed from behind it (facing its way), the player
// asks to board (byte 0x800C1B91); in stage 0x1B only after saying yes to
// question 210.
uint32_t Route_actor_board_check(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (port::load_u8(m, kapu::kStageByte) != kBoardStage) {
    if (take_address(m, work) && facing_along(m, work)) store_u8(m, kapu::kScreenRequestByte, 1);
    return 0;
  }
  switch (w.get(kSubState)) {
    case 0:
      if (!take_address(m, work) || !facing_along(m, work) || !window_closed(m)) break;
      func_80063BC8(m, kapu::kPl00Work, 0, 0, kBoardQuestion);
      w.set(kSubState, 1);
      break;
    case 1: {
      if (!window_closed(m)) break;
      const uint32_t answer = port::load_u8(m, kapu::kMojiAnswerByte);
      if (answer == kAnswerNo) {
        w.set(kSubState, 0);
      } else if (answer == kAnswerYes) {
        store_u8(m, kapu::kScreenRequestByte, 1);
        w.set(kSubState, 0);
      }
      break;
    }
    default:
      break;
  }
  return 0;
}

// The talking form: addressed, it asks for the talk of its placement's
// number, and waits until that request has ended.
uint32_t Route_actor_talk(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kSubState)) {
    case 0:
      w.set(kSubState, 1);
      stop_all(m, work);
      [[fallthrough]];
    case 1:
      if (load_u32(m, kapu::kPl0ExamineTarget) != work) break;
      func_80063BC8(m, work + kapu::kObjPos, 0, 0, w.get(kTalkNumber));
      w.set(kSubState, 2);
      break;
    case 2:
      if (port::load_u8(m, kapu::kTalkReq) != 0) break;
      w.set(kSubState, 1);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace stage_common
