// Stage 1E's own routines of its two talking actors: their first steps,
// which start their face channels on their cue lists, and their behaviours,
// animation sequences whose steps the event's cuts hold and release, some
// moving the actor along a fixed path.
#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/imports.h"

namespace q5_st1e {

using namespace stage_common;

namespace {

using kapu::kObjState;

constexpr field<uint8_t> kSubState = kapu::kObjSubState;
constexpr field<uint8_t> kFreeze{13};
constexpr uint32_t kLookScaleXY = 0x02000200;       // +344 x, +346 y: 512
constexpr uint32_t kLookScaleZColour = 0x42100200;  // +348 z 512, +350 colour 0x4210
constexpr uint32_t kAnySubtype = 0;

// Each actor's face-channel cue pointers and the cue lists they start on.
struct talker {
  uint32_t cue_a, cue_b;
  uint32_t cues_a, cues_b;
};
constexpr talker kTalker1{0x801098F8, 0x801098FC, 0x80104CFC, 0x80104D8C};
constexpr talker kTalker2{0x80109910, 0x80109914, 0x80105164, 0x801051E8};

// Paths: 2.5 units along x; 1.8 and 1.25 units on a heading 20 degrees
// from +x towards -z (16.16 steps).
constexpr uint32_t kWalkX = 0x28000;
constexpr uint32_t kFastX = 110850, kFastZ = 40346;
constexpr uint32_t kSlowX = 76979, kSlowZ = 28018;

uint32_t sub_state(module_instance* m, uint32_t w) { return guest_rec{m, w}.get(kSubState); }
void set_sub_state(module_instance* m, uint32_t w, uint32_t s) { guest_rec{m, w}.set(kSubState, s); }
void freeze(module_instance* m, uint32_t w, bool on) { guest_rec{m, w}.set(kFreeze, on ? 1 : 0); }
// The pose number of the animation's current frame record.
uint32_t pose(module_instance* m, uint32_t w) {
  return port::load_u8(m, guest_rec{m, w}.get(kapu::kObjAnimRecord));
}
void start(module_instance* m, uint32_t w, uint32_t animation, uint32_t frame = 0) {
  func_800322A8(m, w, animation, frame);
}
void move(module_instance* m, uint32_t w, uint32_t dx, uint32_t dz_down) {
  guest_rec r{m, w};
  r.set(kapu::kObjPos16X, int32_t(uint32_t(r.get(kapu::kObjPos16X)) + dx));
  r.set(kapu::kObjPos16Z, int32_t(uint32_t(r.get(kapu::kObjPos16Z)) - dz_down));
}

void talker_init(module_instance* m, uint32_t w, const talker& t) {
  func_8002F9C4(m, w, kAnySubtype);
  store_u32(m, w + kapu::kObjScale, kLookScaleXY);
  store_u32(m, w + kapu::kObjScale + 4, kLookScaleZColour);
  store_u32(m, t.cue_a, t.cues_a);
  store_u32(m, t.cue_b, t.cues_b);
  guest_rec r{m, w};
  r.set(kObjState, r.get(kObjState) + 1);
}

}  // namespace

// Actor 1's first step: model, look, face cue lists.
uint32_t St1e_talker1_init(module_instance* m, uint32_t w) {
  fn_frame f(m);
  talker_init(m, w, kTalker1);
  return 0;
}

// Actor 1 held on the first frame of animation 16, then on pose 9, then
// running on.
uint32_t St1e_talker1_pose9_hold(module_instance* m, uint32_t w) {
  fn_frame f(m);
  switch (sub_state(m, w)) {
    case 0:
      start(m, w, 16);
      freeze(m, w, true);
      set_sub_state(m, w, 1);
      break;
    case 2:
      freeze(m, w, false);
      if (pose(m, w) == 9) {
        set_sub_state(m, w, 3);
        freeze(m, w, true);
      }
      break;
    case 4:
      freeze(m, w, false);
      break;
  }
  return 0;
}

// Actor 1 walking along x: animation 17, held on pose 9, then from pose 20
// moving 2.5 units a frame until pose 61.
uint32_t St1e_talker1_walk_x(module_instance* m, uint32_t w) {
  fn_frame f(m);
  switch (sub_state(m, w)) {
    case 0:
      start(m, w, 17);
      freeze(m, w, false);
      set_sub_state(m, w, 1);
      break;
    case 1:
      if (pose(m, w) == 9) {
        freeze(m, w, true);
        set_sub_state(m, w, 2);
      }
      break;
    case 3:
      freeze(m, w, false);
      if (pose(m, w) == 20) set_sub_state(m, w, 4);
      break;
    case 4:
      move(m, w, kWalkX, 0);
      if (pose(m, w) == 61) set_sub_state(m, w, 5);
      break;
  }
  return 0;
}

// Actor 1 walking 20 degrees off +x towards -z: animation 18, fast to pose
// 19, slower to pose 29 (each frame moves before the pose test), held from
// pose 49.
uint32_t St1e_talker1_walk_20deg(module_instance* m, uint32_t w) {
  fn_frame f(m);
  switch (sub_state(m, w)) {
    case 0:
      start(m, w, 18);
      freeze(m, w, false);
      set_sub_state(m, w, 1);
      break;
    case 1:
      move(m, w, kFastX, kFastZ);
      if (pose(m, w) == 19) set_sub_state(m, w, 2);
      break;
    case 2:
      move(m, w, kSlowX, kSlowZ);
      if (pose(m, w) == 29) set_sub_state(m, w, 3);
      break;
    case 3:
      if (pose(m, w) == 49) {
        set_sub_state(m, w, 4);
        freeze(m, w, true);
      }
      break;
    case 5:
      freeze(m, w, false);
      break;
  }
  return 0;
}

// Actor 1's chain: animation 19, animation 20 from pose 24, then (released)
// animation 21 from pose 11.
uint32_t St1e_talker1_anim_chain(module_instance* m, uint32_t w) {
  fn_frame f(m);
  switch (sub_state(m, w)) {
    case 0:
      start(m, w, 19);
      freeze(m, w, false);
      set_sub_state(m, w, 1);
      break;
    case 1:
      if (pose(m, w) == 24) {
        start(m, w, 20);
        set_sub_state(m, w, 2);
      }
      break;
    case 3:
      if (pose(m, w) == 11) {
        start(m, w, 21);
        set_sub_state(m, w, 4);
      }
      break;
  }
  return 0;
}

// Actor 2's first step: model, look, face cue lists.
uint32_t St1e_talker2_init(module_instance* m, uint32_t w) {
  fn_frame f(m);
  talker_init(m, w, kTalker2);
  return 0;
}

// Actor 2's chain: animation 1, then (released) animation 2 from pose 0 and
// animation 3 at frame 35 from pose 34.
uint32_t St1e_talker2_anim_chain(module_instance* m, uint32_t w) {
  fn_frame f(m);
  switch (sub_state(m, w)) {
    case 0:
      start(m, w, 1);
      set_sub_state(m, w, 1);
      break;
    case 2:
      if (pose(m, w) == 0) {
        start(m, w, 2);
        set_sub_state(m, w, 3);
      }
      break;
    case 3:
      if (pose(m, w) == 34) {
        start(m, w, 3, 35);
        set_sub_state(m, w, 4);
      }
      break;
  }
  return 0;
}

// Actor 2: animation 4, then from pose 44 animation 3 at frame 35, posed at
// once.
uint32_t St1e_talker2_anim4_to_3(module_instance* m, uint32_t w) {
  fn_frame f(m);
  switch (sub_state(m, w)) {
    case 0:
      start(m, w, 4);
      set_sub_state(m, w, 1);
      break;
    case 1:
      if (pose(m, w) == 44) {
        func_80032304(m, w, 3, 35);
        set_sub_state(m, w, 2);
      }
      break;
  }
  return 0;
}

}  // namespace q5_st1e

using namespace q5_st1e;

PORT_GAME_FILE(st1e_talkers,
    PORT_FN(0x8010227C, St1e_talker1_init),
    PORT_FN(0x801022F0, St1e_talker1_pose9_hold),
    PORT_FN(0x8010238C, St1e_talker1_walk_x),
    PORT_FN(0x80102468, St1e_talker1_walk_20deg),
    PORT_FN(0x8010258C, St1e_talker1_anim_chain),
    PORT_FN(0x80102A88, St1e_talker2_init),
    PORT_FN(0x80102AFC, St1e_talker2_anim_chain),
    PORT_FN(0x80102C04, St1e_talker2_anim4_to_3))
