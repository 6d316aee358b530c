// Stage 17's event-scene cast: thirteen actors of the 1444-byte pool that
// play the story's scenes on the event timeline (cut, sub-cut, step timer),
// with two face channels each that switch the texture cells of two model
// parts. Three faces (the same characters in different scenes): face 1 on
// a 51 x 55 grid, parts 16 to 19; face 2 on the same grid, parts 15 to 18;
// face 3 on a 42 x 64 grid, parts 16 to 19. Actors 8 and 9 have no face.
#pragma once

#include "src/q5_st17/prelude.h"
#include "src/stage_common/cast_uv.h"
#include "src/stage_common/cast_uv8_start.h"

namespace q5_st17 {

// The faces' cell grids with their hold codes: byte scripts hold on 126,
// halfword scripts on 0x3FFF; channel A's parts word, then channel B's.
inline constexpr cast_uv_grid kSt17Face1{126, 51, 55, 5, 0x00110010, 0x00130012};
inline constexpr cast_uv_grid kSt17Face2{126, 51, 55, 5, 0x0010000F, 0x00120011};
inline constexpr cast_uv_grid kSt17Face3{126, 42, 64, 6, 0x00110010, 0x00130012};
inline constexpr cast_uv_grid kSt17Face1Half{0x3FFF, 51, 55, 5, 0x00110010, 0x00130012};
inline constexpr cast_uv_grid kSt17Face3Half{0x3FFF, 42, 64, 6, 0x00110010, 0x00130012};

// A byte-form actor's two script tables.
struct st17_face8 {
  cast_uv8_table a, b;
};
inline constexpr st17_face8 kSt17Cast1Face{{0x8011B5A4}, {0x8011B5B4}};
inline constexpr st17_face8 kSt17Cast2Face{{0x8011B5F8}, {0x8011B600}};
inline constexpr st17_face8 kSt17Cast5Face{{0x8011B774}, {0x8011B780}};
inline constexpr st17_face8 kSt17Cast6Face{{0x8011B7F4}, {0x8011B804}};
inline constexpr st17_face8 kSt17Cast10Face{{0x8011B954}, {0x8011B978}};
inline constexpr st17_face8 kSt17Cast11Face{{0x8011BA68}, {0x8011BA90}};

// A duration-pair actor: its two script tables and its face. Block: +4/+6
// the channels' byte indexes, +5/+7 their frames left, +8/+12 their
// scripts of {cell, frames} pairs (126 ends, 127 starts again).
struct st17_pair_face {
  uint32_t table_a, table_b;
  cast_uv_grid grid;
};
inline constexpr st17_pair_face kSt17Cast3Face{0x8011B618, 0x8011B63C, kSt17Face1};
inline constexpr st17_pair_face kSt17Cast7Face{0x8011B820, 0x8011B83C, kSt17Face2};
inline constexpr st17_pair_face kSt17Cast12Face{0x8011BACC, 0x8011BAEC, kSt17Face3};

// The halfword-form actors' script tables (actor 13's both channels read
// one table).
inline constexpr cast_uv_script16_tables kSt17Cast4Scripts{0x8011B700, 0x8011B71C};
inline constexpr cast_uv_script16_tables kSt17Cast13Scripts{0x8011BC88, 0x8011BC88};

// The mains around a routine table: the actor's routines and its channels'
// step.
struct cast_actor_grid_tables {
  uint32_t routines;
  cast_uv_grid grid;
};

// The 1444-byte cast actor with byte channels: the frame's previous copies,
// its routine by +8 with (work, event state, block), the channels' step,
// then the animation (a new one started at the frame in +1250).
uint32_t Cast_actor_state8_main(module_instance* m, const cast_actor_grid_tables& c,
                                uint32_t work);
// The cast actor with halfword channels: its routine by +9, the animation
// advanced unless +13 holds it, then the channels' step.
uint32_t Cast_actor_state9_main(module_instance* m, const cast_actor_grid_tables& c,
                                uint32_t work);

// The duration-pair channels: starts and the step of both channels.
uint32_t St17_cast_pairs_start_a(module_instance* m, const st17_pair_face& c, uint32_t block,
                                 uint32_t b);
uint32_t St17_cast_pairs_start_b(module_instance* m, const st17_pair_face& c, uint32_t block,
                                 uint32_t b);
uint32_t St17_cast_pairs_step(module_instance* m, const st17_pair_face& c, uint32_t work,
                              uint32_t block);
constexpr auto St17_cast3_uv_start_a = St17_cast_pairs_start_a;
constexpr auto St17_cast3_uv_start_b = St17_cast_pairs_start_b;
constexpr auto St17_cast3_uv_step = St17_cast_pairs_step;
constexpr auto St17_cast7_uv_start_a = St17_cast_pairs_start_a;
constexpr auto St17_cast7_uv_start_b = St17_cast_pairs_start_b;
constexpr auto St17_cast7_uv_step = St17_cast_pairs_step;
constexpr auto St17_cast12_uv_start_a = St17_cast_pairs_start_a;
constexpr auto St17_cast12_uv_start_b = St17_cast_pairs_start_b;
constexpr auto St17_cast12_uv_step = St17_cast_pairs_step;

// The actors.
uint32_t St17_cast1_main(module_instance* m, uint32_t work);
uint32_t St17_cast2_main(module_instance* m, uint32_t work);
uint32_t St17_cast3_main(module_instance* m, uint32_t work);
uint32_t St17_cast4_init(module_instance* m, uint32_t work);
uint32_t St17_cast4_cues(module_instance* m, uint32_t work);
uint32_t St17_cast5_main(module_instance* m, uint32_t work);
uint32_t St17_cast6_main(module_instance* m, uint32_t work);
uint32_t St17_cast7_main(module_instance* m, uint32_t work);
uint32_t St17_cast8_main(module_instance* m, uint32_t work);
uint32_t St17_cast9_main(module_instance* m, uint32_t work);
uint32_t St17_cast10_init(module_instance* m, uint32_t work, uint32_t event, uint32_t block);
uint32_t St17_cast10_run(module_instance* m, uint32_t work, uint32_t event, uint32_t block);
uint32_t St17_cast11_main(module_instance* m, uint32_t work);
uint32_t St17_cast12_main(module_instance* m, uint32_t work);
uint32_t St17_cast13_init(module_instance* m, uint32_t work);
uint32_t St17_cast13_cue_a(module_instance* m, uint32_t work);
uint32_t St17_cast13_cue_b(module_instance* m, uint32_t work);
uint32_t St17_cast13_cue_c(module_instance* m, uint32_t work);
uint32_t St17_cast13_cue_d(module_instance* m, uint32_t work);
uint32_t St17_cast13_cue_e(module_instance* m, uint32_t work);
uint32_t St17_cast13_cue_f(module_instance* m, uint32_t work);

}  // namespace q5_st17
