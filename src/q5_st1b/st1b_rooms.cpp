/*
 * Sets up a room of the stage, then drives it frame by frame through routines looked up by room
 * and variant. St1b_room_init does the set-up; St1b_room_hook calls the room's entry routine while
 * flag 511 is clear and its per-frame routine once it is set. Both kinds receive the same work
 * record and share its step, so an entry routine that leaves the step at done also keeps the
 * per-frame routines here from acting. Scenario flags record what is due and what has happened,
 * and the routines test them before they start an event or place a record.
 */
#include "src/q5_st1b/prelude.h"
#include "src/q5_st1b/st1b_rooms.h"

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/sce_flags.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/room_progress.h"
#include "src/stage_common/stage_start.h"
#include "src/stage_common/town/town_stage.h"

namespace q5_st1b {
namespace {

using q5_st1b::kFlagPairs;
using q5_st1b::kPhaseObjects;

using kapu::kFlagRoomEntryDone;
using kapu::kRoomHookStep;
using kapu::kRoomHookWork;

// The room start-up's tables.
constexpr room_init_tables kRooms{0x8010C8C4, 0x8010CB18, 0x8010CD7C,
                                  0x8010D108, 0x8010CF08, 0x8010CDA0};
// The entry routines by room; per variant, the per-frame routines by room.
constexpr uint32_t kEntryRoutines = 0x8010D950;
// Two lookups are needed: the variant picks a table address here, and the room then picks the
// routine in that table.
constexpr uint32_t kFrameRoutines = 0x8010D204;

constexpr uint32_t kVariantNoEntry = 11;
constexpr uint32_t kTravelStage = 0x1B;
// Packed with the stage into one halfword, stage in the low byte and room in the high one: 0x1B |
// 1 << 8 gives 0x011B.
constexpr uint32_t kTravelRoom = 1;
using kapu::kLiftToStage13;

// Spawn descriptors and single records.
constexpr uint32_t kEvent72Group = 0x8010D940;
constexpr uint32_t kReplaceGroup = 0x8010D948;
constexpr uint32_t kEvent86Group = 0x8010D920;
constexpr uint32_t kEvent84Record = 0x8010D974;
constexpr uint32_t kPhaseStartRecord = 0x8010D988;
constexpr uint32_t kPhaseARecord = 0x8010DA8C;

// Scenario flags.
constexpr uint32_t kFlagEvent86Due = 33, kFlagEvent86Done = 51;
// Flag 42 asks for the record and flag 585 remembers that it was placed, so 42 set with 585 clear
// means it is still to be done.
constexpr uint32_t kFlagPhaseARecord = 42, kFlagPhaseAPlaced = 585;
constexpr uint32_t kFlagEvent72Done = 77, kFlagEvent73Due = 78, kFlagEvent72Faded = 112;
constexpr uint32_t kFlagKeepGroups = 111;
constexpr uint32_t kFlagEvent84A = 556, kFlagEvent84B = 557, kFlagEvent84Done = 558;
constexpr uint32_t kFlagPairsOn = 565;
constexpr uint32_t kFlagPhaseStart = 568, kFlagPhasesOn = 569;
// The first flags of flag pairs 2, 3, 4 and 8.
constexpr uint32_t kPairFlags[] = {2018, 2019, 2020, 2024};

constexpr uint32_t kEvent72 = 72, kEvent73 = 73, kEvent84 = 84, kEvent86 = 86;
constexpr uint32_t kFadeType2 = 2;

int32_t room(module_instance* m) { return load_s8(m, kapu::kRoomByte); }
int32_t variant(module_instance* m) { return load_s8(m, kapu::kRoomSubIndex); }
uint32_t word_of(module_instance* m, uint32_t table, int32_t i) {
  return load_u32(m, table + 4 * uint32_t(i));
}
bool flag(module_instance* m, uint32_t n) { return Sce_flag_test(m, n) != 0; }
bool window0_open(module_instance* m) {
  return (load_u32(m, kapu::kMojiMask) & kapu::kMaskWindow0Open) != 0;
}

void pairs_on(module_instance* m) {
  for (uint32_t n : kPairFlags) Sce_flag_on(m, n);
}

void entry_done(module_instance* m) { Sce_flag_on(m, kFlagRoomEntryDone); }

}  // namespace

// The room's set-up at every room start.
uint32_t St1b_room_init(module_instance* m) {
  fn_frame f(m);
  room_grid_setup(m, kRooms);
  const int32_t r = room(m);
  // The variant is tested before the room, so room 1 under variant 11 gets neither the travel
  // point nor the weapon permission.
  if (variant(m) == int32_t(kVariantNoEntry)) {
    store_u8(m, kapu::kWarpAllowed, 0);
    store_u8(m, kLiftToStage13, 0);
    store_u8(m, kapu::kPl0WeaponPermission, 0);
    store_u8(m, kapu::kPl0WeaponOut, 0);
  } else if (r == 0 || r == 2) {
    store_u8(m, kapu::kPl0WeaponPermission, 1);
  } else if (r == 1) {
    // The travel point: this stage's room 1, one halfword store.
    port::store_u16(m, kapu::kWarpStage, kTravelStage | kTravelRoom << 8);
    store_u8(m, kLiftToStage13, 0);
    store_u8(m, kapu::kPl0WeaponPermission, 1);
  } else {
    store_u8(m, kapu::kPl0WeaponPermission, 0);
  }
  room_objects_setup(m, kRooms, 0);
  return Stage_room_event_init3(m, kFlagPairs);
}

// The room's hook each frame: its entry or frame routine.
uint32_t St1b_room_hook(module_instance* m) {
  fn_frame f(m);
  const int32_t v = variant(m);
  if (!flag(m, kFlagRoomEntryDone)) {
    if (v == int32_t(kVariantNoEntry)) {
      // This variant has no entry routine to set flag 511, so the hook does it; without this the
      // test below would fail and the frame routine would not run.
      entry_done(m);
    } else {
      call_address(m, word_of(m, kEntryRoutines, room(m)), kRoomHookWork);
    }
  }
  // Tested again: the frame that marks the room entered runs its routine too.
  if (flag(m, kFlagRoomEntryDone))
    call_address(m, word_of(m, word_of(m, kFrameRoutines, v), room(m)), kRoomHookWork);
  return 0;
}

// The room's entry: the flag pairs, or event 84.
uint32_t St1b_entry_event84(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  guest_rec w{m, room_work};
  if (w.get(kRoomHookStep) == 0) {
    if (flag(m, kFlagPairsOn)) {
      pairs_on(m);
    } else {
      // The local letters are the reverse of the constants': a holds flag 557 and b holds flag
      // 556. With 556 set and 558 clear, flag 557 decides between starting event 84 (set) and
      // placing the record (clear).
      const bool a = flag(m, kFlagEvent84B);
      const bool b = flag(m, kFlagEvent84A);
      if (a) {
        if (b && !flag(m, kFlagEvent84Done)) {
          func_8001DDE4(m, kEvent84);
          // The per-frame routine runs later in this same frame on the same record; a step of done
          // stops it from starting a second event on top of event 84.
          w.set(kRoomHookStep, kapu::kRoomHookDone);
        }
      } else if (b && !flag(m, kFlagEvent84Done)) {
        func_8001EB98(m, kEvent84Record);
      }
    }
  }
  // Reached on every path, so the hook needs this routine only once and goes straight on to the
  // per-frame routine.
  entry_done(m);
  return 0;
}

// The room's entry: the flag pairs, then flag 511.
uint32_t St1b_entry_pairs(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  if (guest_rec{m, room_work}.get(kRoomHookStep) == 0 && flag(m, kFlagPairsOn)) pairs_on(m);
  entry_done(m);
  return 0;
}

// Places the phase objects while flag 42 is set and flag 585 clear.
uint32_t St1b_entry_phase_a(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  guest_rec w{m, room_work};
  const uint32_t step = w.get(kRoomHookStep);
  // Returns without setting flag 511, so if the flag is clear while the step is done, the hook
  // runs no per-frame routine.
  if (step == kapu::kRoomHookDone) return 0;
  if (step == 0) {
    // Tested before flag 569 can be set further down. The call that starts the phases therefore
    // only places the start record, and the phase objects come from a later entry that finds the
    // flag on.
    if (flag(m, kFlagPhasesOn)) Phase_objects_set(m, kPhaseObjects);
    if (flag(m, kFlagPhaseARecord) && !flag(m, kFlagPhaseAPlaced)) {
      func_8001EB98(m, kPhaseARecord);
      Sce_flag_on(m, kFlagPhaseAPlaced);
      // Unlike the start branch below, this one closes the step, which silences the per-frame
      // routines here that act on step 0 or 1.
      w.set(kRoomHookStep, kapu::kRoomHookDone);
    } else if (flag(m, kFlagPhaseStart) && !flag(m, kFlagPhasesOn)) {
      Sce_flag_on(m, kFlagPhasesOn);
      func_8001EB98(m, kPhaseStartRecord);
    }
  }
  entry_done(m);
  return 0;
}

// The room's entry, second phase: flag 557 cleared.
uint32_t St1b_entry_phase_b(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  if (guest_rec{m, room_work}.get(kRoomHookStep) == 0) {
    if (flag(m, kFlagPhaseARecord) && !flag(m, kFlagPhaseAPlaced)) {
      // With flag 557 clear, St1b_entry_event84 takes its record branch instead of starting event
      // 84, as long as its other flags allow it.
      Sce_flag_off(m, kFlagEvent84B);
    } else if (flag(m, kFlagPhasesOn)) {
      Phase_objects_set(m, kPhaseObjects);
    }
  }
  entry_done(m);
  return 0;
}

// Events 72 and 73 of the room.
uint32_t St1b_room_events_72_73(module_instance* m, uint32_t room_work) {
  // Step 0 takes two calls the first time: one sets flag 77 and starts event 72, the next finds
  // the flag set, spawns the group and moves to step 1. When flag 77 is already set on arrival,
  // the event is skipped and the group comes at once.
  fn_frame f(m);
  guest_rec w{m, room_work};
  switch (w.get(kRoomHookStep)) {
    case 0:
      if (flag(m, kFlagEvent72Done)) {
        func_8001DF10(m, kEvent72Group);
        // Flag 112 limits the fade to the first time the group is spawned after event 72; later
        // passes spawn it without the fade.
        if (!flag(m, kFlagEvent72Faded)) {
          Sce_flag_on(m, kFlagEvent72Faded);
          func_80017C30(m, kFadeType2);
        }
        w.set(kRoomHookStep, 1);
      } else {
        Sce_flag_on(m, kFlagEvent72Done);
        func_8001DDE4(m, kEvent72);
      }
      break;
    case 1:
      // Event 73 waits for message window 0 to close as well as for its flag; until both hold, the
      // step stays at 1 and the test repeats each frame.
      if (flag(m, kFlagEvent73Due) && !window0_open(m)) {
        func_8001DDE4(m, kEvent73);
        w.set(kRoomHookStep, kapu::kRoomHookDone);
      }
      break;
    default:
      break;
  }
  return 0;
}

// Replaces the room's group.
uint32_t St1b_room_group_replace(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  guest_rec w{m, room_work};
  if (w.get(kRoomHookStep) != 0) return 0;
  func_8001DF10(m, kReplaceGroup);
  // Flag 111 spares slots 0 to 2 from the call below, while the new group is spawned either way.
  if (!flag(m, kFlagKeepGroups)) {
    for (uint32_t slot = 0; slot < 3; ++slot) func_8001E20C(m, slot);
  }
  // Goes from 0 to 1, which is enough for the test at the top to make later calls return.
  w.set(kRoomHookStep, w.get(kRoomHookStep) + 1);
  return 0;
}

// Event 86 of the room.
uint32_t St1b_room_event86(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  guest_rec w{m, room_work};
  if (w.get(kRoomHookStep) != 0) return 0;
  if (!flag(m, kFlagEvent86Done) && flag(m, kFlagEvent86Due)) {
    func_8001DDE4(m, kEvent86);
    Sce_flag_on(m, kFlagEvent86Done);
  }
  // QUIRK: done even when the event was not due.
  w.set(kRoomHookStep, kapu::kRoomHookDone);
  return 0;
}

// Event 86 of the room, or its group.
uint32_t St1b_room_event86_or_group(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  guest_rec w{m, room_work};
  if (w.get(kRoomHookStep) != 0) return 0;
  // Only flag 33 set with flag 51 clear starts the event; the other three combinations, including
  // an event already done, spawn the group instead.
  if (!flag(m, kFlagEvent86Done) && flag(m, kFlagEvent86Due)) {
    func_8001DDE4(m, kEvent86);
    Sce_flag_on(m, kFlagEvent86Done);
  } else {
    func_8001DF10(m, kEvent86Group);
  }
  w.set(kRoomHookStep, kapu::kRoomHookDone);
  return 0;
}

}  // namespace q5_st1b

using namespace q5_st1b;

// Ties each routine to its address. St1b_entry_pairs stands at two addresses, so a change to it
// affects both.
PORT_GAME_FILE(st1b_rooms,
    PORT_FN(0x80100818, St1b_room_init),
    PORT_FN(0x80100A6C, St1b_room_hook),
    PORT_FN(0x80100B84, St1b_room_events_72_73),
    PORT_FN(0x80100C68, St1b_room_group_replace),
    PORT_FN(0x80100CFC, St1b_room_event86),
    PORT_FN(0x80100E64, St1b_room_event86_or_group),
    PORT_FN(0x80101250, St1b_entry_event84),
    PORT_FN(0x80101340, St1b_entry_pairs),
    PORT_FN(0x801013A0, St1b_entry_pairs),
    PORT_FN(0x80101400, St1b_entry_phase_a),
    PORT_FN(0x801014E4, St1b_entry_phase_b))
