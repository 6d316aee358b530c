/*
 * Moves a rideable actor along a table of numbered waypoints, with stops, messages, a ride offer
 * to the player and a reverse before the last dash; a parked form offers boarding or a talk. On
 * the route, aim sets the heading and the leg, drive goes on until the waypoint is passed and
 * raises its number, turn swings toward the new one, and run decides what happens next. The number
 * already names the point ahead when run looks at it, so run's cases act before the drive to that
 * point, not on reaching it.
 */
#include "src/stage_common/town/route_actor_town.h"

#include <algorithm>
#include <cstdlib>

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/talk_req.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/kapu_vex.exe/main/game_modes.h"
#include "src/kapu_vex.exe/main/ingame.h"
#include "src/stage_common/event_support.h"
#include "src/stage_common/flyer_tint_vectors.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/enemy_conventions.h"

namespace stage_common {
namespace {

using kapu::kObjHeading;
using kapu::kObjPos;
using kapu::kObjState;

constexpr field<uint8_t> kRouteBehaviour = kapu::kObjBehaviour;
constexpr field<uint8_t> kRouteSubState = kapu::kObjSubState;
constexpr field<uint8_t> kRouteInactive{12};
// The same byte as the one above: the moving form tests it as an off switch, the parked form reads
// it as its message number.
constexpr field<uint8_t> kParkedMessage{12};
constexpr field<uint8_t> kParkedMode{13};
constexpr field<int16_t> kRouteSpeed = kapu::kObjVelX;
constexpr uint32_t kRouteSpeeds = 68;  // 8 bytes
constexpr field<int16_t> kRouteAccel = kapu::kObjAccelX;
constexpr field<uint32_t> kRouteTurnWord{100};
constexpr field<uint32_t> kRouteAnimTable{120};
constexpr uint32_t kRouteDrawPos = 172;
constexpr field<uint32_t> kRouteColour{180};
constexpr uint32_t kRouteLinks = 204;  // four words
constexpr field<int32_t> kRouteDistance{220};
constexpr field<int32_t> kRoutePrevDistance{224};
constexpr field<int16_t> kRouteTurnTarget{228};
constexpr field<int16_t> kRouteTurnSize{230};
constexpr field<int16_t> kRouteTurnHalf{232};
constexpr field<int16_t> kRouteTopSpeed{234};
constexpr field<uint8_t> kRouteWaypoint{236};
constexpr field<uint8_t> kRouteWait{237};
constexpr field<uint8_t> kRouteLinkMask{238};
constexpr field<uint8_t> kRouteStopLatch{239};
constexpr field<uint8_t> kRouteLowLifeLatch{240};
constexpr field<uint8_t> kRouteFlagLatch{241};
constexpr field<uint8_t> kRouteFlagIndex{242};

constexpr uint32_t kTurnMask = 0xFFF;
constexpr uint32_t kWaypointBytes = 8;
constexpr uint32_t kLinkPresent = 0x33;
constexpr uint32_t kLinkCount = 4;
constexpr uint32_t kGrey = 0x808080;
constexpr uint32_t kScale = 512;
constexpr uint32_t kStartAccel = 2;
constexpr uint32_t kStartTopSpeed = 320;
constexpr uint32_t kLifeStart = 1024;
constexpr uint32_t kAllLinks = 15;
constexpr uint32_t kDrawKind = 1;
constexpr uint32_t kDrawB = 0xFFFFFFFF;
constexpr uint32_t kShadowSize = 260;
constexpr uint32_t kShadowDepth = 512;
constexpr uint32_t kShadowMode = 1;
constexpr uint32_t kFlagDrawn = 0x01;
constexpr uint32_t kFlagShadowed = 0x02;
constexpr uint32_t kParkedFlags = 0x06;

constexpr uint32_t kWindow = 0;
constexpr uint32_t kWindow0Open = 0x08;
constexpr uint32_t kMessageLowLife = 21;
constexpr uint32_t kMessageRide = 19;
constexpr uint32_t kMessageFirstStop = 23;
constexpr uint32_t kMessageFirstStopGo = 22;
constexpr uint32_t kMessageRouteEnd = 24;
constexpr uint32_t kLastFlagMessage = 2;
constexpr uint32_t kFlagBit = 0x80;
constexpr uint32_t kTalkingBit = 0x40;

constexpr uint32_t kSoundStop = 381;
constexpr uint32_t kSoundGo = 380;
constexpr uint32_t kSoundReverse = 379;
constexpr uint32_t kSoundDriveOut = 382;
constexpr uint32_t kSoundBrake = 384;
constexpr uint32_t kStreamFirstStop = 0x140006;
constexpr uint32_t kStreamLastStop = 0x140009;

constexpr uint32_t kTurnStep = 20;
constexpr int32_t kHalfTurn = 2048;
constexpr int32_t kFullTurn = 4096;
constexpr uint32_t kReverseTurn = 10;
constexpr int32_t kReverseTopSpeed = 320;
constexpr int32_t kReverseReach = 604;
constexpr uint32_t kDriveOutWait = 60;
constexpr uint32_t kDriveOutTopSpeed = 1024;
constexpr uint32_t kDriveOutAccel = 15;
constexpr uint32_t kBrake = 512;

constexpr uint32_t kBehaviourAim = 0;
constexpr uint32_t kBehaviourDrive = 1;
constexpr uint32_t kBehaviourTurn = 2;
constexpr uint32_t kBehaviourRun = 3;
constexpr uint32_t kBehaviourReverse = 4;
constexpr uint32_t kStateRide = 3;

// Waypoints the route names.
constexpr uint32_t kWaypointFirstStop = 2;
constexpr uint32_t kWaypointEnd = 12;
constexpr uint32_t kWaypointOut = 13;
constexpr uint32_t kWaypointBeforeEnd = 11;

// The ride's stage change: stage 03, room 01.
constexpr int32_t kRideX = -3232;
constexpr int32_t kRideY = -1;
constexpr int32_t kRideZ = 1536;
constexpr uint32_t kRideFacing = 3072;
constexpr uint32_t kRideStage = 3;
constexpr uint32_t kRideRoom = 1;
constexpr uint32_t kRideFadeIn = 2;
constexpr uint32_t kRideFade = 10;
constexpr uint32_t kRequestAsked = 1;
// The route's end: stage byte 12, room 0 for the placement spawner (the
// same value the field route actor writes there).
constexpr uint32_t kEndStage = 12;
constexpr uint32_t kEndRoom = 0;

// The parked form.
constexpr int32_t kFacingHalf = 384;
constexpr uint32_t kFacingWidth = 768;
constexpr uint32_t kBoardStage = 0x1B;
constexpr uint32_t kBoardQuestion = 210;
constexpr uint32_t kModeTalk = 3;
constexpr uint32_t kModeRequest = 1;

bool window0_open(module_instance* m) {
  return (port::load_u8(m, kapu::kTextFlagsByte) & kWindow0Open) != 0;
}
// Point 0 serves only as the start of the first leg, and 13 is the highest one read, so the table
// must hold 14 entries of 8 bytes.
uint32_t waypoint(const route_actor_town_tables& c, uint32_t n) {
  return c.waypoints + kWaypointBytes * n;
}
void sound(module_instance* m, uint32_t work, uint32_t id) { Sound_call2(m, id, work + kObjPos); }
// A step along the heading, then the map collision.
void move(module_instance* m, guest_rec w) {
  func_8002FEA4(m, w.addr, uint32_t(w.get(kRouteSpeed)), 0, 0);
  Obj_collide_flags_sound(m, w.addr);
}
int32_t distance(module_instance* m, uint32_t a, uint32_t b) { return int32_t(func_800302E4(m, a, b)); }
void add_speed(guest_rec w, int32_t sign) {
  w.set(kRouteSpeed, uint32_t(w.get(kRouteSpeed) + sign * w.get(kRouteAccel)));
}
void stop(module_instance* m, guest_rec w) {
  // Run calls this again on each frame of a stop; the latch lets the sound play once, until
  // restart clears it.
  if (w.get(kRouteStopLatch) == 0) {
    sound(m, w.addr, kSoundStop);
    w.set(kRouteStopLatch, 1);
  }
  w.set(kRouteSpeed, 0);
}
void restart(module_instance* m, const route_actor_town_tables& c, guest_rec w, bool last_stop) {
  // Overwritten with the drive behaviour by the aim call below. The speed test decides whether the
  // go sound plays: an actor that did not have to stop drives on without it.
  w.set(kRouteBehaviour, kBehaviourAim);
  if (w.get(kRouteSpeed) == 0) sound(m, w.addr, kSoundGo);
  w.set(kRouteStopLatch, 0);
  Route_actor_town_aim_waypoint(m, c, w.addr);
  if (last_stop) func_8001D648(m, kStreamLastStop);
  w.set(kRouteSubState, 0);
}
bool talk_target_is(module_instance* m, uint32_t work) { return load_u32(m, kapu::kPl0ExamineTarget) == work; }

}  // namespace

// The route actor's frame.
uint32_t Route_actor_town_frame(module_instance* m, const route_actor_town_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  save_previous_position(m, work);
  run_state(m, c.states, work, kObjState.offset);
  Obj_matrix_scaled(m, work, kScale);
  if (w.get(kapu::kObjFlags) & kFlagDrawn) func_80051B68(m, work, kDrawKind, kDrawB, c.draw_word);
  if (w.get(kapu::kObjFlags) & kFlagShadowed)
    func_8002C8CC(m, work, kShadowSize, kShadowDepth, kShadowMode);
  return 0;
}

// The route actor's set-up.
uint32_t Route_actor_town_init(module_instance* m, const route_actor_town_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  port::clear_bytes(m, work + kapu::kObjAngles, 4);
  port::clear_bytes(m, work + kapu::kObjGroundBlock, 8);
  w.set(kRouteTurnWord, 0);
  w.set(kRouteAccel, kStartAccel);
  copy8(m, work + kObjPos, work + kRouteDrawPos);
  w.set(kapu::kObjAngleZ, 0);
  port::clear_bytes(m, work + kRouteSpeeds, 8);
  func_8002F9C4(m, work, 0);
  w.set(kRouteTopSpeed, kStartTopSpeed);
  w.set(kRouteWaypoint, 1);
  Obj_matrix_scaled(m, work, kScale);
  w.set(kRouteAnimTable, c.animations);
  w.set(stage_common::kWorkHitPoints, kLifeStart);
  w.set(kapu::kObjExamineBox, c.examine_box);
  w.set(kRouteFlagIndex, 0);
  w.set(kRouteLinkMask, kAllLinks);
  w.set(kRouteStopLatch, 0);
  w.set(kRouteLowLifeLatch, 0);
  w.set(kRouteFlagLatch, 0);
  w.set(kRouteColour, kGrey);
  // Both bytes must be set before the call below, which picks its routine by the behaviour and so
  // runs it already in the set-up frame.
  w.set(kObjState, 1);
  w.set(kRouteBehaviour, 0);
  return Route_actor_town_main(m, c, work);
}

// The town route actor's frame (nothing while switched off): its linked
// parts' mask and behaviour; a message when the player's life first falls
// below half and one on each rise of the player's flag bit (the third
// repeats); addressed by the player, the ride message and the ride state.
uint32_t Route_actor_town_main(module_instance* m, const route_actor_town_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kRouteInactive) != 0) return 0;
  // Done before the behaviour runs, so a part lost since the last frame can release a stop in this
  // one.
  Route_actor_town_link_mask(m, work);
  run_state(m, c.behaviours, work, kRouteBehaviour.offset);
  guest_rec pl{m, kapu::kPl00Work};
  // Half the maximum, truncated toward zero.
  if (w.get(kRouteLowLifeLatch) == 0 && pl.get(kapu::kPl00Life) < pl.get(kapu::kPl00MaxLife) / 2 &&
      !window0_open(m)) {
    // Latched only when the message was really opened: with window 0 busy the test comes round
    // again next frame. A maximum of 101 gives a half of 50, so 49 is the first life that counts.
    MojiTaskExec2(m, kWindow, kMessageLowLife);
    w.set(kRouteLowLifeLatch, 1);
  }
  const bool flag = (port::load_u8(m, kapu::kPl0HitDirU) & kFlagBit) != 0;
  // Held means that the bit is still up and its message was shown. A bit that rises while the
  // window is open leaves the latch at 0, so its message follows once the window closes, if the
  // bit is still up. A dropped bit clears the latch for the next rise.
  const bool held = w.get(kRouteFlagLatch) != 0 && flag;
  if (!held) {
    if (w.get(kRouteFlagLatch) != 0) w.set(kRouteFlagLatch, 0);
    if (flag && !window0_open(m)) {
      const uint32_t index = w.get(kRouteFlagIndex);
      MojiTaskExec2(m, kWindow, port::load_u8(m, c.flag_messages + index));
      w.set(kRouteFlagLatch, 1);
      // QUIRK: the third message shows on every later rise.
      if (index != kLastFlagMessage) w.set(kRouteFlagIndex, index + 1);
    }
  }
  if (talk_target_is(m, work)) {
    // Cleared even when a window is open, so a request made then is dropped and not answered
    // later.
    store_u32(m, kapu::kPl0ExamineTarget, 0);
    if (!window0_open(m)) {
      store_u8(m, kapu::kPl0ActionFlags, port::load_u8(m, kapu::kPl0ActionFlags) | kTalkingBit);
      func_80042238(m, kapu::kPl00Work);
      MojiTaskExec2(m, kWindow, kMessageRide);
      w.set(kObjState, kStateRide);
      w.set(kRouteBehaviour, 0);
    }
  }
  return 0;
}

// The ride: a fade and the stage change after the talk.
uint32_t Route_actor_town_ride(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (window0_open(m)) return 0;
  guest_rec w{m, work};
  guest_rec req{m, kapu::kStageChangeReq};
  switch (w.get(kRouteBehaviour)) {
    case 0:
      func_80017C30(m, kRideFade);
      w.set(kRouteBehaviour, 1);
      break;
    case 1:
      req.set(kapu::kReqX, uint32_t(kRideX));
      req.set(kapu::kReqY, uint32_t(kRideY));
      req.set(kapu::kReqZ, uint32_t(kRideZ));
      req.set(kapu::kReqFacing, kRideFacing);
      req.set(kapu::kReqStage, kRideStage);
      req.set(kapu::kReqRoom, kRideRoom);
      req.set(kapu::kReqKeep, 0);
      req.set(kapu::kReqFadeIn, kRideFadeIn);
      req.set(kapu::kReqFadeOut, kapu::kFadeNone);
      req.set(kapu::kReqState, kRequestAsked);
      store_u8(m, kapu::kWarpStage, kRideStage);
      store_u8(m, kapu::kWarpRoom, kRideRoom);
      w.set(kRouteBehaviour, 2);
      break;
    default:
      // Waits for both the request state and the end of the fade, so the request is not marked
      // ready while a fade still runs.
      if (req.get(kapu::kReqState) == kapu::kReqRequested && port::load_u16(m, kapu::kFadeRunning) == 0) {
        req.set(kapu::kReqState, kapu::kReqReady);
        func_80042314(m, kapu::kPl00Work);
      }
      break;
  }
  return 0;
}

// Clears the link bits of the parts that are gone.
uint32_t Route_actor_town_link_mask(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  for (uint32_t n = 0; n < kLinkCount; ++n) {
    const uint32_t link = load_u32(m, work + kRouteLinks + 4 * n);
    // Bits are cleared and never set again here, so a link that later reads as present does not
    // bring back a stop. Bit n belongs to link word n: the third word clears 0x4.
    if (port::load_u8(m, link) != kLinkPresent)
      w.set(kRouteLinkMask, w.get(kRouteLinkMask) & ~(1u << n));
  }
  return 0;
}

// Aims the route actor at its waypoint.
uint32_t Route_actor_town_aim_waypoint(module_instance* m, const route_actor_town_tables& c,
                                       uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const uint32_t n = w.get(kRouteWaypoint);
  w.set(kObjHeading, func_80031198(m, work + kObjPos, waypoint(c, n)) & kTurnMask);
  w.set(kRouteBehaviour, kBehaviourDrive);
  // The leg runs from the previous waypoint to this one, not from the actor, and fills both
  // distances. Drive compares its first measure with this length, so the actor must start no
  // farther from the waypoint than that, or the point counts as passed at once. The waypoint
  // number must be at least 1.
  const uint32_t leg = func_800302E4(m, waypoint(c, n - 1), waypoint(c, n));
  w.set(kRouteDistance, leg);
  w.set(kRoutePrevDistance, leg);
  return 0;
}

// The route actor drives until it passes its waypoint.
uint32_t Route_actor_town_drive(module_instance* m, const route_actor_town_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // QUIRK: the speed stops only on the top speed exactly; the drive-out's
  // steps of 15 pass 1024 and keep rising until the braking.
  if (w.get(kRouteSpeed) != w.get(kRouteTopSpeed)) add_speed(w, +1);
  move(m, w);
  // The waypoint is passed when the distance grows: measures of 40, 10 and 25 end the leg on the
  // third, as 10 is less than 25. An equal distance drives on. The old value must be saved before
  // the new one is written.
  w.set(kRoutePrevDistance, uint32_t(w.get(kRouteDistance)));
  w.set(kRouteDistance, uint32_t(distance(m, work + kObjPos, waypoint(c, w.get(kRouteWaypoint)))));
  if (w.get(kRoutePrevDistance) >= w.get(kRouteDistance)) return 0;
  const uint32_t passed = w.get(kRouteWaypoint);
  // From here on the number names the next waypoint, so run sees 2 after 1 is passed.
  w.set(kRouteWaypoint, passed + 1);
  if (passed == kWaypointEnd) {
    // The brake is an acceleration of 512 that run takes off the speed each frame. No turn toward
    // 13 is made, so the actor stops on its present heading.
    w.set(kRouteAccel, kBrake);
    w.set(kRouteBehaviour, kBehaviourRun);
    sound(m, work, kSoundBrake);
    return 0;
  }
  w.set(kRouteBehaviour, kBehaviourTurn);
  const int32_t t = int32_t(func_80031198(m, work + kObjPos, waypoint(c, passed + 1)) & kTurnMask);
  w.set(kRouteTurnTarget, uint32_t(t));
  int32_t size = std::abs(t - w.get(kObjHeading));
  // Takes the short way round: heading 100 and target 4000 differ by 3900, which becomes 196, with
  // a half of 98.
  if (size > kHalfTurn) size = kFullTurn - size;
  w.set(kRouteTurnSize, uint32_t(size));
  w.set(kRouteTurnHalf, uint32_t(size / 2));
  return 0;
}

// The route actor turns toward its next waypoint.
uint32_t Route_actor_town_turn(module_instance* m, const route_actor_town_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  int32_t h = w.get(kObjHeading);
  const int32_t t = w.get(kRouteTurnTarget);
  bool done;
  // Less than half a circle apart, the heading steps straight toward the target and is done once
  // it reaches or passes it: from 100 to 90 it steps to 80, and the exact target is then written.
  // Equal headings finish on the first frame.
  if (std::abs(h - t) < kHalfTurn) {
    if (t < h) {
      h = int32_t((uint32_t(h) - kTurnStep) & kTurnMask);
      done = t >= h;
    } else {
      h = int32_t((uint32_t(h) + kTurnStep) & kTurnMask);
      done = h >= t;
    }
  } else {
    const bool up = t < h;  // the short way crosses 0 upward
    // From 4090 to a steady 30 the way leads up across 0: the step gives 4110, masked to 14. That
    // is not yet past 30, so the next frame goes on in the branch above, reaches 34 and ends at
    // 30.
    h = int32_t((up ? uint32_t(h) + kTurnStep : uint32_t(h) - kTurnStep) & kTurnMask);
    done = std::abs(h - t) < kHalfTurn && (up ? h >= t : t >= h);
  }
  w.set(kObjHeading, uint32_t(h));
  if (done) {
    w.set(kRouteBehaviour, kBehaviourRun);
    w.set(kObjHeading, uint32_t(t));
    // Run acts in this same frame, and the speed step and the move below still follow it.
    Route_actor_town_run(m, c, work);
  }
  add_speed(w, w.get(kRouteTurnSize) > w.get(kRouteTurnHalf) ? -1 : +1);
  move(m, w);
  // The move has changed the bearing, so it is measured again; with the old target the turn would
  // end pointing beside the waypoint.
  w.set(kRouteTurnTarget,
        func_80031198(m, work + kObjPos, waypoint(c, w.get(kRouteWaypoint))) & kTurnMask);
  return 0;
}

// The route actor runs its route with its linked parts.
uint32_t Route_actor_town_run(module_instance* m, const route_actor_town_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // This is the point still ahead. Points 2, 5, 7, 10 and 12 have their own stops and 13 is the
  // braking; other points go straight back to driving. Apart from 13, nothing here moves the
  // actor, so it stands for as long as run stays the behaviour.
  const uint32_t n = w.get(kRouteWaypoint);
  const uint32_t sub_state = w.get(kRouteSubState);
  switch (n) {
    case kWaypointFirstStop:
      if (sub_state == 0) {
        if (!window0_open(m)) {
          MojiTaskExec2(m, kWindow, kMessageFirstStop);
          w.set(kRouteSpeed, 0);
          w.set(kRouteSubState, 1);
        }
      } else if (sub_state == 1) {
        if (!(w.get(kRouteLinkMask) & 1) && !window0_open(m)) {
          w.set(kRouteSubState, 2);
          func_8001D648(m, kStreamFirstStop);
        }
      } else if (sub_state == 2) {
        MojiTaskExec2(m, kWindow, kMessageFirstStopGo);
        w.set(kRouteSubState, 3);
      } else if (sub_state == 3 && !window0_open(m)) {
        w.set(kRouteBehaviour, kBehaviourAim);
        sound(m, work, kSoundGo);
        w.set(kRouteSpeed, 0);
        Route_actor_town_aim_waypoint(m, c, work);
        w.set(kRouteSubState, 0);
      }
      break;
    case 5:
    case 7:
    case 10: {
      // Points 5, 7 and 10 wait for the second, third and fourth linked part. While the bit is set
      // the actor stands; once it clears, restart aims at the point and drives. A part gone before
      // the actor gets here causes no stop.
      const uint32_t bit = n == 5 ? 0x2 : n == 7 ? 0x4 : 0x8;
      if (w.get(kRouteLinkMask) & bit) {
        stop(m, w);
        if (sub_state != 0) restart(m, c, w, n == 10);
      } else if (sub_state == 255) {
        w.set(kRouteSubState, 0);  // wraps, and nothing more this frame
      } else {
        w.set(kRouteSubState, sub_state + 1);
        restart(m, c, w, n == 10);
      }
      break;
    }
    case kWaypointEnd:
      if (sub_state == 0) {
        if (w.get(kRouteStopLatch) == 0) {
          sound(m, work, kSoundStop);
          w.set(kRouteStopLatch, 1);
        }
        if (!window0_open(m)) {
          w.set(kRouteSubState, 1);
          MojiTaskExec2(m, kWindow, kMessageRouteEnd);
          const uint32_t leg =
              func_800302E4(m, waypoint(c, kWaypointBeforeEnd), waypoint(c, kWaypointOut));
          w.set(kRouteDistance, leg);
          w.set(kRoutePrevDistance, leg);
          w.set(kRouteSpeed, 0);
        }
      } else if (sub_state == 1) {
        if (!window0_open(m)) {
          w.set(kRouteBehaviour, kBehaviourReverse);
          sound(m, work, kSoundReverse);
          w.set(kRouteSubState, 2);
        }
      } else if (w.get(kRouteWait) != 0) {
        // Reached after the reverse has set the wait to 60: sixty frames count down, and the next
        // one starts the drive at 15 a frame toward the same waypoint 12.
        w.set(kRouteWait, w.get(kRouteWait) - 1);
      } else {
        w.set(kRouteAccel, kDriveOutAccel);
        w.set(kRouteBehaviour, kBehaviourDrive);
        sound(m, work, kSoundDriveOut);
        w.set(kRouteSubState, 0);
      }
      break;
    case kWaypointOut:
      if (w.get(kRouteSpeed) >= 1) {
        // The speed falls by 512 a frame, so 1200 gives moves at 1200, 688 and 176; the -336 left
        // then fails the test and is set to 0. No collision call is made on these last steps.
        func_8002FEA4(m, work, uint32_t(w.get(kRouteSpeed)), 0, 0);
        add_speed(w, -1);
      } else {
        w.set(kRouteSpeed, 0);
        w.set(kapu::kObjSubtype, 1);
        w.set(kRouteSubState, 0);
        w.set(kObjState, 0);
        w.set(kRouteBehaviour, 0);
        store_u8(m, kapu::kWarpStage, kEndStage);
        store_u8(m, kapu::kWarpRoom, kEndRoom);
      }
      break;
    default:
      w.set(kRouteBehaviour, kBehaviourAim);
      Route_actor_town_aim_waypoint(m, c, work);
      break;
  }
  return 0;
}

// The route actor backs up toward the last waypoint.
uint32_t Route_actor_town_reverse(module_instance* m, const route_actor_town_tables& c,
                                  uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // From 0 at 2 a frame the speed meets 320 exactly after 160 frames, so this equality test holds
  // it there.
  if (w.get(kRouteSpeed) != kReverseTopSpeed) add_speed(w, +1);
  uint32_t direction = uint32_t(kFullTurn);
  if (w.get(kObjHeading) != kHalfTurn) {
    // Swings the heading down by 10 a frame and stops at 2048: from 3072 that takes 103 frames. A
    // heading below 2048 would jump straight to it.
    const int32_t h = std::max(w.get(kObjHeading) - int32_t(kReverseTurn), kHalfTurn);
    w.set(kObjHeading, uint32_t(h));
    // The travel direction is the heading plus half a circle, which is backwards, and it is not
    // masked: 2500 gives 4548, and a finished turn gives the full 4096 set above.
    direction = uint32_t(h + kHalfTurn);
  }
  func_8002FFC4(m, work + kObjPos, work + kapu::kObjPos16, direction, uint32_t(w.get(kRouteSpeed)),
                0, 0);
  Obj_collide_flags_sound(m, work);
  const uint32_t n = w.get(kRouteWaypoint);
  // Measured to waypoint 13, one beyond the current 12. The number itself stays, so the drive that
  // follows goes for 12.
  w.set(kRouteDistance, uint32_t(distance(m, work + kObjPos, waypoint(c, n + 1))));
  if (w.get(kRouteDistance) > kReverseReach) return 0;
  const uint32_t d = func_800302E4(m, work + kObjPos, waypoint(c, n));
  w.set(kRouteDistance, d);
  w.set(kRoutePrevDistance, d);
  w.set(kRouteWait, kDriveOutWait);
  w.set(kRouteBehaviour, kBehaviourRun);
  w.set(kRouteTopSpeed, kDriveOutTopSpeed);
  w.set(kRouteSpeed, 0);
  return 0;
}

// ---- the parked form -----------------------------------------------------------------------

// The parked route actor's set-up.
uint32_t Route_actor_town_parked_init(module_instance* m, const route_actor_town_tables& c,
                                      uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjAngleX, 0);
  port::clear_bytes(m, work + kapu::kObjGroundBlock, 8);
  w.set(kRouteTurnWord, 0);
  copy8(m, work + kObjPos, work + kRouteDrawPos);
  w.set(kapu::kObjAngleZ, 0);
  port::clear_bytes(m, work + kRouteSpeeds, 8);
  w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kParkedFlags);
  func_8002F9C4(m, work, 0);
  w.set(kapu::kObjExamineBox, c.examine_box);
  w.set(kRouteAnimTable, c.animations);
  w.set(kRouteColour, kGrey);
  w.set(kRouteSubState, 0);
  // The parked form uses state 3 for its talk, the number that means the ride in the moving form.
  w.set(kObjState, w.get(kParkedMode) != 0 ? kModeTalk : kModeRequest);
  return 0;
}

// The parked route actor waits to be boarded.
uint32_t Route_actor_town_board_check(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // The player must look the same way as the actor, with differences from -384 to 383 passing.
  // Adding 384 and masking takes care of the crossing at 0: facing 100 against heading 4000 gives
  // -3516, masked to 580, which is below 768.
  const bool facing =
      ((uint32_t(port::load_s16(m, kapu::kPl0Facing) - w.get(kObjHeading) + kFacingHalf)) & kTurnMask) <
      kFacingWidth;
  if (port::load_u8(m, kapu::kStageByte) != kBoardStage) {
    if (talk_target_is(m, work)) {
      store_u32(m, kapu::kPl0ExamineTarget, 0);
      if (facing) store_u8(m, kapu::kScreenRequestByte, 1);
    }
    return 0;
  }
  if (w.get(kRouteSubState) == 0) {
    if (!talk_target_is(m, work)) return 0;
    store_u32(m, kapu::kPl0ExamineTarget, 0);
    if (!facing || window0_open(m)) return 0;
    func_80063BC8(m, kapu::kPl00Work, 0, 0, kBoardQuestion);
    w.set(kRouteSubState, 1);
  } else if (w.get(kRouteSubState) == 1) {
    // The answer is read only once the window has closed. Both 0 and 1 return to sub-state 0, so
    // the question can be asked again, but only 0 makes the screen request.
    if (window0_open(m)) return 0;
    switch (port::load_u8(m, kapu::kMojiAnswerByte)) {
      case 0:
        store_u8(m, kapu::kScreenRequestByte, 1);
        w.set(kRouteSubState, 0);
        break;
      case 1:
        w.set(kRouteSubState, 0);
        break;
      default:
        break;  // keeps waiting
    }
  }
  return 0;
}

// The parked route actor talks.
uint32_t Route_actor_town_parked_talk(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  uint32_t sub_state = w.get(kRouteSubState);
  if (sub_state == 0) {
    w.set(kRouteSubState, 1);
    port::clear_bytes(m, work + kRouteSpeeds, 8);
    sub_state = 1;
  }
  if (sub_state == 1) {
    if (talk_target_is(m, work)) {
      func_80063BC8(m, work + kObjPos, 0, 0, w.get(kParkedMessage));
      w.set(kRouteSubState, sub_state + 1);
    }
  } else if (sub_state == 2) {
    // Goes back to 1, not 0, once the talk request is clear, so the player can ask again.
    if (port::load_u8(m, kapu::kTalkReq) == 0) w.set(kRouteSubState, 1);
  }
  return 0;
}

}  // namespace stage_common
