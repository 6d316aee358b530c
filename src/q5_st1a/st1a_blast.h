// Stage 1A's blasts (268-byte works, class 50), by subtype: 0 rises from
// its point, spinning and growing, until more than 2001 above the base,
// then shrinks, flattens and fades; 1 drops from 1000 above the player,
// following him while small, lands (sound 505, a landing cloud) and fades;
// 2 and above skim invisibly in a straight line laying a trail of clouds
// until the ground under them rises. Rise and drop carry a contact volume.
#pragma once

#include "src/q5_st1a/prelude.h"

namespace q5_st1a {

struct st1a_blast_tables {
  uint32_t collision;    // 12-byte record
  uint32_t speeds;       // i16 by subtype 0, 1
  uint32_t skim_factor;  // i16
  uint32_t accels;       // i16 by subtype 0, 1
  uint32_t limits;       // i16 by subtype 0, 1
  uint32_t model_key;    // key byte of the class 48 model
};

uint32_t St1a_blast_init(module_instance* m, const st1a_blast_tables& c, uint32_t work);
uint32_t St1a_blast_move(module_instance* m, const st1a_blast_tables& c, uint32_t work);
uint32_t St1a_blast_fade(module_instance* m, uint32_t work);
uint32_t St1a_blast_skim(module_instance* m, uint32_t work);
uint32_t St1a_blast_hit_volume(module_instance* m, uint32_t work);
// A common spark (72-byte class 128, subtype 2) at the work's position.
uint32_t St1a_blast_spark_spawn(module_instance* m, uint32_t work);

}  // namespace q5_st1a
