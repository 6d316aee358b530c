#include "src/q5_st14/prelude.h"
#include "src/q5_st14/st14_rooms.h"

#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/area_test.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/ruin_lift.h"

namespace q5_st14 {
namespace {

// An exit reached: the game core has filled the stage-change request.
constexpr uint32_t kFlagExitReached = 1968;
constexpr uint32_t kExitEvent = 0;
// The progress: the lift switch accepted, the boss area entered, the boss
// beaten.
constexpr uint32_t kFlagSwitchAccepted = 39;
constexpr uint32_t kFlagBossArea = 65;
constexpr uint32_t kFlagBossBeaten = 80;
constexpr uint32_t kFaceScene = 37;
constexpr uint32_t kBossScene = 40;
// The closing message: text window 4, message 16 of the stage's bank.
constexpr uint32_t kClosingWindow = 4;
constexpr uint32_t kClosingMessage = 16;
constexpr uint32_t kWeaponsAllowed = 1;

// The progress room's steps.
enum : uint8_t {
  kStart = 0,
  kWaitSwitch = 1,
  kWaitArea = 2,
  kWaitBoss = 3,
  kDone = 255,
};

// Starts the exit event while an exit is being taken; true then.
bool exit_taken(module_instance* m) {
  if (Sce_flag_test(m, kFlagExitReached) == 0) return false;
  func_8001DDE4(m, kExitEvent);
  return true;
}

}  // namespace

namespace st14 {

// A room's start-up: the map grid, special weapons allowed, the exits,
// placed objects, light and fog and the minimap, then the room events with
// the room routines' step cleared. QUIRK: the room byte indexes every table
// signed and unchecked.
uint32_t Stage_room_init(module_instance* m, const st14_start_tables& c) {
  fn_frame f(m);
  room_map_grid(m);
  store_u8(m, kapu::kPl0WeaponPermission, kWeaponsAllowed);
  const int32_t r = load_s8(m, kapu::kRoomByte);
  room_objects_setup(m, c.room, load_u32(m, c.minimaps + 4 * uint32_t(r)));
  Stage_room_event_init4(m, c.events);
  return 0;
}

}  // namespace st14

// The lift rooms' routine: clears the lift's ride flag once per room entry,
// then starts the exit event whenever an exit is taken.
uint32_t St14_room_lift_exit(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  guest_rec w{m, room_work};
  switch (w.get(kapu::kRoomHookStep)) {
    case 0:
      port::store_u16(m, kLiftArrivalHandled, 0);
      w.set(kapu::kRoomHookStep, 1);
      break;
    case 1:
      exit_taken(m);
      break;
    default:
      break;
  }
  return 0;
}

// The progress room: an object spawned unless the boss is beaten, the
// face scene once the switch is accepted, the boss scene when the player
// enters the boss area, the closing message once the boss is beaten. An
// exit being taken suspends it for the frame.
uint32_t St14_room_progress(module_instance* m, const st14_progress_tables& c, uint32_t room_work) {
  fn_frame f(m);
  if (exit_taken(m)) return 0;
  guest_rec w{m, room_work};
  switch (w.get(kapu::kRoomHookStep)) {
    case kStart:
      if (Sce_flag_test(m, kFlagBossBeaten)) {
        w.set(kapu::kRoomHookStep, kDone);
        break;
      }
      func_8001EAE8(m, c.spawn);  // a full pool spawns nothing; the step goes on
      w.set(kapu::kRoomHookStep, kWaitSwitch);
      break;
    case kWaitSwitch:
      if (Sce_flag_test(m, kFlagSwitchAccepted) == 0) break;
      func_8001DDE4(m, kFaceScene);
      w.set(kapu::kRoomHookStep, kWaitArea);
      break;
    case kWaitArea:
      if (Pl00_in_area_rect(m, c.boss_area) == 0) break;
      Sce_flag_on(m, kFlagBossArea);
      func_8001DDE4(m, kBossScene);
      func_8001E4C4(m, c.event_ids, c.records_scene);
      w.set(kapu::kRoomHookStep, kWaitBoss);
      break;
    case kWaitBoss:
      if (Sce_flag_test(m, kFlagBossBeaten) == 0) break;
      MojiTaskExec2(m, kClosingWindow, kClosingMessage);
      func_8001E4C4(m, c.event_ids, c.records_done);
      w.set(kapu::kRoomHookStep, kDone);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace q5_st14

namespace q5_st14 {
namespace {

// Per room: placement lists, exit words, light indexes into the 8-byte
// light records, 40-byte environment records (no background lists);
// minimap words; the room event ids and records by room set.
constexpr st14_start_tables kStartTables{
    {0, 0x80114C64, 0x80114E70, 0x80114F7C, 0x80114F4C, 0x80114E84},
    0x80113F94,
    {0x80114FFC, 0x80115004}};

// The boss area, the room event ids, records 12 and 13, and the spawn
// record of the progress room's first step.
constexpr st14_progress_tables kProgress{0x80114FF8, 0x80114FFC, 0x80115064, 0x8011506C,
                                         0x80115074};

}  // namespace
}  // namespace q5_st14

using namespace q5_st14;

PORT_GAME_FILE(st14_rooms,
    PORT_LIB_FN(0x80100250, st14::Stage_room_init, kStartTables),
    PORT_FN(0x80100448, St14_room_lift_exit),
    PORT_FN(0x80100514, St14_room_lift_exit),
    PORT_LIB_FN(0x80100580, St14_room_progress, kProgress))
