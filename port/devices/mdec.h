// The console's movie decoder (MDEC), modelled functionally: a command runs
// as soon as its last parameter word arrives, and its whole output is then
// ready on the data port and DMA channel 1. Decoding turns run-level coded
// DCT blocks into 4-, 8-, 15- or 24-bit pixels.
#pragma once

#include <stdint.h>

constexpr uint32_t kMdecBufferWords = 0x40000;  // input and output buffers, in words

// Allocates the buffers when needed and clears the command and output state.
void mdec_reset();

// 0x1F801820 write: a parameter word while one is expected, else a new command.
void mdec_write_command(uint32_t word);
// 0x1F801824 write: bit 31 resets the command state (the output stays).
void mdec_write_control(uint32_t word);
// 0x1F801824 read: bit 31 all output read; bits 23-26 the command's bits
// 25-28; bits 0-15 the words still expected, minus one.
uint32_t mdec_read_status();
// 0x1F801820 read: the next output word, 0 when all were read.
uint32_t mdec_read_data();

// DMA channel 0: parameter words, while any are expected.
void mdec_dma_in(const uint32_t* words, uint32_t count);
// DMA channel 1: output words from the read position, zeros past the end.
void mdec_dma_out(uint32_t* words, uint32_t count);

// Decodes one block's coefficients (natural order) from the first `count`
// halfwords of `words` (little-endian halfwords) with a 64-byte
// quantisation table in zig-zag order, as the decode command does. Returns
// the halfwords used, 0 when the stream ends before a block starts.
uint32_t mdec_decode_block(const uint32_t* words, uint32_t count, const uint8_t* quant,
                           int16_t* coefficients);

// The two-pass inverse transform of one block over a scale table (64 signed
// entries, row-major): each pass computes out[8k + j] = (sum over n of
// S[8n + j] x in[8n + k] + 0x8000) >> 16. `mdec_idct` is the decoder's fast
// form for coefficients in -1024..1023; `mdec_idct_reference` the plain one
// with 64-bit sums. Both give the same results.
void mdec_idct(const int16_t* coefficients, const int16_t* scale, int32_t* out);
void mdec_idct_reference(const int32_t* coefficients, const int16_t* scale, int32_t* out);
