// The opening ruin's energy barrier and its two generators (80-byte works of
// one type, bit 7 of the subtype telling them apart): each generator sparks,
// can be examined, takes hits until its points are gone, then topples with
// its effects; the barrier glows and hums, dims when one generator is down,
// and fades out when both are, giving its map cell another record. The
// shimmering barrier shifts its texture and jitters its surface.
#pragma once

#include "src/q5_st00/prelude.h"

namespace q5_st00 {

uint32_t St00_barrier_init(module_instance* m, uint32_t work);
uint32_t St00_generator_run(module_instance* m, uint32_t work);
uint32_t St00_generator_topple(module_instance* m, uint32_t work);
uint32_t St00_generator_pause(module_instance* m, uint32_t work);
uint32_t St00_generator_blast(module_instance* m, uint32_t work);
uint32_t St00_barrier_field_run(module_instance* m, uint32_t work);
uint32_t St00_barrier_field_fade(module_instance* m, uint32_t work);

}  // namespace q5_st00
