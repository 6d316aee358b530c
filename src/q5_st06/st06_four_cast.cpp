// The four-cast scene: four cast members, the player at a fixed point, a
// script with the camera path and one line of the player's own; ten frames
// after its window closes the player routine moves the script on. The end
// restarts the room routine.
#include "src/q5_st06/st06_small_scenes.h"

namespace q5_st06 {

uint32_t St06_four_cast_setup(module_instance* m, uint32_t e);

namespace {

constexpr uint32_t kPath = 0x80124824;
constexpr uint32_t kScript = 0x80124934;
constexpr uint32_t kRecords[] = {0x801248E4, 0x801248F8, 0x8012490C, 0x80124920};
constexpr stage_common::action_table kPlayerRoutines{0x80124954};
constexpr uint32_t kCastStates = 0x80124958;
constexpr field<uint32_t> kCastHitWord{860};  // the cast objects' hit word, written by the hit list
constexpr field<uint8_t> kPlSceneStep{13};
constexpr field<uint8_t> kPlSceneCount{14};
constexpr field<uint32_t> kPlTalkTarget{388};
constexpr uint32_t kLine = 19;
constexpr uint32_t kCdRequest = 0x70003;
constexpr uint8_t kLineDelay = 10;

}  // namespace

// The camera path and script, the four cast members and the player held
// in the scripted state.
uint32_t St06_four_cast_setup(module_instance* m, uint32_t e) {
  fn_frame f(m);
  func_8001E6C0(m, 0, 0, 0);
  store_u32(m, kapu::kEventCameraList, kPath);
  guest_rec{m, e}.set(kEvScript, kScript);
  for (uint32_t r : kRecords) spawn_cast(m, r);
  hold_for_routine(m, 0);
  return 0;
}

// The four-cast scene: set up once the player can be held, the script plays
// with the player's steps; at its end the window closes, the drive stops,
// the four casts are released over two frames and the player is let go
// with the camera following.
uint32_t St06_four_cast_scene(module_instance* m, uint32_t e) {
  fn_frame f(m);
  guest_rec E{m, e};
  switch (E.get(kEvStep)) {
    case 0:
      if (func_80042238(m, kPl00Work) == 0) break;
      St06_four_cast_setup(m, e);
      func_8001EC0C(m);
      E.set(kEvStep, 1);
      break;
    case 1:
    case 2:
      play_step(m, e, kPlayerRoutines, 1, 2, 10, 11);
      break;
    case 10:
      func_80053AA4(m, 0);
      func_8001D494(m, 0, 1, 0);
      func_8003697C(m);
      E.set(kEvStep, 11);
      release_cast(m, 0);
      release_cast(m, 1);
      break;
    case 11:
      release_cast(m, 2);
      release_cast(m, 3);
      func_80042314(m, kPl00Work);
      camera_follow(m);
      func_80039820(m);
      E.set(kEvActive, 0);
      guest_rec{m, kapu::kRoomHookWork}.set(kapu::kRoomHookStep, 0);
      break;
    default:
      break;
  }
  return 0;
}

// The player's place and its one line on sub-cut 1; ten frames after the
// window closes, the script moves on.
uint32_t St06_four_cast_player_steps(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec p{m, w};
  switch (p.get(kPlSceneStep)) {
    case 0:
      p.set(kPlMotion, kMotionStand);
      place_player(m, 518, -769, 2319, 0);
      p.set(kPlPlaceRotX, int16_t(0));
      p.set(kPlPlaceRotZ, int16_t(0));
      p.set(kPlTalkTarget, 0);
      p.set(kPlSceneStep, 1);
      break;
    case 1:
      if (guest_rec{m, kEventState}.get(kEvSubCut) == 1) p.set(kPlSceneStep, 2);
      break;
    case 2:
      MojiTaskExec2(m, 0, kLine);
      p.set(kPlMotion, kMotionTalk);
      p.set(kPlSceneStep, 3);
      break;
    case 3:
      if (window0_open(m)) break;
      func_8001D648(m, kCdRequest);
      p.set(kPlSceneCount, kLineDelay);
      p.set(kPlSceneStep, 4);
      break;
    case 4:
      p.set(kPlSceneCount, p.get(kPlSceneCount) - 1);
      if (p.get(kPlSceneCount) != 0) break;
      func_8001F158(m);
      p.set(kPlSceneStep, 5);
      break;
    default:
      break;
  }
  return 0;
}

// A cast object's frame: its state routine (+8), then its hit word
// cleared.
uint32_t St06_cast_state_main(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec o{m, w};
  port::call_address(m, load_u32(m, kCastStates + 4 * o.get(kapu::kObjState)), w);
  o.set(kCastHitWord, 0);
  return 0;
}

}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(st06_four_cast,
    PORT_FN(0x80107F24, St06_four_cast_player_steps),
    PORT_FN(0x801080D4, St06_four_cast_setup),
    PORT_FN(0x801081B0, St06_four_cast_scene),
    PORT_FN(0x80108348, St06_cast_state_main))
