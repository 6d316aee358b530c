// The opening ruin's event-scene casts: the routine shapes their state and
// step tables are built from (animation starts, waits for a frame marker,
// slides, countdowns, step dispatch with a sound), their two texture-cell
// channels started by cues on the event timeline, the coupling of the
// player's position to the actor, and the first actor's own routines.
#pragma once

#include "src/q5_st00/prelude.h"

namespace q5_st00 {

// What a marked step does: on the frame marker `marker` (kEveryCall: on
// every call) the work's byte `byte` takes `value` (kNoByte: none), then
// animation `anim` starts at frame 0 (kNoAnim: none) and the step counts
// when `steps`.
struct cast_mark {
  int32_t marker;
  uint32_t byte;
  uint32_t value;
  int32_t anim;
  bool steps;
};
constexpr int32_t kEveryCall = -1;
constexpr uint32_t kNoByte = 0;
constexpr int32_t kNoAnim = -1;

// A slide: `d` onto the 16.16 coordinate at `axis` (and `d2` onto `axis2`
// when not 0), then the step at the frame marker `marker` (kEveryCall:
// never). `still_on_marker`: a call that sees the marker leaves the
// coordinate as it was.
struct cast_slide {
  uint32_t axis;
  int32_t d;
  uint32_t axis2;
  int32_t d2;
  int32_t marker;
  bool still_on_marker;
};

// A countdown of the work's byte `byte`: `slide_x` onto the 16.16 x on
// every call; when it ends, the work of cast slot `slot` (kNoSlot: none)
// back to state 0 and animation `anim` (kNoAnim: none) started, and the
// step.
struct cast_countdown {
  uint32_t byte;
  int32_t slide_x;
  int32_t slot;
  int32_t anim;
};
constexpr int32_t kNoSlot = -1;

// A step dispatch, then a sound while the frame marker is one of two.
struct cast_dispatch_sound {
  uint32_t table;
  uint32_t marker_a, marker_b;
  uint32_t sound;
};

// One texture-cell channel: its overlay variables (script record, frame
// counter, next cue), its script table and its model parts (displayed part
// low, source part high).
struct cast_channel {
  uint32_t script;
  uint32_t counter;
  uint32_t cue;
  uint32_t table;
  uint32_t parts;
};
// How a channel steps past a timed record and into a jump record.
enum class channel_form : uint8_t {
  jump_next_frame,  // a jump record is shown for a frame, then taken
  jump_at_once,     // a jump record is taken as it is entered
};
struct cast_channels {
  cast_channel a, b;
  channel_form form;
};

// The first cast actor: its state table, its channels, its cue lists, its
// heading at the set-up.
struct st00_cast1 {
  uint32_t states;
  cast_channels channels;
  uint32_t cues_a, cues_b;
  uint32_t heading;
};

// Helpers of every cast actor: the running frame's marker, the step
// counted, an animation started at frame 0, and the player's previous
// position (before the actor's frame) or position (after it) from the
// actor's.
uint32_t cast_marker(module_instance* m, uint32_t work);
void cast_step(module_instance* m, uint32_t work);
void cast_start(module_instance* m, uint32_t work, uint32_t anim);
enum class player_pos : uint8_t { previous, current };
void cast_couple_player(module_instance* m, uint32_t work, player_pos to);

uint32_t St00_cast_mark(module_instance* m, const cast_mark& c, uint32_t work);
constexpr auto St00_cast_start = St00_cast_mark;
constexpr auto St00_cast_wait = St00_cast_mark;
constexpr auto St00_cast_wait_start = St00_cast_mark;
uint32_t St00_cast_slide(module_instance* m, const cast_slide& c, uint32_t work);
uint32_t St00_cast_countdown(module_instance* m, const cast_countdown& c, uint32_t work);
uint32_t St00_cast_dispatch_sound(module_instance* m, const cast_dispatch_sound& c, uint32_t work);

uint32_t St00_cast_face_start_a(module_instance* m, const cast_channels& c, uint32_t work,
                                uint32_t n);
uint32_t St00_cast_face_start_b(module_instance* m, const cast_channels& c, uint32_t work,
                                uint32_t n);
uint32_t St00_cast_face_step(module_instance* m, const cast_channels& c, uint32_t work);
uint32_t St00_cast_face_sync(module_instance* m, const cast_channels& c, uint32_t work);

uint32_t St00_cast1_main(module_instance* m, const st00_cast1& c, uint32_t work);
uint32_t St00_cast1_run(module_instance* m, const st00_cast1& c, uint32_t work);
uint32_t St00_cast1_init(module_instance* m, const st00_cast1& c, uint32_t work);
uint32_t St00_cast1_cue_slot3(module_instance* m, uint32_t work);
uint32_t St00_cast1_anim25_once_slot1(module_instance* m, uint32_t work);
uint32_t St00_cast1_anim30_slot1(module_instance* m, uint32_t work);
uint32_t St00_cast_anim23_start(module_instance* m, uint32_t work);
uint32_t St00_cast_anim23_wait(module_instance* m, uint32_t work);

// The second and third cast actors' texture-cell channels, each taken by
// their set-up and by the face rows of their state tables.
inline constexpr cast_channels kCast2Channels{
    {0x80122478, 0x8012247C, 0x80122488, 0x8011C5CC, 0x00110010},
    {0x80122480, 0x80122484, 0x8012248C, 0x8011C5F4, 0x00130012},
    channel_form::jump_at_once};
inline constexpr cast_channels kCast3Channels{
    {0x80122490, 0x80122494, 0x801224A0, 0x8011C784, 0x00110010},
    {0x80122498, 0x8012249C, 0x801224A4, 0x8011C790, 0x00130012},
    channel_form::jump_at_once};

}  // namespace q5_st00
