// The opening ruin's three scenes: their set-ups (camera path, cast, script),
// the opening's script step call with its camera shake, and the script
// steps that cue the cast on given step frames, as lists of cues over one
// body, with the few steps that make effects their own routines.
#pragma once

#include "src/q5_st00/prelude.h"

namespace q5_st00 {

// The opening's scene variables, a byte in each word: the camera shake, and
// the tint's on byte, colour and blend mode.
constexpr uint32_t kSt00CamShake = 0x80122424;
constexpr uint32_t kSt00TintOn = 0x80122428;
constexpr uint32_t kSt00TintRed = 0x8012242C;
constexpr uint32_t kSt00TintGreen = 0x80122430;
constexpr uint32_t kSt00TintBlue = 0x80122434;
constexpr uint32_t kSt00TintMode = 0x80122438;
// The defeat's five burst works.
constexpr uint32_t kSt00BurstWords = 0x8012243C;
constexpr uint32_t kSt00Bursts = 5;

// A 72-byte effect work a cue makes: its i16 position, its bytes +12, +13
// and +14, its class and (kKeepSubtype: left as the pool gave it) subtype.
struct scene_work72 {
  int16_t x, y, z;
  uint8_t b12, b13, b14;
  uint8_t cls;
  int32_t subtype;
};
constexpr int32_t kKeepSubtype = -1;

// What a cue does; `slot` names the cast slot of the slot kinds, `at` a
// field offset (or an address), `value` the value.
enum class cue_kind : uint8_t {
  state,        // the slot's state +9 = value, its step +10 = 0
  state_only,   // +9 = value, the step left
  step_only,    // +10 = value, the state left
  byte,         // the slot's byte at `at` = value
  half,         // its halfword
  word,         // its word
  word_add,     // its word += value
  flags_set,    // its flag byte +0 |= value
  flags_clear,  // &= ~value
  var_byte,     // the byte at address `at` = value
  work72,       // a 72-byte work from `fx`
  eve_work,     // an event work of class value >> 8 and subtype value & 255
  release,      // the `value` words from address `at`: each work not 0 released
  flag_change,  // Obj_work_flag_change(at, value)
};

struct scene_cue {
  int32_t frame;
  cue_kind kind;
  uint8_t slot;
  uint32_t at;
  int32_t value;
  const scene_work72* fx;
};

struct scene_cues {
  const scene_cue* cues;
  uint32_t count;
};
template <uint32_t N>
constexpr scene_cues cue_list(const scene_cue (&cues)[N]) {
  return {cues, N};
}

// A scene's set-up: its camera path and script, and its spawn records
// (`count` of 20 bytes from `spawns`; the opening's first one apart, and a
// model subtype byte for each of the others).
struct scene_setup {
  uint32_t camera_path;
  uint32_t script;
  uint32_t first_spawn;
  uint32_t spawns;
  uint32_t count;
  uint32_t subtypes;
};

// The defeat's bursts: the particle burst spawner of this module.
struct defeat_bursts {
  uint32_t spawn;
};

uint32_t St00_step_cues(module_instance* m, const scene_cues& c, uint32_t ev);
uint32_t St00_opening_setup(module_instance* m, const scene_setup& c, uint32_t ev);
uint32_t St00_opening_step_call(module_instance* m, uint32_t ev);
uint32_t St00_opening_step_o(module_instance* m, uint32_t ev);
uint32_t St00_defeat_setup(module_instance* m, const scene_setup& c, uint32_t ev);
uint32_t St00_defeat_step_b(module_instance* m, const defeat_bursts& c, uint32_t ev);
uint32_t St00_closing_setup(module_instance* m, const scene_setup& c, uint32_t ev);
uint32_t St00_closing_step_l(module_instance* m, uint32_t ev);
uint32_t St00_fx9_spawn(module_instance* m, uint32_t v, int32_t pitch, int32_t yaw);

}  // namespace q5_st00
