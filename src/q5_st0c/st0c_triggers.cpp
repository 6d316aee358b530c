// The forest's room routines (one-shot spawns, the map cell swap, the
// event 30 and 24 starts and the cast spawn that switches the room to its
// flag-511 routines) and the exit scene's area set-up.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/q5_st0c/imports.h"

namespace q5_st0c {

using port::field;
using port::guest_rec;

namespace {

constexpr uint32_t kMapCell413 = 413;

// The room-flag list and its record 4.
constexpr uint32_t kRoomFlagList = 0x8010CB98;
constexpr uint32_t kRoomFlagRecord4 = 0x8010CBC0;

// The cell swap: its spawn record, the point whose cell takes the data of
// directory id 0xE0100.
constexpr uint32_t kSwapRecord = 0x8010CB70;
constexpr int16_t kSwapX = 2816, kSwapY = 0, kSwapZ = 2304;
constexpr uint32_t kSwapCellData = 0xE0100;
constexpr uint8_t kKeepAcrossRooms = 0x20;

constexpr uint32_t kEvent30 = 30, kEvent24 = 24;
constexpr uint32_t kFlagRouteContact = 48;  // set by the route actor's map contact
constexpr uint32_t kFlagEvent24 = 40;
constexpr uint32_t kFlagCastMet = 539, kFlagCastGone = 554, kFlagRoomPhase = 511;
constexpr uint32_t kCastRecord = 0x8010D874;

// The exit scene: ten spawn records, its camera path and script.
constexpr uint32_t kExitRecords = 0x8010CC00;
constexpr uint32_t kExitRecordCount = 10;
constexpr uint32_t kPlaceRecBytes = 20;
constexpr uint32_t kExitCameraPath = 0x8010CC3C;
constexpr uint32_t kExitScript = 0x8010CE4C;
constexpr uint32_t kPoolsFreed = 0x56;
constexpr uint32_t kFreeWorks = 0x80;
constexpr uint8_t kPlayerScripted = 3, kPlayerScriptedSub = 1;
constexpr field<uint32_t> kPlayerRoutineWord{12};  // +12..+15: scene routine, step, counter

constexpr uint8_t kStepWaitFlag = 1;

// A group trigger's spawn group.
struct trigger_group {
  uint32_t group;
};
constexpr trigger_group kGroupB48{0x8010CB48}, kGroupB50{0x8010CB50}, kGroupB58{0x8010CB58},
    kGroupB60{0x8010CB60}, kGroupB68{0x8010CB68};

}  // namespace

// Once per visit: spawns the trigger's group and opens map cell 413.
uint32_t St0c_group_trigger(module_instance* m, const trigger_group& c, uint32_t room_work) {
  port::fn_frame f(m);
  guest_rec w{m, room_work};
  if (w.get(kapu::kRoomHookStep) != 0) return 0;
  func_8001DF10(m, c.group);
  func_8003786C(m, kMapCell413);
  w.set(kapu::kRoomHookStep, kapu::kRoomHookDone);
  return 0;
}

// Once per visit: spawns the swap object (kept to this room) and gives the
// map cell under (2816, 0, 2304) the cell data of id 0xE0100.
uint32_t St0c_cell_swap_trigger(module_instance* m, uint32_t room_work) {
  port::fn_frame f(m, 8);
  guest_rec w{m, room_work};
  if (w.get(kapu::kRoomHookStep) != 0) return 0;
  const uint32_t o = func_8001EAE8(m, kSwapRecord);
  if (o != 0) {
    guest_rec obj{m, o};
    obj.set(kapu::kObjRunFlags, obj.get(kapu::kObjRunFlags) & ~kKeepAcrossRooms);
  }
  const uint32_t point = f.local(0);
  port::store_u16(m, point, uint16_t(kSwapX));
  port::store_u16(m, point + 2, uint16_t(kSwapY));
  port::store_u16(m, point + 4, uint16_t(kSwapZ));
  // QUIRK: a point outside the grid yields cell 0, whose record is changed.
  func_8003AC9C(m, func_80048C60(m, point), kSwapCellData);
  w.set(kapu::kRoomHookStep, kapu::kRoomHookDone);
  return 0;
}

// Starts event 30 unless the route actor has already touched the map
// (flag 48); once it has, opens cell 413 and applies room-flag record 4.
uint32_t St0c_event30_trigger(module_instance* m, uint32_t room_work) {
  port::fn_frame f(m);
  guest_rec w{m, room_work};
  switch (w.get(kapu::kRoomHookStep)) {
    case 0:
      if (Sce_flag_test(m, kFlagRouteContact) == 0) func_8001DDE4(m, kEvent30);
      w.set(kapu::kRoomHookStep, kStepWaitFlag);
      break;
    case kStepWaitFlag:
      if (Sce_flag_test(m, kFlagRouteContact) == 0) break;
      func_8003786C(m, kMapCell413);
      func_8001E4C4(m, kRoomFlagList, kRoomFlagRecord4);
      w.set(kapu::kRoomHookStep, kapu::kRoomHookDone);
      break;
    default:
      break;
  }
  return 0;
}

// Starts event 24 while scenario flag 40 is set.
uint32_t St0c_event24_check(module_instance* m) {
  port::fn_frame f(m);
  if (Sce_flag_test(m, kFlagEvent24) != 0) func_8001DDE4(m, kEvent24);
  return 0;
}

// On the room's first frame, while flag 539 is set and 554 clear, spawns
// the cast member into the event cast; always sets flag 511, which turns
// the room hook to the room's flag-511 routine from this frame on.
uint32_t St0c_cast_spawn_once(module_instance* m, uint32_t) {
  port::fn_frame f(m);
  if (port::load_u8(m, kapu::kRoomHookWork + kapu::kRoomHookStep.offset) == 0 &&
      Sce_flag_test(m, kFlagCastMet) != 0 && Sce_flag_test(m, kFlagCastGone) == 0)
    func_8001EB98(m, kCastRecord);
  Sce_flag_on(m, kFlagRoomPhase);
  return 0;
}

// The exit scene's area: the camera at rest, the pools' works freed, the
// scene's camera path and script, its ten objects, the player scripted.
uint32_t St0c_area_objects_setup(module_instance* m, uint32_t event) {
  port::fn_frame f(m);
  func_8001E6C0(m, 0, 0, 0);
  Obj_work_flag_change(m, kPoolsFreed, kFreeWorks);
  port::store_u32(m, kapu::kEventCameraList, kExitCameraPath);
  guest_rec{m, event}.set(kapu::kEvScript, kExitScript);
  for (uint32_t k = 0; k < kExitRecordCount; ++k) func_8001EAE8(m, kExitRecords + kPlaceRecBytes * k);
  guest_rec p{m, kapu::kPl00Work};
  p.set(kapu::kPl00Mode, kPlayerScripted);
  p.set(kapu::kPl00State, kPlayerScriptedSub);
  p.set(kPlayerRoutineWord, 0);
  return 0;
}

}  // namespace q5_st0c

using namespace q5_st0c;

PORT_GAME_FILE(st0c_triggers,
    PORT_FN(0x80100ED4, St0c_cell_swap_trigger),
    PORT_FN(0x80101000, St0c_event30_trigger),
    PORT_FN(0x801010AC, St0c_event24_check),
    PORT_LIB_FN(0x801010DC, St0c_group_trigger, kGroupB48),
    PORT_LIB_FN(0x80101130, St0c_group_trigger, kGroupB48),
    PORT_LIB_FN(0x80101184, St0c_group_trigger, kGroupB50),
    PORT_LIB_FN(0x801011D8, St0c_group_trigger, kGroupB58),
    PORT_LIB_FN(0x8010122C, St0c_group_trigger, kGroupB60),
    PORT_LIB_FN(0x80101280, St0c_group_trigger, kGroupB68),
    PORT_FN(0x801012D4, St0c_cast_spawn_once),
    PORT_FN(0x8010189C, St0c_area_objects_setup))
