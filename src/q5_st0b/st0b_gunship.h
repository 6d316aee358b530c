// The lake's gunship: a 960-byte flyer that holds an altitude band over the
// lake, banks through its turns and wobbles when flying straight, pitches
// up and fires twin shots at the player in its detection volume, flinches
// when hit, cruises, lines up on the player, and is wrecked.
#pragma once

#include "src/q5_st0b/prelude.h"

namespace q5_st0b {

uint32_t Gunship_main(module_instance* m, uint32_t work);
uint32_t Gunship_init(module_instance* m, uint32_t work, uint32_t ext);
uint32_t Gunship_act(module_instance* m, uint32_t work, uint32_t ext);
uint32_t Gunship_damage(module_instance* m, uint32_t work, uint32_t ext);
uint32_t Gunship_gun(module_instance* m, uint32_t work, uint32_t ext);
uint32_t Gunship_bank(module_instance* m, uint32_t work, uint32_t ext);
uint32_t Gunship_altitude(module_instance* m, uint32_t work, uint32_t ext);

uint32_t Gunship_cruise(module_instance* m, uint32_t work, uint32_t ext);
uint32_t Gunship_line_up(module_instance* m, uint32_t work, uint32_t ext);
uint32_t Gunship_wreck(module_instance* m, uint32_t work, uint32_t ext);

}  // namespace q5_st0b
