// Shared pieces of the sound-processor tests: register offsets, ADPCM blocks
// laid into sound RAM, voices set up and keyed on, frames mixed.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "port/devices/spu.h"

namespace spu_test {

// Register offsets from 0x1F801C00.
constexpr uint32_t voice_reg(uint32_t v, uint32_t field) { return v * 16 + field; }
constexpr uint32_t kVolL = 0x0, kVolR = 0x2, kPitch = 0x4, kStart = 0x6, kAdsr1 = 0x8,
                   kAdsr2 = 0xA, kLevel = 0xC, kRepeat = 0xE;
constexpr uint32_t kMainL = 0x180, kMainR = 0x182, kRevOutL = 0x184, kRevOutR = 0x186;
constexpr uint32_t kKeyOn = 0x188, kKeyOnHi = 0x18A, kKeyOff = 0x18C, kKeyOffHi = 0x18E;
constexpr uint32_t kPitchMod = 0x190, kNoiseOn = 0x194, kReverbOn = 0x198;
constexpr uint32_t kEndFlags = 0x19C, kEndFlagsHi = 0x19E;
constexpr uint32_t kRevBase = 0x1A2, kXferAddr = 0x1A6, kXferData = 0x1A8, kControl = 0x1AA,
                   kStatus = 0x1AE;
constexpr uint32_t kCdL = 0x1B0, kCdR = 0x1B2, kMainNowL = 0x1B8, kMainNowR = 0x1BA;

// Control: enable and unmute, the state in which frames are heard.
constexpr uint16_t kOn = 0xC000;

// Block flag bytes.
constexpr uint8_t kFlagEnd = 1, kFlagEndRepeat = 3, kFlagLoopStart = 4, kFlagLoopAll = 7;

inline void wr(uint32_t offset, uint16_t value) { spu_write_register(offset, value); }
inline uint16_t rd(uint32_t offset) { return spu_read_register(offset); }

// Writes a 16-byte block: header (shift | filter << 4), flags, 28 nibbles
// (each -8..7), low nibble first.
inline void put_block(uint32_t address, uint8_t header, uint8_t flags,
                      const std::array<int, 28>& nibbles) {
  uint8_t* ram = spu_get_ram();
  ram[address] = header;
  ram[address + 1] = flags;
  for (int i = 0; i < 14; ++i)
    ram[address + 2 + i] = uint8_t((nibbles[2 * i] & 0xF) | (nibbles[2 * i + 1] & 0xF) << 4);
}

// A block whose 28 samples are all `nibble` << 12 (shift 0, filter 0).
inline void put_flat_block(uint32_t address, int nibble, uint8_t flags) {
  std::array<int, 28> n;
  n.fill(nibble);
  put_block(address, 0x00, flags, n);
}

// Voice registers: start address (bytes, a multiple of 8), pitch, envelope
// settings and volumes.
struct voice_setup {
  uint32_t start = 0x1000;
  uint16_t pitch = 0x1000;
  uint16_t adsr1 = 0x000F;  // attack 0x00, sustain level 15: full level on frame 3
  uint16_t adsr2 = 0x0000;  // sustain rising at full speed: stays at 0x7FFF
  uint16_t vol_l = 0x4000, vol_r = 0x4000;  // -0x8000: out passes exactly, inverted
};

inline void set_voice(uint32_t v, const voice_setup& s) {
  wr(voice_reg(v, kVolL), s.vol_l);
  wr(voice_reg(v, kVolR), s.vol_r);
  wr(voice_reg(v, kPitch), s.pitch);
  wr(voice_reg(v, kStart), uint16_t(s.start / 8));
  wr(voice_reg(v, kAdsr1), s.adsr1);
  wr(voice_reg(v, kAdsr2), s.adsr2);
}

inline void key_on(uint32_t mask) {
  if (mask & 0xFFFF) wr(kKeyOn, uint16_t(mask));
  if (mask >> 16) wr(kKeyOnHi, uint16_t(mask >> 16));
}
inline void key_off(uint32_t mask) {
  if (mask & 0xFFFF) wr(kKeyOff, uint16_t(mask));
  if (mask >> 16) wr(kKeyOffHi, uint16_t(mask >> 16));
}

// Keys voice v on and sets its level to 0x7FFF at once; with the default
// envelope settings the level then stays at 0x7FFF.
inline void key_on_full(uint32_t v) {
  key_on(1u << v);
  wr(voice_reg(v, kLevel), 0x7FFF);
}

inline uint32_t end_flags() { return rd(kEndFlags) | uint32_t(rd(kEndFlagsHi)) << 16; }

// Mixes `frames` frames; returns them interleaved left, right.
inline std::vector<int16_t> mix(int frames) {
  std::vector<int16_t> out(size_t(frames) * 2 + 2, int16_t(0x5A5A));
  spu_mix(out.data(), frames);
  out.resize(size_t(frames) * 2);
  return out;
}
inline int16_t mix_left() { return mix(1)[0]; }

// x * v >> 15, the processor's volume product.
constexpr int32_t vol(int32_t x, int32_t v) { return (x * v) >> 15; }

// Gaussian interpolation at phase 0 (pitch 0x1000 keeps the phase at 0):
// weights G[255] = 4807, G[511] = 22963, G[256] = 4871, G[0] = -1 on the
// history oldest to newest.
constexpr int32_t phase0(int32_t h0, int32_t h1, int32_t h2, int32_t h3) {
  return vol(h0, 4807) + vol(h1, 22963) + vol(h2, 4871) + vol(h3, -1);
}

// The output of a voice at level 0x7FFF with volumes 0x4000 and main
// volumes 0x4000 (-0x8000 twice): the voice's sample times 0x7FFF >> 15.
constexpr int32_t heard(int32_t sample) { return vol(sample, 0x7FFF); }

class SpuTest : public ::testing::Test {
 protected:
  SpuTest() {
    spu_reset();
    wr(kControl, kOn);
    wr(kMainL, 0x4000);
    wr(kMainR, 0x4000);
  }
};

}  // namespace spu_test
