// Stage 0B's glide steps: the third scene's script steps that carry the
// actor in cast slot 0 along its facing, slowing, waiting and speeding
// away, then fading out and moving the script on.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/fades.h"
#include "src/stage_common/imports.h"

namespace q5_st0b {

using namespace stage_common;

namespace {

using port::load_s16;
using port::store_u16;

// The glide speed (1/16 unit a frame), in the overlay's data.
constexpr uint32_t kGlideSpeed = 0x8012034C;
// The event's step mode of the glide steps.
constexpr field<uint8_t> kEvGlideMode{6};
constexpr uint32_t kModeSlow = 0, kModeFast = 1, kModeFade = 2, kModeFading = 3;
constexpr int32_t kSlowest = 200, kSlowStep = 8;
constexpr int32_t kFastest = 960, kFastStep = 16;
constexpr int32_t kWaitEnd = 116;  // record frame that ends the wait
constexpr uint32_t kFadeOut = 10;

// The frame: the 16.16 displacement, then its whole units.
constexpr uint32_t kMove16 = 0, kMove = 16, kFrameBytes = 24;

// Moves the actor in slot 0 by the speed along its facing (x and z only).
// MENDED: the console moves a null work when slot 0 is empty; with no
// actor in the slot nothing is written
// (St0bGlideTest.WithSlotZeroEmptyTheGlidesWriteNothing).
void glide_move(module_instance* m) {
  const uint32_t actor = load_u32(m, kapu::kEventCastSlots);
  if (actor == 0) return;
  fn_frame f(m, kFrameBytes);
  guest_rec a{m, actor};
  func_80030058(m, f.local(kMove16), uint32_t(a.get(kapu::kObjHeading)),
                uint32_t(load_s16(m, kGlideSpeed)), 0, 0);
  func_80030150(m, f.local(kMove16), f.local(kMove));
  a.set(kapu::kObjPosX, uint32_t(a.get(kapu::kObjPosX) + load_s16(m, f.local(kMove) + 0)));
  a.set(kapu::kObjPosZ, uint32_t(a.get(kapu::kObjPosZ) + load_s16(m, f.local(kMove) + 4)));
}

}  // namespace

// Slows the glide by 8 a frame to 200, waits there until record frame 116,
// then speeds it up by 16 a frame while below 960; then the move.
uint32_t St0b_glide_step(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec ev{m, event};
  const int32_t speed = load_s16(m, kGlideSpeed);
  const uint32_t mode = ev.get(kEvGlideMode);
  if (mode == kModeFast) {
    if (speed < kFastest) store_u16(m, kGlideSpeed, uint32_t(speed + kFastStep));
  } else if (mode == kModeSlow) {
    if (speed > kSlowest)
      store_u16(m, kGlideSpeed, uint32_t(speed - kSlowStep));
    else if (ev.get(kapu::kEvStepCount) >= kWaitEnd)
      ev.set(kEvGlideMode, kModeFast);
  }
  glide_move(m);
  return 0;
}

// Waits two frames, starts fade 10, then moves the script on on each frame
// that finds no fade running; the move at the speed reached.
uint32_t St0b_glide_fade_step(module_instance* m, uint32_t event) {
  fn_frame f(m);
  guest_rec ev{m, event};
  const uint32_t mode = ev.get(kEvGlideMode);
  if (mode < kModeFade) {
    ev.set(kEvGlideMode, mode + 1);
  } else if (mode == kModeFade) {
    func_80017C30(m, kFadeOut);
    ev.set(kEvGlideMode, kModeFading);
  } else if (mode == kModeFading) {
    if (port::load_u16(m, kapu::kFadeRunning) == 0) func_8001F158(m);
  }
  glide_move(m);
  return 0;
}

}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(st0b_glide,
    PORT_FN(0x80102704, St0b_glide_step),
    PORT_FN(0x801027F4, St0b_glide_fade_step))
