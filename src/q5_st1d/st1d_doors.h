// Stage 1D's map-cell dressing in 80-byte works: the cell models (class 52)
// stand on the cells whose model a room's list names and dim with the
// player's heading; the doors (class 53) lock while the room's actor pools
// hold works and its door flag is clear, tell the player once that they are
// shut, then open in 16 frames and show the cell's open model; the exit
// doors fade out and ask for another room of the stage. Each class has a
// spawner work that scans the room grid once and frees itself.
#pragma once

#include "src/q5_st1d/prelude.h"

namespace q5_st1d {

uint32_t St1d_cell_model_obj(module_instance* m, uint32_t work);
uint32_t St1d_cell_model_spawn(module_instance* m, uint32_t work);
uint32_t St1d_door_obj(module_instance* m, uint32_t work);
uint32_t St1d_door_init(module_instance* m, uint32_t work);
uint32_t St1d_door_wait(module_instance* m, uint32_t work);
uint32_t St1d_door_open(module_instance* m, uint32_t work);
uint32_t St1d_door_hold(module_instance* m, uint32_t work);
uint32_t St1d_door_close(module_instance* m, uint32_t work);
uint32_t St1d_door_exit(module_instance* m, uint32_t work);
uint32_t St1d_door_spawn(module_instance* m, uint32_t work);

}  // namespace q5_st1d
