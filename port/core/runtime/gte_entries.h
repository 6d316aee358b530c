// The geometry engine's coprocessor moves and the commands the inline-
// assembly blocks run, as compiled code reaches them: declared here, below
// the console, so that the blocks' native code (asm_native.h) calls them
// directly; the console's engine defines them (port/core/console/gte.h).
#pragma once

#include <stdint.h>

uint32_t gte_read_data(uint32_t n);
void gte_write_data(uint32_t n, uint32_t value);
uint32_t gte_read_control(uint32_t n);
void gte_write_control(uint32_t n, uint32_t value);

// Direct entries for the inline-assembly runner.
void gte_rtps(uint32_t sf, uint32_t lm);
void gte_rtpt(uint32_t sf, uint32_t lm);
void gte_nclip();
void gte_avsz3();
void gte_avsz4();
void gte_dpcs(uint32_t sf, uint32_t lm);
void gte_mvmva(uint32_t sf, uint32_t mx, uint32_t v, uint32_t cv, uint32_t lm);
