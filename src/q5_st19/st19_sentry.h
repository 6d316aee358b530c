// The old city factory's scripted sentry: a guard whose behaviour is a
// byte-code script in stage data. Mode 0 sets it up, mode 1 runs script
// commands up to a wait marker, mode 2 steps the chosen action every frame
// (the action routines hand back to mode 1 when done). The step wakes only
// near the player, watches the player from its home box (alert and hurt
// scripts), animates, offers an attack volume and keeps out of a blocking
// box. St19_box_near is the stage's point-near-point test.
#pragma once

#include "src/q5_st19/prelude.h"

namespace q5_st19 {

// Whether the point at `b` lies within half-sizes c (x) and d (z) of the
// point at `a`: -c <= a.x - b.x < c and -d <= a.z - b.z < d, each taken
// as an unsigned 16-bit difference; 1 or 0.
uint32_t St19_box_near(module_instance* m, uint32_t a, uint32_t b, uint32_t c, uint32_t d);
// The same test on values.
bool st19_box_near(int32_t ax, int32_t az, int32_t bx, int32_t bz, int32_t c, int32_t d);

uint32_t St19_sentry_init(module_instance* m, uint32_t work);
// Mode 1: script commands up to the next wait marker.
uint32_t St19_sentry_script_run(module_instance* m, uint32_t work);
// Mode 2's frame.
uint32_t St19_sentry_step(module_instance* m, uint32_t work);
uint32_t St19_sentry_free(module_instance* m, uint32_t work);
// Watches the player: the hurt script on a hit of kind bit 27, the alert
// script on noticing, the idle table on losing the player.
uint32_t St19_sentry_sense(module_instance* m, uint32_t work);
// Undoes the axes of this frame's move that lead into the blocking box;
// bit 0x01 for x, 0x02 for z.
uint32_t St19_sentry_block_box(module_instance* m, uint32_t work);

}  // namespace q5_st19
