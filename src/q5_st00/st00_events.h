// The opening ruin's three event scenes as one event routine over each
// scene's constants (from the player's hold to the stage-change request),
// the one-cue step routines of their scripts, and the empty step.
#pragma once

#include "src/q5_st00/prelude.h"

namespace q5_st00 {

// Where a scene's routine tests for the script's end.
enum class scene_end_test : uint8_t {
  after_play_at_frame,  // after the play step: sub-cut `end_sub_cut` at step frame `end_frame`
  before_play_at_cut,   // before it: the cut byte at 255, the skip asked first or last
};
// How a scene gives the player back when it ends.
enum class scene_release : uint8_t {
  shown_first,  // the player shown and released, then the event ended
  shown_last,   // the event ended, then the player shown and released
  released,     // the event ended, then the player released, its flags kept
};

struct st00_scene {
  bool waits_for_fade;  // a first step that waits for a running fade
  bool clears_popups;   // the hold clears the HUD popups every frame
  bool hides_player;    // the hold hides and stops the player
  uint32_t sound_file;
  int32_t countdown;
  bool fades_in;  // the countdown's end starts fade 2
  uint32_t setup;
  bool setup_runs_on;  // the set-up's call goes on with the end test
  uint32_t step_call;
  scene_end_test end_test;
  bool skip_asked_first;
  uint32_t end_sub_cut, end_frame;
  bool refills_life;
  bool draws_tint;  // the opening's screen tint in its play steps
  // The request: stage, room, position and the fade at the arrival.
  uint32_t stage, room;
  int16_t x, y, z;
  uint32_t arrival_fade;
  uint32_t flag;  // the scene's trigger flag, cleared at its end
  scene_release release;
};

// A step routine with one cue: on step frame `frame` the work of cast slot
// `slot` is put into state `state`.
struct step_cue {
  int32_t frame;
  uint32_t slot;
  uint32_t state;
};

uint32_t St00_scene_event(module_instance* m, const st00_scene& c, uint32_t ev);
// The three scenes' event routines, each a copy over its scene's record.
constexpr auto St00_opening_event = St00_scene_event;
constexpr auto St00_defeat_event = St00_scene_event;
constexpr auto St00_closing_event = St00_scene_event;
uint32_t St00_step_cue(module_instance* m, const step_cue& c, uint32_t ev);
uint32_t St00_step_empty(module_instance* m, uint32_t ev);

}  // namespace q5_st00
