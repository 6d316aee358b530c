#include "src/stage_common/stage_start.h"

#include "src/kapu_vex.exe/code_8002E7A8/map_cell.h"
#include "src/kapu_vex.exe/code_8002E7A8/map_cell_states.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/sce_flags.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

using kapu::kRoomHookWork;

// Room_map_rec: 8 bytes per room in the loaded room data (the fields are
// those of the main module's room grid records).
constexpr uint32_t kRoomMapRecs = 0x80164004;
constexpr uint32_t kRoomMapRecBytes = 8;

// Stage_room_init4's records: light records of 8 bytes, environment records
// of 40.
constexpr uint32_t kLightRecBytes = 8;
constexpr uint32_t kEnvRecBytes = 40;
constexpr uint32_t kMinimapNone = 0;
// The weapon permission of a room that allows the special weapon.
constexpr uint32_t kWeaponsAllowed = 1;

// The room-entry spawns: flag 568 opens the room's spawns, flag 569 marks
// the first visit's spawn as done.
constexpr uint32_t kFlagRoomSpawns = 568;
constexpr uint32_t kFlagFirstSpawnDone = 569;

// Stage_change_to_07's request: a direct change (no exit) to stage 7 at the
// origin, facing 0, without fades.
constexpr uint32_t kStage07 = 7;
constexpr uint32_t kNoFades = 0xFFFF;  // both fade bytes 255

// The signed room and stage-phase bytes of Game_status.
int32_t room_byte(module_instance* m) { return load_s8(m, kapu::kRoomByte); }
int32_t phase_byte(module_instance* m) { return load_s8(m, kapu::kRoomSubIndex); }

// Word `index` of a table of words.
uint32_t word_at(module_instance* m, uint32_t table, int32_t index) {
  return load_u32(m, table + 4 * uint32_t(index));
}

// The room-phase routine of the current stage phase and room, called with
// the room-hook work. QUIRK: neither index is checked against its table; a
// word that is no routine fails in the call by address.
uint32_t run_phase_routine(module_instance* m, uint32_t phases) {
  uint32_t routines = word_at(m, phases, phase_byte(m));
  return call_address(m, word_at(m, routines, room_byte(m)), kRoomHookWork);
}

void write_class_tables(module_instance* m, const class_tables& c) {
  store_u32(m, kapu::kStageClassTable960, c.work960);
  store_u32(m, kapu::kStageClassTable1444, c.work1444);
  store_u32(m, kapu::kStageClassTable268, c.work268);
  store_u32(m, kapu::kStageClassTable72, c.work72);
  store_u32(m, kapu::kStageClassTableEve, c.eve_work);
  store_u32(m, kapu::kStageClassTable80, c.work80);
}

}  // namespace

// Publishes the stage's class tables to the pool runners.
uint32_t Stage_table_set(module_instance* m, const class_tables& c) {
  fn_frame f(m);
  write_class_tables(m, c);
  return 0;
}

// Publishes the stage's class tables and takes the special weapon out of
// use.
uint32_t Stage_table_set2(module_instance* m, const class_tables& c) {
  fn_frame f(m);
  write_class_tables(m, c);
  store_u8(m, kapu::kPl0WeaponInUse, 0);
  return 0;
}

// The room hook of rooms with an entry routine: it runs every frame until
// it marks the room entered; from that frame on the stage phase's routine
// for the room runs.
uint32_t Stage_room_hook2(module_instance* m, const room_hook_tables& c) {
  fn_frame f(m);
  if (!Sce_flag_test(m, kapu::kFlagRoomEntryDone))
    call_address(m, word_at(m, c.room_entry, room_byte(m)), kRoomHookWork);
  // Tested again: the frame that marks the room entered runs its phase too.
  if (Sce_flag_test(m, kapu::kFlagRoomEntryDone)) run_phase_routine(m, c.phases);
  return 0;
}

// The room hook that runs the stage phase's routine for the room every
// frame; returns its result.
uint32_t Stage_room_hook3(module_instance* m, const phase_tables& c) {
  fn_frame f(m);
  return run_phase_routine(m, c.phases);
}

void room_grid_setup(module_instance* m, const room_init_tables& c) {
  func_80022FD4(m, word_at(m, c.backgrounds, room_byte(m)));
  room_map_grid(m);
}

void room_map_grid(module_instance* m) {
  const int32_t r = room_byte(m);
  guest_rec rec{m, kRoomMapRecs + kRoomMapRecBytes * uint32_t(r)};
  guest_rec grid{m, kapu::kGridBlock};
  const uint32_t x0 = rec.get(kapu::kRoomGridOriginX), z0 = rec.get(kapu::kRoomGridOriginZ);
  const uint32_t width = rec.get(kapu::kRoomGridWidth), depth = rec.get(kapu::kRoomGridDepth);
  grid.set(kapu::kGridWidth, width);
  grid.set(kapu::kGridDepth, depth);
  grid.set(kapu::kGridOriginX, x0);
  grid.set(kapu::kGridOriginZ, z0);
  grid.set(kapu::kGridEndX, x0 + width);  // QUIRK: an 8-bit sum, wrapping above 255
  grid.set(kapu::kGridEndZ, z0 + depth);
  grid.set(kapu::kGridSquares, rec.get(kapu::kRoomGridSquares));
  grid.set(kapu::kGridCellTable, kapu::kMapCells);
}

void room_objects_setup(module_instance* m, const room_init_tables& c, uint32_t minimap) {
  const int32_t r = room_byte(m);
  guest_rec{m, kapu::kGridBlock}.set(kapu::kGridExits, word_at(m, c.exits, r));
  guest_rec req{m, kapu::kStageChangeReq};
  func_8002EA50(m, word_at(m, c.placements, r), uint32_t(sext8(req.get(kapu::kScrKeepPlace))));
  func_800371A0(m, c.lights + kLightRecBytes * word_at(m, c.light_index, r),
                c.environments + kEnvRecBytes * uint32_t(r));
  func_8005DC10(m, minimap);
}

void room_setup(module_instance* m, const room_init_tables& c, room_weapons weapons) {
  room_grid_setup(m, c);
  if (weapons != room_weapons::untouched)
    store_u8(m, kapu::kPl0WeaponPermission, weapons == room_weapons::allowed ? kWeaponsAllowed : 0);
  room_objects_setup(m, c, kMinimapNone);
}

// A room's start-up: background models, the map grid, the exits, the
// placements, lighting and environment; no special weapons, no minimap
// number, and the room routines' step cleared.
uint32_t Stage_room_init4(module_instance* m, const room_init_tables& c) {
  fn_frame f(m);
  room_setup(m, c, room_weapons::cleared);
  guest_rec{m, kRoomHookWork}.set(kapu::kRoomHookStepWord, 0);
  return 0;
}

// A room routine that spawns the copy's event spawn group once per room
// visit (the room start-up clears the step byte).
uint32_t Map_part_trigger(module_instance* m, const spawn_group& c, uint32_t room_work) {
  fn_frame f(m);
  guest_rec w{m, room_work};
  if (w.get(kapu::kRoomHookStep) != 0) return 0;
  func_8001DF10(m, c.group);
  w.set(kapu::kRoomHookStep, kapu::kRoomHookDone);
  return 0;
}

// Room entry of stages 03 and 13: with the room's spawns open, the first
// visit spawns one object into the event cast and later visits the stage's
// group; the room is marked entered.
uint32_t Room_entry_spawn_check(module_instance* m, const room_entry_spawns& c,
                                uint32_t room_work) {
  fn_frame f(m);
  if (guest_rec{m, room_work}.get(kapu::kRoomHookStep) == 0 && Sce_flag_test(m, kFlagRoomSpawns)) {
    if (Sce_flag_test(m, kFlagFirstSpawnDone)) {
      call_address(m, c.phase_objects_set);
    } else {
      Sce_flag_on(m, kFlagFirstSpawnDone);
      func_8001EB98(m, c.first_spawn);
    }
  }
  Sce_flag_on(m, kapu::kFlagRoomEntryDone);
  return 0;
}

// Room entry of stages 03 and 13 once the first visit's spawn is done: the
// stage's group; the room is marked entered.
uint32_t Room_entry_spawn_if_set(module_instance* m, const room_entry_spawns& c,
                                 uint32_t room_work) {
  fn_frame f(m);
  if (guest_rec{m, room_work}.get(kapu::kRoomHookStep) == 0 && Sce_flag_test(m, kFlagFirstSpawnDone))
    call_address(m, c.phase_objects_set);
  Sce_flag_on(m, kapu::kFlagRoomEntryDone);
  return 0;
}

// Requests a direct change to stage 7, the given room, at the origin facing
// 0 and without fades.
void stage_change_request(module_instance* m, uint32_t request, uint32_t stage, uint32_t room) {
  guest_rec req{m, kapu::kStageChangeReq};
  req.set(kapu::kScrRequest, request);
  req.set(kapu::kScrStage, stage);
  req.set(kapu::kScrRoom, room);
  req.set(field<uint32_t>{kapu::kScrTarget}, 0);  // x and y
  req.set(kapu::kScrTargetZ, 0);
  req.set(kapu::kScrFacingAfter, 0);
  req.set(kapu::kScrKeepPlace, 0);
  req.set(kapu::kScrFades, kNoFades);
}

// Asks for the change to stage 07, to the room given.
uint32_t Stage_change_to_07(module_instance* m, uint32_t room) {
  fn_frame f(m);
  stage_change_request(m, kapu::kScrRequestRoomChange, kStage07, room);
  return 0;
}

}  // namespace stage_common
