#include "src/stage_common/hall_rooms.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/town/town_stage.h"

namespace stage_common::hall_rooms {
namespace {

// The rooms' tables in the stage data: placement lists, exit lists, light
// record indexes into the light records, environment records.
constexpr room_init_tables kRooms{0, 0x80104B24, 0x80104C54, 0x80104D14, 0x80104D04, 0x80104C64};
constexpr room_event_tables kRoomEvents{0x801058F8, 0x80105900};
constexpr uint32_t kNoMinimap = 0;

// The hand-over to the event routines.
constexpr uint32_t kFlagEventRoutines = 511;

// The story actors' spawn records and the flags that place them.
constexpr uint32_t kStoryActorA = 0x80106104;
constexpr uint32_t kStoryActorB = 0x80106144;
constexpr uint32_t kStoryActorC = 0x80106118;
constexpr uint32_t kFlagA1 = 39, kFlagA2 = 519, kFlagStoryOn = 1349;
constexpr uint32_t kFlagTalkStart = 530, kFlagTalkDone = 532;
constexpr uint32_t kFlagSecond = 521, kFlagSecondDone = 529;

// The marker: 1 once the story actor is placed this visit; up to 1 the
// one-shot routines of the sixth form still act.
constexpr uint32_t kMarkerActorPlaced = 1;
constexpr int32_t kFirstStoryEvent = 2;
// The placed actor's routine that starts talking by itself; the player's
// held-for-a-talk bit.
constexpr uint32_t kTalkAtOnce = 2;
constexpr uint32_t kPlayerHeld = 0x40;

uint32_t marker(module_instance* m, uint32_t room_work) {
  return guest_rec{m, room_work}.get(kapu::kRoomHookStep);
}
void set_marker(module_instance* m, uint32_t room_work, uint32_t v) {
  guest_rec{m, room_work}.set(kapu::kRoomHookStep, v);
}

}  // namespace

// The room's set-up on every entry.
uint32_t Stage_room_init(module_instance* m) {
  fn_frame f(m);
  room_map_grid(m);
  store_u8(m, kapu::kPl0WeaponPermission, 0);
  room_objects_setup(m, kRooms, kNoMinimap);
  Stage_room_event_init3(m, kRoomEvents);
  return 0;
}

// A room hook that spawns its map part's group.
uint32_t Map_part_trigger6(module_instance* m, const spawn_group& c, uint32_t room_work) {
  fn_frame f(m);
  if (marker(m, room_work) > kMarkerActorPlaced) return 0;
  func_8001DF10(m, c.group);
  set_marker(m, room_work, kapu::kRoomHookDone);
  return 0;
}

// A room hook that only marks the room done; nothing is spawned.
uint32_t Map_part_done_mark(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  if (marker(m, room_work) <= kMarkerActorPlaced) set_marker(m, room_work, kapu::kRoomHookDone);
  return 0;
}

// A room routine that does nothing.
uint32_t Room_routine_none(module_instance*, uint32_t) { return 0; }

// Places the first story actor when its flags allow, then hands over to the room's events.
uint32_t Room_event_spawn1(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  if (marker(m, room_work) == 0 && Sce_flag_test(m, kFlagA1) && Sce_flag_test(m, kFlagA2) &&
      !Sce_flag_test(m, kFlagStoryOn))
    func_8001EB98(m, kStoryActorA);
  // QUIRK: the hand-over happens also when the flags forbid the spawn.
  Sce_flag_on(m, kFlagEventRoutines);
  return 0;
}

// Places the second story actor once a visit and starts its talk when due.
uint32_t Room_event_spawn2(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  const uint32_t mk = marker(m, room_work);
  if (mk == kMarkerActorPlaced) return 1;
  if (mk == 0 && load_s8(m, kapu::kRoomSubIndex) >= kFirstStoryEvent) {
    const uint32_t actor = func_8001EB98(m, kStoryActorB);
    set_marker(m, room_work, kMarkerActorPlaced);
    if (Sce_flag_test(m, kFlagTalkStart) && !Sce_flag_test(m, kFlagTalkDone)) {
      store_u8(m, kapu::kPl0ActionFlags, port::load_u8(m, kapu::kPl0ActionFlags) | kPlayerHeld);
      // MENDED: with the 960-byte pool full no actor is placed and the
      // console writes the routine byte at address 3; the write is skipped
      // (St0fRoomsTest.StoryTalkWithAFullPoolWritesNothing).
      if (actor != 0) guest_rec{m, actor}.set(kapu::kObjSubtype, kTalkAtOnce);
    } else if (Sce_flag_test(m, kFlagSecond) && !Sce_flag_test(m, kFlagSecondDone) &&
               Sce_flag_test(m, kFlagStoryOn)) {
      func_8001EB98(m, kStoryActorC);
    }
    return 1;
  }
  set_marker(m, room_work, 0);
  Sce_flag_on(m, kFlagEventRoutines);
  return 0;
}

}  // namespace stage_common::hall_rooms

namespace stage_common {

// Sets flag 511 so the room's event routines run.
uint32_t Room_event_routines_on(module_instance* m, uint32_t) {
  fn_frame f(m);
  Sce_flag_on(m, hall_rooms::kFlagEventRoutines);
  return 0;
}

}  // namespace stage_common
