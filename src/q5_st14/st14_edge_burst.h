// Stage 14's edge burst: where the ledge jumper crosses an edge of the
// lower floor, a column stretches out of the edge's plane and collapses
// while it widens and fades, and as it turns it sends out a growing,
// fading ring. Both are 72-byte works of class 23 (subtype 0 the column,
// 1 the ring) that only shape their model's matrix and colour.
#pragma once

#include "src/q5_st14/prelude.h"

namespace q5_st14 {

uint32_t St14_edge_burst_init(module_instance* m, uint32_t work);
uint32_t St14_edge_burst_run(module_instance* m, uint32_t work);

// Claims a 72-byte work for a burst of `subtype` at the 8 bytes at
// `position` with `options` (+12); 0 when the pool is full.
uint32_t St14_edge_burst_spawn(module_instance* m, uint32_t subtype, uint32_t options,
                               uint32_t position);

}  // namespace q5_st14
