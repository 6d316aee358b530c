#include "src/stage_common/gate_rooms.h"

#include <iterator>
#include <span>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"

namespace stage_common::gate_rooms {
namespace {

constexpr uint32_t kFlagEventRoutines = 511;
constexpr uint32_t kFlagGateVisited = 799;
constexpr uint32_t kFlagGateOpen = 33, kFlagEvent51Started = 106, kFlagGateActorGone = 568;
constexpr uint32_t kEvent51 = 51;
constexpr int32_t kEvent51RoomEvent = 7;

// The room start-up's tables (backgrounds, placements, exits, light
// numbers, lights, environments).
constexpr room_init_tables kRooms{0x801080D4, 0x80108160, 0x801081D4,
                                  0x80108330, 0x801082B0, 0x801081E8};

constexpr uint32_t kGateGroup = 0x801087A0;
constexpr uint32_t kGateMember = 0;
constexpr uint32_t kPatchPoints = 0x801087C0, kPatchIds = 0x801087E0;
constexpr uint32_t kPatchPointBytes = 8, kPatchCells = 4;
constexpr uint32_t kGateActor = 0x801087F0;

enum event51_step : uint32_t { kSpawnGate = 0, kWaitGateOpen = 1, kEvent51Done = 2 };

// The sequence's data.
constexpr uint32_t kSeqCamera = 0x801088F4;
constexpr uint32_t kSeqScript = 0x80108AF0;
constexpr uint32_t kSeqCast = 0x80108804;
constexpr uint32_t kSeqCastCount = 12, kSpawnRecordBytes = 20;
constexpr uint32_t kRoom0Points = 0x80108AC0, kRoom0Ids = 0x80108AE0;
constexpr uint32_t kStageRoom0 = 0;

// The stage byte of this stage's room changes (not its own number; a room
// change does not read it).
constexpr uint32_t kChangeStage = 12;

// Cast works: flags bits 1 and 2 bring one on.
constexpr uint32_t kCastOn = 0x06, kCastOff = 0;
constexpr uint32_t kGateCast[] = {2, 3, 4, 5, 8, 7, 6};
constexpr uint32_t kLeadCast[] = {0, 1};
constexpr uint32_t kTowerCast[] = {9, 10, 11};
constexpr uint32_t kTowerFirstSubState = 20, kLeadSubState = 10, kGateSubState = 0;
constexpr uint32_t kCastAtWork = 1;

// The class-5 work of the room-1 scene (72-byte pool).
constexpr uint32_t kMarkFlags = 1, kMarkClass = 5, kMarkKind = 2;
constexpr int16_t kMarkParam = 5;
constexpr int16_t kMarkX = 0, kMarkY = -333, kMarkZ = -880;
constexpr field<int16_t> kMarkParamField{12};
constexpr field<uint8_t> kMarkKindField{14};
constexpr field<int16_t> kMarkXField{28}, kMarkYField{30}, kMarkZField{32};

constexpr int32_t kRoom1MarkFrame = 11, kRoom2WorkFrame = 30, kCast9WorkFrame = 10;

int32_t step_frame(module_instance* m, uint32_t event) {
  return guest_rec{m, event}.get(kapu::kEvStepCount);
}

// The work in cast slot `slot`; 0 when the slot's spawn found none.
uint32_t cast_work(module_instance* m, uint32_t event, uint32_t slot) {
  return load_u32(m, event + kapu::kEvCast + 4 * slot);
}

// MENDED: the console wrote through an empty cast slot (word 0, its spawn
// found no free work), near address 0; an empty slot is now skipped and the
// others are set as usual (St12SeqTest.AnEmptyCastSlotIsLeftAlone).
template <class Fn>
void each_cast(module_instance* m, uint32_t event, std::span<const uint32_t> slots, Fn fn) {
  for (uint32_t slot : slots) {
    const uint32_t work = cast_work(m, event, slot);
    if (work != 0) fn(guest_rec{m, work});
  }
}

void bring_on(module_instance* m, uint32_t event, std::span<const uint32_t> slots) {
  each_cast(m, event, slots,
            [](guest_rec w) { w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kCastOn); });
}

void take_off(module_instance* m, uint32_t event, std::span<const uint32_t> slots) {
  each_cast(m, event, slots, [](guest_rec w) { w.set(kapu::kObjFlags, kCastOff); });
}

void set_to_work(module_instance* m, uint32_t event, std::span<const uint32_t> slots,
                 uint32_t sub_state) {
  each_cast(m, event, slots, [sub_state](guest_rec w) {
    w.set(kapu::kObjBehaviour, kCastAtWork);
    w.set(kapu::kObjSubState, sub_state);
  });
}

void room_change(module_instance* m, uint32_t room) {
  guest_rec req{m, kapu::kStageChangeReq};
  req.set(kapu::kScrRequest, kapu::kScrRequestRoomChange);
  req.set(kapu::kScrStage, kChangeStage);
  req.set(kapu::kScrRoom, room);
  req.set(field<uint32_t>{kapu::kScrTarget}, 0);  // x and y
  req.set(kapu::kScrTargetZ, 0);
  req.set(kapu::kScrFacingAfter, 0);
  req.set(kapu::kScrKeepPlace, 0);
}

// Switches the four map cells under the points to the loaded data of their
// ids; `room` picks another room's grid (-1: the current one).
void patch_cells(module_instance* m, uint32_t points, uint32_t ids, int32_t room) {
  for (uint32_t k = 0; k < kPatchCells; ++k) {
    const uint32_t point = points + kPatchPointBytes * k;
    const uint32_t cell =
        room < 0 ? func_80048C60(m, point) : func_80048D08(m, point, uint32_t(room));
    func_8003AC9C(m, cell, load_u32(m, ids + 4 * k));
  }
}

}  // namespace

// The room's set-up: its background model list.
uint32_t Gate_room_init(module_instance* m) {
  fn_frame f(m);
  room_grid_setup(m, kRooms);
  if (load_s8(m, kapu::kRoomByte) == 0) Sce_flag_on(m, kFlagGateVisited);
  store_u8(m, kapu::kPl0WeaponPermission, 0);
  room_objects_setup(m, kRooms, 0);
  guest_rec{m, kapu::kRoomHookWork}.set(kapu::kRoomHookStepWord, 0);
  return 0;
}

// Starts event 51 when its flags allow.
uint32_t Gate_event51_trigger(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  guest_rec w{m, room_work};
  switch (w.get(kapu::kRoomHookStep)) {
    case kSpawnGate:
      func_8001DF10(m, kGateGroup);
      w.set(kapu::kRoomHookStep, kWaitGateOpen);
      break;
    case kWaitGateOpen:
      if (Sce_flag_test(m, kFlagGateOpen) && !Sce_flag_test(m, kFlagEvent51Started)) {
        func_8001E20C(m, kGateMember);
        // QUIRK: flag 106 is set even when a negative life keeps event 51
        // from starting; the event is not tried again.
        func_8001DDE4(m, kEvent51);
        w.set(kapu::kRoomHookStep, kEvent51Done);
        Sce_flag_on(m, kFlagEvent51Started);
      }
      break;
    default:
      break;
  }
  return 0;
}

// Once per room entry: the gate's map cells patched and the room's spawn
// group placed.
uint32_t Gate_map_patch_group(module_instance* m, const spawn_group& c, uint32_t room_work) {
  fn_frame f(m);
  guest_rec w{m, room_work};
  if (w.get(kapu::kRoomHookStep) != 0) return 0;
  patch_cells(m, kPatchPoints, kPatchIds, -1);
  func_8001DF10(m, c.group);
  w.set(kapu::kRoomHookStep, w.get(kapu::kRoomHookStep) + 1);
  return 0;
}

// The room's cast: spawned or not by the flags and the room event.
uint32_t Gate_cast_setup(module_instance* m, uint32_t) {
  fn_frame f(m);
  const bool event51_due = Sce_flag_test(m, kFlagGateOpen) &&
                           !Sce_flag_test(m, kFlagEvent51Started) &&
                           load_s8(m, kapu::kRoomSubIndex) == kEvent51RoomEvent;
  if (!event51_due && !Sce_flag_test(m, kFlagGateActorGone)) func_8001EB98(m, kGateActor);
  Sce_flag_on(m, kFlagEventRoutines);
  return 0;
}

// Asks for a change of room within the stage.
uint32_t Gate_room_change(module_instance* m, uint32_t room) {
  fn_frame f(m);
  room_change(m, room);
  return 0;
}

// A sequence step in room 1.
uint32_t Gate_seq_step_room1(module_instance* m, uint32_t event) {
  fn_frame f(m);
  const int32_t t = step_frame(m, event);
  if (t == 0) {
    room_change(m, 1);
  } else if (t == kRoom1MarkFrame) {
    const uint32_t work = func_80031618(m);
    if (work == 0) return 0;
    guest_rec w{m, work};
    w.set(kapu::kObjFlags, kMarkFlags);
    w.set(kapu::kObjClass, kMarkClass);
    w.set(kMarkKindField, kMarkKind);
    w.set(kMarkParamField, kMarkParam);
    w.set(kMarkXField, kMarkX);
    w.set(kMarkYField, kMarkY);
    w.set(kMarkZField, kMarkZ);
  }
  return 0;
}

// A sequence step in room 2.
uint32_t Gate_seq_step_room2(module_instance* m, uint32_t event) {
  fn_frame f(m);
  const int32_t t = step_frame(m, event);
  if (t == 0) {
    room_change(m, 2);
    bring_on(m, event, kGateCast);
  } else if (t == kRoom2WorkFrame) {
    set_to_work(m, event, kGateCast, kGateSubState);
  }
  return 0;
}

// A sequence step in room 3.
uint32_t Gate_seq_step_room3(module_instance* m, uint32_t event) {
  fn_frame f(m);
  if (step_frame(m, event) != 0) return 0;
  room_change(m, 3);
  take_off(m, event, kGateCast);
  each_cast(m, event, kLeadCast, [](guest_rec w) {
    w.set(kapu::kObjBehaviour, kCastAtWork);
    w.set(kapu::kObjSubState, kLeadSubState);
    w.set(kapu::kObjFlags, w.get(kapu::kObjFlags) | kCastOn);
  });
  return 0;
}

// A sequence step in room 0: four map cells switched.
uint32_t Gate_seq_step_room0(module_instance* m, uint32_t event) {
  fn_frame f(m);
  if (step_frame(m, event) != 0) return 0;
  take_off(m, event, kLeadCast);
  patch_cells(m, kRoom0Points, kRoom0Ids, kStageRoom0);
  room_change(m, 0);
  return 0;
}

// A sequence step in room 4.
uint32_t Gate_seq_step_room4(module_instance* m, uint32_t event) {
  fn_frame f(m);
  if (step_frame(m, event) != 0) return 0;
  room_change(m, 4);
  bring_on(m, event, kTowerCast);
  return 0;
}

// A sequence step for cast 9.
uint32_t Gate_seq_step_cast9(module_instance* m, uint32_t event) {
  fn_frame f(m);
  if (step_frame(m, event) != kCast9WorkFrame) return 0;
  for (uint32_t i = 0; i < std::size(kTowerCast); ++i)
    set_to_work(m, event, std::span(kTowerCast).subspan(i, 1), kTowerFirstSubState + i);
  return 0;
}

// The opening sequence's set-up: its twelve cast actors.
uint32_t Gate_seq_setup(module_instance* m, uint32_t event) {
  fn_frame f(m);
  func_8001E6C0(m, 0, 0, 0);
  store_u32(m, kapu::kEventCameraList, kSeqCamera);
  guest_rec{m, event}.set(kapu::kEvScript, kSeqScript);
  for (uint32_t i = 0; i < kSeqCastCount; ++i) func_8001EAE8(m, kSeqCast + kSpawnRecordBytes * i);
  return 0;
}

}  // namespace stage_common::gate_rooms
