// Stage 0E's burst sprites: the states of its sprite class 17 and the two
// sprite-record tables (subtype 0, other subtypes) that its ring spawner
// reads. The stage's crumbling block, dropping block and nest throw their
// debris through that spawner directly.
#pragma once

#include "src/q5_st0e/prelude.h"
#include "src/stage_common/fx_common.h"

namespace q5_st0e {

constexpr fx_burst_tables kBurstSprites{0x80110BF0, 0x80110B3C, 0x80110BDC};

// The stage's ring spawner (its entry at 0x8010D9F8) on the stage's tables.
inline uint32_t Burst_sprites_spawn(module_instance* m, uint32_t subtype, uint32_t record,
                                    uint32_t count, uint32_t pos) {
  return Fx_burst_sprites_spawn(m, kBurstSprites, subtype, record, int32_t(count), pos);
}

}  // namespace q5_st0e
