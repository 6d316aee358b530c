// The walk-in scene: the held player walks 300 units along +z and turns,
// while two spawned objects and the camera path play along; the room is
// brightened at its end and the room routine told.
#include "src/q5_st06/st06_small_scenes.h"

namespace q5_st06 {

uint32_t St06_walk_in_setup(module_instance* m, uint32_t e);

namespace {

constexpr uint32_t kPath = 0x80124484;
constexpr uint32_t kScript = 0x801245B0;
constexpr uint32_t kRecordA = 0x80124434, kRecordB = 0x80124448;
constexpr stage_common::action_table kPlayerRoutines{0x801245AC};
constexpr uint8_t kKeepAcrossRooms = 0x20;
constexpr field<uint8_t> kPlSceneStep{13};
constexpr field<uint8_t> kPlSceneCount{14};
constexpr uint32_t kFlagSkipped = 1323;
constexpr uint32_t kBrighten = 22;
// The room routine work's byte +5, set to 1 when the scene ends.
constexpr field<uint8_t> kRoomWorkWalkInDone{5};
constexpr int32_t kWalkStep = 0x50000;
constexpr uint8_t kWalkFrames = 60;

void spawn_unkept(module_instance* m, uint32_t record) {
  const uint32_t w = spawn_cast(m, record);
  if (w != 0) clear_bits(guest_rec{m, w}, kapu::kObjRunFlags, kKeepAcrossRooms);
}

}  // namespace

// The camera path and script, the two objects (not kept across rooms)
// and the player held in the scripted state.
uint32_t St06_walk_in_setup(module_instance* m, uint32_t e) {
  fn_frame f(m);
  func_8001E6C0(m, 0, 0, 0);
  store_u32(m, kapu::kEventCameraList, kPath);
  guest_rec{m, e}.set(kEvScript, kScript);
  spawn_unkept(m, kRecordA);
  spawn_unkept(m, kRecordB);
  hold_for_routine(m, 1);
  return 0;
}

// The walk-in scene: set up once the player can be held, two frames, then
// the script plays with the player's walk; at its end (or a skip, which sets
// the skipped flag) the window closes, the drive stops and the camera
// follows; the player let go, the room work marked and the room brightened.
uint32_t St06_walk_in_scene(module_instance* m, uint32_t e) {
  fn_frame f(m);
  guest_rec E{m, e};
  switch (E.get(kEvStep)) {
    case 0:
      if (func_80042238(m, kPl00Work) == 0) break;
      St06_walk_in_setup(m, e);
      func_8001EC0C(m);
      E.set(kEvStep, 1);
      break;
    case 1:
    case 2:
      E.set(kEvStep, E.get(kEvStep) + 1);
      break;
    case 3:
    case 4:
      play_step(m, e, kPlayerRoutines, 3, 4, 10, 11);
      break;
    case 10:
      func_80053AA4(m, 0);
      func_8001D494(m, 0, 1, 0);
      camera_follow(m);
      func_80039820(m);
      Sce_flag_on(m, kFlagSkipped);
      E.set(kEvStep, 11);
      break;
    case 11:
      func_80042314(m, kPl00Work);
      camera_follow(m);
      func_8003A264(m);
      guest_rec{m, kapu::kRoomHookWork}.set(kRoomWorkWalkInDone, 1);
      E.set(kEvActive, 0);
      func_8001E3F0(m, kBrighten);
      func_8001D974(m);
      break;
    default:
      break;
  }
  return 0;
}

// The player's walk: from sub-cut 1, 60 frames of 5 units along +z, then a
// turn to 1792; to 2048 at sub-cut 5.
uint32_t St06_walk_in_player_steps(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec p{m, w};
  switch (p.get(kPlSceneStep)) {
    case 0:
      p.set(kPlMotion, kMotionStand);
      p.set(kPlSceneStep, 1);
      break;
    case 1:
      if (guest_rec{m, kEventState}.get(kEvSubCut) == 1) p.set(kPlSceneStep, 2);
      break;
    case 2:
      p.set(kPlSceneCount, 0);
      p.set(kPlMotion, kMotionWalk);
      p.set(kPlSceneStep, 3);
      break;
    case 3:
      p.set(kPlSceneCount, p.get(kPlSceneCount) + 1);
      p.set(kPlPlace16Z, int32_t(uint32_t(p.get(kPlPlace16Z)) + uint32_t(kWalkStep)));
      if (p.get(kPlSceneCount) == kWalkFrames) p.set(kPlSceneStep, 4);
      break;
    case 4:
      p.set(kPlMotion, kMotionStand);
      p.set(kPlPlaceFacing, int16_t(1792));
      p.set(kPlPlace16X, int32_t(uint32_t(p.get(kPlPlace16X)) + 100));
      p.set(kPlSceneStep, 5);
      break;
    case 5:
      if (guest_rec{m, kEventState}.get(kEvSubCut) != 5) break;
      p.set(kPlPlaceFacing, int16_t(2048));
      p.set(kPlSceneStep, 6);
      break;
    default:
      break;
  }
  return 0;
}

// On its record's first frame, the player's scripted start at (0, 0,
// -450) facing 2048.
uint32_t St06_walk_in_player_place(module_instance* m, uint32_t e) {
  fn_frame f(m);
  if (guest_rec{m, e}.get(kEvStepFrames) != 0) return 0;
  guest_rec p{m, kPl00Work};
  p.set(kPlPlace16X, 0);
  p.set(kPlPlace16Y, 0);
  p.set(kPlPlace16Z, int32_t(0xFE3E0000));
  p.set(kPlPlaceFacing, int16_t(2048));
  return 0;
}

}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(st06_walk_in,
    PORT_FN(0x80106618, St06_walk_in_player_steps),
    PORT_FN(0x80106780, St06_walk_in_player_place),
    PORT_FN(0x801067CC, St06_walk_in_setup),
    PORT_FN(0x801068BC, St06_walk_in_scene))
