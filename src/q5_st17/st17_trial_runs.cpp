// Stage 17's three riding trials as they run: the target trial with its
// targets, introduction and regrouping, the two adversary trials, and the
// durability gauge's warnings and outcome.
#include "src/q5_st17/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/stage_common/imports.h"
#include "src/q5_st17/st17_trial.h"

namespace q5_st17 {

using port::load_s16;
using port::load_u16;
using port::load_u8;
using port::store_u16;
using kapu::kPl00Work;
using kapu::kRideLife;
using kapu::kRideMaxLife;
using kapu::kScriptedHeld;
using kapu::kStageVisitFlags;
using namespace st17;

namespace {

// Fade types of the screen fade.
constexpr uint32_t kFadeIn = 1;
constexpr uint32_t kFadeOut = 9;
constexpr uint32_t kMusicFade = 16;
constexpr uint32_t kWonMark = 0xFFFF;
constexpr uint32_t kPadIgnored = 0x40;
constexpr uint32_t kScriptedHoldState = 3;
constexpr uint32_t kWarnWindow = 4;

// Sounds and messages.
constexpr uint32_t kSoundTrialStart = 385, kSoundTrialEnd = 386, kSoundWinBell = 388,
                   kSoundAllHit = 387, kSoundTrial2Open = 19, kSoundTrial3Open = 20,
                   kSoundIntroA = 414, kSoundIntroB = 415, kSoundIntroEnd = 18,
                   kIntroVoice = 17;
constexpr uint32_t kMsgTrial2 = 5, kMsgTrial3 = 12, kMsgTrial2Won = 3, kMsgIntro = 1,
                   kMsgIntroEnd = 0;
constexpr uint32_t kMsgWarn3q = 13, kMsgWarnHalf = 14, kMsgWarnQ = 15;
constexpr uint32_t kFlagTrial1 = 1541, kFlagTrial2 = 1542, kFlagTrial3 = 1543;

// The targets.
constexpr uint32_t kTargetClass = 50;
constexpr uint32_t kTargetRoutine = 3;
constexpr field<uint8_t> kTgNumber{12};
constexpr field<uint8_t> kTgSlot{13};
constexpr field<uint8_t> kTgSize{14};
constexpr field<uint8_t> kTgRegroup{15};
constexpr field<uint32_t> kTgTrial{776};
constexpr field<uint8_t> kCounterLeft{12};
constexpr int32_t kTargetY = -2176;
struct target_place {
  int32_t x, z;
};
constexpr target_place kTargetPlaces[kTrialTargetCount] = {
    {0, 8192}, {-512, 8960}, {512, 8960}, {-1024, 9728}, {1024, 9728}};
constexpr uint32_t kAllTargets = 0x1F;

// The player's action buttons, held for him in the demonstration.
constexpr field<uint16_t> kPlButtonsA{294};
constexpr field<uint16_t> kPlButtonsB{318};
constexpr field<uint16_t> kPlButtonsC{320};

guest_rec player(module_instance* m) { return guest_rec{m, kPl00Work}; }

bool fading(module_instance* m) { return load_u16(m, kapu::kFadeRunning) != 0; }
bool music_fading(module_instance* m) { return load_u8(m, kapu::kSoundFadeRequest) != 0; }
bool window_open(module_instance* m, uint32_t n) {
  return (load_u32(m, kapu::kMojiMask) & (kapu::kMaskWindow0Open >> n)) != 0;
}
// Closes text window n if it is open and stops a playing voice.
void close_window(module_instance* m, uint32_t n) {
  if (!window_open(m, n)) return;
  func_80053AA4(m, n);
  func_8001D494(m, 0, 1, 0);
}
void sound(module_instance* m, uint32_t id) { Sound_call(m, id, 0, 0); }

void set_pad_ignored(module_instance* m) {
  guest_rec p = player(m);
  p.set(kapu::kPl00ActionFlags, p.get(kapu::kPl00ActionFlags) | kPadIgnored);
}

// The trial is lost: state 2, step 0.
void lose(guest_rec& w) {
  w.set(kTrialSubState, 0);
  w.set(field<uint16_t>{kTrialState.offset}, 2);
}

// The outcome test: an empty gauge loses the trial, otherwise the won mark
// stops further damage. True when won.
bool outcome(module_instance* m, guest_rec& w) {
  if (load_s16(m, kRideLife) <= 0) {
    lose(w);
    return false;
  }
  store_u16(m, kStageVisitFlags, kWonMark);
  return true;
}

// The adversary has finished (left or destroyed).
// MENDED: the console waited on the global, which kept an earlier trial's
// adversary when none could be allocated; a missing adversary (0) counts as
// finished (St17TrialRunTest.MissingAdversaryCountsAsFinished).
bool adversary_done(module_instance* m) {
  const uint32_t a = load_u32(m, kTrialAdversary);
  return a == 0 || guest_rec{m, a}.get(kAdversaryDone) == 1;
}

// Waits for the fades, then takes the player into the scripted hold; true
// once taken.
bool hold_player(module_instance* m) {
  if (fading(m) || music_fading(m)) return false;
  if (func_80042238(m, kPl00Work) == 0) return false;
  return true;
}
void set_player_held(module_instance* m) {
  guest_rec p = player(m);
  p.set(kapu::kPl00Mode, kScriptedHoldState);
  p.set(kapu::kPl00State, 0);
}

// The end of a won trial: the warning window closed, the gauge cleared, the
// popup removed, the player off the vehicle, the flag recorded.
void finish(module_instance* m, guest_rec& w, uint32_t flag, bool popup) {
  close_window(m, kWarnWindow);
  func_8005D87C(m);
  const uint32_t adversary = load_u32(m, kTrialAdversary);
  if (popup && adversary != 0) func_8005D6E8(m, adversary);
  guest_rec p = player(m);
  p.set(kapu::kPl00Riding, 0);
  p.set(kapu::kPl00Flags, p.get(kapu::kPl00Flags) & ~1u);
  Sce_flag_on(m, flag);
  w.set(kapu::kObjStateWord, 3);
}

// Step 1 of the adversary trials: after the opening fade, pad input back
// and the task message.
void open_task(module_instance* m, guest_rec& w, uint32_t message) {
  if (fading(m)) return;
  guest_rec p = player(m);
  p.set(kapu::kPl00ActionFlags, p.get(kapu::kPl00ActionFlags) & ~kPadIgnored);
  MojiTaskExec2(m, kWarnWindow, message);
  w.set(kTrialWarnStep, 0);
  w.set(kTrialStep, 2);
}

// The vehicle's pose and animation request; nothing without a vehicle.
void vehicle_pose(module_instance* m, uint32_t pose) {
  const uint32_t v = load_u32(m, kTrialVehicle);
  if (v == 0) return;
  guest_rec r{m, v};
  r.set(kVehAnimRequest, 1);
  r.set(kVehAnimStart, 255);
  r.set(kVehPose, pose);
}

// A target is left when its bit is clear and it exists.
// MENDED: the console counted targets whose works could not be allocated as
// still up, so the trial never ended; a missing target (0 in the table)
// counts as hit (St17TrialRunTest.MissingTargetsCountAsHit).
bool target_left(module_instance* m, uint32_t work, uint32_t k) {
  const uint32_t mask = guest_rec{m, work}.get(kTrialHitMask);
  return (mask & (1u << k)) == 0 && load_u32(m, kTrialTargets + 4 * k) != 0;
}

}  // namespace

// ---- the target trial --------------------------------------------------------

// Spawns the trial's five targets.
uint32_t St17_trial_targets_spawn(module_instance* m, uint32_t work) {
  fn_frame f(m);
  for (uint32_t k = 0; k < kTrialTargetCount; ++k) {
    const uint32_t t = func_80031418(m);
    // MENDED: 0 for a target that could not be allocated (see target_left;
    // St17TrialRunTest.MissingTargetsCountAsHit).
    store_u32(m, kTrialTargets + 4 * k, t);
    if (t == 0) continue;
    guest_rec r{m, t};
    const target_place& p = kTargetPlaces[k];
    r.set(kapu::kObjFlags, 1);
    r.set(kapu::kObjClassSubtype, kTargetClass);
    r.set(kapu::kObjRoutine, kTargetRoutine);
    r.set(kTgNumber, k);
    r.set(kTgSlot, k);
    r.set(kTgSize, kTrialTargetCount);
    r.set(kTgRegroup, 0);
    r.set(kapu::kObjPosX, uint32_t(p.x));
    r.set(kapu::kObjPosY, uint32_t(kTargetY));
    r.set(kapu::kObjPosZ, uint32_t(p.z));
    r.set(kapu::kObjPos16X, uint32_t(p.x) << 16);
    r.set(kapu::kObjPos16Y, uint32_t(kTargetY) << 16);
    r.set(kapu::kObjPos16Z, uint32_t(p.z) << 16);
    store_u32(m, t + kapu::kObjAngles, 0);
    r.set(kapu::kObjAngleZ, 0);
    r.set(kTgTrial, work);
  }
  return 0;
}

// The first trial's introduction: its message and sounds on a frame clock,
// the player's buttons passed on while it shows the controls, the vehicle
// posed; a skip fades out and in again; then the closing message, the
// player let go and the trial's run begins.
uint32_t St17_trial1_intro(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kTrialSubState) <= 2 && func_8001DE84(m) != 0) {
    close_window(m, 0);
    Sound_key_off_voice(m, kIntroVoice);
    vehicle_pose(m, 46);
    func_80017C30(m, kFadeOut);
    w.set(kTrialSubState, 3);
    w.set(kTrialIntroPhase, 1);
  }
  const int32_t n = w.get(kTrialFrames);
  w.set(kTrialFrames, uint32_t(n + 1));
  switch (w.get(kTrialSubState)) {
    case 0:
      store_u16(m, kScriptedHeld, 0);
      if (n == 5) MojiTaskExec2(m, 0, kMsgIntro);
      if (n == 9) sound(m, kSoundIntroA);
      if (n == 39) w.set(kTrialSubState, 1);
      break;
    case 1: {
      guest_rec p = player(m);
      store_u16(m, kScriptedHeld, p.get(kPlButtonsA) | p.get(kPlButtonsB) | p.get(kPlButtonsC));
      if (n == 107) w.set(kTrialSubState, 2);
      break;
    }
    case 2:
      store_u16(m, kScriptedHeld, 0);
      if (n == 159) sound(m, kSoundIntroB);
      if (n == 179) vehicle_pose(m, 0);
      if (n == 319) w.set(kTrialSubState, 6);
      break;
    case 3:
      if (fading(m)) break;
      store_u16(m, kScriptedHeld, 0);
      w.set(kTrialIntroPhase, 2);
      w.set(kTrialFrames, 0);
      w.set(kTrialSubState, 4);
      break;
    case 4:
      if (n != 14) break;
      func_80017C30(m, kFadeIn);
      w.set(kTrialFrames, 0);
      w.set(kTrialSubState, 5);
      break;
    case 5:
      if (fading(m)) break;
      w.set(kTrialSubState, 6);
      break;
    case 6:
      close_window(m, 0);
      MojiTaskExec2(m, 0, kMsgIntroEnd);
      sound(m, kSoundTrialEnd);
      w.set(kTrialSubState, 7);
      break;
    case 7:
      if (window_open(m, 0)) break;
      w.set(kTrialSubState, 8);
      break;
    case 8:
      func_80042314(m, kPl00Work);
      for (uint32_t s : {kSoundIntroEnd, kSoundIntroB, kSoundTrialStart}) sound(m, s);
      w.set(kTrialSubState, 0);
      w.set(kTrialFrames, 0);
      w.set(kTrialStep, w.get(kTrialStep) + 1);
      break;
    default:
      break;
  }
  return 0;
}

// Regroups the targets; 1 when none is left.
uint32_t St17_trial_targets_regroup(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  uint32_t u = 0;
  for (uint32_t k = 0; k < kTrialTargetCount; ++k) u += target_left(m, work, k) ? 1 : 0;
  uint32_t handled = 0;
  for (uint32_t k = 0; k < kTrialTargetCount && u != 0; ++k) {
    if (!target_left(m, work, k)) continue;
    guest_rec t{m, load_u32(m, kTrialTargets + 4 * k)};
    if (u >= 3) {
      t.set(kTgSlot, handled++);
      t.set(kTgSize, u);
    } else if (t.get(kTgRegroup) == 0) {
      t.set(kTgSlot, u == 1 ? 0 : handled++);
      t.set(kTgSize, u);
      t.set(kTgRegroup, 1);
    }
  }
  if (u == 2) w.set(kTrialForm, 2);
  if (u == 1) w.set(kTrialForm, 0);
  if (u == 0) sound(m, kSoundAllHit);
  const uint32_t counter = load_u32(m, kTrialCounter);
  if (counter != 0) guest_rec{m, counter}.set(kCounterLeft, u);
  return u == 0 ? 1 : 0;
}

// ---- the gauge -----------------------------------------------------------------

// Each frame while the trial is open: when the hit mask changes and every target is hit, the
// outcome is decided.
uint32_t St17_trial_gauge_warn(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  const int32_t e = load_s16(m, kRideLife);
  const int32_t g = load_s16(m, kRideMaxLife);
  const int32_t q = g / 4;
  switch (w.get(kTrialWarnStep)) {
    case 0:
      w.set(kTrialWarnStep, e > 3 * q ? 1 : e > g / 2 ? 2 : e > q ? 3 : 5);
      break;
    case 1:
    case 2:
    case 3: {
      const uint32_t step = w.get(kTrialWarnStep);
      const int32_t threshold = step == 1 ? 3 * q : step == 2 ? g / 2 : q;
      if (e > threshold) break;
      MojiTaskExec2(m, kWarnWindow, step == 1 ? kMsgWarn3q : step == 2 ? kMsgWarnHalf : kMsgWarnQ);
      w.set(kTrialWarnStep, 4);
      break;
    }
    case 4:
      if (!window_open(m, kWarnWindow)) w.set(kTrialWarnStep, 0);
      break;
    default:
      break;
  }
  if (e == 0) lose(w);
  return 0;
}

// The gauge test: 1 or 0.
uint32_t St17_trial_gauge_check(module_instance* m, uint32_t work) {
  fn_frame f(m);
  if (load_s16(m, kRideLife) <= 0) return 0;
  store_u16(m, kStageVisitFlags, kWonMark);
  return 1;
}

// ---- the three trials ------------------------------------------------------------

// The first trial: fade in and the targets spawned, the introduction, then
// the gauge warnings while the hit targets regroup until the outcome;
// two seconds later the pad is ignored, the picture fades out and the
// player is held before the trial's flag and result are set.
uint32_t St17_trial1_run(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kTrialStep)) {
    case 0:
      func_80017C30(m, kFadeIn);
      sound(m, kSoundTrialStart);
      St17_trial_targets_spawn(m, work);
      w.set(field<uint16_t>{kTrialHitMask.offset}, 0);
      w.set(kTrialStep, 1);
      break;
    case 1:
      if (fading(m)) break;
      w.set(kTrialFrames, 0);
      w.set(field<uint16_t>{kTrialIntroPhase.offset}, 5u << 8);
      w.set(kTrialWarnStep, 0);
      w.set(field<uint16_t>{kTrialStep.offset}, 2);
      break;
    case 2:
      St17_trial1_intro(m, work);
      break;
    case 3:
      St17_trial_gauge_warn(m, work);
      if (w.get(kTrialHitMask) != w.get(kTrialSeenMask)) {
        if (St17_trial_targets_regroup(m, work) != 0 && outcome(m, w)) w.set(kTrialStep, 4);
        w.set(kTrialSeenMask, w.get(kTrialHitMask));
      }
      break;
    case 4: {
      const int32_t n = w.get(kTrialFrames) + 1;
      w.set(kTrialFrames, uint32_t(n));
      if (n == 120) {
        set_pad_ignored(m);
        w.set(kTrialStep, 5);
      }
      break;
    }
    case 5:
      func_8001D854(m, kMusicFade);
      func_80017C30(m, kFadeOut);
      sound(m, kSoundTrialEnd);
      sound(m, kSoundWinBell);
      w.set(kTrialStep, 6);
      break;
    case 6:
      if (!hold_player(m)) break;
      set_player_held(m);
      w.set(kTrialStep, 7);
      break;
    case 7:
      finish(m, w, kFlagTrial1, false);
      break;
    default:
      break;
  }
  return 0;
}

// The second trial: fade in, its task message, then the gauge warnings
// until the adversary is done and the outcome decided; the won message and
// two seconds later the fade-out, the window and logo closed, the player
// held and the trial's flag and result set.
uint32_t St17_trial2_run(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kTrialStep)) {
    case 0:
      for (uint32_t s : {kSoundTrial2Open, kSoundTrialStart, kSoundAllHit}) sound(m, s);
      func_80017C30(m, kFadeIn);
      w.set(kTrialFrames, 0);
      w.set(kTrialStep, 1);
      break;
    case 1:
      open_task(m, w, kMsgTrial2);
      break;
    case 2:
      St17_trial_gauge_warn(m, work);
      if (!adversary_done(m)) break;
      if (outcome(m, w)) w.set(kTrialStep, 3);
      break;
    case 3: {
      const int32_t n = w.get(kTrialFrames);
      if (n == 0) {
        MojiTaskExec2(m, 0, kMsgTrial2Won);
        func_8001D854(m, kMusicFade);
      }
      if (n == 120) {
        set_pad_ignored(m);
        w.set(kTrialStep, 4);
      }
      w.set(kTrialFrames, uint32_t(n + 1));
      break;
    }
    case 4:
      func_80017C30(m, kFadeOut);
      sound(m, kSoundTrialEnd);
      sound(m, kSoundWinBell);
      w.set(kTrialStep, 5);
      break;
    case 5:
      if (!hold_player(m)) break;
      if (window_open(m, 0)) {
        func_80053AA4(m, 0);
        Game_logo_kill(m, 0xFFFFFFFF);
      }
      set_player_held(m);
      w.set(kTrialStep, 6);
      break;
    case 6:
      finish(m, w, kFlagTrial2, true);
      break;
    default:
      break;
  }
  return 0;
}

// The third trial: fade in, its task message, then the gauge warnings
// until the adversary is done and the outcome decided; the pad ignored,
// the fade-out, the player held and the trial's flag and result set.
uint32_t St17_trial3_run(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kTrialStep)) {
    case 0:
      sound(m, kSoundTrial3Open);
      sound(m, kSoundTrialStart);
      func_80017C30(m, kFadeIn);
      w.set(kTrialStep, 1);
      break;
    case 1:
      open_task(m, w, kMsgTrial3);
      break;
    case 2:
      St17_trial_gauge_warn(m, work);
      if (!adversary_done(m)) break;
      if (outcome(m, w)) {
        set_pad_ignored(m);
        w.set(kTrialStep, 3);
      }
      break;
    case 3:
      func_80017C30(m, kFadeOut);
      sound(m, kSoundTrialEnd);
      w.set(kTrialStep, 4);
      break;
    case 4:
      if (!hold_player(m)) break;
      set_player_held(m);
      w.set(kTrialStep, 5);
      break;
    case 5:
      finish(m, w, kFlagTrial3, true);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(st17_trial_runs,
    PORT_FN(0x8011552C, St17_trial1_run),
    PORT_FN(0x80115780, St17_trial2_run),
    PORT_FN(0x80115A24, St17_trial3_run),
    PORT_FN(0x8011606C, St17_trial_targets_spawn),
    PORT_FN(0x801161C8, St17_trial1_intro),
    PORT_FN(0x80116510, St17_trial_gauge_warn),
    PORT_FN(0x801166C8, St17_trial_targets_regroup),
    PORT_FN(0x80116900, St17_trial_gauge_check))
