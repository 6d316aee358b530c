// The menu overlay's core: its two entries the game calls (start-up and one
// frame), the step machine all its screens run on, the simple steps
// (opening, first question, leaving, returning, re-equipping) and the
// per-frame drawing of the scene.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/moji.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/frame_env.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/kapu_vex.exe/main/sound_state.h"
#include "src/q5_sup/imports.h"
#include "src/q5_sup/menu.h"

namespace q5_sup {
namespace {

using port::call_address;
using port::fn_frame;
using port::load_s8;
using port::load_u32;
using port::load_u8;
using port::store_u16;
using port::store_u32;
using port::store_u8;

// The first three words of an object work: flags, slot id, class and run
// flags in the first; the state bytes in the third.
constexpr uint32_t kActorAHeader = 0x00112003;  // flags 3, slot 0x20, class 0x11, run flags 3
constexpr uint32_t kActorBHeader = 0x00052003;  // the same with class 5
constexpr uint32_t kActorSecondWord = 0x30000;
constexpr uint32_t kActorStateByte = 8;
constexpr uint32_t kActorBTalkAnimation = 8;

// The opening step's sound when the music's volume fade is over.
constexpr uint32_t kOpenSound = 43;

constexpr uint32_t kFlagSkipQuestion = 36;
constexpr uint32_t kStepAfterSkip = 5;  // the whole step word: step 5, all states 0
constexpr uint32_t kStepAfterReequip = 2;

constexpr uint32_t kMessageFirstQuestion = 1;
constexpr uint32_t kMessageLeave = 28;
constexpr uint32_t kMessageReequip = 30;

// Re-equipping puts the player at placement record 8 with special weapon 11
// equipped and in use.
constexpr uint32_t kReequipPlace = 8;
constexpr uint32_t kReequipWeapon = 11;

// The 3D scene is spliced into the 2D ordering table where the field play
// splices it: the entry at byte 128 of the current buffer record.
constexpr uint32_t kSpliceEntry = kapu::kBufferEnvOt + 4 * kapu::kOtEntryBytes;

uint32_t state(module_instance* m) { return load_u8(m, kState); }
void set_state(module_instance* m, uint32_t s) { store_u8(m, kState, s); }
void set_return(module_instance* m, int32_t value) { store_u16(m, kReturnHalf, uint32_t(value)); }

void open_message(module_instance* m, uint32_t message) { open_text(m, kMainWindow, message); }

// Runs an actor's routine for its state byte.
void run_actor(module_instance* m, uint32_t routines, uint32_t work) {
  const uint32_t routine = load_u32(m, routines + 4 * load_u8(m, work + kActorStateByte));
  call_address(m, routine, work, 0, 0);
}

}  // namespace

bool text_ended(module_instance* m) { return int32_t(load_u32(m, kapu::kMojiMask)) >= 0; }

uint32_t text_answer(module_instance* m) { return load_u8(m, kapu::kMojiAnswerByte); }

void open_text(module_instance* m, uint32_t window, uint32_t message) {
  MojiTaskExec(m, window, kMessageBank, message);
}

void play_sound(module_instance* m, uint32_t id, uint32_t params, uint32_t first_word) {
  store_u32(m, params, first_word);
  store_u32(m, params + 4, 0);
  Sound_call(m, id, params, 0);
}

void actor_b_talks(module_instance* m) { store_u16(m, kAnimRequest, kActorBTalkAnimation); }

// Start-up: clears the weapon panel's records and the menu's work, so the
// step machine starts at step 0 with every counter at 0.
uint32_t Menu_overlay_start(module_instance* m) {
  fn_frame f(m);
  func_800177CC(m, kPanelRecords, kPanelLastWord);
  func_800177CC(m, kMenuWork, kMenuWorkLastWord);
  return 0;
}

// One frame: runs the routine of the step byte and hands back the return
// halfword (0 go on, positive leave, 2 leave for stage 0x18, negative: a new
// stage was loaded).
uint32_t Menu_overlay_frame(module_instance* m) {
  fn_frame f(m);
  // QUIRK: the step byte indexes the seven routines without a range check.
  call_address(m, load_u32(m, kStepTable + 4 * load_u8(m, kStep)), 0, 0, 0);
  return uint32_t(port::load_s16(m, kReturnHalf));
}

// The opening: sets up both actors, the view and the player's place, keys
// off the upper voices, then waits for the music's volume fade and plays the
// opening sound as it moves on to the next step.
uint32_t Menu_step_open(module_instance* m) {
  fn_frame f(m);
  if (state(m) != 1) {
    set_state(m, state(m) + 1);
    store_u32(m, kActorA, kActorAHeader);
    store_u32(m, kActorA + 4, kActorSecondWord);
    store_u32(m, kActorA + 8, 0);
    store_u32(m, kActorB, kActorBHeader);
    store_u32(m, kActorB + 4, kActorSecondWord);
    store_u32(m, kActorB + 8, 0);
    const view_target home = home_view();
    store_u32(m, kView + kViewX, uint32_t(home.x));
    store_u32(m, kView + kViewY, uint32_t(home.y));
    store_u32(m, kView + kViewZ, uint32_t(home.z));
    store_u32(m, kView + kViewDistance, uint32_t(home.distance));
    store_u32(m, kView + kViewYaw, uint32_t(home.yaw));
    store_u32(m, kView + kViewPitch, uint32_t(home.pitch));
    const int32_t stage = load_s8(m, kapu::kStageByte);
    Menu_player_place(m, uint32_t(load_s8(m, kStageIndex + uint32_t(stage))));
    func_8001B314(m);
    return 0;
  }
  if (load_u8(m, kapu::kSoundFadeRequest) != 0) return 0;
  store_u8(m, kStep, load_u8(m, kStep) + 1);
  set_state(m, 0);
  play_sound(m, kOpenSound, kSoundParamsOne, 1);
  return 0;
}

// The first question: skipped once when scenario flag 36 is set (straight to
// step 5); otherwise asked, and its answer picks the next step word.
uint32_t Menu_step_ask(module_instance* m) {
  fn_frame f(m);
  bool skipped = false;
  if (state(m) == 0) {
    if (Sce_flag_test(m, kFlagSkipQuestion) != 0) {
      Sce_flag_off(m, kFlagSkipQuestion);
      store_u32(m, kStepWord, kStepAfterSkip);
      skipped = true;
    } else {
      set_state(m, 1);
      open_message(m, kMessageFirstQuestion);
    }
  }
  // QUIRK: an answer of 3 or more reads past the three step words.
  if (!skipped && text_ended(m))
    store_u32(m, kStepWord, load_u32(m, kChoiceSteps + 4 * text_answer(m)));
  return Menu_draw(m);
}

// Leaving the hub: says goodbye, then hands back 1 on every frame from the
// end of the text on.
uint32_t Menu_step_leave(module_instance* m) {
  fn_frame f(m);
  switch (state(m)) {
    case 0:
      open_message(m, kMessageLeave);
      set_state(m, 1);
      break;
    case 1:
      if (text_ended(m)) set_state(m, 2);
      break;
    case 2:
      set_return(m, 1);
      break;
  }
  return Menu_draw(m);
}

// Once the text has ended, hands back the menu's return byte.
uint32_t Menu_step_return(module_instance* m) {
  fn_frame f(m);
  if (text_ended(m)) set_return(m, load_s8(m, kReturnByte));
  return Menu_draw(m);
}

// Re-equipping: after its message, puts the player at record 8 with special
// weapon 11 equipped, in use and usable, queues the player's files for it,
// refills its energy and goes to step 2.
uint32_t Menu_step_reequip(module_instance* m) {
  fn_frame f(m);
  switch (state(m)) {
    case 0:
      open_message(m, kMessageReequip);
      set_state(m, 1);
      break;
    case 1:
      if (text_ended(m)) set_state(m, 2);
      break;
    case 2:
      set_state(m, 3);
      break;
    case 3:
      Menu_player_place(m, kReequipPlace);
      store_u8(m, kapu::kPl0WeaponEquipped, kReequipWeapon);
      store_u8(m, kapu::kPl0WeaponInUse, kReequipWeapon);
      store_u8(m, kapu::kPl0WeaponSaved, 1);
      store_u8(m, kapu::kPl0HeldWeapon, 1);
      store_u8(m, kapu::kPl0WeaponPermission, 1);
      store_u8(m, kapu::kPl0WeaponOut, 1);
      func_8001F5E4(m);
      func_80037594(m);
      store_u32(m, kStepWord, kStepAfterReequip);
      break;
  }
  return Menu_draw(m);
}

// The scene of a frame: both actors' routines by their state bytes, the
// background with the menu's view, both actors' models, and the frame's 3D
// ordering table spliced into the 2D one behind everything the menus draw.
uint32_t Menu_draw(module_instance* m) {
  fn_frame f(m);
  run_actor(m, kActorARoutines, kActorA);
  run_actor(m, kActorBRoutines, kActorB);
  Menu_bg_view_draw(m);
  func_80028F90(m, kActorA);
  func_80028F90(m, kActorB);
  const uint32_t buffer = load_u8(m, kapu::kCurBufferNumber);
  const uint32_t entry = load_u32(m, kapu::kCurBufferEnv) + kSpliceEntry;
  // The scene's table of this buffer is filled from its last entry down.
  const uint32_t scene_first = kapu::kSceneOts + kapu::kSceneOtBytes * buffer;
  const uint32_t scene_last = scene_first + kapu::kSceneOtBytes - kapu::kOtEntryBytes;
  const uint32_t link = load_u32(m, entry);
  store_u32(m, scene_first,
            (load_u32(m, scene_first) & kapu::kTagLenMask) | (link & kapu::kTagLinkMask));
  store_u32(m, entry, (link & kapu::kTagLenMask) | (scene_last & kapu::kTagLinkMask));
  return 0;
}

}  // namespace q5_sup

using namespace q5_sup;

PORT_GAME_FILE(menu_core,
    PORT_ROW(0x801D8130, func_801D8130, Menu_overlay_start),
    PORT_ROW(0x801D816C, func_801D816C, Menu_overlay_frame),
    PORT_FN(0x801D81B0, Menu_step_open),
    PORT_FN(0x801D82DC, Menu_step_ask),
    PORT_FN(0x801D8390, Menu_step_leave),
    PORT_FN(0x801D8448, Menu_step_return),
    PORT_FN(0x801D8490, Menu_draw),
    PORT_FN(0x801DBD78, Menu_step_reequip))
