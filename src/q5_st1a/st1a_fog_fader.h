// The fog faders the stage's bosses start: a 268-byte work of class 51
// that moves the far colour (red, green, blue) and the fog near distance
// toward the given values over a number of frames.
#pragma once

#include "src/q5_st1a/prelude.h"

namespace q5_st1a {

// Values in the order red, green, blue, fog near distance.
using fog_values = int16_t[4];

// Makes the fader of `subtype` with its target values at +20 and, when
// `start` is given, its start values at +44; nothing when no work is free.
void st1a_fog_fader(module_instance* m, uint32_t subtype, uint32_t frames,
                    const fog_values& target, const fog_values* start);

}  // namespace q5_st1a
