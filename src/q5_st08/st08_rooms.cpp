// Downtown's room control: the room start-up (its records, the special
// weapon of room 4, the patched map cell of room 0 late in the story), the
// room event set-up, the stage-change request, the room-entry routines
// that place an event's cast and the room routines that watch the exits
// and start events from scenario flags.
#include <cstdint>

#include "src/q5_st08/st08_st08.h"
#include "src/stage_common/room_progress.h"
#include "src/stage_common/stage_start.h"

namespace q5_st08 {

uint32_t St08_room_event_init(module_instance* m);

namespace {

// Per room: background model lists, placement lists, exit lists, light
// indexes into the 8-byte light records, 40-byte environment records.
constexpr stage_common::room_init_tables kRooms{0x80112434, 0x8011262C, 0x801127DC,
                                                0x8011295C, 0x801128E4, 0x801127F4};
constexpr uint32_t kMinimapNone = 0;

// Room 4 holds the special weapon: its in-use byte 0 and the byte after it
// 1 (one halfword), and its permission 255; the other rooms take it away.
constexpr int32_t kWeaponRoom = 4;
constexpr uint32_t kWeaponRoomInUse = 0x0100;
constexpr uint32_t kWeaponRoomPermission = 255;
constexpr uint32_t kNoPermission = 0;

// Room 0: flag 795 on, and from phase 5 on the map cell under the point
// takes the data of id 0x93300.
constexpr int32_t kRoom0 = 0;
constexpr uint32_t kFlagRoom0Seen = 795;
constexpr int32_t kPatchAfterPhase = 4;
constexpr uint32_t kRoom0Point = 0x80112974;
constexpr uint32_t kRoom0CellData = 0x93300;

// The room event set-up: flags 1540 and 1541 (exit requests) off, the
// gate list and its per-phase records, pair 4 cleared once flag 55 is set.
constexpr uint32_t kFlagExitTo0803 = 1540;
constexpr uint32_t kFlagExitTo0804 = 1541;
constexpr uint32_t kFlagExitTo0500 = 1542;
constexpr uint32_t kFlagWindowMirror = 1543;
constexpr uint32_t kGateList = 0x80113128;
constexpr uint32_t kGatePhaseRecs = 0x80113130;
constexpr uint32_t kGatePhaseRecBytes = 8;
constexpr uint32_t kFlagGroupDone = 55;
constexpr uint32_t kFlagGroupOpened = 549;
constexpr uint32_t kPair4 = 4;

// The stage-change request: with fades, facing 0, fade-out 2, fade-in 10.
constexpr uint32_t kFacingNorth = 0;
constexpr uint32_t kFadesOut2In10 = 0x0A02;

// The exit watch: its spawn group, the targets and the mirrored bit (bit 1
// of the player's outfit bits).
constexpr uint32_t kExitGroup = 0x80112F78;
constexpr uint32_t kStage08 = 8, kStage05 = 5;
constexpr uint32_t kRoom03 = 3, kRoom04 = 4, kRoom00 = 0;
constexpr int32_t kStage05X = 1062, kStage05Y = -1, kStage05Z = 9119;
constexpr uint32_t kFlagLeftDowntown = 512;
constexpr uint32_t kMirroredBit = 0x02;

// The event-start table: 4-byte records {u16 flag, u8 event, u8 -}, ended
// by flag 0xFFFF; event 81 starts when no flag is set.
constexpr uint32_t kEventStarts = 0x8011297C;
constexpr uint32_t kEventStartBytes = 4;
constexpr field<uint16_t> kStartFlag{0};
constexpr field<uint8_t> kStartEvent{2};
constexpr uint32_t kEndOfStarts = 0xFFFF;
constexpr uint32_t kEventDefault = 81;
// The second form's work: an 80-byte work of class 51, flags 1.
constexpr uint32_t kMarkerClass = 51;
constexpr uint32_t kMarkerFlags = 1;

// The entry routines' flags and cast records.
constexpr uint32_t kFlag557 = 557;  // set by stage 1B's exit to here; starts event 85 before 558
constexpr uint32_t kFlagSceneDone = 558;  // set as the stage's scene sends the player to room 1
constexpr uint32_t kFlag559 = 559;  // follows 558 at a room entry; with it the cast 0x80113190 stands
constexpr uint32_t kFlagFixedPaymentMade = 563;  // the fund collector's fixed payment
constexpr uint32_t kFlagMeetingDone = 564;  // set as the meeting actor hands control back
constexpr uint32_t kFlagEvent85Done = 85;
constexpr uint32_t kFlag2022 = 2022;  // turned on at the event 85 room's entry; read by no routine here
constexpr int32_t kLastEarlyPhase = 7;
constexpr uint32_t kEvent85 = 85;
constexpr uint32_t kCastBoth = 0x80113190;
constexpr uint32_t kCastAfter85 = 0x801131A4;
constexpr uint32_t kCastFirst = 0x801131B8;
constexpr uint32_t kCastAgain = 0x801131CC;
constexpr uint32_t kCastThird = 0x801131E0;
constexpr uint32_t kCastFourth = 0x801131F4;
constexpr uint32_t kBrightnessStep = 11;

constexpr uint32_t kStepFirst = 0, kStepWatch = 1;

// Starts the event of the first record whose flag is set; false when no
// flag is set.
bool table_event_started(module_instance* m) {
  for (uint32_t rec = kEventStarts;; rec += kEventStartBytes) {
    guest_rec r{m, rec};
    const uint32_t f = r.get(kStartFlag);
    if (f == kEndOfStarts) return false;
    if (flag_set(m, f)) {
      func_8001DDE4(m, r.get(kStartEvent));
      return true;
    }
  }
}

}  // namespace

// Step 1 of the group routines: once flag 549 or 55 is set, pair 4 is
// cleared and the routine is done.
void watch_group_flags(module_instance* m, uint32_t room_work) {
  if (flag_set(m, kFlagGroupOpened) || flag_set(m, kFlagGroupDone)) {
    func_8001E460(m, kPair4, 0, 0);
    set_room_step(m, room_work, kapu::kRoomHookDone);
  }
}

// Sets up the room just entered: background, map grid, the room's own
// state, exits, placements, lighting, no minimap number, then the room
// events.
uint32_t Stage_room_init(module_instance* m) {
  fn_frame f(m);
  stage_common::room_grid_setup(m, kRooms);
  const int32_t r = room_byte(m);
  if (r == kWeaponRoom) {
    store_u16(m, kapu::kPl0WeaponInUse, kWeaponRoomInUse);
    store_u8(m, kapu::kPl0WeaponPermission, kWeaponRoomPermission);
  } else if (r == kRoom0) {
    Sce_flag_on(m, kFlagRoom0Seen);
    store_u8(m, kapu::kPl0WeaponPermission, kNoPermission);
    if (phase_byte(m) > kPatchAfterPhase)
      func_8003AC9C(m, func_80048C60(m, kRoom0Point), kRoom0CellData);
  } else if (r == 1 || r == 2 || r == 3 || r == 5) {
    store_u8(m, kapu::kPl0WeaponPermission, kNoPermission);
  }
  stage_common::room_objects_setup(m, kRooms, kMinimapNone);
  St08_room_event_init(m);
  return 0;
}

// Clears the event spawn groups and the exit requests, sets the gate
// flags of the phase, clears pair 4 once flag 55 is set and the room
// routine's step.
uint32_t St08_room_event_init(module_instance* m) {
  fn_frame f(m);
  func_8001DEE4(m);
  Sce_flag_off(m, kFlagExitTo0803);
  Sce_flag_off(m, kFlagExitTo0804);
  // QUIRK: the signed phase indexes the records unchecked.
  func_8001E4C4(m, kGateList, kGatePhaseRecs + kGatePhaseRecBytes * uint32_t(phase_byte(m)));
  if (flag_set(m, kFlagGroupDone)) func_8001E460(m, kPair4, 0, 0);
  guest_rec{m, kapu::kRoomHookWork}.set(kapu::kRoomHookStepWord, 0);
  return 0;
}

// Requests a change to the stage and room at (x, y, z), facing 0, with
// fade-out 2 and fade-in 10.
uint32_t St08_stage_change(module_instance* m, uint32_t stage, uint32_t room, uint32_t x,
                           uint32_t y, uint32_t z) {
  stage_change_request(m, {kapu::kScrRequestWithFades, stage, room, int32_t(x), int32_t(y),
                           int32_t(z), kFacingNorth, kFadesOut2In10});
  return 0;
}

void stage_change_request(module_instance* m, const stage_change_args& a) {
  guest_rec req{m, kapu::kStageChangeReq};
  req.set(kapu::kScrRequest, a.request);
  req.set(kapu::kScrStage, a.stage);
  req.set(kapu::kScrRoom, a.room);
  req.set(kapu::kScrTargetX, uint32_t(a.x));
  req.set(kapu::kScrTargetY, uint32_t(a.y));
  req.set(kapu::kScrTargetZ, uint32_t(a.z));
  req.set(kapu::kScrFacingAfter, a.facing);
  req.set(kapu::kScrKeepPlace, 0);
  req.set(kapu::kScrFades, a.fades);
}

// Room routine: watches flags 549 and 55 from the second frame on.
uint32_t St08_room_flag_wait(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  const uint32_t step = room_step(m, room_work);
  if (step == kStepFirst) set_room_step(m, room_work, kStepWatch);
  else if (step == kStepWatch) watch_group_flags(m, room_work);
  return 0;
}

// Room routine: spawns the exits' group, then, while text window 0 is
// closed, requests the exit its flag asks for (room 03, room 04 or stage
// 05) and clears the two room exits' flags; flag 1543 follows bit 1 of
// the player's outfit bits every frame.
uint32_t St08_exit_watch(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  const uint32_t step = room_step(m, room_work);
  if (step == kStepFirst) {
    func_8001DF10(m, kExitGroup);
    set_room_step(m, room_work, kStepWatch);
    return 0;
  }
  if (step != kStepWatch) return 0;
  if (!window0_open(m)) {
    if (flag_set(m, kFlagExitTo0803)) {
      St08_stage_change(m, kStage08, kRoom03, 0, 0, 0);
    } else if (flag_set(m, kFlagExitTo0804)) {
      St08_stage_change(m, kStage08, kRoom04, 0, 0, 0);
    } else if (flag_set(m, kFlagExitTo0500)) {
      store_u8(m, kapu::kWarpAllowed, 0);
      Sce_flag_on(m, kFlagLeftDowntown);
      St08_stage_change(m, kStage05, kRoom00, uint32_t(kStage05X), uint32_t(kStage05Y),
                        uint32_t(kStage05Z));
    }
    Sce_flag_off(m, kFlagExitTo0803);
    Sce_flag_off(m, kFlagExitTo0804);
  }
  if (load_u8(m, kapu::kPl0OutfitBits) & kMirroredBit) Sce_flag_on(m, kFlagWindowMirror);
  else Sce_flag_off(m, kFlagWindowMirror);
  return 0;
}

// Room routine: starts the event of the first set flag of the event-start
// table; with none set, event 81 once per room visit.
uint32_t St08_event_table_start(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  if (table_event_started(m)) return 0;
  // QUIRK: the step is done even when the game refuses the start.
  if (room_step(m, room_work) == kStepFirst) {
    func_8001DDE4(m, kEventDefault);
    set_room_step(m, room_work, kapu::kRoomHookDone);
  }
  return 0;
}

// Room routine: the event-start table as above; with no flag set, one
// 80-byte work of class 51 once per room visit.
uint32_t St08_event_table_start2(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  if (table_event_started(m)) return 0;
  if (room_step(m, room_work) == kStepFirst) {
    // QUIRK: with the pool full the step is marked done without the work.
    const uint32_t w = func_80031734(m);
    if (w != 0) {
      guest_rec r{m, w};
      r.set(kapu::kObjClass, kMarkerClass);
      r.set(kapu::kObjFlags, kMarkerFlags);
    }
    set_room_step(m, room_work, kapu::kRoomHookDone);
  }
  return 0;
}

// Room entry: flag 559 follows flag 558 on the first frame.
uint32_t St08_room_flag559(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  if (room_step(m, room_work) == kStepFirst && flag_set(m, kFlagSceneDone) && !flag_set(m, kFlag559))
    Sce_flag_on(m, kFlag559);
  Sce_flag_on(m, kapu::kFlagRoomEntryDone);
  return 0;
}

// Room entry: before phase 8 flag 557 is cleared; event 85 starts while
// 557 is set without 558; the cast of flags 558 + 559 and of event 85's
// end (before flag 563) are placed; flag 2022 on.
uint32_t St08_room_event85_setup(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  if (room_step(m, room_work) == kStepFirst) {
    if (phase_byte(m) <= kLastEarlyPhase) Sce_flag_off(m, kFlag557);
    if (flag_set(m, kFlag557) && !flag_set(m, kFlagSceneDone)) func_8001DDE4(m, kEvent85);
    if (flag_set(m, kFlagSceneDone) && flag_set(m, kFlag559)) func_8001EB98(m, kCastBoth);
    if (flag_set(m, kFlagEvent85Done) && !flag_set(m, kFlagFixedPaymentMade)) func_8001EB98(m, kCastAfter85);
    Sce_flag_on(m, kFlag2022);
  }
  Sce_flag_on(m, kapu::kFlagRoomEntryDone);
  return 0;
}

// Room entry: once flag 563 is set, the cast of the room (the first
// visit's with brightness step 11, or the later one after flag 564) and
// two more members.
uint32_t St08_room_cast_setup(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  if (room_step(m, room_work) == kStepFirst && flag_set(m, kFlagFixedPaymentMade)) {
    if (flag_set(m, kFlagMeetingDone)) {
      func_8001EB98(m, kCastAgain);
    } else {
      func_8001EB98(m, kCastFirst);
      func_8001E3F0(m, kBrightnessStep);
    }
    func_8001EB98(m, kCastThird);
    func_8001EB98(m, kCastFourth);
  }
  Sce_flag_on(m, kapu::kFlagRoomEntryDone);
  return 0;
}

namespace {
// The plain room entry under the name this stage's tables give it.
constexpr auto Stage_room_enter_plain = stage_common::Sce_flag_on_511;
}  // namespace

}  // namespace q5_st08

using namespace q5_st08;

PORT_GAME_FILE(st08_rooms,
    PORT_FN(0x80100384, Stage_room_init),
    PORT_FN(0x80100578, St08_room_event_init),
    PORT_FN(0x80100690, St08_room_flag_wait),
    PORT_FN(0x80100724, St08_stage_change),
    PORT_FN(0x80100788, St08_exit_watch),
    PORT_FN(0x801008D8, St08_event_table_start),
    PORT_FN(0x80100984, St08_event_table_start2),
    PORT_FN(0x80101228, St08_room_flag559),
    PORT_FN(0x80101280, St08_room_event85_setup),
    PORT_FN(0x80101360, St08_room_cast_setup),
    PORT_FN(0x80101404, Stage_room_enter_plain))
