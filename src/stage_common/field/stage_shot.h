// The field stages' own shot of weapon 2: a projectile in a 268-byte work
// that flies straight along its heading and pitch with a little random
// spread, registers an attack segment every frame and ends on the map, a
// target, a stop request or the end of its range. The player's form grows
// with the player's weapon-2 levels; the 0x40 form (variant bit 0x40) has a
// fixed damage and spread, its spawner's pitch and a start pushed ahead.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// The heading and pitch the shot flies along; a spawner of the 0x40 form
// writes both.
constexpr field<int16_t> kShotHeading{100};
constexpr field<int16_t> kShotPitch{102};

// The family's data word the set-up stores in +120.
struct stage_shot_data {
  uint32_t data;
};

uint32_t Stage_shot_init(module_instance* m, const stage_shot_data& c, uint32_t obj);
uint32_t Stage_shot_main(module_instance* m, uint32_t obj);
uint32_t Stage_shot_attack_register(module_instance* m, uint32_t obj);
uint32_t Stage_shot_fx_spawn(module_instance* m, uint32_t obj, uint32_t kind);

}  // namespace stage_common
