// Stage 17's scene sequences, each an event run by its phase table: the
// opening clears the stage and takes the player into the scripted hold, the
// script phase plays the event script whose records move the scene, and the
// closing puts the player back (or leaves the stage).
#pragma once

#include "src/q5_st17/prelude.h"

namespace q5_st17 {

namespace st17 {
// A full-screen tile of colour (r, g, b) subtracted from the picture, linked
// to ordering-table entry 29 with its draw mode; false when the frame's
// primitive memory has no room for it (nothing drawn).
bool subtract_tile(module_instance* m, uint32_t r, uint32_t g, uint32_t b);
}  // namespace st17

// The moving-background scene.
uint32_t St17_seq1_open(module_instance* m, uint32_t ev);
uint32_t St17_seq1_script(module_instance* m, uint32_t ev);
uint32_t St17_seq1_close(module_instance* m, uint32_t ev);
// Places background model record b from entry i of the scene's pose table.
uint32_t St17_bg_pose_set(module_instance* m, uint32_t i, uint32_t b);

// The moving-background scene's records and its in-place room change (x
// ignored).
uint32_t St17_seq1_room_change(module_instance* m, uint32_t x, uint32_t room);
uint32_t St17_seq1_rec_cues(module_instance* m, uint32_t ev);
uint32_t St17_seq1_rec_face_cues(module_instance* m, uint32_t ev);
uint32_t St17_seq1_rec_room2a(module_instance* m, uint32_t ev);
uint32_t St17_seq1_rec_cast1_mode2(module_instance* m, uint32_t ev);
uint32_t St17_seq1_rec_room3a(module_instance* m, uint32_t ev);
uint32_t St17_seq1_rec_room2b(module_instance* m, uint32_t ev);
uint32_t St17_seq1_rec_room3b(module_instance* m, uint32_t ev);
uint32_t St17_seq1_rec_bg_swap(module_instance* m, uint32_t ev);
uint32_t St17_seq1_rec_shake(module_instance* m, uint32_t ev);
uint32_t St17_seq1_rec_room3c(module_instance* m, uint32_t ev);
uint32_t St17_seq1_rec_room2c(module_instance* m, uint32_t ev);
uint32_t St17_seq1_rec_room3d(module_instance* m, uint32_t ev);
uint32_t St17_seq1_rec_layers_a(module_instance* m, uint32_t ev);
uint32_t St17_seq1_rec_cast0_mode5(module_instance* m, uint32_t ev);
uint32_t St17_seq1_rec_layers_b(module_instance* m, uint32_t ev);
uint32_t St17_seq1_rec_cast1_mode4(module_instance* m, uint32_t ev);
uint32_t St17_seq1_rec_room2_group(module_instance* m, uint32_t ev);
uint32_t St17_seq1_rec_finale(module_instance* m, uint32_t ev);

// The carried-player scene, its records and dimming overlay.
uint32_t St17_seq2_open(module_instance* m, uint32_t ev);
uint32_t St17_seq2_script(module_instance* m, uint32_t ev);
uint32_t St17_seq2_close(module_instance* m, uint32_t ev);
uint32_t St17_seq2_room_change_here(module_instance* m, uint32_t x, uint32_t room);
uint32_t St17_dim_overlay_draw(module_instance* m, uint32_t ev);
uint32_t St17_seq2_rec_cast_start(module_instance* m, uint32_t ev);
uint32_t St17_seq2_rec_dim_start(module_instance* m, uint32_t ev);
uint32_t St17_seq2_rec_face_cues(module_instance* m, uint32_t ev);
uint32_t St17_seq2_rec_room1(module_instance* m, uint32_t ev);
uint32_t St17_seq2_rec_load(module_instance* m, uint32_t ev);
uint32_t St17_seq2_rec_room2(module_instance* m, uint32_t ev);

// The room-hopping scene and its records.
uint32_t St17_seq3_open(module_instance* m, uint32_t ev);
uint32_t St17_seq3_script(module_instance* m, uint32_t ev);
uint32_t St17_seq3_close(module_instance* m, uint32_t ev);
uint32_t St17_seq3_rec_room1(module_instance* m, uint32_t ev);
uint32_t St17_seq3_rec_room3(module_instance* m, uint32_t ev);
uint32_t St17_rec_cast0_next(module_instance* m, uint32_t ev);
uint32_t St17_seq3_rec_load(module_instance* m, uint32_t ev);
uint32_t St17_seq3_rec_finish(module_instance* m, uint32_t ev);
uint32_t St17_seq3_rec_room0(module_instance* m, uint32_t ev);
uint32_t St17_seq3_rec_room3b(module_instance* m, uint32_t ev);
uint32_t St17_seq2_rec_free_cast5(module_instance* m, uint32_t ev);
uint32_t St17_seq2_rec_fade_at_340(module_instance* m, uint32_t ev);

// The stage-exit scene.
uint32_t St17_seq4_open(module_instance* m, uint32_t ev);
uint32_t St17_seq4_script(module_instance* m, uint32_t ev);
uint32_t St17_seq4_leave(module_instance* m, uint32_t ev);
// Its record routines, the in-place room change and the red tint.
uint32_t St17_seq4_room_change(module_instance* m, uint32_t room);
uint32_t St17_tint_flicker_draw(module_instance* m);
uint32_t St17_seq4_rec_room0(module_instance* m, uint32_t ev);
uint32_t St17_seq4_rec_burst2(module_instance* m, uint32_t ev);
uint32_t St17_seq4_rec_burst3(module_instance* m, uint32_t ev);
uint32_t St17_seq4_rec_room3(module_instance* m, uint32_t ev);
uint32_t St17_seq4_rec_ride(module_instance* m, uint32_t ev);
uint32_t St17_seq4_rec_face_cues(module_instance* m, uint32_t ev);

}  // namespace q5_st17
