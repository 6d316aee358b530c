// The city hall square's room routines: run by the room hook with the room
// routine's record (its byte +4 the step, 255 done), they decide from the
// scenario flags which group of actors a room shows, which of them wake at
// once, which pair of actors stands there and which event starts; three of
// them hand the room over to its scene-mode routine (flag 511).
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/q5_st06/imports.h"
#include "src/q5_st06/st06_spawn_groups.h"
#include "src/stage_common/room_progress.h"

namespace q5_st06 {

using port::field;
using port::fn_frame;
using port::guest_rec;
using port::load_u32;

namespace {

constexpr field<uint8_t> kStep = kapu::kRoomHookStep;
constexpr uint8_t kDone = kapu::kRoomHookDone;

// Cell test points (SVECTORs); a cell of attribute 75 stands for a spot
// that is taken.
constexpr uint32_t kPoint1 = 0x80122668;
constexpr uint32_t kPoint2 = 0x80122678;
constexpr uint32_t kPoint3 = 0x80122680;
constexpr uint32_t kTakenCell = 75;

// Pair records (two 20-byte spawn records each) and the single record.
constexpr uint32_t kPairSquare = 0x8012271C;
constexpr uint32_t kPairLater = 0x80123F4C;
constexpr uint32_t kSingleRecord = 0x80122688;

// The group slots woken by the routine of group 0.
constexpr uint32_t kSlot3Work = kGroupSlots + 4 * 3;
constexpr uint32_t kSlot4Work = kGroupSlots + 4 * 4;
constexpr uint8_t kNextRoutine = 3;

// Scenario flags.
constexpr uint32_t kFlagSecondVisit = 2;
constexpr uint32_t kFlagSquareCast = 16;
constexpr uint32_t kFlagEvent26Seen = 19;
constexpr uint32_t kFlagLater = 44;
constexpr uint32_t kFlagGroup1 = 71;
constexpr uint32_t kFlagSceneMode = 511;
constexpr uint32_t kFlagGatesOpen = 566;
constexpr uint32_t kFlagTourA = 579, kFlagTourB = 580, kFlagTourC = 581;
constexpr uint32_t kFlagTalkerAddressed = 1541;
constexpr uint32_t kFlagEvent15 = 1568;
constexpr uint32_t kFlagEvent16Again = 1569;
constexpr uint32_t kFlagEvent18 = 1584;
constexpr uint32_t kFlagLanded = 1600;
constexpr uint32_t kFlagEvent17 = 1601;
constexpr uint32_t kOpenGateFlags[] = {2017, 2019, 2020, 2021};

// Events.
constexpr uint32_t kEvent11 = 11, kEvent13 = 13, kEvent15 = 15, kEvent16 = 16, kEvent17 = 17;
constexpr uint32_t kEvent18 = 18, kEvent19 = 19, kEvent26 = 26, kEvent89 = 89, kEvent98 = 98;

// The gates opened with event 15 (their second flags off).
constexpr uint32_t kGate5 = 5, kGate0 = 0;
// The event work that runs beside event 15: class 8 of the stage's table.
constexpr uint8_t kEveWorkClass = 8;
constexpr uint8_t kEveWorkAlive = 1;

// The last variant in which the flag tour's event starts.
constexpr int32_t kTourLastVariant = 10;
// The first variant that places the single actor.
constexpr int32_t kSingleFirstVariant = 2;

bool flag(module_instance* m, uint32_t n) { return Sce_flag_test(m, n) != 0; }
bool cell_taken(module_instance* m, uint32_t point) { return func_80048E18(m, point) == kTakenCell; }
int32_t variant(module_instance* m) { return port::load_s8(m, kapu::kRoomSubIndex); }

// Readies a woken group member for routine 3 of its class from state 0.
// QUIRK: the slot word is written through even when it never held a work.
void ready_member(module_instance* m, uint32_t slot_word, uint8_t subtype) {
  guest_rec o{m, load_u32(m, slot_word)};
  o.set(kapu::kObjStateWord, 0);
  o.set(kapu::kObjParam, 0);
  o.set(kapu::kObjSubtype, subtype);
  o.set(kapu::kObjRoutine, kNextRoutine);
}

// The one-shot routines' frame: `act` runs once per room visit.
template <typename F>
uint32_t once(module_instance* m, uint32_t work, F act) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kStep) != 0) return 0;
  act();
  w.set(kStep, kDone);
  return 0;
}

uint32_t pair_or_event26(module_instance* m, uint32_t work) {
  return once(m, work, [m] {
    if (flag(m, kFlagEvent26Seen)) {
      St06_pair_spawn(m, kPairSquare);
    } else if (flag(m, kFlagSquareCast)) {
      Sce_flag_on(m, kFlagEvent26Seen);
      func_8001DDE4(m, kEvent26);
    } else if (flag(m, kFlagLater)) {
      St06_pair_spawn(m, kPairLater);
    } else {
      St06_pair_spawn(m, kPairSquare);
    }
  });
}

// Group g; slot 5 when point 1 is taken, else slot 1; then slot 3 unless
// point 3 is taken.
uint32_t group_wake_5_or_1(module_instance* m, uint32_t work, uint32_t group) {
  return once(m, work, [m, group] {
    St06_group_spawn(m, group);
    St06_group_slot_call(m, cell_taken(m, kPoint1) ? 5 : 1);
    if (!cell_taken(m, kPoint3)) St06_group_slot_call(m, 3);
  });
}

}  // namespace

// Group 0 and its flag talker's event 13 on a first visit; event 98 once
// flag 2 is set; group 1 from then on.
uint32_t St06_room_group0_event13(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kStep)) {
    case 0:
      if (flag(m, kFlagGroup1)) {
        St06_group_spawn(m, 1);
        w.set(kStep, kDone);
      } else if (flag(m, kFlagSecondVisit)) {
        func_8001DDE4(m, kEvent98);
        Sce_flag_on(m, kFlagGroup1);
        w.set(kStep, kDone);
      } else {
        St06_group_spawn(m, 0);
        w.set(kStep, 1);
      }
      break;
    case 1:
      ready_member(m, kSlot3Work, 1);
      ready_member(m, kSlot4Work, 0);
      w.set(kStep, 2);
      break;
    case 2:
      if (!flag(m, kFlagTalkerAddressed)) break;
      func_8001DDE4(m, kEvent13);
      port::store_u8(m, kapu::kEventState + kapu::kEvPrivate.offset, 0);
      w.set(kStep, 3);
      break;
    default:
      break;
  }
  return 0;
}

// Unless flag 44: the pair on later visits, event 11 on the first.
uint32_t St06_room_pair_or_event11(module_instance* m, uint32_t work) {
  return once(m, work, [m] {
    if (flag(m, kFlagLater)) return;
    if (flag(m, kFlagSecondVisit)) {
      St06_pair_spawn(m, kPairSquare);
    } else {
      Sce_flag_on(m, kFlagSecondVisit);
      func_8001DDE4(m, kEvent11);
    }
  });
}

// Events 15 to 19 of the square's attack: event 15 with its event work,
// event 16 again while flag 1569 holds, event 17 once the carried object
// has landed (unless event 18 ran), then event 19.
uint32_t St06_room_events15_19(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kStep)) {
    case 0: {
      if (flag(m, kFlagEvent17)) {
        w.set(kStep, 2);
        break;
      }
      func_8001E460(m, kGate5, 1, 0);
      func_8001E460(m, kGate0, 1, 0);
      Sce_flag_on(m, kFlagEvent15);
      func_8001DDE4(m, kEvent15);
      const uint32_t eve = func_800316BC(m);
      if (eve != 0) {
        guest_rec e{m, eve};
        e.set(kapu::kObjClass, kEveWorkClass);
        e.set(kapu::kObjFlags, kEveWorkAlive);
      }
      w.set(kStep, 1);
      break;
    }
    case 1:
      if (flag(m, kFlagEvent16Again)) {
        func_8001DDE4(m, kEvent16);
        break;
      }
      if (!flag(m, kFlagLanded)) break;
      if (!flag(m, kFlagEvent18)) {
        Sce_flag_on(m, kFlagEvent17);
        func_8001DDE4(m, kEvent17);
      }
      w.set(kStep, 2);
      break;
    case 2:
      func_8001DDE4(m, kEvent19);
      w.set(kStep, kDone);
      break;
    default:
      break;
  }
  return 0;
}

// Event 18 once.
uint32_t St06_room_event18(module_instance* m, uint32_t work) {
  return once(m, work, [m] {
    if (flag(m, kFlagEvent18)) return;
    Sce_flag_on(m, kFlagEvent18);
    func_8001DDE4(m, kEvent18);
  });
}

// Group 2; slot 3 when point 1 is taken, else slot 2.
uint32_t St06_room_group2(module_instance* m, uint32_t work) {
  return once(m, work, [m] {
    St06_group_spawn(m, 2);
    St06_group_slot_call(m, cell_taken(m, kPoint1) ? 3 : 2);
  });
}

// The pair, or event 26 once flag 16 is set, or the later pair.
uint32_t St06_room_pair_or_event26(module_instance* m, uint32_t work) {
  return pair_or_event26(m, work);
}
// The room's pair or event 26, as the routine before it, at an address of its own.
uint32_t St06_room_pair_or_event26b(module_instance* m, uint32_t work) {
  return pair_or_event26(m, work);
}

// Group 3; slot 3 when point 1 is taken, else slot 2; then slot 5 unless
// point 2 is taken.
uint32_t St06_room_group3(module_instance* m, uint32_t work) {
  return once(m, work, [m] {
    St06_group_spawn(m, 3);
    St06_group_slot_call(m, cell_taken(m, kPoint1) ? 3 : 2);
    if (!cell_taken(m, kPoint2)) St06_group_slot_call(m, 5);
  });
}

// Room group 4: slot 5 when map cell P1 holds 75, else slot 1; then slot 3 unless cell P3 holds 75.
uint32_t St06_room_group4(module_instance* m, uint32_t work) { return group_wake_5_or_1(m, work, 4); }
// Room group 5, as group 4.
uint32_t St06_room_group5(module_instance* m, uint32_t work) { return group_wake_5_or_1(m, work, 5); }
// Room group 6, as group 4.
uint32_t St06_room_group6(module_instance* m, uint32_t work) { return group_wake_5_or_1(m, work, 6); }
// Room group 7, as group 4.
uint32_t St06_room_group7(module_instance* m, uint32_t work) { return group_wake_5_or_1(m, work, 7); }

// On entry: the gates of flag 566, and the flag tour's event 89 when one
// of its flags is set (variants up to 10); the room goes into scene mode.
uint32_t St06_room_event89_scene_on(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (guest_rec{m, work}.get(kStep) == 0) {
    if (flag(m, kFlagGatesOpen))
      for (uint32_t n : kOpenGateFlags) Sce_flag_on(m, n);
    const bool tour = flag(m, kFlagTourC) || flag(m, kFlagTourA) || flag(m, kFlagTourB);
    if (tour && variant(m) <= kTourLastVariant) func_8001DDE4(m, kEvent89);
  }
  Sce_flag_on(m, kFlagSceneMode);
  return 0;
}

// The single actor from variant 2 on; the room goes into scene mode.
uint32_t St06_room_object_scene_on(module_instance* m, uint32_t) {
  fn_frame f(m);
  if (variant(m) >= kSingleFirstVariant) St06_obj_spawn(m, kSingleRecord);
  Sce_flag_on(m, kFlagSceneMode);
  return 0;
}

}  // namespace q5_st06

using namespace q5_st06;
// Puts the room into scene mode (flag 511): the stage library's routine.
constexpr auto Stage_scene_mode_on = stage_common::Sce_flag_on_511;

PORT_GAME_FILE(st06_room_routines,
    PORT_FN(0x80100804, St06_room_group0_event13),
    PORT_FN(0x80100928, St06_room_pair_or_event11),
    PORT_FN(0x801009AC, St06_room_events15_19),
    PORT_FN(0x80100ADC, St06_room_event18),
    PORT_FN(0x80100B38, St06_room_group2),
    PORT_FN(0x80100BA0, St06_room_pair_or_event26),
    PORT_FN(0x80100C44, St06_room_pair_or_event26b),
    PORT_FN(0x80100CE8, St06_room_group3),
    PORT_FN(0x80100D94, St06_room_group4),
    PORT_FN(0x80100E24, St06_room_group5),
    PORT_FN(0x80100EB4, St06_room_group6),
    PORT_FN(0x80100F44, St06_room_group7),
    PORT_FN(0x80100FD4, St06_room_event89_scene_on),
    PORT_FN(0x80101084, St06_room_object_scene_on),
    PORT_FN(0x801010C4, Stage_scene_mode_on))
