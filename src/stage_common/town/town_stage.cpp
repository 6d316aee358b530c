#include "src/stage_common/town/town_stage.h"

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

// Event_scene_setup7: the event camera point, and the number of 20-byte
// spawn records it spawns.
constexpr uint32_t kSceneOrigin = 0;
constexpr uint32_t kSceneSpawns = 7;
constexpr uint32_t kSpawnRecBytes = 20;

// The mode records of the room event set-up: 8 bytes per event number.
constexpr uint32_t kModeRecBytes = 8;

constexpr field<uint8_t> kObjHoldPose{13};  // not 0: position and animation held

}  // namespace

// The town form of the room start-up leaves the weapon permission alone.
uint32_t Stage_room_init2(module_instance* m, const room_init_tables& c) {
  fn_frame f(m);
  room_setup(m, c, room_weapons::untouched);
  return 0;
}

// QUIRK: the signed event byte indexes the mode records unchecked.
uint32_t Stage_room_event_init3(module_instance* m, const room_event_tables& c) {
  fn_frame f(m);
  func_8001DEE4(m);
  const int32_t e = load_s8(m, kapu::kRoomSubIndex);
  func_8001E4C4(m, c.flag_list, c.modes + kModeRecBytes * uint32_t(e));
  guest_rec{m, kapu::kRoomHookWork}.set(kapu::kRoomHookStepWord, 0);
  return 0;
}

// A one-shot room hook: spawns its group and marks itself done.
uint32_t Map_part_trigger4(module_instance* m, const spawn_group& c, uint32_t room_work) {
  fn_frame f(m);
  guest_rec w{m, room_work};
  if (w.get(kapu::kRoomHookStep) != 0) return 0;
  func_8001DF10(m, c.group);
  w.set(kapu::kRoomHookStep, w.get(kapu::kRoomHookStep) + 1);
  return 0;
}

// A one-shot room hook that only marks itself done.
uint32_t Map_part_trigger5(module_instance* m, uint32_t room_work) {
  fn_frame f(m);
  guest_rec w{m, room_work};
  if (w.get(kapu::kRoomHookStep) == 0) w.set(kapu::kRoomHookStep, kapu::kRoomHookDone);
  return 0;
}

// The behaviour routine, then unless held the position and the animation.
uint32_t Obj_state9_move_anim2(module_instance* m, const state_table& c, uint32_t work) {
  fn_frame f(m);
  run_state(m, c.table, work, kapu::kObjBehaviour.offset);
  if (guest_rec{m, work}.get(kObjHoldPose) != 0) return 0;
  func_80030150(m, work + kapu::kObjPos16, work + kapu::kObjPos);
  return func_80032488(m, work);
}

// The event scene's set-up: the camera point, the script and its seven spawns.
uint32_t Event_scene_setup7(module_instance* m, const scene_setup7& c) {
  fn_frame f(m);
  func_8001E6C0(m, kSceneOrigin, kSceneOrigin, kSceneOrigin);
  func_8001F20C(m, c.script, c.camera_path);
  uint32_t spawned = 0;
  for (uint32_t i = 0; i < kSceneSpawns; ++i)
    spawned = func_8001EAE8(m, c.spawn_records + kSpawnRecBytes * i);
  return spawned;
}

}  // namespace stage_common
