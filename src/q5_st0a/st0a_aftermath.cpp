// Stage 0A's after-fight scene (event 21): the arena emptied, the player
// hidden; a platform comes down with two riders under a darkening shade,
// rests, rises with a third figure and is swapped for new cast works; the
// shade lifts, the player reappears and message 40 is shown.
#include <initializer_list>

#include "src/q5_st0a/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/flyer_tint_vectors.h"
#include "src/stage_common/imports.h"
#include "src/q5_st0a/st0a_scene_kit.h"
#include "src/q5_st0a/st0a_scenes.h"

namespace q5_st0a {
namespace {

using namespace st0a_scene;


// The set-up: what is freed, the player's hidden pose, the pause, the fade
// and the streamed sound.
constexpr uint32_t kSetupFreed = 94, kFreedMode = 128;
constexpr uint32_t kFullVolume = 127;
constexpr int16_t kPlatformUp = -601, kPlatformStartSpeed = 8;
constexpr int16_t kHiddenX = -4736, kHiddenY = -1, kHiddenZ = 7808;
constexpr uint32_t kHiddenHeading = 1024;
constexpr uint32_t kMotionStand = 48;
constexpr uint32_t kPause = 45;
constexpr uint32_t kSetupFade = 7;
constexpr uint32_t kSceneSound = 0x20000009;
// The finish.
constexpr uint32_t kFinishFreed = 342;

// The platform ride's cues and record frames; the riders' heights over the
// platform.
enum : uint32_t { kRideWait, kRideDarken, kRideDown, kRideRest, kRideHold, kRideUp, kRideDone };
constexpr int32_t kShadeStartFrame = 20, kRestFrame = 180, kRiseFrame = 520;
constexpr int32_t kRiderDown = 84, kRiderUp = 52;
constexpr uint32_t kSlotFigure = 0, kSlotRiderA = 1, kSlotRiderB = 2, kSlotExtra = 3,
                   kSlotPlatform = 4, kSlotPropA = 5, kSlotPropB = 6;
constexpr field<int16_t> kSmallY{58};  // an 80-byte work's y
constexpr int16_t kPropRise = 5;

// The platform's steps by height band, down and up.
constexpr int16_t kGround = -1;

// The shade: grey 2 per counter step up to 50 over 25 frames, held at 50;
// subtracted from the screen in ordering-table entry 29.
constexpr uint32_t kShadeDarken = 0, kShadeHold = 1, kShadeLighten = 2;
constexpr uint32_t kShadeSteps = 25, kShadeFull = 50, kShadeStep = 2;
constexpr uint32_t kShadeSubtract = 2;
constexpr int32_t kShadeEntry = 29;

// The reveal and the arrival.
constexpr uint32_t kMotionReveal = 128;
constexpr field<int16_t> kPl00Turn360{360};
constexpr int16_t kRevealTurn = 1536;
constexpr uint32_t kTalkWindow = 0, kTalkMessage = 40;
constexpr int32_t kTalkFrame = 30, kArrivalFrame = 50;
constexpr uint32_t kMotionArrival = 129;
constexpr uint32_t kMotionHold = 0xFF;

// A slot's work freed by its pool's release; an empty slot is skipped.
void free_slot(module_instance* m, uint32_t ev, uint32_t k, uint32_t (*release)(module_instance*, uint32_t)) {
  const uint32_t w = cast(m, ev, k);
  if (w != 0) release(m, w);
}

// A slot's work placed at height y (both forms); an empty slot is skipped.
void set_y(module_instance* m, uint32_t ev, uint32_t k, int32_t y) {
  const uint32_t w = cast(m, ev, k);
  if (w == 0) return;
  guest_rec r{m, w};
  r.set(kapu::kObjPosY, uint32_t(y));
  r.set(kapu::kObjPos16Y, int32_t(uint32_t(y) << 16));
}

void set_small_y(module_instance* m, uint32_t ev, uint32_t k, int32_t y) {
  const uint32_t w = cast(m, ev, k);
  if (w != 0) guest_rec{m, w}.set(kSmallY, uint32_t(y));
}

void player_motion(module_instance* m, uint32_t motion) {
  guest_rec{m, kapu::kPl00Work}.set(kapu::kPl00HoldAnim, motion);
}

}  // namespace

// The aftermath scene's set-up (step 0): works freed, the set-up camera
// path and script, full drive volume and the platform raised at its start
// speed, the skip blocked; the player held hidden standing; after a pause
// the scene's cast, a fade and the scene's sound.
uint32_t St0a_aftermath_setup(module_instance* m, const st0a_aftermath& c, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  if (e.get(kEvPhase) == 0) {
    Obj_work_flag_change(m, kSetupFreed, kFreedMode);
    func_8001E6C0(m, 0, 0, 0);
    store_u32(m, kapu::kEventCameraList, c.setup_path);
    e.set(kapu::kEvTimer, 0);
    e.set(kapu::kEvScript, c.setup_script);
    port::store_u16(m, kapu::kSoundCdVolume, kFullVolume);
    port::store_u16(m, c.height, uint16_t(kPlatformUp));
    port::store_u16(m, c.speed, uint16_t(kPlatformStartSpeed));
    e.set(kEvSkipWord, kSkipBlocked);
    e.set(kEvPhase, 1);
  }
  switch (e.get(kEvPhase)) {
    case 1: {
      if (func_80042238(m, kapu::kPl00Work) == 0) break;
      st0a_player_script(m, kHiddenX, kHiddenY, kHiddenZ, kHiddenHeading);
      guest_rec p{m, kapu::kPl00Work};
      p.set(kapu::kObjFlags, p.get(kapu::kObjFlags) & ~uint32_t(kapu::kObjFlagDrawn));
      p.set(kapu::kPl00HoldAnim, kMotionStand);
      e.set(kEvPhase, 2);
      break;
    }
    case 2:
      if (e.get(kEvOwn) < kPause) {
        e.set(kEvOwn, e.get(kEvOwn) + 1);
        break;
      }
      e.set(kEvOwn, 0);
      func_8001EAE8(m, c.setup_spawn);
      func_80017C30(m, kSetupFade);
      func_8001D58C(m, kSceneSound);
      next_step(e);
      break;
    default:
      break;
  }
  func_8001EC0C(m);
  func_8001F070(m);
  return 0;
}

// Skipping stays blocked until the opening fade has ended (the skip-unlock
// record clears bit 7).
uint32_t St0a_aftermath_play(module_instance* m, const st0a_aftermath& c, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  if (e.get(kEvPhase) == 0) {
    stream_started(m, e, c.scene_path, c.scene_script, true);
  } else if (e.get(kEvPhase) == 1) {
    bool ended = true;
    if (run_record(m, e, ev)) {
      if (func_8001DE84(m) == 0 || (e.get(kEvSkip) & kSkipBlocked) != 0) {
        ended = false;
      } else {
        e.set(kEvSkip, e.get(kEvSkip) | kSkipTaken);
      }
    }
    if (ended) next_step(e);
    func_8001EC0C(m);
  }
  func_8001F070(m);
  return 0;
}

// The aftermath scene's end (step 2).
uint32_t St0a_aftermath_finish(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  switch (e.get(kEvPhase)) {
    case 0:
      Obj_work_flag_change(m, kFinishFreed, kFreedMode);
      func_8003697C(m);
      func_8001D494(m, 0, 1, 0);
      if ((load_u32(m, kapu::kMojiMask) & kapu::kMaskWindow0Open) != 0) {
        func_80053AA4(m, 0);
        Game_logo_kill(m, uint32_t(-1));
      }
      e.set(kEvPhase, 1);
      break;
    case 1:
      func_80042314(m, kapu::kPl00Work);
      guest_rec{m, kapu::kCameraWork}.set(kapu::kCamMode, 1);
      if ((e.get(kEvSkip) & kSkipTaken) != 0)
        func_80039820(m);
      else
        func_8003A264(m);
      e.set(kEvPhase, 2);
      break;
    case 2:
      if (port::load_u8(m, kapu::kSoundFadeRequest) == 0) e.set(kapu::kEvActive, 0);
      break;
    default:
      break;
  }
  return 0;
}

// Lets the player skip the scene once no fade runs.
uint32_t St0a_skip_unlock(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  if (record_frame(m, ev) == 0) e.set(kEvCue, 0);
  if (e.get(kEvCue) != 0) return 0;
  if (port::load_u16(m, kapu::kFadeRunning) == 0) {
    e.set(kEvCue, 1);
    e.set(kEvSkip, e.get(kEvSkip) & ~kSkipBlocked);
  }
  return 0;
}

// The platform ride by the scene's cue: the riders spawned on the record's
// first frame; at its frame the screen darkens, the platform goes down with
// its two riders, rests, and rises again with the figure and the riders;
// the platform's work follows the height every frame.
uint32_t St0a_platform_ride(module_instance* m, const st0a_aftermath& c, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev};
  const int32_t frame = record_frame(m, ev);
  if (frame == 0) {
    for (uint32_t r : c.ride_spawns) func_8001EAE8(m, r);
    e.set(kEvCue, kRideWait);
  }
  auto height = [&] { return int32_t(port::load_s16(m, c.height)); };
  const uint32_t cue = e.get(kEvCue);
  if (cue != kRideWait && cue != kRideDarken) St0a_screen_shade(m, c, kShadeHold);
  switch (cue) {
    case kRideWait:
      if (frame == kShadeStartFrame) {
        port::store_u8(m, c.shade, 0);
        e.set(kEvCue, kRideDarken);
      }
      break;
    case kRideDarken:
      if (St0a_screen_shade(m, c, kShadeDarken) == 1) e.set(kEvCue, kRideDown);
      break;
    case kRideDown:
      if (St0a_platform_step(m, c, 0) == 1) e.set(kEvCue, kRideRest);
      set_y(m, ev, kSlotRiderA, height() - kRiderDown);
      set_y(m, ev, kSlotRiderB, height() - kRiderDown);
      break;
    case kRideRest:
      if (frame == kRestFrame) e.set(kEvCue, kRideHold);
      break;
    case kRideHold:
      if (frame == kRiseFrame) e.set(kEvCue, kRideUp);
      break;
    case kRideUp:
      if (St0a_platform_step(m, c, 1) == 1) e.set(kEvCue, kRideDone);
      set_y(m, ev, kSlotFigure, height());
      set_y(m, ev, kSlotRiderA, height() - kRiderUp);
      set_y(m, ev, kSlotRiderB, height() - kRiderUp);
      break;
    default:
      break;
  }
  set_small_y(m, ev, kSlotPlatform, height());
  return 0;
}

// The platforms swap: the old cast freed and the new one spawned.
uint32_t St0a_platform_swap(module_instance* m, const st0a_aftermath& c, uint32_t ev) {
  fn_frame f(m);
  if (record_frame(m, ev) == 0) {
    free_slot(m, ev, kSlotFigure, func_8003187C);
    free_slot(m, ev, kSlotRiderA, func_80031824);
    free_slot(m, ev, kSlotRiderB, func_80031824);
    free_slot(m, ev, kSlotPlatform, func_80031A4C);
    for (uint32_t r : c.swap_spawns) func_8001EAE8(m, r);
    guest_rec{m, ev}.set(kEvCue, 0);
  }
  for (uint32_t k : {kSlotPropA, kSlotPropB}) {
    const uint32_t w = cast(m, ev, k);
    if (w != 0) guest_rec{m, w}.set(kSmallY, uint32_t(guest_rec{m, w}.get(kSmallY) - kPropRise));
  }
  return 0;
}

// The player appears: the last cast freed and the player shown and moving.
uint32_t St0a_player_reveal(module_instance* m, const st0a_aftermath& c, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev}, p{m, kapu::kPl00Work};
  if (record_frame(m, ev) == 0) {
    free_slot(m, ev, kSlotPropA, func_80031A4C);
    free_slot(m, ev, kSlotPropB, func_80031A4C);
    e.set(kEvCue, 0);
    p.set(kapu::kPl00HoldAnim, kMotionReveal);
    p.set(kPl00Turn360, uint32_t(kRevealTurn));
    p.set(kapu::kObjFlags, p.get(kapu::kObjFlags) | kapu::kObjFlagDrawn);
  }
  if (e.get(kEvCue) == 0) {
    port::store_u8(m, c.shade, 0);
    e.set(kEvCue, 1);
  }
  if (e.get(kEvCue) == 1 && St0a_screen_shade(m, c, kShadeLighten) == 1) e.set(kEvCue, 2);
  return 0;
}

// The player's motion set to 48.
uint32_t St0a_player_motion48(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  if (record_frame(m, ev) != 0) return 0;
  guest_rec{m, ev}.set(kEvCue, 0);
  player_motion(m, kMotionStand);
  return 0;
}

// The arrival talk: message 40 at frame 30 and the talk's steps.
uint32_t St0a_arrival_talk(module_instance* m, uint32_t ev) {
  fn_frame f(m);
  guest_rec e{m, ev}, p{m, kapu::kPl00Work};
  const int32_t frame = record_frame(m, ev);
  if (frame == kTalkFrame) MojiTaskExec2(m, kTalkWindow, kTalkMessage);
  if (frame == 0) {
    free_slot(m, ev, kSlotExtra, func_80031824);
    e.set(kEvCue, 0);
  }
  switch (e.get(kEvCue)) {
    case 0:
      if (frame != kArrivalFrame) break;
      player_motion(m, kMotionArrival);
      p.set(kPl00Turn360, 0);
      e.set(kEvCue, 1);
      break;
    case 1:
      if (p.get(kapu::kObjAnimControl) != kMotionHold) break;
      player_motion(m, 0);
      e.set(kEvCue, 2);
      break;
    default:
      break;
  }
  return 0;
}

// The platform's step: the riders stand on it.
uint32_t St0a_platform_step(module_instance* m, const st0a_aftermath& c, uint32_t up) {
  fn_frame f(m);
  const int32_t h = port::load_s16(m, c.height);
  int32_t speed = port::load_s16(m, c.speed);
  int32_t next = h;
  uint32_t arrived = 0;
  if (up == 0) {
    if (h >= kGround) {
      speed = 0, next = kGround, arrived = 1;
    } else if (h >= -60) {
      speed = 2, next = h + 2;
    } else if (h >= -180) {
      speed = 4, next = h + 4;
    } else if (h >= -360) {
      speed = 6, next = h + 6;
    } else if (speed > 0) {
      next = h + speed;
    } else {
      next = kGround, arrived = 1;
    }
  } else {
    if (h >= 0) {
      next = h - speed;
    } else if (h >= -61) {
      speed = 2, next = h - 2;
    } else if (h >= -181) {
      speed = 4, next = h - 4;
    } else if (h >= -600) {
      speed = 6, next = h - 6;
    } else {
      speed = 6, arrived = 1;
    }
  }
  port::store_u16(m, c.speed, uint16_t(speed));
  port::store_u16(m, c.height, uint16_t(next));
  return arrived;
}

// Shades the screen.
uint32_t St0a_screen_shade(module_instance* m, const st0a_aftermath& c, uint32_t mode) {
  fn_frame f(m);
  const uint32_t n = port::load_u8(m, c.shade);
  uint32_t grey = kShadeFull, done = 0;
  if (mode == kShadeDarken) {
    grey = kShadeStep * (n < kShadeSteps ? n : kShadeSteps);
  } else if (mode == kShadeLighten) {
    grey = n < kShadeSteps ? kShadeFull - kShadeStep * n : 0;
  }
  if (mode != kShadeHold) {
    done = n > kShadeSteps - 1 ? 1 : 0;
    if (n != 0xFF) port::store_u8(m, c.shade, n + 1);
  }
  screen_tile_draw(m, grey, grey, grey, kShadeSubtract, kShadeEntry);
  return done;
}

namespace {

// The after-fight scene's set-up's camera path and script, the scene's,
// the set-up's spawn record, the platform ride's three (in spawn order) and
// the swap's three, and the scene's variables.
constexpr st0a_aftermath kAftermath{0x80115558, 0x801155A4, 0x801155B4, 0x801158BC,
                                    0x801154CC, {0x8011551C, 0x801154E0, 0x801154F4},
                                    {0x80115508, 0x80115530, 0x80115544},
                                    0x8011B5FC, 0x8011B600, 0x8011B604};

}  // namespace

}  // namespace q5_st0a

using namespace q5_st0a;

PORT_GAME_FILE(st0a_aftermath,
    PORT_LIB_FN(0x801011B4, St0a_aftermath_setup, kAftermath),
    PORT_LIB_FN(0x80101394, St0a_aftermath_play, kAftermath),
    PORT_FN(0x801014B0, St0a_aftermath_finish),
    PORT_FN(0x801015D4, St0a_skip_unlock),
    PORT_LIB_FN(0x8010162C, St0a_platform_ride, kAftermath),
    PORT_LIB_FN(0x801017F0, St0a_platform_swap, kAftermath),
    PORT_LIB_FN(0x801018B0, St0a_player_reveal, kAftermath),
    PORT_FN(0x8010198C, St0a_player_motion48),
    PORT_FN(0x801019B0, St0a_arrival_talk),
    PORT_LIB_FN(0x80101A78, St0a_platform_step, kAftermath),
    PORT_LIB_FN(0x80101BB4, St0a_screen_shade, kAftermath))
