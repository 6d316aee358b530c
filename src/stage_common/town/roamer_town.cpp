/*
 * Runs a small creature that walks in short spells, retreats from a near player and flies off from
 * a nearer one, and a standing talker built on the same set-up. The two frame entries save the old
 * position and hand over to a routine from the copy's tables. In the roaming routine the distance
 * check may change the state while the creature is on the ground; from the take-off wait on it is
 * no longer called, so a take-off is not called back.
 */
#include "src/stage_common/town/roamer_town.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/ingame.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/enemy_conventions.h"

namespace stage_common {
namespace {

using kapu::kObjFlagDrawn;
using kapu::kObjFlags;
using kapu::kObjHeading;
using kapu::kObjState;

// Counts frames down in the walk, up to 10 in the pause, and runs freely in flight. A state change
// made by the distance check leaves it as it stands, so a walk can begin with a count left from
// another state.
constexpr field<uint8_t> kRoamCounter = kapu::kObjBehaviour;  // +9
constexpr field<int8_t> kRoamWallFrames{12};
constexpr field<int16_t> kRoamSpeed = kapu::kObjVelX;
constexpr field<int16_t> kRoamRise = kapu::kObjVelY;
constexpr field<int16_t> kRoamSide = kapu::kObjVelZ;
constexpr field<int16_t> kRoamTurnSpeed{100};
constexpr field<int16_t> kRoamAboutTarget{102};
constexpr field<uint32_t> kRoamAnimTable{120};
constexpr field<uint8_t> kRoamFramePose = kapu::kObjAnimPose;
constexpr field<uint8_t> kRoamFrameControl = kapu::kObjAnimControl;
constexpr field<uint32_t> kRoamMotion{176};
constexpr field<uint8_t> kRoamPartGround1{255};
constexpr field<uint8_t> kRoamPartGround2{259};
constexpr field<uint8_t> kRoamPartFlight{263};
constexpr uint32_t kRoamTalkWords = 840;  // 8 bytes
constexpr field<uint32_t> kRoamFrameWord{840};
// Two words only the set-up writes (0 and 128); no routine of the family
// reads them.
constexpr field<uint32_t> kRoamClearedWord{848};
constexpr field<uint32_t> kRoamPresetWord{852};
constexpr field<int16_t> kRoamTiltStep{864};
constexpr field<int16_t> kRoamTurnStep{866};
constexpr field<int16_t> kRoamRollStep{868};

constexpr uint32_t kTurnMask = 0xFFF;
constexpr uint32_t kPartOn = 0xFF;
constexpr uint32_t kScale = 512;
constexpr uint32_t kColour = 0x4210;
constexpr uint32_t kTurnSpeed = 64;
constexpr uint32_t kTiltStep = 10;
constexpr uint32_t kWalkSpeed = 128;
constexpr uint32_t kRoamPresetValue = 128;
constexpr uint32_t kShadowSize = 12;
constexpr uint32_t kShadowDepth = 512;

// Animations.
constexpr uint32_t kAnimWalk = 1;
constexpr uint32_t kAnimWalkAway = 2;
constexpr uint32_t kAnimFlight = 3;
constexpr uint32_t kAnimTakeOff = 4;
constexpr uint32_t kAnimTalk = 8;

// States of the roaming walker.
constexpr uint32_t kStateWalk = 1;
constexpr uint32_t kStatePause = 2;
constexpr uint32_t kStateWalkAway = 3;
constexpr uint32_t kStateTakeOffWait = 4;
constexpr uint32_t kStateRising = 5;
constexpr uint32_t kStateFlight = 6;
constexpr uint32_t kStateTurnAbout = 8;

constexpr int32_t kTakeOffDistance = 400;
constexpr int32_t kWalkAwayDistance = 600;
constexpr uint32_t kPauseEnd = 10;
constexpr uint32_t kWalkMask = 63;
constexpr uint32_t kTakeOffSound = 265;
constexpr uint32_t kFramePoseMask = ~uint32_t(0x08);
constexpr int32_t kRiseSpeed = -256;
constexpr int32_t kFlightHeight = 600;
constexpr int32_t kSinkSpeed = 64;
constexpr uint32_t kNewTurnMask = 63;
constexpr int32_t kWallFramesToTurn = 61;
constexpr uint32_t kAboutMask = 63;
constexpr uint32_t kAboutBase = 2000;
constexpr uint32_t kTalkMessage = 42;
constexpr uint32_t kTalkWindow = 0;
constexpr uint32_t kWindow0Open = 0x08;
constexpr uint32_t kTalkingBit = 0x40;
constexpr uint32_t kFlightStartFrames = 3;
constexpr int32_t kFlightStartRise = -16;
constexpr int32_t kFlightStartLift = 80;
constexpr uint32_t kDrawKind = 1;
constexpr uint32_t kDrawB = 0xFFFFFFFF;

void looks(guest_rec w, bool ground, bool flight) {
  w.set(kRoamPartGround1, ground ? kPartOn : 0);
  w.set(kRoamPartGround2, ground ? kPartOn : 0);
  w.set(kRoamPartFlight, flight ? kPartOn : 0);
}
void ground_look(guest_rec w) { looks(w, true, false); }
void add_angle(guest_rec w, field<int16_t> angle, field<int16_t> step) {
  // The mask keeps an angle in 0 to 4095 for steps of either sign: 5 with a step of -10 gives
  // 4091, and 4090 with a step of 10 gives 4.
  w.set(angle, (uint32_t(w.get(angle)) + uint32_t(w.get(step))) & kTurnMask);
}
void ground_snap(module_instance* m, guest_rec w) {
  const uint32_t g = func_80048E6C(m, w.addr);
  // The height is held twice, as a whole number and in 16.16 form, and both must be written
  // together: ground 100 gives 100 here and 0x640000 below.
  w.set(kapu::kObjPosY, g);
  w.set(kapu::kObjPos16Y, g << 16);
}
void turn_on_contact(module_instance* m, uint32_t work, uint32_t contact) {
  // Zero is kept out because the pause and the flight pass 0 on purpose, to call the same routine
  // with no wall. Without this test that call would be made on every frame of open ground.
  if (contact != 0) Npc_turn_step_set(m, work, contact);
}

}  // namespace

// The roamer's frame: its subtype's routine and drop shadow.
uint32_t Roamer_town_main(module_instance* m, const roamer_town_tables& c, uint32_t work) {
  fn_frame f(m);
  save_previous_position(m, work);
  // QUIRK: the subtype indexes the table unchecked.
  run_state(m, c.subtypes, work, kapu::kObjSubtype.offset);
  if (guest_rec{m, work}.get(kObjFlags) & kObjFlagDrawn)
    func_8002C8CC(m, work, kShadowSize, kShadowDepth, 0);
  return 0;
}

// The roamer's frame by its state, without a shadow.
uint32_t Roamer_town_main2(module_instance* m, const roamer_town_tables& c, uint32_t work) {
  fn_frame f(m);
  save_previous_position(m, work);
  run_state(m, c.states, work, kObjState.offset);
  return 0;
}

// The roamer's set-up: turn speed 64, upright, drawn and bound with the
// copy's animation table, scale 512 and colour 0x4210, on the ground with
// walking speed 128 and its turn, roll and flight words cleared.
uint32_t Roamer_town_init(module_instance* m, const roamer_town_tables& c, uint32_t work) {
  // The state byte is left alone here, so the caller must move it on, or the set-up would run
  // again next frame. The counter ends at 0, so a new walker takes one walking frame and then
  // pauses.
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kRoamTurnSpeed, kTurnSpeed);
  w.set(kapu::kObjAngleX, 0);
  w.set(kapu::kObjAngleZ, 0);
  w.set(kObjFlags, w.get(kObjFlags) | kObjFlagDrawn);
  func_8002F9C4(m, work, 0);
  w.set(kRoamAnimTable, c.animations);
  w.set(kapu::kObjScaleX, kScale);
  w.set(kapu::kObjScaleY, kScale);
  w.set(kapu::kObjScaleZ, kScale);
  w.set(kapu::kObjColour, kColour);
  const uint32_t g = func_80048E6C(m, work);
  w.set(kRoamTiltStep, kTiltStep);
  w.set(kapu::kObjPosY, g);
  w.set(kapu::kObjPos16Y, g << 16);
  w.set(kRoamMotion, 0);
  w.set(stage_common::kWorkHitPoints, 0);
  w.set(kRoamSpeed, kWalkSpeed);
  w.set(kRoamTurnStep, 0);
  w.set(kRoamRollStep, 0);
  w.set(kapu::kObjExamineBox, 0);
  port::clear_bytes(m, work + kRoamTalkWords, 8);
  w.set(kapu::kObjAirborne, 0);
  w.set(kRoamClearedWord, 0);
  w.set(kRoamPresetWord, kRoamPresetValue);
  w.set(kRoamRise, 0);
  w.set(kRoamSide, 0);
  w.set(kRoamWallFrames, 0);
  w.set(kRoamCounter, 0);
  return 0;
}

// The roaming walker by its state: walking (tilting and turning, snapped to
// the ground, turned off walls) for a count, pausing, walking away from the
// player, taking off, rising and flying at its height above the ground
// with random turns, or turning about; it vanishes off the map grid.
uint32_t Roamer_town_roam(module_instance* m, const roamer_town_tables& c, uint32_t work) {
  fn_frame f(m, 4);
  guest_rec w{m, work};
  const uint32_t contact_at = f.local(0);
  // Guest stack word that the move can fill with its contact. Cleared first, so a move that leaves
  // it alone reads as no contact.
  store_u32(m, contact_at, 0);
  auto move = [&]() { return Npc_move_or_vanish(m, work, contact_at) != 0; };
  auto contact = [&]() { return load_u32(m, contact_at); };
  switch (w.get(kObjState)) {
    case 0:
      Roamer_town_init(m, c, work);
      func_800322A8(m, work, kAnimWalk, 0);
      ground_look(w);
      w.set(kObjState, kStateWalk);
      break;
    case kStateWalk:
      add_angle(w, kapu::kObjAngleX, kRoamTiltStep);
      add_angle(w, kObjHeading, kRoamTurnStep);
      add_angle(w, kapu::kObjAngleZ, kRoamRollStep);
      if (move()) return 0;
      ground_snap(m, w);
      turn_on_contact(m, work, contact());
      Roamer_town_watch_player(m, work);
      func_80032488(m, work);
      if (w.get(kRoamCounter) != 0) {
        w.set(kRoamCounter, w.get(kRoamCounter) - 1);
      } else {
        w.set(kObjState, kStatePause);
      }
      break;
    case kStatePause:
      // The pause is entered with the counter at 0, so ten frames count up and the eleventh draws
      // a new walk. The increment below also acts on the drawn value: a draw of 0 to 63 leaves 1
      // to 64.
      if (w.get(kRoamCounter) == kPauseEnd) {
        Npc_turn_step_set(m, work, 0);
        w.set(kObjState, kStateWalk);
        w.set(kRoamCounter, rand(m) & kWalkMask);
      }
      Roamer_town_watch_player(m, work);
      w.set(kRoamCounter, w.get(kRoamCounter) + 1);
      break;
    case kStateWalkAway: {
      // The player's position comes first and the roamer's second, which gives the direction away
      // from the player. The talker passes the same two the other way round to face the player.
      const uint32_t t = func_80031BEC(m, kapu::kPl0Pos, work + kapu::kObjPos,
                                       uint32_t(w.get(kObjHeading)), uint32_t(w.get(kRoamTurnSpeed)));
      w.set(kObjHeading, (uint32_t(w.get(kObjHeading)) + t) & kTurnMask);
      if (move()) return 0;
      ground_snap(m, w);
      turn_on_contact(m, work, contact());
      Roamer_town_watch_player(m, work);
      func_80032488(m, work);
      break;
    }
    case kStateTakeOffWait:
      // Take-off waits until the pose byte, bit 0x08 aside, is 0, and the running animation plays
      // on until then: 0x08 passes, 0x10 waits. The distance is not checked here, so a player who
      // steps back does not call it off.
      if ((w.get(kRoamFramePose) & kFramePoseMask) != 0) {
        func_80032488(m, work);
      } else {
        Sound_call2(m, kTakeOffSound, work + kapu::kObjPos);
        func_800322A8(m, work, kAnimTakeOff, 0);
        looks(w, false, false);
        w.set(kapu::kObjAirborne, 1);
        w.set(kRoamRise, uint32_t(kRiseSpeed));
        w.set(kObjState, kStateRising);
      }
      if (move()) return 0;
      // In the frame of take-off this also puts the roamer back on the ground after its first
      // upward move. The climb shows from the next frame, in the rising state, which has no snap.
      ground_snap(m, w);
      turn_on_contact(m, work, contact());
      break;
    case kStateRising:
      if (w.get(kRoamFrameControl) & 0x80) {
        func_800322A8(m, work, kAnimFlight, 0);
        looks(w, false, true);
        w.set(kObjState, kStateFlight);
      } else {
        func_80032488(m, work);
      }
      if (move()) return 0;
      turn_on_contact(m, work, contact());
      break;
    case kStateFlight: {
      add_angle(w, kObjHeading, kRoamTurnStep);
      // Heights grow downward, so the band is the ground height minus 600. With ground 0, a y of
      // -700 is too high and sinks at 64, -600 holds level, and -300 climbs at -256.
      const int32_t band = int32_t(func_80048E6C(m, work)) - kFlightHeight;
      const int32_t y = w.get(kapu::kObjPosY);
      w.set(kRoamRise, uint32_t(y < band ? kSinkSpeed : y == band ? 0 : kRiseSpeed));
      if (move()) return 0;
      const uint32_t hit = contact();
      // Contact decides the turn in each frame it lasts; otherwise a new one is asked for when the
      // counter is a multiple of 64. The byte wraps at 256, four times 64, so the spacing stays
      // even across the wrap.
      if (hit != 0) {
        Npc_turn_step_set(m, work, hit);
      } else if ((w.get(kRoamCounter) & kNewTurnMask) == 0) {
        Npc_turn_step_set(m, work, 0);
      }
      Roamer_town_rand_turn(m, work, hit);
      w.set(kRoamCounter, w.get(kRoamCounter) + 1);
      func_80032488(m, work);
      break;
    }
    case kStateTurnAbout: {
      // No move is made in this state, so the roamer hangs in place until the turn step comes back
      // as 0, and then flies on.
      const int32_t t = int32_t(func_80031D5C(m, uint32_t(w.get(kRoamAboutTarget)),
                                              uint32_t(w.get(kObjHeading)),
                                              uint32_t(w.get(kRoamTurnSpeed))));
      w.set(kObjHeading, (uint32_t(w.get(kObjHeading)) + uint32_t(t)) & kTurnMask);
      if (t == 0) w.set(kObjState, kStateFlight);
      func_80032488(m, work);
      break;
    }
    default:
      break;
  }
  w.set(kRoamFrameWord, 0);
  return 0;
}

// The roamer watches how far the player is.
uint32_t Roamer_town_watch_player(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // Below 400 it takes off, from 400 to 599 it walks away, and from 600 it goes back to walking
  // unless it already walks or pauses. Animations start only on a change of state, so a call every
  // frame does not restart them. Call it only from ground states: in the air it would write a
  // ground state over the flight.
  const int32_t d = int32_t(func_80030254(m, kapu::kPl00Work, work));
  const uint32_t state = w.get(kObjState);
  if (d < kTakeOffDistance) {
    if (state != kStateTakeOffWait) w.set(kObjState, kStateTakeOffWait);
  } else if (d < kWalkAwayDistance) {
    if (state != kStateWalkAway) {
      w.set(kObjState, kStateWalkAway);
      func_800322A8(m, work, kAnimWalkAway, 0);
      ground_look(w);
    }
  } else if (state != kStateWalk && state != kStatePause) {
    w.set(kObjState, kStateWalk);
    func_800322A8(m, work, kAnimWalk, 0);
    ground_look(w);
  }
  return 0;
}

// The roamer turns at random now and then.
uint32_t Roamer_town_rand_turn(module_instance* m, uint32_t work, uint32_t contact) {
  fn_frame f(m);
  if (contact == 0) return 0;
  guest_rec w{m, work};
  // Counts contact frames in total, not in a row: a frame without contact returns above and leaves
  // the count as it is. The 61st frame starts the turn, well inside the signed byte's limit of
  // 127.
  const int32_t frames = w.get(kRoamWallFrames) + 1;
  w.set(kRoamWallFrames, uint32_t(frames));
  if (int8_t(frames) < kWallFramesToTurn) return 0;
  w.set(kRoamWallFrames, 0);
  w.set(kObjState, kStateTurnAbout);
  // Adds 2000 to 2063 to the heading, close to half of the 4096-step circle. Heading 3000 with a
  // draw of 20 gives 5020, which the mask brings to 924.
  w.set(kRoamAboutTarget,
        ((rand(m) & kAboutMask) + uint32_t(w.get(kObjHeading)) + kAboutBase) & kTurnMask);
  return 0;
}

// Sets the roamer's two ground parts.
uint32_t Roamer_town_ground_parts(module_instance* m, uint32_t work, uint32_t flag) {
  fn_frame f(m);
  guest_rec w{m, work};
  // The sense is the reverse of looks(): a non-zero flag writes 0 and a zero flag writes 0xFF.
  w.set(kRoamPartGround1, flag ? 0 : kPartOn);
  w.set(kRoamPartGround2, flag ? 0 : kPartOn);
  return 0;
}

// Sets the roamer's flight part.
uint32_t Roamer_town_flight_part(module_instance* m, uint32_t work, uint32_t flag) {
  fn_frame f(m);
  guest_rec{m, work}.set(kRoamPartFlight, flag ? 0 : kPartOn);
  return 0;
}

// The talking roamer: it faces the player and says message 42.
uint32_t Roamer_town_talker(module_instance* m, const roamer_town_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kObjState)) {
    case 0:
      Roamer_town_init(m, c, work);
      w.set(kObjState, 1);
      break;
    case 1:
      if (Npc_talk_face_start(m, c.talk, work) == 1) w.set(kObjState, 2);
      break;
    case 2: {
      const uint32_t t = func_80031BEC(m, work + kapu::kObjPos, kapu::kPl0Pos,
                                       uint32_t(w.get(kObjHeading)), uint32_t(w.get(kRoamTurnSpeed)));
      w.set(kObjHeading, (uint32_t(w.get(kObjHeading)) + t) & kTurnMask);
      if (t == 0 && func_8003A13C(m) == 0) {
        MojiTaskExec2(m, kTalkWindow, kTalkMessage);
        func_800322A8(m, work, kAnimTalk, 0);
        w.set(kRoamCounter, 0);
        w.set(kObjState, 3);
      }
      break;
    }
    case 3:
      if (!(port::load_u8(m, kapu::kTextFlagsByte) & kWindow0Open)) {
        func_80039E18(m);
        w.set(kObjState, 4);
      }
      break;
    case 4:
      if (func_8003A13C(m) == 0) {
        // Ends the hold on the player. The talking bit is cleared here and nowhere else in this
        // routine, so another way out of the talk would leave it set.
        store_u8(m, kapu::kPl0ActionFlags, port::load_u8(m, kapu::kPl0ActionFlags) & ~kTalkingBit);
        store_u8(m, kapu::kPl0Flags, port::load_u8(m, kapu::kPl0Flags) | kObjFlagDrawn);
        w.set(kObjState, 1);
      }
      break;
    default:
      break;
  }
  func_80051B68(m, work, kDrawKind, kDrawB, 0);
  return 0;
}

// The roamer takes flight.
uint32_t Roamer_town_flight_start(module_instance* m, const roamer_town_tables& c, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // Must come first: the set-up puts the height on the ground and clears the airborne byte and the
  // rise, which the lines below then set for flight.
  Roamer_town_init(m, c, work);
  func_800322A8(m, work, kAnimFlight, rand(m) & kFlightStartFrames);
  looks(w, false, true);
  w.set(kapu::kObjAirborne, 1);
  w.set(kRoamRise, uint32_t(kFlightStartRise));
  const int32_t y = w.get(kapu::kObjPosY) - kFlightStartLift;
  w.set(kapu::kObjPosY, uint32_t(y));
  w.set(kObjState, w.get(kObjState) + 1);
  w.set(kapu::kObjPos16Y, uint32_t(int16_t(y)) << 16);
  Sound_call2(m, kTakeOffSound, work + kapu::kObjPos);
  return 0;
}

}  // namespace stage_common
