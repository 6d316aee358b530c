// Stage 07's kind puppets: walk-on figures of the event scenes that each
// run one fixed behaviour, chosen by the kind byte of their spawn record,
// timed by the event step's frame count.
#pragma once

#include "src/q5_st07/prelude.h"

namespace q5_st07 {

uint32_t St07_kind_puppet_main(module_instance* m, uint32_t work);
uint32_t St07_kind_puppet_init(module_instance* m, uint32_t work);
uint32_t St07_kind_puppet_still(module_instance* m, uint32_t work);
uint32_t St07_kind_puppet_shadowed(module_instance* m, uint32_t work);
uint32_t St07_kind_puppet_drift_a(module_instance* m, uint32_t work);
uint32_t St07_kind_puppet_walk(module_instance* m, uint32_t work);
uint32_t St07_kind_puppet_drift_b(module_instance* m, uint32_t work);
uint32_t St07_kind_puppet_walk_late(module_instance* m, uint32_t work);
uint32_t St07_kind_puppet_walk_turn(module_instance* m, uint32_t work);
uint32_t St07_kind_puppet_walk_slow(module_instance* m, uint32_t work);

}  // namespace q5_st07
