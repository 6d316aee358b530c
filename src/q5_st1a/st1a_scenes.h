// The main gate ruins' scripted scenes: event A (the ruins' first scene,
// played in file 188's set and ended by a change to room 1), event B (the
// walk through rooms 14, 10, 13 and 15 that leaves a class-19 object in room
// 15), the boss event that spawns the arena boss, and the step routines
// their scripts name. Every routine here takes the event state record's
// address unless its comment says otherwise.
#pragma once

#include "src/q5_st1a/prelude.h"

namespace q5_st1a {

// Event A's phases.
uint32_t St1a_eventA_start(module_instance* m, uint32_t ev);
uint32_t St1a_eventA_run(module_instance* m, uint32_t ev);
uint32_t St1a_eventA_end(module_instance* m, uint32_t ev);

// Event B's phases, and the class-19 object its end leaves in room 15
// (no argument; 1 when no 1444-byte work was free).
uint32_t St1a_eventB_start(module_instance* m, uint32_t ev);
uint32_t St1a_eventB_run(module_instance* m, uint32_t ev);
uint32_t St1a_eventB_end(module_instance* m, uint32_t ev);
uint32_t St1a_class19_place(module_instance* m);

// The boss event's phases, and the change of room inside the stage that it
// and its steps use: (room, x, y, z, facing), no fades.
uint32_t St1a_boss_event_begin(module_instance* m, uint32_t ev);
uint32_t St1a_boss_event_run(module_instance* m, uint32_t ev);
uint32_t St1a_boss_event_end(module_instance* m, uint32_t ev);
uint32_t St1a_room_switch(module_instance* m, uint32_t room, uint32_t x, uint32_t y, uint32_t z,
                          uint32_t facing);

// Scene steps of the disc streams, the map cell and the spawns.
uint32_t St1a_step_stream_a(module_instance* m, uint32_t ev);
uint32_t St1a_step_stream_b(module_instance* m, uint32_t ev);
uint32_t St1a_step_stream_c(module_instance* m, uint32_t ev);
uint32_t St1a_step_fade_220(module_instance* m, uint32_t ev);
uint32_t St1a_step_cell_swap(module_instance* m, uint32_t ev);
uint32_t St1a_step_cell_shift(module_instance* m, uint32_t ev);
uint32_t St1a_step_player_hide(module_instance* m, uint32_t ev);
uint32_t St1a_step_casts_hide(module_instance* m, uint32_t ev);
uint32_t St1a_step_group7(module_instance* m, uint32_t ev);

// Cast placements and cues.
uint32_t St1a_step_cast0_place_a(module_instance* m, uint32_t ev);
uint32_t St1a_step_cast0_place_b(module_instance* m, uint32_t ev);
uint32_t St1a_step_cast11_place(module_instance* m, uint32_t ev);
uint32_t St1a_step_pair_place_a(module_instance* m, uint32_t ev);
uint32_t St1a_step_pair_place_b(module_instance* m, uint32_t ev);
uint32_t St1a_step_pair_place_c(module_instance* m, uint32_t ev);
uint32_t St1a_step_pair_place_d(module_instance* m, uint32_t ev);
uint32_t St1a_step_cast11_advance(module_instance* m, uint32_t ev);
uint32_t St1a_step_cast0_reset(module_instance* m, uint32_t ev);
uint32_t St1a_step_cast0_cue_30(module_instance* m, uint32_t ev);
uint32_t St1a_step_cast0_cue_30_40(module_instance* m, uint32_t ev);
uint32_t St1a_step_cast0_cue_120(module_instance* m, uint32_t ev);

// Event B's scene steps and the class-32 companion they keep: (owner
// record, subtype).
uint32_t St1a_companion_attach(module_instance* m, uint32_t owner, uint32_t n);
uint32_t St1a_step_bg0_lower(module_instance* m, uint32_t ev);
uint32_t St1a_step_glow_pulse(module_instance* m, uint32_t ev);
uint32_t St1a_step_ramp_a(module_instance* m, uint32_t ev);
uint32_t St1a_step_ramp_b(module_instance* m, uint32_t ev);
uint32_t St1a_step_ramp_c(module_instance* m, uint32_t ev);
uint32_t St1a_step_room10(module_instance* m, uint32_t ev);
uint32_t St1a_step_room13(module_instance* m, uint32_t ev);
uint32_t St1a_step_cast7_release(module_instance* m, uint32_t ev);
uint32_t St1a_step_room15(module_instance* m, uint32_t ev);

// The glow disc (x, y, radius, red level of the centre), drawn into the
// frame's ordering table.
uint32_t St1a_glow_disc_draw(module_instance* m, uint32_t x, uint32_t y, uint32_t r,
                             uint32_t level);

}  // namespace q5_st1a

namespace q5_st1a {

// The random full-screen grey flash of row n of the flash table, drawn by
// the flash steps; called by address it takes two words and reads only the
// second.
uint32_t St1a_flash_row_draw(module_instance* m, uint32_t n);
uint32_t St1a_flash_draw(module_instance* m, uint32_t unused, uint32_t n);

// Steps that make the class-28 effect works and flash the screen.
uint32_t St1a_step_fx28_set32(module_instance* m, uint32_t ev);
uint32_t St1a_step_fx28_trios_a(module_instance* m, uint32_t ev);
uint32_t St1a_step_fx28_trios_b(module_instance* m, uint32_t ev);
uint32_t St1a_step_fx28_single0(module_instance* m, uint32_t ev);
uint32_t St1a_step_fx28_single1(module_instance* m, uint32_t ev);
uint32_t St1a_step_flash_late(module_instance* m, uint32_t ev);
uint32_t St1a_step_flash_early(module_instance* m, uint32_t ev);
uint32_t St1a_step_flash1(module_instance* m, uint32_t ev);
uint32_t St1a_step_flash2(module_instance* m, uint32_t ev);

}  // namespace q5_st1a

namespace q5_st1a {

// Face-cue steps: they start the player's face scripts on cue and step both
// channels every frame.
uint32_t St1a_step_face_start(module_instance* m, uint32_t ev);
uint32_t St1a_step_face_cues_a(module_instance* m, uint32_t ev);
uint32_t St1a_step_face_cues_b(module_instance* m, uint32_t ev);

}  // namespace q5_st1a

namespace q5_st1a {

// The boss event's scene steps and the full-screen shade they draw
// (level: how much is taken from each colour).
uint32_t St1a_screen_shade_draw(module_instance* m, uint32_t level);
uint32_t St1a_boss_scene_sparks(module_instance* m, uint32_t ev);
uint32_t St1a_boss_scene_opening(module_instance* m, uint32_t ev);
uint32_t St1a_boss_scene_player_runs(module_instance* m, uint32_t ev);
uint32_t St1a_boss_scene_emitters_out(module_instance* m, uint32_t ev);
uint32_t St1a_boss_scene_room11(module_instance* m, uint32_t ev);
uint32_t St1a_boss_scene_player_walk(module_instance* m, uint32_t ev);
uint32_t St1a_boss_scene_cast0_rise(module_instance* m, uint32_t ev);
uint32_t St1a_boss_scene_cast0_sink(module_instance* m, uint32_t ev);
uint32_t St1a_boss_scene_cells_apart(module_instance* m, uint32_t ev);
uint32_t St1a_boss_scene_cast0_off(module_instance* m, uint32_t ev);
uint32_t St1a_boss_scene_shaded(module_instance* m, uint32_t ev);
uint32_t St1a_boss_scene_cells_together(module_instance* m, uint32_t ev);

}  // namespace q5_st1a

namespace q5_st1a {

// The gate event: its phases, the scene's change of room (the player stays
// at its scripted placement), one frame of the full-screen tint of type
// 0 to 3 (1 when a ramp has reached its end), and its scene steps.
uint32_t St1a_gate_event_begin(module_instance* m, uint32_t ev);
uint32_t St1a_gate_event_run(module_instance* m, uint32_t ev);
uint32_t St1a_gate_event_end(module_instance* m, uint32_t ev);
uint32_t St1a_event_room_change(module_instance* m, uint32_t room);
uint32_t St1a_screen_tint_step(module_instance* m, uint32_t type);
uint32_t St1a_gate_scene_opening(module_instance* m, uint32_t ev);
uint32_t St1a_gate_scene_backdrop_bright(module_instance* m, uint32_t ev);
uint32_t St1a_gate_scene_figures_darken(module_instance* m, uint32_t ev);
uint32_t St1a_gate_scene_dark_hold(module_instance* m, uint32_t ev);
uint32_t St1a_gate_scene_figures_hide(module_instance* m, uint32_t ev);
uint32_t St1a_gate_scene_player_return(module_instance* m, uint32_t ev);
uint32_t St1a_gate_scene_player_place(module_instance* m, uint32_t ev);
uint32_t St1a_gate_scene_player_hide_a(module_instance* m, uint32_t ev);
uint32_t St1a_gate_scene_player_show(module_instance* m, uint32_t ev);
uint32_t St1a_gate_scene_cues_a(module_instance* m, uint32_t ev);
uint32_t St1a_gate_scene_cues_b(module_instance* m, uint32_t ev);
uint32_t St1a_gate_scene_backdrop_cast1(module_instance* m, uint32_t ev);
uint32_t St1a_gate_scene_figures_lighten(module_instance* m, uint32_t ev);
uint32_t St1a_gate_scene_lighten(module_instance* m, uint32_t ev);
uint32_t St1a_gate_scene_cast11_return(module_instance* m, uint32_t ev);
uint32_t St1a_gate_scene_second_part(module_instance* m, uint32_t ev);
uint32_t St1a_gate_scene_second_part_start(module_instance* m, uint32_t ev);
uint32_t St1a_gate_scene_cues_c(module_instance* m, uint32_t ev);
uint32_t St1a_gate_scene_player_hide_b(module_instance* m, uint32_t ev);
uint32_t St1a_gate_scene_player_show_cues(module_instance* m, uint32_t ev);
uint32_t St1a_gate_scene_cues_d(module_instance* m, uint32_t ev);
uint32_t St1a_gate_scene_two_spawns(module_instance* m, uint32_t ev);
uint32_t St1a_gate_scene_pair_hide(module_instance* m, uint32_t ev);
uint32_t St1a_gate_scene_pair_show(module_instance* m, uint32_t ev);
uint32_t St1a_gate_scene_pair_release(module_instance* m, uint32_t ev);
uint32_t St1a_gate_scene_cues_e(module_instance* m, uint32_t ev);
uint32_t St1a_gate_scene_cast0_place(module_instance* m, uint32_t ev);
uint32_t St1a_gate_scene_walk(module_instance* m, uint32_t ev);
uint32_t St1a_gate_scene_final_walk(module_instance* m, uint32_t ev);

}  // namespace q5_st1a
