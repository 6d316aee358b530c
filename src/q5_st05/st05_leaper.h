// Stage 05's hopping enemy: it stands until touched or hit, then runs from
// the player, now and then hops, hops away from heavy blows, and with its
// hit points gone is thrown, bounces and lies smoking until the player has
// left it behind; a strong blow throws the wreck again. A 960-byte work
// whose damage is the field grunt's.
#pragma once

#include "src/q5_st05/prelude.h"

namespace q5_st05 {

// The class routine: the state of +8 (set-up, frame, release), then the
// frame's hit word cleared.
uint32_t St05_leaper_dispatch(module_instance* m, uint32_t work);
uint32_t St05_leaper_init(module_instance* m, uint32_t work);
uint32_t St05_leaper_main(module_instance* m, uint32_t work);
// The behaviours: hops forward and back, the dying throw, the flight from
// the player and the high leap.
uint32_t St05_leaper_hop_forward(module_instance* m, uint32_t work);
uint32_t St05_leaper_hop_back(module_instance* m, uint32_t work);
uint32_t St05_leaper_death(module_instance* m, uint32_t work);
uint32_t St05_leaper_flee(module_instance* m, uint32_t work);
uint32_t St05_leaper_high_leap(module_instance* m, uint32_t work);

}  // namespace q5_st05
