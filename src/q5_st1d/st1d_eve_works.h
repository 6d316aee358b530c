// Stage 1D's three small event scripts, each in an event work picked by its
// subtype: the warning when the player first passes the room's z limit and
// again once the room is cleared, the tally of the three cleared rooms, and
// the music fade once the room is cleared. Each ends by setting state 1.
#pragma once

#include "src/q5_st1d/prelude.h"

namespace q5_st1d {

uint32_t St1d_eve_warn(module_instance* m, uint32_t eve);
uint32_t St1d_eve_tally(module_instance* m, uint32_t eve);
uint32_t St1d_eve_music(module_instance* m, uint32_t eve);

}  // namespace q5_st1d
