// The flag pairs of a room start: the progress step's record of the stage's
// pair list, then at progress 0 the record of the first set flag of an
// override list, applied after it.
#pragma once

#include <stddef.h>

#include "src/stage_common/prelude.h"

namespace stage_common {

struct flag_pair_override {
  uint32_t flag;
  uint32_t record;
};

// `steps` holds the 8-byte records by progress; `progress` is the signed
// progress byte.
void room_flag_pairs(module_instance* m, uint32_t list, uint32_t steps, int32_t progress,
                     const flag_pair_override* overrides, size_t count);

}  // namespace stage_common
