// The console's sound processor at register level: a 1 KiB register file,
// 512 KiB of sound RAM, 24 ADPCM voices with Gaussian interpolation, ADSR
// envelopes, noise and pitch modulation, volume sweeps, the reverb unit and
// the CD-audio input. The I/O register model reaches it through its port
// range and DMA channel 4; the audio output calls `spu_mix` once a blank.
#pragma once

#include <stdint.h>

#include "port/devices/cd_audio_ring.h"

constexpr uint32_t kSpuRamBytes = 0x80000;  // 512 KiB of sound RAM
constexpr uint32_t kSpuVoices = 24;
constexpr uint32_t kSpuSampleRate = 44100;

// Zeroes the register file, every voice and the global state, empties the
// CD-audio ring; the noise generator restarts at 1.
void spu_reset();

// Register access by offset from 0x1F801C00 (the low bit is ignored).
// Reads of 0x19C/0x19E give the voices' end flags and 0x1AE the status
// (control & 0x3F); everything else reads the register file. A write stores
// the value and then acts on it (key on and off, addresses, the transfer
// port, the envelope level).
uint16_t spu_read_register(uint32_t offset);
void spu_write_register(uint32_t offset, uint16_t value);

// DMA channel 4: each word to (from) four bytes at the transfer address,
// little-endian, wrapping at 512 KiB; the transfer address keeps its final
// value.
void spu_dma_write(const uint32_t* words, uint32_t count);
void spu_dma_read(uint32_t* words, uint32_t count);

// Renders `frames` stereo frames (left, right) of 16-bit samples at
// 44,100 Hz into `out`; a count below 1 renders nothing. Allocates nothing.
void spu_mix(int16_t* out, int32_t frames);

// The 512 KiB of sound RAM.
uint8_t* spu_get_ram();
