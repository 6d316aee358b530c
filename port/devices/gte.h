// The console's geometry engine (coprocessor 2): one register file for the
// whole process, the coprocessor moves and the commands.
#pragma once

#include <cstdint>

void gte_reset();
void gte_init_geom();
uint32_t gte_read_data(uint32_t n);
void gte_write_data(uint32_t n, uint32_t value);
uint32_t gte_read_control(uint32_t n);
void gte_write_control(uint32_t n, uint32_t value);

// A command word (bits 0-24 of the COP2 instruction).
void gte_execute(uint32_t command);

// Direct entries for the inline-assembly runner.
void gte_rtps(uint32_t sf, uint32_t lm);
void gte_rtpt(uint32_t sf, uint32_t lm);
void gte_nclip();
void gte_avsz3();
void gte_avsz4();
void gte_dpcs(uint32_t sf, uint32_t lm);
void gte_mvmva(uint32_t sf, uint32_t mx, uint32_t v, uint32_t cv, uint32_t lm);
