// Message-script commands that reach out of the window into the game: the
// talk camera onto the partner and back, screen logos, the window's style
// (open, step, hide) and the life and weapon refills during a dialogue.
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/game_logo.h"
#include "src/kapu_vex.exe/code_8002E7A8/hud.h"
#include "src/kapu_vex.exe/code_8002E7A8/moji.h"

#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/vec_math.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/prelude.h"

namespace kapu {
namespace {

// The talk request's kind byte and its partner's position (8 bytes: x, y,
// z and a fourth halfword).
constexpr uint32_t kTalkReqKind = 0x800987B1;
constexpr uint32_t kTalkReqPartner = 0x800987B8;
constexpr uint32_t kPartnerPosBytes = 8;

// The event state bytes and the words that keep them while a talk camera
// runs outside an event.
constexpr uint32_t kTalkEventNumber = 255;

// The camera work's transition counter: bit 7 once the move is over.
constexpr uint32_t kCameraTransitionDone = 0x80;

constexpr int32_t kLifeRefillStep = 2;

// The life display's bytes.
constexpr uint32_t kLifeModeFadeOut = 3;
constexpr uint32_t kLifeFadeStart = 6;

// The talk camera's frame: the partner's position copy and the goal point.
constexpr uint32_t kTalkFramePartner = 0;
constexpr uint32_t kTalkFrameGoal = 16;  // VECTOR
constexpr uint32_t kTalkFrameBytes = 32;

constexpr uint32_t kTalkCameraBytes = 11;
constexpr uint32_t kLogoBytes = 9;

void flags_or(guest_rec w, uint32_t bits) { w.set(kMwFlags, w.get(kMwFlags) | bits); }
void flags_clear(guest_rec w, uint32_t bits) { w.set(kMwFlags, w.get(kMwFlags) & ~bits); }

uint32_t advance(guest_rec w, uint32_t n) {
  w.set(kMwReadPtr, w.get(kMwReadPtr) + n);
  return 1;
}

uint32_t style_routine(module_instance* m, uint32_t table, guest_rec w) {
  return call_address(m, load_u32(m, table + 4 * w.get(kMwStyle)), w.addr, 0, 0);
}

}  // namespace

// Turns the camera onto the talk partner (the talk counts as an event
// while the camera is away) and waits for the camera's move to end.
uint32_t Moji_cmd_talk_camera(module_instance* m, uint32_t w) {
  fn_frame f(m, kTalkFrameBytes);
  guest_rec r{m, w};
  if (!(r.get(kMwFlags) & kMwLatched)) {
    flags_or(r, kMwLatched);
    uint32_t p = r.get(kMwReadPtr);
    uint32_t partner = load_u32(m, kTalkReqPartner);
    uint32_t copy = f.local(kTalkFramePartner);
    for (uint32_t i = 0; i < kPartnerPosBytes; ++i) store_u8(m, copy + i, load_u8(m, partner + i));
    guest_rec pos{m, copy}, goal{m, f.local(kTalkFrameGoal)};
    goal.set(kVecX, uint32_t(pos.get(kSvX)));
    goal.set(kVecY, uint32_t(pos.get(kSvY) + sext16(moji_u16(m, p, 9))));
    goal.set(kVecZ, uint32_t(pos.get(kSvZ)));
    uint32_t heading = func_80031198(m, copy, kPl0Pos);
    if (load_u8(m, kEventActive) == 0) {
      store_u32(m, kCamSavedEvent, load_u8(m, kEventActive));
      store_u32(m, kCamSavedEventNumber, load_u8(m, kEventNumber));
      store_u8(m, kEventActive, 1);
      store_u8(m, kEventNumber, kTalkEventNumber);
    }
    func_80039FFC(m, goal.addr, moji_u16(m, p, 3), heading + moji_u16(m, p, 5),
                 load_u32(m, kCameraPitchParam) + moji_u16(m, p, 7));
    flags_or(r, kMwTalkCamera);
    store_u8(m, kTalkReqKind, moji_u8(m, p, 1));
  }
  flags_or(r, kMwYield);
  if (!(load_u8(m, kCameraTransition) & kCameraTransitionDone)) return 0;
  flags_clear(r, kMwLatched | kMwYield);
  return advance(r, kTalkCameraBytes);
}

// Returns the camera to the player and the event bytes to what the talk
// camera saved.
// QUIRK: the save words are written back even when the talk camera began
// during an event and saved nothing.
uint32_t Moji_cmd_camera_back(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  if (r.get(kMwFlags) & kMwTalkCamera) {
    store_u8(m, kEventNumber, load_u32(m, kCamSavedEventNumber));
    store_u8(m, kEventActive, load_u32(m, kCamSavedEvent));
    func_80039E50(m);
    flags_clear(r, kMwTalkCamera);
  }
  return advance(r, 1);
}

// Shows a logo (k = 0) or removes one (negative number: all).
uint32_t Moji_cmd_logo(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  uint32_t p = r.get(kMwReadPtr);
  uint32_t logo = moji_u16(m, p, 3);
  if (moji_u16(m, p, 1) != 0) {
    Game_logo_kill(m, sext16(logo));
  } else {
    Game_logo_set(m, logo, moji_u32(m, p, 5));
  }
  return advance(r, kLogoBytes);
}

// Sets the window's style and runs its opening routine, which moves
// read_ptr past the command once the style is open.
uint32_t Moji_cmd_style(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  if (r.get(kMwFlags) & kMwStyleOpen) {
    r.set(kMwStyleState, 0);
    flags_clear(r, kMwStyleOpen);
  }
  r.set(kMwStyle, moji_u8(m, r.get(kMwReadPtr), 1));
  style_routine(m, kMojiStyleOpenTable, r);
  return 0;
}

// Runs the style's third routine, which decides the command's length.
uint32_t Moji_cmd_style_step(module_instance* m, uint32_t w) {
  fn_frame f(m);
  return style_routine(m, kMojiStyleStepTable, guest_rec{m, w});
}

// Hides the text and closes the style, once a frame until it is gone.
uint32_t Moji_cmd_style_hide(module_instance* m, uint32_t w) {
  fn_frame f(m);
  guest_rec r{m, w};
  if (r.get(kMwFlags) & kMwStyled) {
    flags_or(r, kMwHidden);
    style_routine(m, kMojiStyleOpenTable, r);
    return 0;
  }
  return advance(r, 1);
}

// Does nothing and stops the frame.
uint32_t Moji_cmd_nothing(module_instance* m, uint32_t w) {
  fn_frame f(m);
  (void)w;
  return 0;
}

// Refills the player's life by 2 a call until it is full.
uint32_t Moji_cmd_refill_life(module_instance* m, uint32_t w) {
  fn_frame f(m);
  int32_t life = load_s16(m, kPl0Life);
  int32_t max = load_s16(m, kPl0MaxLife);
  if (life + kLifeRefillStep < max) {
    store_u16(m, kPl0Life, uint32_t(life + kLifeRefillStep));
    return 0;
  }
  store_u16(m, kPl0Life, uint32_t(max));
  return advance(guest_rec{m, w}, 1);
}

// Refills the special weapon's energy a step a call until it is full.
uint32_t Moji_cmd_refill_weapon(module_instance* m, uint32_t w) {
  fn_frame f(m);
  if (Hud_energy_refill_step(m, 1) == 0) return 0;
  return advance(guest_rec{m, w}, 1);
}

// Lets the life display fade out when it was held.
uint32_t Moji_cmd_life_hold_clear(module_instance* m, uint32_t w) {
  fn_frame f(m);
  if (load_u8(m, kHudLifeHold) != 0) {
    store_u8(m, kHudLifeHold, 0);
    store_u8(m, kHudLifeMode, kLifeModeFadeOut);
    store_u8(m, kHudLifeFade, kLifeFadeStart);
    return 0;
  }
  return advance(guest_rec{m, w}, 1);
}

}  // namespace kapu

using namespace kapu;

PORT_GAME_FILE(moji_scene,
    PORT_FN(0x80054ADC, Moji_cmd_style),
    PORT_FN(0x80054B4C, Moji_cmd_style_step),
    PORT_FN(0x80054BAC, Moji_cmd_nothing),
    PORT_FN(0x80055868, Moji_cmd_talk_camera),
    PORT_FN(0x80055B14, Moji_cmd_logo),
    PORT_FN(0x80055BB0, Moji_cmd_style_hide),
    PORT_FN(0x80055C1C, Moji_cmd_camera_back),
    PORT_FN(0x8005619C, Moji_cmd_refill_life),
    PORT_FN(0x800561E8, Moji_cmd_refill_weapon),
    PORT_FN(0x80056234, Moji_cmd_life_hold_clear))
