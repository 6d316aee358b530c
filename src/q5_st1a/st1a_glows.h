// Stage 1A's class-28 sprite effects (72-byte works), chosen by subtype:
// 0 the squash puff, an eight-cell one-shot at a prop's point; 1 a glow
// row, nine sprites of the frame's sprite list that sink from 400 up to
// the floor along half a cosine after a delay of 12 frames a row; 2 the
// step glow, a looping eight-cell sprite that lives while the running event
// stays at its step; 3 the attached glow, hung above its parent and pulled
// toward the camera; 4 the cast glow, pushed from its parent toward the
// event's first actor and turned. The attached and cast glows follow their
// parent until it leaves the floor, then fade in eight frames; a parent
// gone releases them at once.
//
// Every effect's class routine is an Obj_state_dispatch copy over its own
// state table; the last state is Obj_work72_release.
#pragma once

#include "src/q5_st1a/prelude.h"

namespace q5_st1a {

// The effects' fields (a 72-byte sprite work; the sprite record at +20).
constexpr field<uint8_t> kGlowLevel{11};   // attached and cast glows: 16, 2 less a fading frame
constexpr field<uint8_t> kGlowParent{12};  // slot id of the parent work
constexpr field<int8_t> kGlowRow{13};      // the spawner's row
constexpr field<int8_t> kGlowStep{14};     // step glow: the event step it lives in; cast glow: placement row
constexpr field<uint8_t> kGlowCell{15};
constexpr field<int16_t> kGlowCounter{40};  // glow row: the delay, then the time

// Subtype 0.
uint32_t St1a_squash_puff_init(module_instance* m, uint32_t work);
uint32_t St1a_squash_puff_step(module_instance* m, uint32_t work);
// Subtype 1.
uint32_t St1a_glow_rows_init(module_instance* m, uint32_t work);
uint32_t St1a_glow_rows_wait(module_instance* m, uint32_t work);
uint32_t St1a_glow_rows_sink(module_instance* m, uint32_t work);
uint32_t St1a_glow_rows_draw(module_instance* m, uint32_t work);
// Subtype 2.
uint32_t St1a_step_glow_init(module_instance* m, uint32_t work);
uint32_t St1a_step_glow_step(module_instance* m, uint32_t work);
// Subtype 3.
uint32_t St1a_attached_glow_init(module_instance* m, uint32_t work);
uint32_t St1a_attached_glow_follow(module_instance* m, uint32_t work);
uint32_t St1a_attached_glow_fade(module_instance* m, uint32_t work);
uint32_t St1a_attached_glow_place(module_instance* m, uint32_t work);
// Subtype 4.
uint32_t St1a_cast_glow_init(module_instance* m, uint32_t work);
uint32_t St1a_cast_glow_follow(module_instance* m, uint32_t work);
uint32_t St1a_cast_glow_fade(module_instance* m, uint32_t work);
uint32_t St1a_cast_glow_place(module_instance* m, uint32_t work);

}  // namespace q5_st1a
