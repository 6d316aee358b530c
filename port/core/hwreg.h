// The console's I/O registers as the interpreter sees them: backing store,
// sound-processor and movie-decoder ports, DMA channels and their callbacks.
#pragma once

#include <cstdint>

uint32_t hwreg_read(uint32_t address, int size);
void hwreg_write(uint32_t address, uint32_t value, int size);
uint32_t hwreg_set_dma_callback(uint32_t channel, uint32_t handler);
void hwreg_run_dma_callbacks();
void kernel_run_handler(uint32_t handler);
void hwreg_reset();
