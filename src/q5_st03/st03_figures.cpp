/*
 * Drives a watcher that starts an event when the player comes near, and figures that walk and
 * animate on orders left in their own work. The watcher is placed once, then compares the player's
 * z with a fixed line frame by frame. The steered figures take a speed, an animation request and
 * an animation number from fields that are read again in every running frame, so a writer only has
 * to store new values there. Both kinds keep their animation ticking and call the same shadow
 * routine.
 */
#include "src/q5_st03/prelude.h"
#include "src/q5_st03/st03_figures.h"

#include <cstdint>
#include <initializer_list>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"

namespace q5_st03::st03 {
namespace {

using kapu::kObjFlags;
using kapu::kObjPos;

constexpr uint32_t kFrameCounter = 0x1F800002;
// The counter's low three bits are zero at 0, 8, 16 and so on. The beat comes from the shared
// counter, not from when a figure began to walk.
constexpr uint16_t kEvery8th = 0x7;
constexpr uint32_t kShadowSize = 48, kShadowScale = 512;
constexpr uint32_t kNoContactPoint = 0xFFFFFFFF;
constexpr uint16_t kColour = 0x4210;

// The watcher's place: x -2496, y -1, z -21111, heading 2048.
constexpr int16_t kWatcherX = -2496, kWatcherY = -1, kWatcherZ = -21111;
constexpr int16_t kWatcherHeading = 2048;
constexpr int16_t kWatcherScale = 512, kFigure2Scale = 538;
// The line lies 291 units from the watcher's own z (-20820 against -21111). Only z is compared, so
// the player's x does not matter.
constexpr int16_t kNearZ = -20820;
constexpr uint32_t kPlayerZ = kapu::kPl00Work + kapu::kObjPosZ.offset;
constexpr uint32_t kEvent31 = 31;

constexpr uint32_t kSteerStep = 269, kFigure2Step = 267;

void set_scale(guest_rec& w, int16_t s) {
  for (auto f : {kapu::kObjScaleX, kapu::kObjScaleY, kapu::kObjScaleZ}) w.set(f, s);
  w.set(kapu::kObjColour, kColour);
}

void shown(guest_rec& w) { w.set(kObjFlags, uint8_t(w.get(kObjFlags) | kapu::kObjFlagDrawn)); }

bool eighth_frame(module_instance* m) { return (port::load_u16(m, kFrameCounter) & kEvery8th) == 0; }

// A walking step: the step sound every 8th frame and the move.
void walk(module_instance* m, uint32_t work, uint32_t sound) {
  if (eighth_frame(m)) Sound_call2(m, sound, work + kObjPos);
  // The signed 16-bit speed is widened before the cast so that a negative speed keeps its sign.
  func_8002FEA4(m, work, uint32_t(int32_t(guest_rec{m, work}.get(kSteerSpeed))), 0, 0);
}

// The animation the script asks for starts (the request taken once), else
// the running one goes on a tick.
void animate(module_instance* m, uint32_t work) {
  guest_rec w{m, work};
  // Clearing the request is what lets the animation run on. Left set, it would start the animation
  // again every frame and the tick below would never be reached.
  if (w.get(kSteerAnimRequest) != 0) {
    func_800322A8(m, work, w.get(kSteerAnim), 0);
    w.set(kSteerAnimRequest, 0);
  } else {
    func_80032488(m, work);
  }
}

void clear8(module_instance* m, uint32_t at) {
  store_u32(m, at, 0);
  store_u32(m, at + 4, 0);
}

}  // namespace

// The watcher's set-up: placed, then its next state.
uint32_t St03_watcher_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kapu::kObjSubtype, 1);
  // The clear has to come first, since the heading at +86 and +94 lies inside the eight bytes
  // wiped at +84 and +92.
  for (uint32_t rot : {84u, 92u}) {
    clear8(m, work + rot);
    w.set(field<int16_t>{rot + 2}, kWatcherHeading);
  }
  clear8(m, work + 112);
  store_u32(m, work + stage_common::kWorkFamilyWord.offset, 0);
  clear8(m, work + kapu::kObjVel);
  // Whole units go in the upper half of a 16.16 value: -2496 is 0xF640 as 16 bits, giving
  // 0xF6400000. Previous and current positions get the same values, so the figure starts with no
  // apparent movement.
  w.set(kapu::kObjPrevPos16X, int32_t(uint32_t(uint16_t(kWatcherX)) << 16));
  w.set(kapu::kObjPrevPos16Y, int32_t(uint32_t(uint16_t(kWatcherY)) << 16));
  w.set(kapu::kObjPosX, kWatcherX);
  w.set(kapu::kObjPosY, kWatcherY);
  w.set(kapu::kObjPos16X, int32_t(uint32_t(uint16_t(kWatcherX)) << 16));
  w.set(kapu::kObjPos16Y, int32_t(uint32_t(uint16_t(kWatcherY)) << 16));
  set_scale(w, kWatcherScale);
  w.set(kapu::kObjPosZ, kWatcherZ);
  w.set(kapu::kObjPrevPos16Z, int32_t(uint32_t(uint16_t(kWatcherZ)) << 16));
  w.set(kapu::kObjPos16Z, int32_t(uint32_t(uint16_t(kWatcherZ)) << 16));
  shown(w);
  // Takes the place of the subtype, not its value; the 1 stored at the top is already there.
  func_8002F9C4(m, work, w.at(kapu::kObjSubtype));
  func_800322A8(m, work, 0, 0);
  w.set(kapu::kObjState, uint8_t(w.get(kapu::kObjState) + 1));
  return 0;
}

// Event 31 once the player is at or past z -20820 (the state moves on even
// when the event does not start).
uint32_t St03_watcher_wait(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  // A z of exactly -20820 counts, -20819 does not. Moving the state on keeps the event from being
  // requested again next frame.
  if (port::load_s16(m, kPlayerZ) <= kNearZ) {
    func_8001DDE4(m, kEvent31);
    w.set(kapu::kObjState, uint8_t(w.get(kapu::kObjState) + 1));
  }
  func_80032488(m, work);
  func_8002C8CC(m, work, kShadowSize, kShadowScale, 0);
  return func_80051B68(m, work, 1, kNoContactPoint, 0);
}

// Walks on the ground while its speed is set; a solid body while it stands.
uint32_t St03_figure_steer(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  if (w.get(kSteerSpeed) != 0) {
    walk(m, work, kSteerStep);
    // The height is asked for after the move, so it belongs to the new place. The same number
    // fills the upper half of the 16.16 height, which drops any fraction.
    const int32_t g = int32_t(func_80048E6C(m, work));
    w.set(kapu::kObjPosY, int16_t(g));
    w.set(kapu::kObjPos16Y, int32_t(uint32_t(g) << 16));
  } else {
    func_80051B68(m, work, 1, kNoContactPoint, 0);
  }
  animate(m, work);
  return func_8002C8CC(m, work, kShadowSize, kShadowScale, 0);
}

// The second steered figure's frame: its set-up and its run.
uint32_t St03_figure2_main(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  switch (w.get(kapu::kObjState)) {
    case 0:
      shown(w);
      func_8002F9C4(m, work, 0);
      w.set(kapu::kObjCollExtent, 0);
      set_scale(w, kFigure2Scale);
      w.set(kapu::kObjAccelZ, 0);
      w.set(kWorkAccelXY, 0);
      w.set(kapu::kObjVelZ, 0);
      w.set(kWorkVelXY, 0);
      w.set(kapu::kObjExamineBox, 0);
      // The set-up starts the chosen animation whether or not one was requested, then drops the
      // request so that state 1 does not start it a second time.
      func_800322A8(m, work, w.get(kSteerAnim), 0);
      w.set(kSteerAnimRequest, 0);
      w.set(kapu::kObjState, 1);
      break;
    case 1:
      // Unlike St03_figure_steer, this figure takes no ground height and makes no solid-body call
      // when it stands.
      if (w.get(kSteerSpeed) != 0) walk(m, work, kFigure2Step);
      animate(m, work);
      func_8002C8CC(m, work, kShadowSize, kShadowScale, 0);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace q5_st03::st03

using namespace q5_st03::st03;

PORT_GAME_FILE(st03_figures,
    PORT_FN(0x8010B6D0, St03_watcher_init),
    PORT_FN(0x8010B7DC, St03_watcher_wait),
    PORT_FN(0x8010B858, St03_figure_steer),
    PORT_FN(0x8010CB4C, St03_figure2_main))
