// The old city factory's two event scenes: the long scene (set-up, play
// and finish phases, the reload part-way through, the step routines that
// move the held player, drive the two global face channels, cue the cast
// and shake the camera, the room switches within the stage and the pair of
// effect works), and the second scene with its own event routine, set-up,
// player face channels and cast steps.
#pragma once

#include "src/stage_common/cast_uv.h"
#include "src/stage_common/field/cast_uv_scripts.h"
#include "src/q5_st19/prelude.h"

namespace q5_st19 {

// The long scene's two global face channels and their script tables.
inline constexpr cast_uv_face_block kSt19GlobalFaces{0x8011F4C0, 0x8011F4B8};
inline constexpr cast_uv_global_tables kSt19GlobalFaceScripts{0x80118FCC, 0x80119034,
                                                             kSt19GlobalFaces};
// The second scene's player face block and its two channel starts.
inline constexpr cast_uv_face_block kSt19PlayerFaces{0x8011F4CC, 0x8011F4D4};
inline constexpr cast_uv_channel_start kSt19PlayerFaceA{0x8011F4CC, 0x8011F4D4, 0x801196B0, 0xFF};
inline constexpr cast_uv_channel_start kSt19PlayerFaceB{0x8011F4D0, 0x8011F4D7, 0x801197A8, 0xFF};

// ---- the long scene's shared routines -----------------------------------------

// Moves the player at once to place n of the room-switch table in room
// `room` of this stage; the event goes on.
uint32_t St19_room_switch(module_instance* m, uint32_t n, uint32_t room);
// Two 72-byte works of class 31 and subtype a, kept in the pair slots.
uint32_t St19_pair_spawn(module_instance* m, uint32_t a);

// ---- the long scene's step routines (argument: the event state) -----------------
uint32_t St19_step_player_enter(module_instance* m, uint32_t ev);
uint32_t St19_step_walk_faces(module_instance* m, uint32_t ev);
uint32_t St19_step_faces_5_8(module_instance* m, uint32_t ev);
uint32_t St19_step_cast_spawn(module_instance* m, uint32_t ev);
uint32_t St19_step_cast_b2(module_instance* m, uint32_t ev);
uint32_t St19_step_face_10(module_instance* m, uint32_t ev);
uint32_t St19_step_faces_10_12(module_instance* m, uint32_t ev);
uint32_t St19_step_cast_b4(module_instance* m, uint32_t ev);
uint32_t St19_step_face_14(module_instance* m, uint32_t ev);
uint32_t St19_step_faces_15_17(module_instance* m, uint32_t ev);
uint32_t St19_step_cast_b6(module_instance* m, uint32_t ev);
uint32_t St19_step_faces_17_18(module_instance* m, uint32_t ev);
uint32_t St19_step_cast_b8(module_instance* m, uint32_t ev);
uint32_t St19_step_cast_b9(module_instance* m, uint32_t ev);
uint32_t St19_step_cast_b10(module_instance* m, uint32_t ev);
uint32_t St19_step_cast_b11_12(module_instance* m, uint32_t ev);
uint32_t St19_step_faces_20_25(module_instance* m, uint32_t ev);
uint32_t St19_step_cast_b13(module_instance* m, uint32_t ev);
uint32_t St19_step_shake_start(module_instance* m, uint32_t ev);
uint32_t St19_step_shake_room0(module_instance* m, uint32_t ev);
uint32_t St19_step_shake_room1(module_instance* m, uint32_t ev);
uint32_t St19_step_shake_cast_show(module_instance* m, uint32_t ev);
uint32_t St19_step_shake_walk(module_instance* m, uint32_t ev);
uint32_t St19_step_pair1(module_instance* m, uint32_t ev);
uint32_t St19_step_shake_end(module_instance* m, uint32_t ev);

// ---- the long scene's phases -----------------------------------------------------

// Phase 0: clears the scene, spawns the first cast, holds the player and
// starts the first part's CD read, then loads the main script.
uint32_t St19_event_setup(module_instance* m, uint32_t ev);
// Phase 1: one frame of the main script, ended by its last step or a skip.
uint32_t St19_event_play(module_instance* m, uint32_t ev);
// Phase 2: ends the read, gives the player back, reloads the room's file
// and moves the player into room 0, then ends the event.
uint32_t St19_event_finish(module_instance* m, uint32_t ev);
// A main-script step that cuts over to the scene's second part: new read,
// fresh cast, new player place, then the next step.
uint32_t St19_step_scene_reload(module_instance* m, uint32_t ev);
// The object the play after the scene finds in room 0.
uint32_t St19_finish_obj_spawn(module_instance* m);

// ---- the second scene --------------------------------------------------------------

// The event routine: holds the player, loads the scene's file and stream,
// sets the scene up, plays its script and asks for room 3 at its end.
uint32_t St19_event2_run(module_instance* m, uint32_t ev);
// Camera path, script, nine plume sources, twelve props and three cast works.
uint32_t St19_event2_scene_setup(module_instance* m, uint32_t ev);

// One cue of a second-scene step: on step frame `frame`, an action on cast
// slot `slot` or on the player.
enum class st19_cue_op : uint8_t {
  state,     // halfword +9 = value (behaviour low byte, step high byte)
  step,      // byte +10 = value
  behaviour,  // byte +9 = value, the step left
  show,      // byte +0 |= 2
  hide,      // byte +0 &= ~2
  byte,      // byte +offset = value
  motion,    // the player's motion request = value
  pose_x,    // the player's 16.16 x = value, the halfword pose follows
  face_a,    // face script `value` on channel A
  face_b,    // face script `value` on channel B
};
struct st19_cue {
  int16_t frame;
  uint8_t slot;
  st19_cue_op op;
  int16_t offset;
  int16_t value;
};
// A step's cues, whether it steps the player's face channels every frame,
// and whether it backs the player off by 3 a frame before frame 12.
struct st19_cue_list {
  const st19_cue* cues;
  uint32_t count;
  bool faces;
  bool back_off;
};
uint32_t St19_step2_cues(module_instance* m, const st19_cue_list& c, uint32_t ev);

}  // namespace q5_st19
