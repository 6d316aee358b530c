// The menu's 3D scene: the background drawn with the menu's own view, the
// 16-frame view tweens, the two actors' set-up and per-frame routines, and
// the player's place while the hub is shown.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/q5_sup/imports.h"
#include "src/q5_sup/menu.h"

namespace q5_sup {
namespace {

using kapu::kObjAngleX;
using kapu::kObjAngleY;
using kapu::kObjAngleZ;
using kapu::kObjColour;
using kapu::kObjPos16X;
using kapu::kObjPos16Y;
using kapu::kObjPos16Z;
using kapu::kObjPosX;
using kapu::kObjPosY;
using kapu::kObjPosZ;
using kapu::kObjPrevAngleX;
using kapu::kObjPrevAngleY;
using kapu::kObjPrevAngleZ;
using kapu::kObjPrevPos16X;
using kapu::kObjPrevPos16Y;
using kapu::kObjPrevPos16Z;
using kapu::kObjPrevPosX;
using kapu::kObjPrevPosY;
using kapu::kObjPrevPosZ;
using kapu::kObjScaleX;
using kapu::kObjScaleY;
using kapu::kObjScaleZ;
using kapu::kObjState;
using port::call_address;
using port::fn_frame;
using port::guest_rec;
using port::load_s16;
using port::load_u32;
using port::store_u16;
using port::store_u32;

constexpr uint32_t kTweenFrames = 16;
constexpr uint32_t kTweenShift = 4;
// The six interpolated words of a view record, by offset (the fourth word
// is never set nor interpolated).
constexpr uint32_t kTweenWords[] = {kViewX, kViewY, kViewZ, kViewDistance, kViewYaw, kViewPitch};
constexpr uint32_t kViewWords = 7;

// View presets: {x, y, z, distance, yaw, pitch} as i16.
constexpr uint32_t kViewPresets = 0x801DC1B4;
constexpr uint32_t kViewPresetBytes = 12;

// The actors' places and looks.
struct actor_setup {
  int32_t x, y, z;
  int32_t yaw;
  uint32_t animation;
};
constexpr actor_setup kActorASetup{-48, -72, 34, -336, 1};
constexpr actor_setup kActorBSetup{64, 0, 96, 0, 0};
constexpr int32_t kActorScale = 512;
constexpr uint32_t kActorColour = 0x4210;
constexpr uint32_t kAnySubtype = 0;

// Placement records {x, y, z, facing} as i16; the two rooms whose hub always
// uses record 9.
constexpr uint32_t kPlaceTable = 0x801DC0E8;
constexpr uint32_t kPlaceRecordBytes = 8;
constexpr uint32_t kFixedPlaceRecord = 9;
constexpr uint32_t kFixedPlaceRoomA = 0x061B;
constexpr uint32_t kFixedPlaceRoomB = 0x0B13;

void set_place(guest_rec& w, int32_t x, int32_t y, int32_t z) {
  w.set(kObjPosX, x);
  w.set(kObjPosY, y);
  w.set(kObjPosZ, z);
  w.set(kObjPos16X, uint32_t(x) << 16);
  w.set(kObjPos16Y, uint32_t(y) << 16);
  w.set(kObjPos16Z, uint32_t(z) << 16);
  w.set(kObjPrevPosX, x);
  w.set(kObjPrevPosY, y);
  w.set(kObjPrevPosZ, z);
  w.set(kObjPrevPos16X, uint32_t(x) << 16);
  w.set(kObjPrevPos16Y, uint32_t(y) << 16);
  w.set(kObjPrevPos16Z, uint32_t(z) << 16);
}

// An actor's set-up: its place and heading, its model, its scale and colour,
// its first animation, and its next state.
void actor_init(module_instance* m, uint32_t work, const actor_setup& s) {
  guest_rec w{m, work};
  set_place(w, s.x, s.y, s.z);
  w.set(kObjAngleX, 0);
  w.set(kObjAngleY, s.yaw);
  w.set(kObjAngleZ, 0);
  func_8002F9C4(m, work, kAnySubtype);
  w.set(kObjScaleX, kActorScale);
  w.set(kObjScaleY, kActorScale);
  w.set(kObjScaleZ, kActorScale);
  w.set(kObjColour, kActorColour);
  func_800322A8(m, work, s.animation, 0);
  w.set(kObjState, w.get(kObjState) + 1);
}

// The home view: looking at (64, -150, 0) from 384 away, pitched by 128.
constexpr view_target kHomeView{64, -150, 0, 384, 0, 128};
// The actors' views: B's point raised by 118 from 256 away at the view's
// angles; A's at height -150 from 256 away, turned by -336 and pitched -32.
constexpr int32_t kActorBViewRise = -118;
constexpr int32_t kActorViewDistance = 256;
constexpr int32_t kActorAViewY = -150, kActorAViewYaw = -336, kActorAViewPitch = -32;
// The weapon panel's view: actor B's, 64 to the left and 224 away.
constexpr int32_t kPanelViewShift = -64;
constexpr int32_t kPanelViewDistance = 224;

}  // namespace

view_target home_view() { return kHomeView; }

view_target actor_b_view(module_instance* m) {
  guest_rec b{m, kActorB};
  return {b.get(kObjPosX), b.get(kObjPosY) + kActorBViewRise, b.get(kObjPosZ), kActorViewDistance,
          port::load_s32(m, kView + kViewYaw), port::load_s32(m, kView + kViewPitch)};
}

view_target weapon_panel_view(module_instance* m) {
  view_target t = actor_b_view(m);
  t.x += kPanelViewShift;
  t.distance = kPanelViewDistance;
  return t;
}

view_target actor_a_view(module_instance* m) {
  guest_rec a{m, kActorA};
  return {a.get(kObjPosX), kActorAViewY, a.get(kObjPosZ), kActorViewDistance, kActorAViewYaw,
          kActorAViewPitch};
}

void start_tween(module_instance* m, const view_target& t) {
  for (uint32_t i = 0; i < kViewWords; ++i)
    store_u32(m, kTweenStart + 4 * i, load_u32(m, kView + 4 * i));
  const int32_t fields[] = {t.x, t.y, t.z, t.distance, t.yaw, t.pitch};
  for (size_t i = 0; i < 6; ++i) store_u32(m, kTweenTarget + kTweenWords[i], uint32_t(fields[i]));
  store_u16(m, kTweenCounter, kTweenFrames);
}

bool tween_step(module_instance* m) {
  const int32_t c = load_s16(m, kTweenCounter);
  store_u16(m, kTweenCounter, uint32_t(c - 1));
  Menu_view_tween(m);
  return c == 1;
}

// The background, looked at with the menu's view.
uint32_t Menu_bg_view_draw(module_instance* m) {
  fn_frame f(m);
  func_80023728(m, kView, load_u32(m, kView + kViewDistance), load_u32(m, kView + kViewYaw),
                load_u32(m, kView + kViewPitch));
  return 0;
}

// Both actors' models into the frame's 3D table.
uint32_t Menu_models_draw(module_instance* m) {
  fn_frame f(m);
  func_80028F90(m, kActorA);
  func_80028F90(m, kActorB);
  return 0;
}

// Actor A's routine for its state byte.
uint32_t Menu_model_a_run(module_instance* m) {
  fn_frame f(m);
  call_address(m, load_u32(m, kActorARoutines + 4 * port::load_u8(m, kActorA + kObjState.offset)),
               kActorA, 0, 0);
  return 0;
}

// Actor A's set-up: its place, turned by -336, its model, animation 1.
uint32_t Menu_model_a_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  actor_init(m, work, kActorASetup);
  return 0;
}

// Actor A's animation, one tick a frame.
uint32_t Menu_model_a_anim(module_instance* m, uint32_t work) {
  fn_frame f(m);
  func_80032488(m, work);
  return 0;
}

// Actor A standing still.
uint32_t Menu_model_a_idle(module_instance* m, uint32_t) {
  fn_frame f(m);
  return 0;
}

// Actor B's routine for its state byte.
uint32_t Menu_model_b_run(module_instance* m) {
  fn_frame f(m);
  call_address(m, load_u32(m, kActorBRoutines + 4 * port::load_u8(m, kActorB + kObjState.offset)),
               kActorB, 0, 0);
  return 0;
}

// Actor B's set-up: its place, its model, animation 0, no request pending.
uint32_t Menu_model_b_init(module_instance* m, uint32_t work) {
  fn_frame f(m);
  actor_init(m, work, kActorBSetup);
  store_u16(m, kAnimRequest, 0);
  return 0;
}

// Actor B's animation: a requested one starts once, else one tick a frame.
uint32_t Menu_model_b_anim(module_instance* m, uint32_t work) {
  fn_frame f(m);
  const int32_t request = load_s16(m, kAnimRequest);
  if (request != 0) {
    func_800322A8(m, work, uint32_t(request), 0);
    store_u16(m, kAnimRequest, 0);
  } else {
    func_80032488(m, work);
  }
  return 0;
}

// Actor B standing still.
uint32_t Menu_model_b_idle(module_instance* m, uint32_t) {
  fn_frame f(m);
  return 0;
}

// One step of the view's tween: each of the six fields goes from the start
// copy to the target by the counter's sixteenths.
uint32_t Menu_view_tween(module_instance* m) {
  fn_frame f(m);
  const uint32_t n = uint32_t(load_s16(m, kTweenCounter));
  for (uint32_t at : kTweenWords) {
    const uint32_t target = load_u32(m, kTweenTarget + at), start = load_u32(m, kTweenStart + at);
    store_u32(m, kView + at, uint32_t(port::sar(target * (kTweenFrames - n) + start * n, kTweenShift)));
  }
  return 0;
}

// Starts a tween to view preset n.
uint32_t Menu_view_preset(module_instance* m, uint32_t n) {
  fn_frame f(m);
  const uint32_t rec = kViewPresets + kViewPresetBytes * n;
  start_tween(m, {load_s16(m, rec), load_s16(m, rec + 2), load_s16(m, rec + 4),
                  load_s16(m, rec + 6), load_s16(m, rec + 8), load_s16(m, rec + 10)});
  return 0;
}

// Puts the player at placement record n (record 9 in rooms 0x061B and
// 0x0B13), standing still and facing the record's way.
uint32_t Menu_player_place(module_instance* m, uint32_t n) {
  fn_frame f(m);
  const uint32_t room = port::load_u16(m, kapu::kStageRoomWord);
  const uint32_t record = room == kFixedPlaceRoomA || room == kFixedPlaceRoomB
                              ? kPlaceTable + kPlaceRecordBytes * kFixedPlaceRecord
                              : kPlaceTable + kPlaceRecordBytes * n;
  guest_rec w{m, kapu::kPl00Work};
  set_place(w, load_s16(m, record), load_s16(m, record + 2), load_s16(m, record + 4));
  const int32_t facing = load_s16(m, record + 6);
  w.set(kObjAngleX, 0);
  w.set(kObjAngleY, facing);
  w.set(kObjAngleZ, 0);
  w.set(kObjPrevAngleX, 0);
  w.set(kObjPrevAngleY, facing);
  w.set(kObjPrevAngleZ, 0);
  w.set(kapu::kObjGroundFlags, 0);
  return 0;
}

}  // namespace q5_sup

using namespace q5_sup;

PORT_GAME_FILE(menu_scene,
    PORT_FN(0x801D8524, Menu_bg_view_draw),
    PORT_FN(0x801D8564, Menu_models_draw),
    PORT_FN(0x801D8594, Menu_model_a_run),
    PORT_FN(0x801D85D4, Menu_model_a_init),
    PORT_FN(0x801D869C, Menu_model_a_anim),
    PORT_FN(0x801D86BC, Menu_model_a_idle),
    PORT_FN(0x801D86C4, Menu_model_b_run),
    PORT_FN(0x801D8704, Menu_model_b_init),
    PORT_FN(0x801D87CC, Menu_model_b_anim),
    PORT_FN(0x801D881C, Menu_model_b_idle),
    PORT_FN(0x801D8B68, Menu_view_tween),
    PORT_FN(0x801D8CC8, Menu_view_preset),
    PORT_FN(0x801DBC5C, Menu_player_place))
