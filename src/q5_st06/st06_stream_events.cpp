// The two stream events. The first holds the player at a start pose,
// spawns its actor, switches the player to the scripted pad and starts a
// CD stream; its script's steps then walk the player by pressing buttons
// on the scripted pad. The second plays one of five variants chosen by
// scenario flags: four stream a camera path and script with the player
// hidden; the fifth clears the stage's actors, loads a data file and at
// its end replaces its actor with a class-13 work that carries a HUD
// popup.
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/q5_st06/st06_scene.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st06 {

uint32_t St06_work1444_replace(module_instance* m, uint32_t w);

namespace {

constexpr field<uint8_t> kSkip{10};
constexpr field<uint8_t> kVariant{11};
constexpr uint8_t kSkipPressed = 1, kSkipBlocked = 0x80;

bool skip_allowed(module_instance* m) { return func_8001DE84(m) != 0; }
void run_record(module_instance* m, uint32_t e) {
  port::call_address(m, load_u32(m, guest_rec{m, e}.get(kEvScript) + 4), e);
}

// The player held at (x, y, z) facing f: state bytes, the scripted pose in
// both forms, angles 0, f, 0, and the pose taken at the next control step.
void pose_player(module_instance* m, int32_t x, int32_t y, int32_t z, int32_t facing) {
  guest_rec p{m, kPl00Work};
  p.set(kapu::kPl00Mode, kPlHeldByScene);
  p.set(kapu::kPl00State, 1);
  place_player(m, x, y, z, facing);
  p.set(kPlPlaceRotX, int16_t(0));
  p.set(kPlPlaceRotZ, int16_t(0));
  set_bits(p, kPlControl, kCtrlTakePose);
}

// ---- the first stream event -----------------------------------------------

constexpr uint32_t kStartPath = 0x801231F4, kMainPath = 0x80123250;
constexpr uint32_t kStartScript = 0x80123240, kMainScript = 0x80123468;
constexpr uint32_t kActorRecord = 0x801231E0;
constexpr uint32_t kStream1 = 0x000B000A;
constexpr uint16_t kStreamVolume = 110;
constexpr uint32_t kSoundAfter = 9;
constexpr uint32_t kLineAfter = 11;
constexpr field<uint16_t> kButtonsA = kapu::kPl00BtnForward;  // +292
constexpr field<uint16_t> kButtonsB = kapu::kPl00BtnTurn3;    // +298

void scripted_pad(module_instance* m, uint32_t buttons) { port::store_u16(m, kapu::kScriptedHeld, buttons); }

// ---- the second stream event ----------------------------------------------

constexpr uint32_t kStreams = 0x801238F4, kPaths = 0x801238CC, kScripts = 0x801238E0;
constexpr uint32_t kAltActorRecord = 0x801234AC;
constexpr uint32_t kFlagStreamDone = 1569;
constexpr uint32_t kFlagVariant0 = 1570, kFlagVariant1 = 1571, kFlagVariant2 = 1572;
constexpr uint32_t kFlagVariant3 = 1573, kFlagAlt = 1574, kFlagVariant0Seen = 1578;
constexpr uint8_t kAltVariant = 4;
constexpr uint32_t kFreeActors = 26;
constexpr uint32_t kRelease = 128;
constexpr uint32_t kAltDataFile = 96;

uint32_t by_variant(module_instance* m, uint32_t e, uint32_t table) {
  return load_u32(m, table + 4 * guest_rec{m, e}.get(kVariant));
}

void end_common(module_instance* m) {
  func_8001D494(m, 0, 1, 0);
  func_8003697C(m);
}

// ---- the class-13 replacement ---------------------------------------------

constexpr uint8_t kReplacementClass = 13;
// The new work's parameter bytes: the first (+12) and the top one (+15).
constexpr field<uint8_t> kParamByte{kapu::kObjParam.offset};
constexpr field<uint8_t> kParamTopByte{kapu::kObjParam.offset + 3};
constexpr uint32_t kPopupStyle = 80;
constexpr uint32_t kPopupColour = 0x00305880;

}  // namespace

// Holds the player at the start pose, spawns the actor, switches to the
// scripted pad and starts the stream; the main script once the drive
// reads.
uint32_t St06_stream_event1_start(module_instance* m, uint32_t e) {
  fn_frame f(m);
  guest_rec E{m, e};
  guest_rec p{m, kPl00Work};
  if (E.get(kEvStep2) == 0) {
    begin_script(m, e, kStartPath, kStartScript);
    E.set(kSkip, 0);
    E.set(kEvStep2, 1);
  }
  switch (E.get(kEvStep2)) {
    case 1:
      if (func_80042238(m, kPl00Work) == 0) break;
      pose_player(m, 0, -1, -9600, 2048);
      p.set(kPlMotion, kMotionStand);
      scripted_pad(m, 0);
      func_8001EAE8(m, kActorRecord);
      E.set(kEvStep2, 2);
      break;
    case 2:
      p.set(kapu::kPl00State, p.get(kapu::kPl00State) + 1);
      E.set(kEvStep2, 3);
      break;
    case 3:
      port::store_u16(m, kapu::kSoundCdVolume, kStreamVolume);
      set_bits(p, kPlControl, kCtrlScriptedPad);
      func_8001D58C(m, kStream1);
      E.set(kEvStep2, 4);
      break;
    case 4:
      if (func_8001D878(m) == 0) break;
      func_8001F1DC(m);
      store_u32(m, kapu::kEventCameraList, kMainPath);
      E.set(kEvStep2, 0);
      E.set(kEvScript, kMainScript);
      E.set(kEvStep, 1);
      break;
    default:
      break;
  }
  camera_and_timers(m);
  return 0;
}

// Runs the main script; its end, or a skip, leads to the ending.
uint32_t St06_stream_event1_play(module_instance* m, uint32_t e) {
  fn_frame f(m);
  guest_rec E{m, e};
  if (E.get(kEvCut) == kCutEnd) {
    E.set(kEvStep2, 1);
    E.set(kEvStep, 2);
    func_8001F070(m);
    return 0;
  }
  if (skip_allowed(m)) {
    E.set(kEvStep2, 0);
    E.set(kSkip, 1);
    E.set(kEvStep, 2);
  }
  run_record(m, e);
  func_8001F070(m);
  return 0;
}

// A skip first poses the player at the end pose; then the stream stops,
// the actor and the player are released, and after the music fade a line
// and a sound.
uint32_t St06_stream_event1_end(module_instance* m, uint32_t e) {
  fn_frame f(m);
  guest_rec E{m, e};
  switch (E.get(kEvStep2)) {
    case 0:
      func_8003697C(m);
      pose_player(m, -1837, -769, 157, 2568);
      guest_rec{m, kPl00Work}.set(kPlMotion, 0);
      E.set(kEvStep2, 1);
      break;
    case 1:
      func_8001D494(m, 0, 1, 0);
      func_80031824(m, cast(m, 0));
      func_80042314(m, kPl00Work);
      if (E.get(kSkip) != 0) {
        camera_follow(m);
        func_80039820(m);
      }
      E.set(kEvStep2, 2);
      break;
    case 2:
      if (load_u8(m, kapu::kSoundFadeRequest) != 0) break;
      MojiTaskExec2(m, 0, kLineAfter);
      E.set(kEvStep2, 3);
      break;
    case 3:
      if (window0_open(m)) break;
      Sound_call(m, kSoundAfter, 0, 0);
      E.set(kEvStep2, 4);
      break;
    case 4:
      E.set(kEvActive, 0);
      break;
    default:
      break;
  }
  return 0;
}

// A script step that only plays the camera path.
uint32_t St06_script_camera_step(module_instance* m, uint32_t) {
  fn_frame f(m);
  func_8001EC0C(m);
  return 0;
}

// Holds the +292 button on the scripted pad from frame 305 of its record.
uint32_t St06_script_pad_late(module_instance* m, uint32_t) {
  fn_frame f(m);
  scripted_pad(m, 0);
  if (int32_t(step_frames(m)) >= 305) scripted_pad(m, guest_rec{m, kPl00Work}.get(kButtonsA));
  func_8001EC0C(m);
  return 0;
}

// Places the player at its walk start, then walks it: the +292 button for
// frames 0 to 119, with the +298 button for frames 105 to 117.
uint32_t St06_script_player_walk(module_instance* m, uint32_t) {
  fn_frame f(m);
  const int32_t t = int32_t(step_frames(m));
  if (t == 1) {
    camera_follow(m);
    func_80039820(m);
  }
  if (t == 0) {
    guest_rec p{m, kPl00Work};
    place_player(m, -2052, -1, -3616, 2048);
    p.set(kPlPlaceRotX, int16_t(0));
    p.set(kPlPlaceRotZ, int16_t(0));
    set_bits(p, kPlControl, kCtrlTakePose);
  }
  scripted_pad(m, 0);
  guest_rec p{m, kPl00Work};
  if (t <= 119) scripted_pad(m, p.get(kButtonsA));
  if (t >= 105 && t <= 117) scripted_pad(m, port::load_u16(m, kapu::kScriptedHeld) | p.get(kButtonsB));
  return 0;
}

// Once the player is held, picks the variant by the scenario flags.
uint32_t St06_stream_event2_select(module_instance* m, uint32_t e) {
  fn_frame f(m);
  if (func_80042238(m, kPl00Work) == 0) return 0;
  guest_rec E{m, e};
  uint8_t next = 1;
  if (Sce_flag_test(m, kFlagAlt)) {
    E.set(kVariant, kAltVariant);
    next = 4;
  } else if (Sce_flag_test(m, kFlagVariant0) && !Sce_flag_test(m, kFlagVariant0Seen)) {
    Sce_flag_on(m, kFlagVariant0Seen);
    E.set(kVariant, 0);
  } else {
    if (Sce_flag_test(m, kFlagVariant1)) E.set(kVariant, 1);
    if (Sce_flag_test(m, kFlagVariant2)) E.set(kVariant, 2);
    if (Sce_flag_test(m, kFlagVariant3)) E.set(kVariant, 3);
  }
  E.set(kEvStep2, 0);
  E.set(kEvStep, next);
  return 0;
}

// Starts the variant's stream; once the drive reads, its camera path and
// script with the player held and hidden.
uint32_t St06_stream_event2_load(module_instance* m, uint32_t e) {
  fn_frame f(m);
  guest_rec E{m, e};
  if (E.get(kEvStep2) == 0) {
    func_8001D58C(m, by_variant(m, e, kStreams));
    E.set(kEvStep2, 1);
    return 0;
  }
  if (E.get(kEvStep2) != 1 || func_8001D878(m) == 0) return 0;
  begin_script(m, e, by_variant(m, e, kPaths), by_variant(m, e, kScripts));
  guest_rec p{m, kPl00Work};
  p.set(kapu::kPl00ModeState, kPlHeldByScene);
  clear_bits(p, kPlFlags, kDrawn);
  E.set(kSkip, 0);
  camera_and_timers(m);
  E.set(kEvStep2, 0);
  E.set(kEvStep, 2);
  return 0;
}

// Plays until the script runs out or the player skips.
uint32_t St06_stream_event2_play(module_instance* m, uint32_t e) {
  fn_frame f(m);
  guest_rec E{m, e};
  if (skip_allowed(m)) E.set(kSkip, E.get(kSkip) | kSkipPressed);
  if (E.get(kEvCut) == kCutEnd || (E.get(kSkip) & (kSkipBlocked | kSkipPressed)) == kSkipPressed) {
    E.set(kEvStep2, 0);
    E.set(kEvStep, 3);
  }
  camera_and_timers(m);
  return 0;
}

// Stops the stream and gives the player and the camera back.
uint32_t St06_stream_event2_end(module_instance* m, uint32_t e) {
  fn_frame f(m);
  end_common(m);
  func_80042314(m, kPl00Work);
  camera_follow(m);
  func_80039820(m);
  Sce_flag_off(m, kFlagStreamDone);
  guest_rec{m, e}.set(kEvActive, 0);
  return 0;
}

// The long variant's start: clears the actors, poses and hides the
// player, spawns the actor, blocks skipping and loads data file 96.
uint32_t St06_stream_event2_alt_start(module_instance* m, uint32_t e) {
  fn_frame f(m);
  guest_rec E{m, e};
  Obj_work_flag_change(m, kFreeActors, kRelease);
  begin_script(m, e, by_variant(m, e, kPaths), by_variant(m, e, kScripts));
  guest_rec p{m, kPl00Work};
  p.set(kapu::kPl00Mode, kPlHeldByScene);
  p.set(kapu::kPl00State, 1);
  place_player(m, 512, -1, 0, 2048);
  p.set(kPlPlaceRotX, int16_t(0));
  p.set(kPlPlaceRotZ, int16_t(0));
  p.set(kPlMotion, 0);
  clear_bits(p, kPlFlags, kDrawn);
  set_bits(p, kPlControl, kCtrlTakePose);
  func_8001EAE8(m, kAltActorRecord);
  E.set(kSkip, kSkipBlocked);
  func_8001F580(m, kAltDataFile, 0, 1);
  E.set(kEvStep2, 0);
  E.set(kEvStep, 5);
  camera_and_timers(m);
  return 0;
}

// Runs the long variant's script; a skip press is only remembered.
uint32_t St06_stream_event2_alt_play(module_instance* m, uint32_t e) {
  fn_frame f(m);
  guest_rec E{m, e};
  if (skip_allowed(m)) E.set(kSkip, E.get(kSkip) | kSkipPressed);
  if (E.get(kEvCut) != kCutEnd) {
    run_record(m, e);
    if ((E.get(kSkip) & (kSkipBlocked | kSkipPressed)) != kSkipPressed) {
      camera_and_timers(m);
      return 0;
    }
  }
  E.set(kEvStep2, 0);
  E.set(kEvStep, 6);
  camera_and_timers(m);
  return 0;
}

// The long variant's end: the actor left where a skip press puts it, the
// camera back, and the actor replaced by its class-13 work.
uint32_t St06_stream_event2_alt_end(module_instance* m, uint32_t e) {
  fn_frame f(m);
  guest_rec E{m, e};
  const uint32_t w = cast(m, 0);
  end_common(m);
  camera_follow(m);
  if ((E.get(kSkip) & kSkipPressed) != 0) {
    set_bits(guest_rec{m, kPl00Work}, kPlFlags, kDrawn);
    place_work(m, w, 512, -1200, 2048, 0);
    func_80039820(m);
  } else {
    func_8003A264(m);
  }
  func_80042314(m, kPl00Work);
  Sce_flag_off(m, kFlagStreamDone);
  St06_work1444_replace(m, w);
  func_8003187C(m, w);
  E.set(kEvActive, 0);
  return 0;
}

// A class-13 1444-byte work in the place of `w`, with no life and a HUD
// popup; 1 when the pool has none free.
uint32_t St06_work1444_replace(module_instance* m, uint32_t w) {
  fn_frame f(m);
  const uint32_t n = func_80031498(m);
  if (n == 0) return 1;
  guest_rec o{m, w}, r{m, n};
  r.set(kapu::kObjRoutine, 1);
  r.set(kapu::kObjFlags, 1);
  r.set(kapu::kObjClass, kReplacementClass);
  r.set(kapu::kObjSubtype, 0);
  r.set(kParamTopByte, 1);
  r.set(kParamByte, o.get(kapu::kObjAnimPose));
  r.set(kapu::kObjPos16X, int32_t(uint32_t(int32_t(o.get(kapu::kObjPosX))) << 16));
  r.set(kapu::kObjPos16Y, int32_t(uint32_t(int32_t(o.get(kapu::kObjPosY))) << 16));
  r.set(kapu::kObjPos16Z, int32_t(uint32_t(int32_t(o.get(kapu::kObjPosZ))) << 16));
  r.set(kapu::kObjHeading, int16_t(o.get(kapu::kObjHeading)));
  func_80030150(m, n + kapu::kObjPos16, n + kapu::kObjPos);
  r.set(stage_common::kWorkHitPoints, int16_t(0));
  r.set(stage_common::kWorkStartHitPoints, int16_t(0));
  func_8005D620(m, n, 0, 0, kPopupStyle, kPopupColour);
  return 0;
}

}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(st06_stream_events,
    PORT_FN(0x8010246C, St06_stream_event1_start),
    PORT_FN(0x8010263C, St06_stream_event1_play),
    PORT_FN(0x801026CC, St06_stream_event1_end),
    PORT_FN(0x80102878, St06_script_camera_step),
    PORT_FN(0x80102898, St06_script_camera_step),
    PORT_FN(0x801028B8, St06_script_pad_late),
    PORT_FN(0x80102908, St06_script_player_walk),
    PORT_FN(0x80102A70, St06_stream_event2_select),
    PORT_FN(0x80102B3C, St06_stream_event2_load),
    PORT_FN(0x80102C5C, St06_stream_event2_play),
    PORT_FN(0x80102CE8, St06_stream_event2_end),
    PORT_FN(0x80102D54, St06_stream_event2_alt_start),
    PORT_FN(0x80102EB8, St06_stream_event2_alt_play),
    PORT_FN(0x80102F5C, St06_stream_event2_alt_end),
    PORT_FN(0x801188E4, St06_work1444_replace))
