// What the old city factory's scene steps share: the step's frame, the
// cast slots, the held player's pose and motion, and the camera shake.
#pragma once

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/geom_types.h"
#include "src/kapu_vex.exe/main/event_camera.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/kapu_vex.exe/main/root_loop.h"
#include "src/q5_st19/prelude.h"

namespace q5_st19::st19_scene {

// The shake flag of the event state, the shake table and the camera
// point's y word that a shake writes.
constexpr field<uint8_t> kShakeOn{6};
constexpr uint32_t kShakeTable = 0x80118E88;
constexpr uint32_t kShakeEntries = 3;  // mask of the frame counter
using kapu::kEventCameraPointY;
// Shifts of the three strengths: one, two and one half.
constexpr uint32_t kShakeFull = 16;
constexpr uint32_t kShakeDouble = 17;
constexpr uint32_t kShakeHalf = 15;

// The held player's pose axes: halfword +1080 + 2 a, 16.16 word +1064 + 4 a.
constexpr uint32_t kAxisX = 0;
constexpr uint32_t kAxisY = 1;
constexpr uint32_t kAxisZ = 2;

// A cast work's state halfword: behaviour +9 (low), sub-state +10 (high).
constexpr field<uint16_t> kCastStateWord{9};

inline int32_t frame_of(module_instance* m, uint32_t ev) {
  return guest_rec{m, ev}.get(kapu::kEvStepCount);
}
inline uint32_t cast_work(module_instance* m, uint32_t ev, uint32_t k) {
  return load_u32(m, ev + kapu::kEvCast + 4 * k);
}

// Cast slot k's work into state `state` (behaviour low byte, step high
// byte).
// MENDED: the console wrote through the slot without a test; a spawn that
// failed leaves the slot at 0 and the write landed in low memory. A slot
// at 0 is left alone (St19SceneTest.StepsLeaveEmptyCastSlotsAlone,
// St19Event2Test.CuesLeaveEmptyCastSlotsAlone).
inline void cast_to(module_instance* m, uint32_t ev, uint32_t k, uint32_t state) {
  const uint32_t w = cast_work(m, ev, k);
  if (w != 0) guest_rec{m, w}.set(kCastStateWord, state);
}
// Shows or hides cast slot k's work (an empty slot is left alone, as above).
inline void cast_show(module_instance* m, uint32_t ev, uint32_t k, bool shown) {
  const uint32_t w = cast_work(m, ev, k);
  if (w == 0) return;
  guest_rec c{m, w};
  const uint32_t flags = c.get(kapu::kObjFlags);
  c.set(kapu::kObjFlags, shown ? (flags | kapu::kObjFlagDrawn) : (flags & ~kapu::kObjFlagDrawn));
}

inline void motion(module_instance* m, uint32_t n) {
  guest_rec{m, kapu::kPl00Work}.set(kapu::kPl00HoldAnim, n);
}
inline uint32_t pose_half(uint32_t axis) { return kapu::kPl00Work + kapu::kPl00PlacePos + 2 * axis; }
inline uint32_t pose_word(uint32_t axis) { return kapu::kPl00Work + kapu::kPl00PlacePos16 + 4 * axis; }
// The 16.16 word follows the halfword.
inline void pose_follow(module_instance* m, uint32_t axis) {
  store_u32(m, pose_word(axis), uint32_t(port::sext16(port::load_u16(m, pose_half(axis)))) << 16);
}
inline void pose_half_set(module_instance* m, uint32_t axis, int32_t v) {
  port::store_u16(m, pose_half(axis), uint32_t(v));
}
inline void pose_half_add(module_instance* m, uint32_t axis, int32_t d) {
  port::store_u16(m, pose_half(axis), port::load_u16(m, pose_half(axis)) + uint32_t(d));
}
inline void pose_set(module_instance* m, uint32_t axis, int32_t v) {
  pose_half_set(m, axis, v);
  pose_follow(m, axis);
}
inline void pose_add(module_instance* m, uint32_t axis, int32_t d) {
  pose_half_add(m, axis, d);
  pose_follow(m, axis);
}

// The camera point's y word from the shake table's entry for this frame.
inline void shake(module_instance* m, uint32_t shift) {
  const uint32_t i = port::load_u16(m, kapu::kFrameCounter) & kShakeEntries;
  const int32_t entry = port::sext16(port::load_u16(m, kShakeTable + 2 * i));
  store_u32(m, kEventCameraPointY, uint32_t(entry) << shift);
}

}  // namespace q5_st19::st19_scene
