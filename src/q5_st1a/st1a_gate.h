// Stage 1A's one-way gate and seal (80-byte works, class 55), built like
// the doors: the gate (two leaves, the second 1024 along x) opens on its
// trigger, turns the player to face 2048, walks the player through past z
// 768, shuts behind, fades the music and sets flag 87 (with 87 set it stays
// shut); the seal turns 8 a frame with its ring and twelve particles
// (class 24) and is not created once flag 87, 88 or 108 is set; a plain
// leaf only stands.
//
// Tables: the state table by +8, the set-ups and running routines by
// subtype, the gate's two map points.
#pragma once

#include "src/q5_st1a/prelude.h"

namespace q5_st1a {

struct st1a_gate_tables {
  uint32_t states;
  uint32_t point_a, point_b;
};

uint32_t St1a_gate_main(module_instance* m, const st1a_gate_tables& c, uint32_t work);
uint32_t St1a_gate_matrix(module_instance* m, uint32_t work);
uint32_t St1a_gate_show(module_instance* m, uint32_t work);
uint32_t St1a_gate_leaf_spawn(module_instance* m, uint32_t work);
uint32_t St1a_seal_ring_spawn(module_instance* m, uint32_t work);

uint32_t St1a_gate_setup(module_instance* m, uint32_t work);
uint32_t St1a_gate_leaf_setup(module_instance* m, uint32_t work);
uint32_t St1a_seal_setup(module_instance* m, uint32_t work);
uint32_t St1a_seal_ring_setup(module_instance* m, uint32_t work);
uint32_t St1a_gate_plain_setup(module_instance* m, uint32_t work);

uint32_t St1a_gate_pass_run(module_instance* m, const st1a_gate_tables& c, uint32_t work);
uint32_t St1a_gate_leaf_follow(module_instance* m, uint32_t work);
uint32_t St1a_seal_spin(module_instance* m, uint32_t work);
uint32_t St1a_seal_ring_follow(module_instance* m, uint32_t work);

}  // namespace q5_st1a
