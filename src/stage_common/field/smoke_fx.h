// Smoke of the field stages: an emitter in a 72-byte effect work gives off
// grey see-through sprite particles that rise, drift, grow and fade, in four
// kinds (short puffs, longer puffs, a steady wide column while switched on,
// a short burst with the placer's life and rise). Each copy on its
// overlay's tables.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// The emitter routines and the particle routines, four words each by kind.
struct smoke_tables {
  uint32_t emitters;
  uint32_t particles;
};

uint32_t Smoke_fx_run(module_instance* m, const smoke_tables& c, uint32_t work);
uint32_t Smoke_fx_emit0(module_instance* m, uint32_t work);
uint32_t Smoke_fx_step0(module_instance* m, uint32_t work);
uint32_t Smoke_fx_emit1(module_instance* m, uint32_t work);
uint32_t Smoke_fx_step1(module_instance* m, uint32_t work);
uint32_t Smoke_fx_emit2(module_instance* m, uint32_t work);
uint32_t Smoke_fx_step2(module_instance* m, uint32_t work);
uint32_t Smoke_fx_emit3(module_instance* m, uint32_t work);
uint32_t Smoke_fx_step3(module_instance* m, uint32_t work);

}  // namespace stage_common
