// What the main gate ruins' scene actors share: the event timeline as they
// read it, the model set-up, the animation step of their frame, and the
// cue lists of the cast actors (a cue acts on the frame on which its cut
// and step timer, its frame marker or its held record match).
#pragma once

#include <cstdint>
#include <span>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/kapu_vex.exe/main/event_state.h"
#include "src/stage_common/cast_uv8_start.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/imports.h"
#include "src/q5_st1a/prelude.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st1a::st1a_actor_kit {

using kapu::kObjAnimNumber;
using kapu::kObjAnimPose;
using kapu::kObjAnimControl;
using kapu::kObjAnimPrev;

constexpr uint32_t kEventState = kapu::kEventState;
constexpr uint8_t kHoldAnim = 255;      // +173: restart the animation this frame
constexpr uint8_t kRecordHeld = 255;    // +167: the animation stands on its last record
constexpr uint32_t kScaleWord = 0x02000200;   // +344: scale x and y 512
constexpr uint32_t kScaleColour = 0x42100200;  // +348: scale z 512, colour 0x4210
constexpr uint32_t kShadowC = 512;

// The event timeline as the actors read it.
inline uint32_t cut_of(module_instance* m, uint32_t es) { return port::load_u8(m, es + 9); }
inline int32_t timer_of(module_instance* m, uint32_t es) { return port::load_s32(m, es + 16); }
inline bool at(module_instance* m, uint32_t es, uint32_t cut, int32_t timer) {
  return cut_of(m, es) == cut && timer_of(m, es) == timer;
}

// Sets the drawn bit, binds the model by kind and class, scale 512 x 3 and
// colour 0x4210, the animation table word cleared.
void scene_model_setup(module_instance* m, uint32_t work);
// The 8 bytes of scale and colour at +344.
void set_scale_colour(module_instance* m, uint32_t work, uint32_t scale, uint32_t colour);
// The animation step: one tick when +172 equals +173, else animation +172
// from frame record `start`.
void anim_step(module_instance* m, uint32_t work, uint32_t start);
// +173 = 255: the animation restarts from its start frame every frame.
inline void hold_pose(module_instance* m, uint32_t work) {
  guest_rec{m, work}.set(kObjAnimPrev, kHoldAnim);
}
inline bool anim_held(module_instance* m, uint32_t work) {
  return guest_rec{m, work}.get(kObjAnimControl) == kRecordHeld;
}
inline uint32_t frame_marker(module_instance* m, uint32_t work) {
  return guest_rec{m, work}.get(kObjAnimPose);
}

// ---- cue lists of the cast actors -------------------------------------------------

constexpr int8_t kAny = -1;
constexpr int8_t kStay = -1;
constexpr int8_t kNext = -2;

// A cue: its test (cut and step timer, a frame marker, the held record, or
// nothing) and what it does (face scripts, an animation from a start
// frame, a restart, a step change, an actor's own extra action).
struct cue {
  int16_t cut = kAny;
  int16_t timer = kAny;
  int8_t frame = kAny;
  bool held = false;
  int8_t a = kAny;
  int8_t b = kAny;
  int8_t anim = kAny;
  int8_t from = kAny;
  bool restart = false;
  int8_t go = kStay;
  uint8_t extra = 0;
};

// A cast actor's face starts: one channel (the single-channel block) or
// two byte-script channels on the copy's tables.
struct cast_faces {
  cast_uv8_table a;
  cast_uv8_table b;
  bool one_channel = false;
};

// An actor as its cues change it: the work, the event state, the face
// block, its face starts, and its step byte (a halfword store that clears
// the byte after it, for actor 1).
struct cast_actor {
  module_instance* m;
  uint32_t work;
  uint32_t es;
  uint32_t block;
  const cast_faces* faces;
  uint32_t step_offset = 9;
  bool step_half = false;
};

void face_a(const cast_actor& a, uint32_t n);
void face_b(const cast_actor& a, uint32_t n);
// +172 = n; the block's start frame = f.
void anim_from(const cast_actor& a, uint32_t n, uint32_t f);
void set_start_frame(const cast_actor& a, uint32_t f);
uint32_t step_of(const cast_actor& a);
void set_step(const cast_actor& a, uint32_t s);
bool cue_matches(const cast_actor& a, const cue& c);
using cue_extra = void (*)(const cast_actor& a, uint32_t extra);
// Tests every cue of the list in order and acts on each that matches.
void run_cues(const cast_actor& a, std::span<const cue> cues, cue_extra extra = nullptr);

}  // namespace q5_st1a::st1a_actor_kit
