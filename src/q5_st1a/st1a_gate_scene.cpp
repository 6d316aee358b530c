// The main gate ruins' gate event, which closes the stage: its set-up with
// the scene's file and stream, the script runner with its skip rule, the
// wrap-up with the change to the next stage, and the scene's steps (shots
// cut between rooms with the player kept in place, tinted screens, cast
// changes, the load of the scene's second part, timed poses and faces, and
// the final walk under a fade of picture and sound).
#include <cstdint>
#include <initializer_list>

#include "src/q5_st1a/prelude.h"
#include "src/kapu_vex.exe/code_8001F828/bg_model.h"
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/stage_common/cast_uv.h"
#include "src/stage_common/imports.h"
#include "src/stage_common/gate_scene_kit.h"
#include "src/q5_st1a/st1a_scenes.h"

namespace q5_st1a {
namespace {

using namespace stage_common::gate_scene;

// The second set of the player's face channels.
constexpr cast_uv_face_block kFaces{0x80139724, 0x8013972C};
constexpr cast_uv_channel_start kFaceA{0x80139724, 0x8013972C, 0x801314EC, 0};
constexpr cast_uv_channel_start kFaceB{0x80139728, 0x8013972F, 0x8013154C, 0};

using kapu::kPl00Work;

// ---- the event ----
constexpr uint32_t kSceneFile = 192;
constexpr uint32_t kSceneStream = 0x2000001F;
constexpr uint32_t kCameraPath = 0x80130674;
constexpr uint32_t kScript = 0x80131270;
// The scene's spawn records, 20 bytes each, in the order its steps take
// them: the opening's, the bright backdrop's, the nine figures, the
// hidden figures' (then the cast start's own record), the second part's,
// its start's and the two of the last room change.
constexpr uint32_t kOpeningSpawn = 0x80130520;
constexpr uint32_t kBackdropSpawn = kOpeningSpawn + kSpawnRecBytes;
constexpr uint32_t kFigureSpawns = kBackdropSpawn + kSpawnRecBytes;
constexpr uint32_t kFigureCount = 9;
constexpr uint32_t kFiguresHiddenSpawn = kFigureSpawns + kSpawnRecBytes * kFigureCount;
constexpr uint32_t kSecondPartSpawn = kFiguresHiddenSpawn + 2 * kSpawnRecBytes;
constexpr uint32_t kSecondStartSpawn = kSecondPartSpawn + kSpawnRecBytes;
constexpr uint32_t kLastSpawnA = kSecondStartSpawn + kSpawnRecBytes;
constexpr uint32_t kLastSpawnB = kLastSpawnA + kSpawnRecBytes;
static_assert(kLastSpawnB == 0x80130660);
constexpr uint32_t kOpeningAnim = 48;
constexpr uint32_t kFadeOpening = 6;
constexpr uint32_t kFreeScene = 0x156;
constexpr field<uint8_t> kPlayerAnimRequest = kapu::kObjAnimNumber;
constexpr uint32_t kFullSound = 127;
constexpr uint32_t kNextStage = 0x1B;
constexpr uint32_t kNextRoom = 1;
constexpr uint32_t kSceneStage = 0x17;  // the stage byte of the scene's room changes (not read)

// ---- the tint ----
constexpr uint32_t kTintCounter = 0x80139734;
constexpr uint32_t kTintRampFrames = 25;
constexpr uint32_t kTintHold = 50;
constexpr uint32_t kTintBright = 48;
constexpr uint32_t kTintPrimBytes = 40;
enum tint : uint32_t { kDarken = 0, kDarkHold = 1, kLighten = 2, kBrighten = 3 };

// ---- the steps ----
constexpr uint32_t kBgIn = kapu::kBgAnimate | kapu::kBgDraw;
constexpr uint32_t kSecondPartFile = 193;
constexpr uint32_t kSecondPartStream = 0x20000021;
constexpr field<int32_t> kCastCountdown{72};
constexpr int32_t kCountdownStart = 1280;
constexpr int32_t kCountdownStep = 8;
constexpr uint32_t kCastCount = 13;
constexpr int16_t kWalkStep = 16;
constexpr uint32_t kBobTable = 0x801315A0;
constexpr int16_t kFloorY = -193;
constexpr uint32_t kFadeOut10 = 10;
constexpr int32_t kSoundStep = 5;

int32_t step_timer(module_instance* m, uint32_t ev) { return guest_rec{m, ev}.get(kEvStepTimer); }

void face_a(module_instance* m, uint32_t n) { Cast_uv_channel_start(m, kFaceA, n); }
void face_b(module_instance* m, uint32_t n) { Cast_uv_channel_start(m, kFaceB, n); }
void faces_step(module_instance* m) { Cast_uv_player_step2(m, kFaces); }
void player_anim(module_instance* m, uint32_t n) { guest_rec{m, kPl00Work}.set(kapu::kPl00HoldAnim, n); }

// Timed cues: at timer t start face A n, face B n or the player's scene
// animation n, in the order listed.
enum cue_kind : uint8_t { kA, kB, kAnim };
struct cue {
  int16_t t;
  cue_kind kind;
  uint8_t n;
};
void run_cues(module_instance* m, int32_t t, std::initializer_list<cue> cues) {
  for (const cue& c : cues) {
    if (c.t != t) continue;
    if (c.kind == kA)
      face_a(m, c.n);
    else if (c.kind == kB)
      face_b(m, c.n);
    else
      player_anim(m, c.n);
  }
}

// A cast slot's work shown or hidden; an empty slot is left alone.
void show_cast(module_instance* m, uint32_t ev, uint32_t k, bool on) {
  if (const uint32_t w = cast(m, ev, k)) show(m, w, on);
}
void show_casts(module_instance* m, uint32_t ev, uint32_t first, uint32_t last, bool on) {
  for (uint32_t k = first; k <= last; ++k) show_cast(m, ev, k, on);
}

void bg_flag(module_instance* m, uint32_t k, uint32_t v) {
  guest_rec{m, kapu::kBgModelRecs + kapu::kBgModelBytes * k}.set(kapu::kBgSwitches, v);
}

// The player at (x, y, z) facing 0, shown.
void place_player(module_instance* m, point3 p) {
  player_state(m, kPlayerScripted, kPlayerPlaced);
  const uint32_t anim = guest_rec{m, kPl00Work}.get(kapu::kPl00HoldAnim);
  player_place(m, p, 0, anim);
  show(m, kPl00Work, true);
  player_take_placement(m);
}

// Cast slot s at (x, y, z) facing 2048, shown.
void place_cast(module_instance* m, uint32_t ev, uint32_t k, point3 p) {
  const uint32_t w = cast(m, ev, k);
  if (w == 0) return;
  place(m, w, p, 2048);
  show(m, w, true);
}

// One walk frame: z of the player's placement, or of a work, 16 lower.
void walk_player(module_instance* m) {
  guest_rec p{m, kPl00Work};
  const field<int16_t> z{kapu::kPl00PlacePos + 4};
  const int16_t nz = int16_t(p.get(z) - kWalkStep);
  p.set(z, uint32_t(nz));
  p.set(field<int32_t>{kapu::kPl00PlacePos16 + 8}, int32_t(uint32_t(uint16_t(nz)) << 16));
}
void walk_cast(module_instance* m, uint32_t w) {
  guest_rec c{m, w};
  const int16_t nz = int16_t(c.get(kapu::kObjPosZ) - kWalkStep);
  c.set(kapu::kObjPosZ, uint32_t(nz));
  c.set(kapu::kObjPos16Z, int32_t(uint32_t(uint16_t(nz)) << 16));
}

// A ramp step: tint of the type while the step byte is 0, the step byte 1
// once the ramp has ended; the counter and the step byte reset on the
// record's first frame.
void ramp(module_instance* m, uint32_t ev, uint32_t type) {
  guest_rec e{m, ev};
  if (e.get(kEvStepTimer) == 0) {
    store_u8(m, kTintCounter, 0);
    e.set(kEvSubStep, 0);
  }
  if (e.get(kEvSubStep) == 0) {
    if (St1a_screen_tint_step(m, type) == 1) e.set(kEvSubStep, 1);
  }
}

enum pool : uint8_t { k960, k1444, k268, k80 };
void release(module_instance* m, uint32_t w, pool p) {
  if (w == 0) return;
  switch (p) {
    case k960: func_80031824(m, w); break;
    case k1444: func_8003187C(m, w); break;
    case k268: func_800318D8(m, w); break;
    case k80: func_80031A4C(m, w); break;
  }
}

}  // namespace

// The gate event's beginning: the player held, the scene file read and its
// stream started once the fades are done; then the camera path, script,
// the player placed unarmed at (128, -1, 1408) and both faces set before the
// opening fade and the run.
uint32_t St1a_gate_event_begin(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (e.get(kEvSubPhase)) {
    case 0:
      if (func_80042238(m, kPl00Work) == 0) break;
      player_state(m, kPlayerScripted, 0);
      e.set(kEvSubPhase, 1);
      break;
    case 1:
      if (port::load_u16(m, kapu::kFadeRunning) != 0 || port::load_u8(m, kapu::kSoundFadeRequest) != 0)
        break;
      func_8001F580(m, kSceneFile, 1, 1);
      func_8005D7C0(m);
      e.set(kEvSkip, kSkipBlocked);
      e.set(kEvSubPhase, 2);
      break;
    case 2:
      if (Cd_read_sync2(m) != 0) break;
      func_8001D58C(m, kSceneStream);
      e.set(kEvSubPhase, 3);
      break;
    case 3:
      // QUIRK: the wait for the stream has no time-out.
      if (func_8001D878(m) == 0) break;
      func_8001E6C0(m, 0, 0, 0);
      store_u32(m, kapu::kEventCameraList, kCameraPath);
      e.set(kapu::kEvTimer, 0);
      e.set(kapu::kEvScript, kScript);
      player_state(m, kPlayerScripted, kPlayerPlaced);
      player_place(m, {128, -1, 1408}, 2048, kOpeningAnim);
      guest_rec{m, kPl00Work}.set(kapu::kPlWeaponInUse, 0);
      player_take_placement(m);
      face_a(m, 0);
      face_b(m, 0);
      scene_camera_and_timers(m);
      e.set(kEvSubPhase, 4);
      break;
    case 4:
      func_80017C30(m, kFadeOpening);
      faces_step(m);
      scene_camera_and_timers(m);
      e.set(kEvPhaseWord, 1);
      break;
    default:
      break;
  }
  if (func_8001DE84(m) != 0) e.set(kEvSkip, e.get(kEvSkip) | kSkipRequested);
  return 0;
}

// The gate event's run.
uint32_t St1a_gate_event_run(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  const uint32_t sub = e.get(kEvSubPhase);
  if (sub == 2 && e.get(kapu::kEvCut0) == kCutEnd) {
    e.set(kEvPhaseSub, 2);
  } else if (sub == 0 || sub == 2) {
    run_step(m, ev);
    // QUIRK: a request made while skipping is blocked waits in bit 0.
    if ((e.get(kEvSkip) & (kSkipRequested | kSkipBlocked)) == kSkipRequested) {
      func_80017C30(m, kScreenFadeSkip);
      e.set(kEvPhaseSub, 2);
    }
  } else if (sub == 1) {
    run_step(m, ev);
  }
  if (func_8001DE84(m) != 0) e.set(kEvSkip, e.get(kEvSkip) | kSkipRequested);
  faces_step(m);
  scene_camera_and_timers(m);
  return 0;
}

// The gate event's end: after the fade the scene's works are freed, the
// player let go with the camera back on it, the drive stopped and the sound
// at full volume; then the change to the next stage without fades.
uint32_t St1a_gate_event_end(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (e.get(kEvSubPhase)) {
    case 0: {
      if (port::load_u16(m, kapu::kFadeRunning) != 0) break;
      Obj_work_flag_change(m, kFreeScene, kFreeOp);
      func_80042314(m, kPl00Work);
      guest_rec p{m, kPl00Work};
      p.set(kPlayerAnimRequest, 0);
      p.set(kapu::kPl00FaceCells, 0);
      func_8003697C(m);
      store_u8(m, kapu::kCameraModeByte, 1);
      func_80039820(m);
      func_8001D494(m, kCdStop, kCdStopDrop, 0);
      port::store_u16(m, kapu::kSoundMasterVolume, kFullSound);
      e.set(kEvSubPhase, 1);
      break;
    }
    case 1: {
      guest_rec q{m, kapu::kStageChangeReq};
      q.set(kapu::kScrRequest, kapu::kScrRequestWithFades);
      q.set(kapu::kScrStage, kNextStage);
      q.set(kapu::kScrRoom, kNextRoom);
      q.set(kapu::kScrTargetX, 0);
      q.set(kapu::kScrTargetY, 0);
      q.set(kapu::kScrTargetZ, 0);
      q.set(kapu::kScrFacingAfter, 0);
      q.set(kapu::kScrKeepPlace, 0);
      q.set(kapu::kScrFades, 0xFFFF);
      func_8001D974(m);
      e.set(kapu::kEvActive, 0);
      break;
    }
    default:
      break;
  }
  return 0;
}

// The gate scene's room change for the room given.
uint32_t St1a_event_room_change(module_instance* m, uint32_t room) {
  fn_frame f(m);
  guest_rec p{m, kPl00Work};
  guest_rec q{m, kapu::kStageChangeReq};
  q.set(kapu::kScrRoom, room);
  q.set(kapu::kScrRequest, kapu::kScrRequestRoomChange);
  q.set(kapu::kScrKeepPlace, 0);
  q.set(kapu::kScrStage, kSceneStage);
  q.set(kapu::kScrFades, 0xFFFF);
  q.set(kapu::kScrTargetX, p.get(field<int16_t>{kapu::kPl00PlacePos}));
  q.set(kapu::kScrTargetY, p.get(field<int16_t>{kapu::kPl00PlacePos + 2}));
  q.set(kapu::kScrTargetZ, p.get(field<int16_t>{kapu::kPl00PlacePos + 4}));
  q.set(kapu::kScrFacingAfter, p.get(field<int16_t>{kapu::kPl00PlaceRot + 2}));
  return 0;
}

// One frame of the full-screen tint; 1 when a ramp has ended.
uint32_t St1a_screen_tint_step(module_instance* m, uint32_t type) {
  fn_frame f(m);
  const uint32_t t = port::load_u8(m, kTintCounter);
  uint32_t level = 0, page = kPageSubtract, done = 0;
  bool counts = false;
  switch (type) {
    case kDarken:
      level = 2 * (t < kTintRampFrames ? t : kTintRampFrames);
      done = t >= kTintRampFrames;
      counts = true;
      break;
    case kDarkHold:
      level = kTintHold;
      break;
    case kLighten:
      level = t < kTintRampFrames ? kTintHold - 2 * t : 0;
      done = t >= kTintRampFrames;
      counts = true;
      break;
    default:
      level = kTintBright;
      page = kPageAdd;
      break;
  }
  if (counts && t != 255) store_u8(m, kTintCounter, t + 1);
  scene_grey_tile(m, level, page, kTintPrimBytes, kTintPrimBytes);
  return done;
}

// Waits for the opening fade, then face A 13 and the next record at frame 120.
uint32_t St1a_gate_scene_opening(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  const int32_t t = e.get(kEvStepTimer);
  switch (e.get(kEvSubStep)) {
    case 0:
      if (port::load_u16(m, kapu::kFadeRunning) != 0) break;
      e.set(kEvSubStep, 1);
      e.set(kEvSkip, e.get(kEvSkip) & ~kSkipBlocked);
      break;
    case 1:
      if (t == 90) face_a(m, 13);
      if (t >= 120) {
        func_8001EAE8(m, kOpeningSpawn);
        e.set(kEvSubStep, 0);
        func_8001F158(m);
      }
      break;
    default:
      break;
  }
  return 0;
}

// Hides the player and cast 0, a spawn and the backdrop; the room changes.
uint32_t St1a_gate_scene_backdrop_bright(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (step_timer(m, ev) == 0) {
    show(m, kPl00Work, false);
    show_cast(m, ev, 0, false);
    func_8001EAE8(m, kBackdropSpawn);
    bg_flag(m, 3, kBgIn);
    St1a_event_room_change(m, 0x0D);
  }
  St1a_screen_tint_step(m, kBrighten);
  return 0;
}

// Nine figures spawned and the screen darkens.
uint32_t St1a_gate_scene_figures_darken(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  if (e.get(kEvStepTimer) == 0) {
    show_cast(m, ev, 1, false);
    for (uint32_t i = 0; i < kFigureCount; ++i) func_8001EAE8(m, kFigureSpawns + kSpawnRecBytes * i);
  }
  const bool ramping = e.get(kEvStepTimer) == 0 || e.get(kEvSubStep) == 0;
  if (ramping)
    ramp(m, ev, kDarken);
  else
    St1a_screen_tint_step(m, kDarkHold);
  return 0;
}

// The screen stays dark.
uint32_t St1a_gate_scene_dark_hold(module_instance* m, uint32_t) {
  fn_frame f(m);
  St1a_screen_tint_step(m, kDarkHold);
  return 0;
}

// The nine figures hidden, a spawn and the room changes.
uint32_t St1a_gate_scene_figures_hide(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (step_timer(m, ev) != 0) return 0;
  show_casts(m, ev, 2, 10, false);
  bg_flag(m, 3, 0);
  func_8001EAE8(m, kFiguresHiddenSpawn);
  St1a_event_room_change(m, 0x0C);
  return 0;
}

// The player and cast 0 shown; the room changes to 0x0F.
uint32_t St1a_gate_scene_player_return(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (step_timer(m, ev) != 0) return 0;
  show_cast(m, ev, 11, false);
  show(m, kPl00Work, true);
  show_cast(m, ev, 0, true);
  St1a_event_room_change(m, 0x0F);
  return 0;
}

// The player placed for the scene.
uint32_t St1a_gate_scene_player_place(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = step_timer(m, ev);
  if (t == 0) {
    player_state(m, kPlayerScripted, kPlayerPlaced);
    player_place(m, {128, -1, 1728}, 2048, guest_rec{m, kPl00Work}.get(kapu::kPl00HoldAnim));
    player_take_placement(m);
    face_a(m, 0);
    face_b(m, 1);
    if (const uint32_t c0 = cast(m, ev, 0)) place(m, c0, {128, 8, 1856}, 3296);
  }
  run_cues(m, t, {{10, kAnim, 128}, {10, kA, 1}, {10, kB, 11}, {25, kB, 1}, {60, kB, 1},
                  {30, kAnim, 129}, {30, kB, 11}});
  return 0;
}

// Hides the player.
uint32_t St1a_gate_scene_player_hide_a(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (step_timer(m, ev) == 0) show(m, kPl00Work, false);
  return 0;
}

// Shows the player.
uint32_t St1a_gate_scene_player_show(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (step_timer(m, ev) == 0) show(m, kPl00Work, true);
  return 0;
}

// The player's animations and face cues.
uint32_t St1a_gate_scene_cues_a(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  run_cues(m, step_timer(m, ev),
           {{0, kA, 0}, {0, kB, 0}, {0, kAnim, 130}, {50, kAnim, 131}, {50, kA, 14}, {50, kB, 12},
            {190, kA, 15}, {350, kA, 15}, {500, kAnim, 132}, {500, kA, 3}, {500, kB, 13},
            {510, kB, 3}, {542, kB, 3}, {520, kB, 13}});
  return 0;
}

// More animations and face cues.
uint32_t St1a_gate_scene_cues_b(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  run_cues(m, step_timer(m, ev),
           {{50, kAnim, 133}, {50, kA, 22}, {50, kB, 14}, {120, kAnim, 134}, {120, kA, 23},
            {120, kB, 20}});
  return 0;
}

// The player and cast 12 hidden, cast 1 shown with the backdrop.
uint32_t St1a_gate_scene_backdrop_cast1(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (step_timer(m, ev) == 0) {
    player_anim(m, kOpeningAnim);
    show(m, kPl00Work, false);
    show_cast(m, ev, 12, false);
    show_cast(m, ev, 1, true);
    bg_flag(m, 3, kBgIn);
    St1a_event_room_change(m, 0x0D);
  }
  St1a_screen_tint_step(m, kBrighten);
  return 0;
}

// The nine figures shown and the screen lightens.
uint32_t St1a_gate_scene_figures_lighten(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (step_timer(m, ev) == 0) show_casts(m, ev, 2, 10, true);
  ramp(m, ev, kLighten);
  return 0;
}

// The screen lightens.
uint32_t St1a_gate_scene_lighten(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  ramp(m, ev, kLighten);
  return 0;
}

// The figures hidden, cast 11 shown and the room changes.
uint32_t St1a_gate_scene_cast11_return(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (step_timer(m, ev) != 0) return 0;
  show_casts(m, ev, 1, 10, false);
  bg_flag(m, 3, 0);
  show_cast(m, ev, 11, true);
  St1a_event_room_change(m, 0x0C);
  return 0;
}

// The new cast and the load of the next part of the scene.
uint32_t St1a_gate_scene_second_part(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  const int32_t t = e.get(kEvStepTimer);
  if (t == 0) {
    const pool pools[kCastCount] = {k960, k80,  k960, k960, k268, k268, k268,
                                    k268, k268, k268, k960, k960, k960};
    for (uint32_t k = 0; k < kCastCount; ++k) release(m, cast(m, ev, k), pools[k]);
    for (uint32_t k = 0; k < kCastCount; ++k) store_u32(m, ev + kapu::kEvCast + 4 * k, 0);
    func_8001EAE8(m, kSecondPartSpawn);
    if (const uint32_t c0 = cast(m, ev, 0)) {
      guest_rec c{m, c0};
      c.set(kapu::kObjBehaviour, 2);
      c.set(kCastCountdown, kCountdownStart);
    }
    guest_rec bg2{m, kapu::kBgModelRecs + kapu::kBgModelBytes * 2};
    bg2.set(kapu::kBgSwitches, kBgIn);
    bg2.set(kapu::kBgOffsetX, 0);
    bg2.set(kapu::kBgOffsetY, 0);
    bg2.set(kapu::kBgPixelWord, 0);
    func_8001D494(m, kCdStop, kCdStopDrop, 0);
    e.set(kEvSubStep, 0);
    e.set(kEvSkip, e.get(kEvSkip) | kSkipBlocked);
    St1a_event_room_change(m, 0x0E);
    return 0;
  }
  if (const uint32_t c0 = cast(m, ev, 0)) {
    guest_rec c{m, c0};
    c.set(kCastCountdown, c.get(kCastCountdown) - kCountdownStep);
  }
  switch (e.get(kEvSubStep)) {
    case 0:
      if (t != 10) break;
      Cd_read_comb(m, kSecondPartFile);
      e.set(kEvSubPhase, 1);
      e.set(kEvSubStep, 1);
      break;
    case 1:
      // QUIRK: the waits for the CD have no time-out.
      if (Cd_read_sync2(m) == 0) e.set(kEvSubStep, 2);
      break;
    case 2:
      if (t < 160) break;
      func_8001D58C(m, kSecondPartStream);
      e.set(kEvSubStep, 3);
      break;
    case 3:
      if (func_8001D878(m) == 0) break;
      e.set(kEvSubPhaseStep, 2);
      func_8001F158(m);
      break;
    default:
      break;
  }
  return 0;
}

// Skipping allowed again, cast 1 released and the player placed.
uint32_t St1a_gate_scene_second_part_start(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  const int32_t t = e.get(kEvStepTimer);
  if (t == 1) {
    e.set(kEvSkip, e.get(kEvSkip) & ~kSkipBlocked);
    release(m, cast(m, ev, 1), k80);
    place_player(m, {128, -1, 1600});
    bg_flag(m, 2, 0);
    face_a(m, 4);
    face_b(m, 4);
    player_anim(m, 135);
    func_8001EAE8(m, kSecondStartSpawn);
    St1a_event_room_change(m, 0x0F);
  }
  run_cues(m, t, {{45, kB, 15}, {55, kB, 4}, {120, kA, 16}});
  return 0;
}

// Face cues and the player's animation.
uint32_t St1a_gate_scene_cues_c(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  run_cues(m, step_timer(m, ev),
           {{0, kA, 4}, {0, kB, 4}, {30, kA, 16}, {45, kB, 15}, {70, kAnim, 136}, {95, kB, 4}});
  return 0;
}

// Hides the player.
uint32_t St1a_gate_scene_player_hide_b(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (step_timer(m, ev) == 0) show(m, kPl00Work, false);
  return 0;
}

// Shows the player with its face cues.
uint32_t St1a_gate_scene_player_show_cues(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = step_timer(m, ev);
  if (t == 0) show(m, kPl00Work, true);
  run_cues(m, t, {{0, kA, 4}, {0, kB, 4}, {120, kA, 16}, {310, kA, 16}, {490, kA, 16},
                  {610, kAnim, 137}, {610, kA, 17}, {610, kB, 16}});
  return 0;
}

// Face cues and the player's animation.
uint32_t St1a_gate_scene_cues_d(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  run_cues(m, step_timer(m, ev),
           {{0, kA, 5}, {0, kB, 5}, {15, kAnim, 138}, {15, kA, 18}, {20, kA, 12}, {20, kB, 6}});
  return 0;
}

// Hides the player and cast 0, two spawns and the room changes.
uint32_t St1a_gate_scene_two_spawns(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (step_timer(m, ev) != 0) return 0;
  show(m, kPl00Work, false);
  show_cast(m, ev, 0, false);
  func_8001EAE8(m, kLastSpawnA);
  func_8001EAE8(m, kLastSpawnB);
  St1a_event_room_change(m, 0x10);
  return 0;
}

// Casts 1 and 2 hidden, the player placed with its face cues.
uint32_t St1a_gate_scene_pair_hide(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = step_timer(m, ev);
  if (t == 0) {
    show_casts(m, ev, 1, 2, false);
    place_player(m, {128, kFloorY, 1600});
    face_a(m, 6);
    face_b(m, 7);
    player_anim(m, 128);
    place_cast(m, ev, 0, {128, kFloorY, 1472});
    St1a_event_room_change(m, 0x02);
  }
  run_cues(m, t, {{70, kA, 19}, {180, kA, 19}, {250, kAnim, 139}, {254, kA, 7}, {260, kA, 8},
                  {292, kB, 17}, {360, kB, 17}, {315, kB, 7}, {345, kB, 7}, {390, kB, 7},
                  {330, kA, 20}, {330, kB, 17}});
  return 0;
}

// The player and cast 0 hidden, casts 1 and 2 shown; room 0x10.
uint32_t St1a_gate_scene_pair_show(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (step_timer(m, ev) != 0) return 0;
  show(m, kPl00Work, false);
  show_cast(m, ev, 0, false);
  show_casts(m, ev, 1, 2, true);
  St1a_event_room_change(m, 0x10);
  return 0;
}

// Casts 1 and 2 released and the player shown.
uint32_t St1a_gate_scene_pair_release(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  const int32_t t = step_timer(m, ev);
  if (t == 0) {
    release(m, cast(m, ev, 1), k1444);
    release(m, cast(m, ev, 2), k960);
    store_u32(m, ev + kapu::kEvCast + 4, 0);
    store_u32(m, ev + kapu::kEvCast + 8, 0);
    show(m, kPl00Work, true);
    face_a(m, 6);
    face_b(m, 8);
    player_anim(m, 128);
    show_cast(m, ev, 0, true);
    St1a_event_room_change(m, 0x02);
  }
  run_cues(m, t, {{45, kB, 17}, {75, kB, 17}, {60, kB, 8}, {95, kB, 8}, {105, kA, 19}});
  return 0;
}

// Face cues and the player's animation.
uint32_t St1a_gate_scene_cues_e(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  run_cues(m, step_timer(m, ev), {{1, kA, 9}, {1, kB, 9}, {1, kAnim, 128}, {20, kAnim, 140}});
  return 0;
}

// The player hidden, cast 0 placed.
uint32_t St1a_gate_scene_cast0_place(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (step_timer(m, ev) != 0) return 0;
  show(m, kPl00Work, false);
  place_cast(m, ev, 0, {0, kFloorY, 1568});
  return 0;
}

// The walk toward the room's low z.
uint32_t St1a_gate_scene_walk(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  const int32_t t = e.get(kEvStepTimer);
  if (t == 0) {
    place_player(m, {0, kFloorY, 1600});
    e.set(kEvSubStep, 0);
  }
  run_cues(m, t, {{11, kAnim, 141}, {20, kA, 20}, {20, kB, 18}, {30, kA, 10}, {30, kB, 10},
                  {62, kAnim, 142}, {80, kA, 21}, {140, kA, 21}, {140, kB, 19}, {152, kB, 10},
                  {164, kA, 11}, {164, kAnim, 143}});
  if (t == 169) e.set(kEvSubStep, 1);
  if (e.get(kEvSubStep) == 1) {
    walk_player(m);
    if (const uint32_t c0 = cast(m, ev, 0)) walk_cast(m, c0);
  }
  return 0;
}

// The final walk and fade-out.
uint32_t St1a_gate_scene_final_walk(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  const int32_t t = e.get(kEvStepTimer);
  if (t == 2) player_anim(m, 1);
  if (t == 90) {
    func_80017C30(m, kFadeOut10);
    e.set(kEvSkip, e.get(kEvSkip) | kSkipBlocked);
  }
  if (t >= 90) {
    const int32_t level = port::load_s16(m, kapu::kSoundMasterVolume);
    if (level > 0) port::store_u16(m, kapu::kSoundMasterVolume, uint32_t(level < kSoundStep ? 0 : level - kSoundStep));
  }
  walk_player(m);
  if (const uint32_t c0 = cast(m, ev, 0)) {
    walk_cast(m, c0);
    const int16_t y = int16_t(port::load_s16(m, kBobTable + 2 * ((uint32_t(t) + 14) & 15)) + kFloorY);
    guest_rec c{m, c0};
    c.set(kapu::kObjPosY, uint32_t(y));
    c.set(kapu::kObjPos16Y, int32_t(uint32_t(uint16_t(y)) << 16));
  }
  return 0;
}

}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_gate_scene,
    PORT_FN(0x80105278, St1a_gate_event_begin),
    PORT_FN(0x80105488, St1a_gate_event_run),
    PORT_FN(0x80105598, St1a_gate_event_end),
    PORT_ROW(0x801056D4, St1a_event_step_801056D4, St1a_gate_scene_opening),
    PORT_ROW(0x8010579C, St1a_event_step_8010579C, St1a_gate_scene_backdrop_bright),
    PORT_ROW(0x80105818, St1a_event_step_80105818, St1a_gate_scene_figures_darken),
    PORT_ROW(0x801058F8, St1a_event_step_801058F8, St1a_gate_scene_dark_hold),
    PORT_ROW(0x80105918, St1a_event_step_80105918, St1a_gate_scene_figures_hide),
    PORT_ROW(0x8010599C, St1a_event_step_8010599C, St1a_gate_scene_player_return),
    PORT_ROW(0x80105A10, St1a_event_step_80105A10, St1a_gate_scene_player_place),
    PORT_ROW(0x80105BB0, St1a_event_step_80105BB0, St1a_gate_scene_player_hide_a),
    PORT_ROW(0x80105BE0, St1a_event_step_80105BE0, St1a_gate_scene_player_show),
    PORT_ROW(0x80105C10, St1a_event_step_80105C10, St1a_gate_scene_cues_a),
    PORT_ROW(0x80105D30, St1a_event_step_80105D30, St1a_gate_scene_cues_b),
    PORT_ROW(0x80105DD8, St1a_event_step_80105DD8, St1a_gate_scene_backdrop_cast1),
    PORT_ROW(0x80105E70, St1a_event_step_80105E70, St1a_gate_scene_figures_lighten),
    PORT_ROW(0x80105F18, St1a_event_step_80105F18, St1a_gate_scene_lighten),
    PORT_ROW(0x80105F88, St1a_event_step_80105F88, St1a_gate_scene_cast11_return),
    PORT_ROW(0x80106018, St1a_event_step_80106018, St1a_gate_scene_second_part),
    PORT_ROW(0x80106278, St1a_event_step_80106278, St1a_gate_scene_second_part_start),
    PORT_ROW(0x80106400, St1a_event_step_80106400, St1a_gate_scene_cues_c),
    PORT_ROW(0x801064A8, St1a_event_step_801064A8, St1a_gate_scene_player_hide_b),
    PORT_ROW(0x801064D8, St1a_event_step_801064D8, St1a_gate_scene_player_show_cues),
    PORT_ROW(0x8010658C, St1a_event_step_8010658C, St1a_gate_scene_cues_d),
    PORT_ROW(0x80106628, St1a_event_step_80106628, St1a_gate_scene_two_spawns),
    PORT_ROW(0x801066A0, St1a_event_step_801066A0, St1a_gate_scene_pair_hide),
    PORT_ROW(0x8010693C, St1a_event_step_8010693C, St1a_gate_scene_pair_show),
    PORT_ROW(0x801069CC, St1a_event_step_801069CC, St1a_gate_scene_pair_release),
    PORT_ROW(0x80106AFC, St1a_event_step_80106AFC, St1a_gate_scene_cues_e),
    PORT_ROW(0x80106B50, St1a_event_step_80106B50, St1a_gate_scene_cast0_place),
    PORT_ROW(0x80106BC8, St1a_event_step_80106BC8, St1a_gate_scene_walk),
    PORT_ROW(0x80106E1C, St1a_event_step_80106E1C, St1a_gate_scene_final_walk),
    PORT_FN(0x80106F38, St1a_event_room_change),
    PORT_FN(0x80107110, St1a_screen_tint_step))
