// The old city factory's small effect works in the 72-byte pool: plume
// sources (sixteen rising, swaying, fading sprite puffs shown between two
// event cuts), props (a placed, turned and scaled model shown between two
// cuts) and drifting particles (an emitter spawning a particle every eighth
// frame while switched on; each rises, drifts, grows and fades).
#pragma once

#include "src/q5_st19/prelude.h"

namespace q5_st19 {

uint32_t St19_plume_init(module_instance* m, uint32_t work);
uint32_t St19_plume_wait(module_instance* m, uint32_t work);
uint32_t St19_plume_show(module_instance* m, uint32_t work);
uint32_t St19_plume_draw(module_instance* m, uint32_t work);
uint32_t St19_prop_init(module_instance* m, uint32_t work);
uint32_t St19_prop_wait(module_instance* m, uint32_t work);
uint32_t St19_prop_end(module_instance* m, uint32_t work);
uint32_t St19_drift_run(module_instance* m, uint32_t work);
uint32_t St19_drift_emit(module_instance* m, uint32_t work);
uint32_t St19_drift_part(module_instance* m, uint32_t work);

}  // namespace q5_st19
