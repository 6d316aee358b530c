// Stage 16's cast: the hovering actor, the two talking actors whose faces
// follow the event's cuts, the two figures that change model on a cue, and
// the craft whose take-off lights pairs of engine effects.
#pragma once

#include "src/stage_common/cast_starts.h"
#include "src/stage_common/cast_uv8_start.h"
#include "src/q5_st16/prelude.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st16 {

// A talking actor's face cue: in sub-cut `sub_cut` of cut 1, when the
// actor's counter reaches `count`, script `script` of `table` starts on
// channel B (`channel_b`) or A; with the event's variant marker set,
// `marked_script` replaces it when not kNoMark.
struct talk_cue {
  uint8_t sub_cut;
  uint16_t count;
  bool channel_b;
  uint32_t table;
  uint8_t script;
  uint8_t marked_script;
};
constexpr uint8_t kNoMark = 0xFF;

// A talking actor: its behaviour table, its start-up script tables (A, B),
// its cues in order and the count of them.
struct st16_talker {
  uint32_t behaviours;
  uint32_t start_a, start_b;
  const talk_cue* cues;
  uint32_t cue_count;
};

// A figure: its state table, and the frame of cut 1 / sub-cut 1 it changes
// on (kAnyFrame: the first it sees).
struct st16_figure {
  uint32_t states;
  int32_t change_frame;
};
constexpr int32_t kAnyFrame = -1;

// The craft: its behaviour table and the two effect words.
struct st16_craft {
  uint32_t behaviours;
  uint32_t fx_left, fx_right;
};

uint32_t St16_hover_main(module_instance* m, const state_table& c, uint32_t work);
uint32_t St16_hover_move(module_instance* m, uint32_t work);
uint32_t St16_talker_main(module_instance* m, const st16_talker& c, uint32_t work);
constexpr auto St16_talker1_main = St16_talker_main;
constexpr auto St16_talker2_main = St16_talker_main;
uint32_t St16_anim1_hold(module_instance* m, uint32_t work);
constexpr auto Cast_anim1_run = Obj_anim1_start_run;
uint32_t St16_figure_main(module_instance* m, const st16_figure& c, uint32_t work);
uint32_t St16_figure_init(module_instance* m, const st16_figure& c, uint32_t work);
uint32_t St16_figure_switch(module_instance* m, const st16_figure& c, uint32_t work);
uint32_t St16_figure_free(module_instance* m, uint32_t work);
constexpr auto St16_figure1_main = St16_figure_main;
constexpr auto St16_figure1_init = St16_figure_init;
constexpr auto St16_figure1_switch = St16_figure_switch;
constexpr auto St16_figure1_free = St16_figure_free;
constexpr auto St16_figure2_main = St16_figure_main;
constexpr auto St16_figure2_init = St16_figure_init;
constexpr auto St16_figure2_switch = St16_figure_switch;
constexpr auto St16_figure2_free = St16_figure_free;
uint32_t St16_craft_main(module_instance* m, const st16_craft& c, uint32_t work);
uint32_t St16_craft_anim1(module_instance* m, uint32_t work);
uint32_t St16_craft_takeoff(module_instance* m, const st16_craft& c, uint32_t work);
uint32_t St16_craft_return(module_instance* m, uint32_t work);
uint32_t St16_craft_fx_attach(module_instance* m, uint32_t parent, uint32_t x, uint32_t y, uint32_t z,
                              uint32_t kind);

}  // namespace q5_st16

namespace q5_st16 {

// Talking actor 1: channel A and B script tables.
inline constexpr uint32_t kT1A = 0x80103B8C, kT1B = 0x80103B9C;
// Talking actor 2: tables A1, A2, B1, B2.
inline constexpr uint32_t kT2A1 = 0x80103C3C, kT2A2 = 0x80103C44, kT2B1 = 0x80103C4C,
                          kT2B2 = 0x80103C54;

}  // namespace q5_st16
