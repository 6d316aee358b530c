// The view distance levels, the room environment and fog, and the lights
// baked into the map's quads.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

uint32_t func_8003697C(module_instance* m);
uint32_t View_distance_mid(module_instance* m);
uint32_t View_distance_near(module_instance* m);
uint32_t View_far_set(module_instance* m, uint32_t value);
uint32_t func_80036A88(module_instance* m, uint32_t red, uint32_t green, uint32_t blue,
                       uint32_t near);
uint32_t func_80036B00(module_instance* m, uint32_t out);
uint32_t Env_fog_restore(module_instance* m);
uint32_t func_800371A0(module_instance* m, uint32_t textures, uint32_t env);

uint32_t Map_cells_prepare(module_instance* m);
uint32_t Light_defaults_set(module_instance* m);
uint32_t Light_bake_all(module_instance* m);
uint32_t Light_matrix_set(module_instance* m);
uint32_t Light_poly_group(module_instance* m, uint32_t group);

}  // namespace kapu
