// Stage 17's scene props: model props that do one scripted thing each (a
// walker, two drifting props, a carrier of an event actor, a spinner on
// the scene's signal) and props that follow the event timeline, with the
// sparks two of their set-ups bring.
#pragma once

#include "src/q5_st17/prelude.h"

namespace q5_st17::st17 {

uint32_t St17_walker_step(module_instance* m, uint32_t work);
uint32_t St17_drift_prop_main(module_instance* m, uint32_t work);
uint32_t St17_drift_prop2_main(module_instance* m, uint32_t work);
uint32_t St17_carrier_main(module_instance* m, uint32_t work);
uint32_t St17_spinner_main(module_instance* m, uint32_t work);

uint32_t St17_scene_prop_main(module_instance* m, uint32_t work);
uint32_t St17_scene_prop_init(module_instance* m, uint32_t work);
uint32_t St17_sparks_spawn(module_instance* m, uint32_t owner);
uint32_t St17_scene_bob_turn(module_instance* m, uint32_t work);
uint32_t St17_scene_bob_wobble(module_instance* m, uint32_t work);
uint32_t St17_scene_move_a(module_instance* m, uint32_t work);
uint32_t St17_scene_move_b(module_instance* m, uint32_t work);
uint32_t St17_scene_approach(module_instance* m, uint32_t work);
uint32_t St17_scene_move_c(module_instance* m, uint32_t work);

}  // namespace q5_st17::st17
