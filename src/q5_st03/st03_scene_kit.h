// What stage 03's event routines share: the fields of Event_state they use
// (scene number, step, frame counter, timer, script), the player's scripted
// pose and place, the object-group slots they steer, the camera script's
// start and cut call, the text window and the skip sequence.
#pragma once

#include <cstdint>

#include "src/stage_common/field/obj_groups.h"
#include "src/kapu_vex.exe/code_8002E7A8/camera.h"
#include "src/kapu_vex.exe/code_8002E7A8/pl00_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/q5_st03/prelude.h"

namespace q5_st03::st03 {

constexpr field<uint8_t> kEvScene{4};
constexpr field<uint8_t> kEvStep{6};
constexpr field<uint8_t> kEvFrames{7};
constexpr field<uint16_t> kEvStepFrames{6};  // step and frame counter in one store
constexpr uint8_t kScriptEnd = 0xFF;
using kapu::kCameraModeByte;  // 1: the follow camera
constexpr uint8_t kFollowCamera = 1;
using kapu::kPl0PlacePos;  // the player's scripted place, halfword position
using kapu::kInGameStep;
constexpr uint8_t kInGameRunning = 2;

// The step byte and the timer T (+12).
inline void set_step(guest_rec& e, uint8_t step) { e.set(kEvStep, step); }
inline void next_step(guest_rec& e) { e.set(kEvStep, uint8_t(e.get(kEvStep) + 1)); }
// One frame of T; its new value.
inline int32_t tick(guest_rec& e) {
  const int32_t t = e.get(kapu::kEvTimer) - 1;
  e.set(kapu::kEvTimer, t);
  return t;
}

// The work in the event's cast slot k (0 when empty).
inline uint32_t cast_slot(module_instance* m, uint32_t k) {
  return load_u32(m, kapu::kEventState + kapu::kEvCast + 4 * k);
}
inline void set_cast_slot(module_instance* m, uint32_t k, uint32_t work) {
  store_u32(m, kapu::kEventState + kapu::kEvCast + 4 * k, work);
}

// The event's current sub-cut (+9).
inline uint8_t sub_cut(module_instance* m) {
  return port::load_u8(m, kapu::kEventState + kapu::kEvCut1.offset);
}

// The player: hold and release, the scripted pose and its block.
bool hold_player(module_instance* m);
void release_player(module_instance* m);
void pose_player(module_instance* m);
void place_player(module_instance* m, int32_t x, int32_t z);
void player_angles(module_instance* m, int16_t a, int16_t h, int16_t b);
void player_heading(module_instance* m, int16_t h);  // the scripted heading
int16_t player_scripted_heading(module_instance* m);
void player_anim(module_instance* m, uint8_t anim);
void player_control_or(module_instance* m, uint8_t bits);
void player_control_clear(module_instance* m, uint8_t bits);
void player_shown(module_instance* m, bool shown);

// The camera script: key frames and script from their start; the current
// record's routine unless the script has ended.
void script_start(module_instance* m, guest_rec& e, uint32_t keys, uint32_t script);
void cut_call(module_instance* m, guest_rec& e, uint32_t ev);
uint8_t script_cut(module_instance* m, guest_rec& e);     // byte +0 of the record
uint8_t script_subcut(module_instance* m, guest_rec& e);  // byte +1

// The close-up of a slot's member: the camera to the point `rise` above it
// at `distance`, turned by the heading to the player plus `turn`, with the
// camera word plus `extra`; the player's input off and the player hidden.
// `local` is 12 bytes of the caller's frame.
void close_up(module_instance* m, uint32_t local, uint32_t slot, int32_t rise, uint32_t distance,
              int32_t turn, int32_t extra);

// Text window 0 closed; message n of the stage's bank in it.
bool window_closed(module_instance* m);
void show(module_instance* m, uint32_t message);

// The group members. An empty slot is skipped.
uint32_t slot_work(module_instance* m, uint32_t slot);
void behave(module_instance* m, uint32_t slot, uint8_t behaviour);
void restart(module_instance* m, uint32_t slot, uint8_t routine);
void slot_heading(module_instance* m, uint32_t slot, int16_t heading);
void slot_link(module_instance* m, uint32_t slot, field<uint8_t> link, uint32_t other);
void group_activate(module_instance* m, uint32_t group);
void group_slot_call(module_instance* m, uint32_t slot);
void group_slots_call_all(module_instance* m);

// The player's skip (replayed scenes or the skip-always byte) and the
// common part of every skip.
bool skip_pressed(module_instance* m);
void skip_sequence(module_instance* m);

// The stage's group mask and slots' works, and its group table: the scenes
// and the rooms' one-shot group triggers share them.
inline constexpr group_slots kSlots{0x8011536C, 0x8011CB30};
inline constexpr obj_groups kGroups{kSlots, 0x80116578};

}  // namespace q5_st03::st03
