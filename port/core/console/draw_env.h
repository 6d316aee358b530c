// The graphics library's draw-environment builder: a guest routine of the
// running executable that turns a DRAWENV into GPU packets, run on the
// interpreter when the library's PutDrawEnv needs it.
#pragma once

#include <stdint.h>

// Runs the builder with up to eight argument words; its result is the low word.
uint32_t gpu_call_guest_set_draw_env(const uint32_t* args8);
// Selects the builder's console address (boot or main executable).
void gpu_set_draw_env_builder(uint32_t address);
