// Downtown's scripted scene: the scene object spawned and the player held,
// the script's cuts run (through a fade, or with START skipping), and the
// exit to room 01 with flag 558; the script's fade cut and empty entry.
#include <cstdint>

#include "src/q5_st08/st08_st08.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st08 {
namespace {

constexpr uint32_t kSceneObject = 0x80113238;  // spawn record
constexpr uint32_t kCameraKeys = 0x8011324C;
constexpr uint32_t kScript = 0x801132EC;
constexpr uint32_t kRunKeep = 0x20;  // run-flag bit: the work survives a room change
constexpr uint32_t kFadeOut = 10;

// The exit: stage 08 room 01 at (-256, -1, 128), facing 0, fades 2 and 255.
constexpr uint32_t kStage08 = 8, kRoom01 = 1;
constexpr int32_t kExitX = -256, kExitY = -1, kExitZ = 128;
constexpr uint32_t kFadesOut2InNone = 0xFF02;
constexpr uint32_t kFlagSceneSeen = 558;
constexpr uint32_t kCameraFollow = 1;

constexpr stage_common::state_table kScene1Steps{0x80113228};

// A script entry's routine word.
constexpr field<uint32_t> kEntryRoutine{4};

}  // namespace

// Scene step 0: spawns the scene object, points the camera and starts the
// key-frame path and the script; then holds the player and takes the
// first cut (the spawn is not repeated while the hold waits).
uint32_t St08_scene1_init(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  if (e.get(kEvSubStep) == 0) {
    const uint32_t w = func_8001EAE8(m, kSceneObject);
    // MENDED: the console cleared the bit through a null work when the
    // spawn failed, writing at address 6; a missing object is skipped
    // (St08Scene1Test.InitSpawnsOnceWhileTheHoldRetries).
    if (w != 0) {
      guest_rec o{m, w};
      o.set(kapu::kObjRunFlags, o.get(kapu::kObjRunFlags) & ~kRunKeep);
    }
    func_8001E6C0(m, 0, 0, 0);
    store_u32(m, kapu::kEventCameraList, kCameraKeys);
    e.set(kapu::kEvScript, kScript);
    e.set(kEvSubStep, 1);
  }
  if (e.get(kEvSubStep) == 1 && func_80042238(m, kPl00Work) != 0) {
    guest_rec p{m, kPl00Work};
    p.set(kapu::kPl00Mode, kPlHeldByScene);
    p.set(kapu::kPl00State, 0);
    p.set(kapu::kObjFlags, p.get(kapu::kObjFlags) & ~kPlShadowed);
    e.set(kEvSignal, 0);
    e.set(kEvSubStep, 0);
    e.set(kEvEntryStep, 0);
    e.set(kEvStep, e.get(kEvStep) + 1);
    func_8001F158(m);
  }
  return 0;
}

// Scene step: runs the current cut's routine; START (when allowed) fades
// out and steps on by one; the end of the script steps on by two.
uint32_t St08_scene1_script_step(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  if (e.get(kEvCut) == kCutEnd) {
    e.set(kEvSubStep, 0);
    e.set(kEvStep, e.get(kEvStep) + 2);
  } else {
    // QUIRK: the script entry's routine word is not checked.
    call_address(m, load_u32(m, e.get(kapu::kEvScript) + kEntryRoutine.offset), ev);
    if (func_8001DE84(m) != 0) {
      func_80017C30(m, kFadeOut);
      e.set(kEvSubStep, 0);
      e.set(kEvStep, e.get(kEvStep) + 1);
    }
  }
  func_8001EC0C(m);
  func_8001F070(m);
  return 0;
}

// Scene end: after the fade, the view and camera back to the player, then
// the change to room 01 with the player shown and flag 558 set.
uint32_t St08_scene1_end(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (e.get(kEvSubStep)) {
    case 0:
      e.set(kEvSubStep, 1);
      break;
    case 1:
      if (fade_running(m)) break;
      func_8003697C(m);
      func_80042314(m, kPl00Work);
      store_u8(m, kapu::kCameraModeByte, kCameraFollow);
      func_80039820(m);
      e.set(kEvSubStep, 2);
      break;
    case 2: {
      stage_change_request(m, {kapu::kScrRequestWithFades, kStage08, kRoom01, kExitX, kExitY,
                               kExitZ, 0, kFadesOut2InNone});
      guest_rec p{m, kPl00Work};
      p.set(kapu::kObjFlags, p.get(kapu::kObjFlags) | kPlVisible);
      Sce_flag_on(m, kFlagSceneSeen);
      e.set(kapu::kEvActive, 0);
      break;
    }
    default:
      break;
  }
  return 0;
}

// Script entry: fades out, then takes the next entry once the fade ends.
uint32_t St08_script_fade_cut(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  const uint32_t s = e.get(kEvEntryStep);
  if (s == 0) {
    func_80017C30(m, kFadeOut);
    e.set(kEvEntryStep, 1);
  } else if (s == 1 && !fade_running(m)) {
    func_8001F158(m);
  }
  return 0;
}

// Script entry without action.
uint32_t St08_script_nop(module_instance*, uint32_t) { return 0; }

}  // namespace q5_st08

using namespace q5_st08;
using stage_common::Obj_state4_dispatch;

PORT_GAME_FILE(st08_scene1,
    PORT_LIB_FN(0x80101FA4, Obj_state4_dispatch, kScene1Steps),
    PORT_FN(0x80101FE0, St08_scene1_init),
    PORT_FN(0x801020C4, St08_scene1_script_step),
    PORT_FN(0x801021D8, St08_scene1_end),
    PORT_FN(0x80102320, St08_script_nop),
    PORT_FN(0x80102328, St08_script_fade_cut))
