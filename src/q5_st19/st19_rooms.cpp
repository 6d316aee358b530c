#include "src/q5_st19/prelude.h"
#include "src/q5_st19/st19_rooms.h"

#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/stage_common/field/field_stage.h"
#include "src/stage_common/imports.h"

namespace q5_st19 {
namespace {

// The per-room tables: backgrounds, placements, door lists, light numbers,
// light records, environment records.
constexpr room_init_tables kRooms{0x80116820, 0x80116970, 0x80116A88,
                                  0x80116B90, 0x80116B38, 0x80116A98};

// Room 0 lets the player re-arm on entry; room 3 marks the visit with flag
// 797 before anything is placed.
constexpr int32_t kArmedRoom = 0;
constexpr int32_t kFlaggedRoom = 3;
constexpr uint32_t kFlagRoom3Entered = 797;
constexpr uint32_t kWeaponsAllowed = 1;
constexpr uint32_t kNoMinimap = 0;

// The fade-out room routine: after flag 82, the player held, music and
// screen fading, event 66 once the fade is over.
constexpr uint32_t kFlagFadeOut = 82;
constexpr uint32_t kMusicFadeSpeed = 16;
constexpr uint32_t kFadeOutType = 13;
constexpr uint32_t kEventFadeOut = 66;
enum fade_step : uint32_t { kWaitFlag = 0, kStartFade, kWaitFade, kFadeDone };

// The flag room routine: event 65 once flag 52 is set.
constexpr uint32_t kFlagEvent65 = 52;
constexpr uint32_t kEvent65 = 65;

}  // namespace

namespace st19 {

// A room's set-up: background models and map grid, the weapon permission
// (flag 797 first in room 3), doors, placed objects, light and environment,
// no minimap number; then the room event init.
uint32_t Stage_room_init(module_instance* m) {
  fn_frame f(m);
  room_grid_setup(m, kRooms);
  const int32_t room = load_s8(m, kapu::kRoomByte);
  if (room == kFlaggedRoom) Sce_flag_on(m, kFlagRoom3Entered);
  store_u8(m, kapu::kPl0WeaponPermission, room == kArmedRoom ? kWeaponsAllowed : 0);
  room_objects_setup(m, kRooms, kNoMinimap);
  Stage_room_event_init2(m, kSt19RoomEvents);
  return 0;
}

}  // namespace st19

// QUIRK: the wait for the screen fade has no time-out.
uint32_t St19_room_fade_event66(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  guest_rec w{m, room_work};
  switch (w.get(kapu::kRoomHookStep)) {
    case kWaitFlag:
      if (Sce_flag_test(m, kFlagFadeOut) == 0) return 0;
      store_u8(m, kapu::kPl0ActionFlags,
               port::load_u8(m, kapu::kPl0ActionFlags) | kapu::kActInputCut);
      break;
    case kStartFade:
      func_8001D854(m, kMusicFadeSpeed);
      func_80017C30(m, kFadeOutType);
      break;
    case kWaitFade:
      if (port::load_u16(m, kapu::kFadeRunning) != 0) return 0;
      func_8001DDE4(m, kEventFadeOut);
      break;
    default:
      return 0;
  }
  w.set(kapu::kRoomHookStep, w.get(kapu::kRoomHookStep) + 1);
  return 0;
}

// Starts event 65 at most once per room entry.
uint32_t St19_room_flag_event65(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  guest_rec w{m, room_work};
  if (w.get(kapu::kRoomHookStep) != 0 || Sce_flag_test(m, kFlagEvent65) == 0) return 0;
  func_8001DDE4(m, kEvent65);
  w.set(kapu::kRoomHookStep, 1);
  return 0;
}

}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(st19_rooms,
    PORT_FN(0x801005CC, st19::Stage_room_init),
    PORT_FN(0x80100820, St19_room_fade_event66),
    PORT_FN(0x801008F0, St19_room_flag_event65))
