// What the walk-in, flag-tour and four-cast scenes share: spawning a cast
// member whose slot is left empty (0) when the spawner makes nothing, and
// releasing a cast member only when its slot holds one.
#pragma once

#include "src/q5_st06/scene.h"

namespace q5_st06 {

// MENDED: the console kept a slot's old value when the spawner made nothing
// and wrote through it (and released it) later; the slot is written 0 and
// every write and release through an empty slot is skipped
// (St06SmallScenesTest.FailedSpawnsLeaveEmptySlotsThatAreNotWrittenThrough).
inline uint32_t spawn_cast(module_instance* m, uint32_t record) {
  const uint32_t w = func_8001EAE8(m, record);
  if (w == 0) store_u32(m, kEv + kapu::kEvCast + 4 * load_u8(m, record), 0);
  return w;
}

inline void release_cast(module_instance* m, uint32_t n) {
  const uint32_t w = cast(m, n);
  if (w != 0) func_80031824(m, w);
}

}  // namespace q5_st06
