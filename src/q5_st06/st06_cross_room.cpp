// The cross-room scene: the player and one cast member talk in the first
// room until the script asks for the room change, the scene rides through
// the change with its script running, and four cast members and the
// player talk in the new room; the player is handed back with two cast
// members left standing at new places. Holding START skips it, requesting
// the room change itself when it is skipped before the change.
#include "src/q5_st06/st06_scene.h"
#include "src/stage_common/event_support.h"

namespace q5_st06 {

namespace {

constexpr uint32_t kFlagSecondScript = 1577;
constexpr uint32_t kFlagSceneStarted = 1324;
constexpr uint32_t kFlagDone = 44;
constexpr uint32_t kFlagGate0Open = 2016;
constexpr uint32_t kGroupFlag737 = 737;  // on with the second script (its group's others off)

// Camera paths and scripts: the first while flag 1577 is clear.
constexpr uint32_t kPath1 = 0x80123F74, kScript1 = 0x801242C4;
constexpr uint32_t kPath2 = 0x8012411C, kScript2 = 0x80124374;
// Spawn records: cast 0 again, cast 3, and the two who stay.
constexpr uint32_t kCast0Record = 0x80123EFC;
constexpr uint32_t kCast3Record = 0x80123F38;
constexpr uint32_t kStayRecordA = 0x80123F4C;
constexpr uint32_t kStayRecordB = 0x80123F60;

constexpr uint32_t kFadeStart = 2, kFadeIn = 1;
constexpr uint8_t kSkipRoomFirst = 1, kSkipRoomSecond = 4;
constexpr uint8_t kSkipDepartureFade = 9;

// The two who stay: cast 0 and cast 3, their subtypes, states and +12
// marks, and where they stand.
constexpr uint8_t kStaySubtype = 1;
constexpr uint8_t kCast0Mark = 70, kCast3Mark = 71;
constexpr int16_t kCast0X = 111;
constexpr int16_t kCast0ZShift = 20;
constexpr int16_t kCast3XShift = 10;
constexpr int16_t kCast3Z = -317;

guest_rec ev(module_instance* m) { return guest_rec{m, kEventState}; }
void release(module_instance* m, uint32_t n) { func_80031824(m, cast(m, n)); }

bool skip(module_instance* m) {
  if (ev(m).get(kEvSkipAllowed) != 1 || func_8001DE84(m) == 0) return false;
  func_80053AA4(m, 0);
  func_8001D494(m, 0, 1, 0);
  return true;
}

// The scene's script-record caller (its copy at 0x80105CE0).
void run_script(module_instance* m, uint32_t e) { stage_common::Event_step_call(m, e); }

void camera_back(module_instance* m) {
  func_8003697C(m);
  camera_follow(m);
  func_80039820(m);
}

void scene_end(module_instance* m) {
  Sce_flag_off(m, kFlagGate0Open);
  func_8001D974(m);
  ev(m).set(kEvActive, 0);
}

void stay_subtypes(module_instance* m) {
  guest_rec{m, cast(m, 3)}.set(kapu::kObjSubtype, kStaySubtype);
  guest_rec{m, cast(m, 0)}.set(kapu::kObjSubtype, kStaySubtype);
}
void cast3_moved(module_instance* m) {
  guest_rec c3{m, cast(m, 3)};
  c3.set(kapu::kObjPosX, int16_t(c3.get(kapu::kObjPosX) + kCast3XShift));
  c3.set(kapu::kObjPosZ, kCast3Z);
}
void stay_states(module_instance* m) {
  guest_rec{m, cast(m, 3)}.set(kapu::kObjState, 0);
  guest_rec{m, cast(m, 0)}.set(kapu::kObjState, 0);
  guest_rec{m, cast(m, 0)}.set(kapu::kObjParamByte0, kCast0Mark);
  guest_rec{m, cast(m, 3)}.set(kapu::kObjParamByte0, kCast3Mark);
}
void stand(module_instance* m, uint32_t n, int16_t facing) {
  guest_rec c{m, cast(m, n)};
  c.set(kapu::kObjHeading, facing);
  c.set(kCastSpeed, int16_t(0));
}
void cast0_placed(module_instance* m) {
  const uint32_t c = cast(m, 0);
  place_work(m, c, kCast0X, -1, -101, 0);
  start_anim(m, c, 0);
  guest_rec{m, c}.set(kCastSpeed, int16_t(0));
}
void release_123(module_instance* m) {
  release(m, 1);
  release(m, 2);
  release(m, 3);
}
void spawn_stayers(module_instance* m) {
  func_8001EAE8(m, kStayRecordA);
  func_8001EAE8(m, kStayRecordB);
}

void normal_ending(module_instance* m) {
  set_bits(guest_rec{m, kPl00Work}, kPlFlags, kDrawn);
  func_80042314(m, kPl00Work);
  camera_back(m);
  stay_subtypes(m);
  stay_states(m);
  guest_rec c0{m, cast(m, 0)};
  c0.set(kapu::kObjPosX, kCast0X);
  c0.set(kapu::kObjPosZ, int16_t(c0.get(kapu::kObjPosZ) - kCast0ZShift));
  cast3_moved(m);
  release_123(m);
  spawn_stayers(m);
  Sce_flag_on(m, kFlagDone);
  scene_end(m);
}

void skip_request(module_instance* m) {
  guest_rec r{m, kStageChangeReq};
  r.set(kapu::kScrRequest, kReqHandshake);
  r.set(kapu::kScrStage, kStage06);
  r.set(kapu::kScrRoom, Sce_flag_test(m, kFlagSecondScript) ? kSkipRoomSecond : kSkipRoomFirst);
  r.set(kapu::kScrKeepPlace, 0);
  r.set(kReqArrivalFade, kNoFade);
  r.set(kReqDepartureFade, kSkipDepartureFade);
}

void skip_placement(module_instance* m) {
  place_player(m, -78, -1, -81, 2048);
  place_work(m, kPl00Work, -78, -1, -81, 2048);
  guest_rec p{m, kPl00Work};
  p.set(kPlMotion, kMotionStand);
  set_bits(p, kPlFlags, kDrawn);
  func_8001EAE8(m, kCast0Record);
  cast0_placed(m);
  spawn_stayers(m);
  func_8001EAE8(m, kCast3Record);
  stay_subtypes(m);
  cast3_moved(m);
  stay_states(m);
  stand(m, 1, 0);
  stand(m, 2, 0);
  stand(m, 3, 2048);
  func_80017C30(m, kFadeIn);
}

void skip_ending_second_room(module_instance* m) {
  set_bits(guest_rec{m, kPl00Work}, kPlFlags, kDrawn);
  camera_back(m);
  cast0_placed(m);
  stay_subtypes(m);
  cast3_moved(m);
  release_123(m);
  spawn_stayers(m);
  stay_states(m);
  stand(m, 3, 2048);
  Sce_flag_on(m, kFlagDone);
  func_80042314(m, kPl00Work);
  release_123(m);
  scene_end(m);
}

}  // namespace

// Points the key-frame camera at the origin, picks the camera path and
// script by flag 1577 (the second also sets flag 737 of its group),
// clears the scene's own bytes and marks the scene started.
uint32_t St06_cross_room_setup(module_instance* m, uint32_t e) {
  fn_frame f(m);
  func_8001E6C0(m, 0, 0, 0);
  guest_rec ev{m, e};
  if (Sce_flag_test(m, kFlagSecondScript)) {
    store_u32(m, kapu::kEventCameraList, kPath2);
    ev.set(kEvScript, kScript2);
    func_8001E390(m, kGroupFlag737);
  } else {
    store_u32(m, kapu::kEventCameraList, kPath1);
    ev.set(kEvScript, kScript1);
  }
  ev.set(kapu::kEvTimer, 0);
  ev.set(kEvSkipAllowed, 0);
  ev.set(kEvSignal, 0);
  Sce_flag_on(m, kFlagSceneStarted);
  return 0;
}

// The cross-room scene: set up with a fade, the player held at (512, -769,
// 744) with a scripted pad; the first room's script runs until the scene's
// signal, then the room changes behind a fade (cast 0 released) and the
// second room's script plays to its end before the normal ending; a skip
// in either room takes the short way to the same end (the room change, the
// player placed, the scene's flag set and the stayers spawned).
uint32_t St06_cross_room_scene(module_instance* m, uint32_t e) {
  fn_frame f(m);
  guest_rec ev{m, e};
  guest_rec p{m, kPl00Work};
  switch (ev.get(kEvStep)) {
    case 0:
      func_80017C30(m, kFadeStart);
      St06_cross_room_setup(m, e);
      ev.set(kEvStep, 1);
      set_bits(p, kPlFlags, 0x01 | kDrawn);
      break;
    case 1:
      if (func_80042238(m, kPl00Work) == 0) break;
      p.set(kapu::kPl00Mode, kPlHeldByScene);
      p.set(kapu::kPl00State, 1);
      set_bits(p, kPlControl, kCtrlTakePose);
      p.set(kPlMotion, kMotionStand);
      place_player(m, 512, -769, 744, 2048);
      p.set(kPlPlaceRotX, int16_t(0));
      p.set(kPlPlaceRotZ, int16_t(0));
      ev.set(kEvStep, 2);
      break;
    case 2:
      if (!fading(m)) ev.set(kEvStep, 3);
      break;
    case 3:
      port::store_u16(m, kapu::kScriptedHeld, 0);
      set_bits(p, kPlControl, kCtrlScriptedPad);
      ev.set(kEvSkipAllowed, 1);
      func_8001F158(m);  // the first record is passed over
      ev.set(kEvStep, 4);
      break;
    case 4:
      if (ev.get(kEvSignal) != 0) {
        ev.set(kEvStep, 5);
        return 0;
      }
      if (skip(m)) ev.set(kEvStep, 12);
      run_script(m, e);
      break;
    case 5:
      if (request(m) == kReqFadedOut) {
        release(m, 0);
        ev.set(kEvStep, 6);
        set_request(m, kReqSceneReady);
      }
      run_script(m, e);
      break;
    case 6:
      if (request(m) == 0) {
        func_80017C30(m, kFadeStart);
        func_8001E6C0(m, 0, 0, 0);
        ev.set(kEvStep, 7);
        func_8001F158(m);
      }
      run_script(m, e);
      break;
    case 7:
      ev.set(kEvStep, 8);
      func_8001F158(m);
      return 0;
    case 8:
      if (!fading(m)) {
        ev.set(kEvStep, 9);
        ev.set(kEvSkipAllowed, 1);
        func_8001F158(m);
      }
      run_script(m, e);
      break;
    case 9:
      if (ev.get(kEvCut) == kCutEnd) {
        ev.set(kEvStep, 10);
        return 0;
      }
      if (skip(m)) ev.set(kEvStep, 16);
      run_script(m, e);
      break;
    case 10:
      if (!fading(m)) ev.set(kEvStep, 11);
      return 0;
    case 11:
      if (!window0_open(m)) normal_ending(m);
      return 0;
    case 12:
      skip_request(m);
      ev.set(kEvStep, 13);
      return 0;
    case 13:
      if (request(m) == kReqFadedOut) {
        release(m, 0);
        camera_back(m);
        ev.set(kEvStep, 14);
        set_request(m, kReqSceneReady);
      }
      return 0;
    case 14:
      if (request(m) == 0) {
        skip_placement(m);
        ev.set(kEvStep, 15);
      }
      return 0;
    case 15:
      if (fading(m)) return 0;
      Sce_flag_on(m, kFlagDone);
      func_80042314(m, kPl00Work);
      release(m, 4);
      release(m, 5);
      release(m, 3);
      spawn_stayers(m);
      scene_end(m);
      return 0;
    case 16:
      skip_ending_second_room(m);
      return 0;
    default:
      return 0;
  }
  camera_and_timers(m);
  return 0;
}

}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(st06_cross_room,
    PORT_FN(0x80105C3C, St06_cross_room_setup),
    PORT_FN(0x80105D20, St06_cross_room_scene))
