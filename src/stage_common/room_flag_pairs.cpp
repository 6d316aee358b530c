/*
 * Applies a room's flag pairs through two imported calls, letting one override follow the base
 * record.
 */
#include "src/stage_common/room_flag_pairs.h"

#include "src/stage_common/imports.h"

namespace stage_common {
namespace {

constexpr uint32_t kPairRecBytes = 8;

}  // namespace

void room_flag_pairs(module_instance* m, uint32_t list, uint32_t steps, int32_t progress,
                     const flag_pair_override* overrides, size_t count) {
  // Progress 2 picks steps + 16; no bound is checked here.
  func_8001E4C4(m, list, steps + kPairRecBytes * uint32_t(progress));
  if (progress != 0) return;
  for (size_t i = 0; i < count; ++i) {
    if (Sce_flag_test(m, overrides[i].flag) != 0) {
      // Array order is priority: later set flags are ignored.
      func_8001E4C4(m, list, overrides[i].record);
      return;
    }
  }
}

}  // namespace stage_common
