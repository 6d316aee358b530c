// The game-paced vertical-blank clock.
#pragma once

#include <cstdint>

void vblank_clock_start(void (*callback)());
void vblank_clock_stop();
void vblank_clock_reset();
uint32_t vblank_count();
// Sets the interrupts-masked flag and returns its previous value.
int vblank_mask_interrupts();
void vblank_restore_interrupts(int masked);
int vblank_deliver();
int32_t vblank_wait(uint32_t target);
void vblank_cd_wait();
void vblank_idle();
void vblank_busy_poll();
