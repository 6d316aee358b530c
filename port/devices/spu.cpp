#include "port/devices/spu.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "port/devices/spu_gauss_table.h"

namespace {

// ---- register file layout (byte offsets from 0x1F801C00) ----------------------

constexpr uint32_t kRegisters = 512;
constexpr uint32_t kOffsetMask = 0x3FE;
constexpr uint32_t kVoiceStride = 16;
constexpr uint32_t kVoiceArea = kSpuVoices * kVoiceStride;  // 0x180

// Inside a voice's 16 bytes.
constexpr uint32_t kVoiceVolLeft = 0x0;
constexpr uint32_t kVoiceVolRight = 0x2;
constexpr uint32_t kVoicePitch = 0x4;
constexpr uint32_t kVoiceStart = 0x6;
constexpr uint32_t kVoiceAdsr1 = 0x8;
constexpr uint32_t kVoiceAdsr2 = 0xA;
constexpr uint32_t kVoiceLevel = 0xC;
constexpr uint32_t kVoiceRepeat = 0xE;

constexpr uint32_t kMainVolLeft = 0x180;
constexpr uint32_t kMainVolRight = 0x182;
constexpr uint32_t kReverbOutLeft = 0x184;
constexpr uint32_t kReverbOutRight = 0x186;
constexpr uint32_t kKeyOnLow = 0x188;
constexpr uint32_t kKeyOnHigh = 0x18A;
constexpr uint32_t kKeyOffLow = 0x18C;
constexpr uint32_t kKeyOffHigh = 0x18E;
constexpr uint32_t kPitchModLow = 0x190;
[[maybe_unused]] constexpr uint32_t kPitchModHigh = 0x192;
constexpr uint32_t kNoiseOnLow = 0x194;
[[maybe_unused]] constexpr uint32_t kNoiseOnHigh = 0x196;
constexpr uint32_t kReverbOnLow = 0x198;
[[maybe_unused]] constexpr uint32_t kReverbOnHigh = 0x19A;
constexpr uint32_t kEndFlagsLow = 0x19C;
constexpr uint32_t kEndFlagsHigh = 0x19E;
constexpr uint32_t kReverbBase = 0x1A2;
constexpr uint32_t kTransferAddress = 0x1A6;
constexpr uint32_t kTransferData = 0x1A8;
constexpr uint32_t kControl = 0x1AA;
constexpr uint32_t kStatus = 0x1AE;
constexpr uint32_t kCdVolLeft = 0x1B0;
constexpr uint32_t kCdVolRight = 0x1B2;
constexpr uint32_t kMainCurrentLeft = 0x1B8;
constexpr uint32_t kMainCurrentRight = 0x1BA;

// Reverb parameters: all-pass offsets, volumes, then work-area offsets.
constexpr uint32_t kRevApfOffset1 = 0x1C0;
constexpr uint32_t kRevApfOffset2 = 0x1C2;
constexpr uint32_t kRevIir = 0x1C4;
constexpr uint32_t kRevComb1 = 0x1C6;
constexpr uint32_t kRevComb2 = 0x1C8;
constexpr uint32_t kRevComb3 = 0x1CA;
constexpr uint32_t kRevComb4 = 0x1CC;
constexpr uint32_t kRevWall = 0x1CE;
constexpr uint32_t kRevApfVol1 = 0x1D0;
constexpr uint32_t kRevApfVol2 = 0x1D2;
constexpr uint32_t kRevSameLeft = 0x1D4;
constexpr uint32_t kRevSameRight = 0x1D6;
constexpr uint32_t kRevCombLeft1 = 0x1D8;
constexpr uint32_t kRevCombRight1 = 0x1DA;
constexpr uint32_t kRevCombLeft2 = 0x1DC;
constexpr uint32_t kRevCombRight2 = 0x1DE;
constexpr uint32_t kRevSameSrcLeft = 0x1E0;
constexpr uint32_t kRevSameSrcRight = 0x1E2;
constexpr uint32_t kRevDiffLeft = 0x1E4;
constexpr uint32_t kRevDiffRight = 0x1E6;
constexpr uint32_t kRevCombLeft3 = 0x1E8;
constexpr uint32_t kRevCombRight3 = 0x1EA;
constexpr uint32_t kRevCombLeft4 = 0x1EC;
constexpr uint32_t kRevCombRight4 = 0x1EE;
constexpr uint32_t kRevDiffSrcLeft = 0x1F0;
constexpr uint32_t kRevDiffSrcRight = 0x1F2;
constexpr uint32_t kRevApfLeft1 = 0x1F4;
constexpr uint32_t kRevApfRight1 = 0x1F6;
constexpr uint32_t kRevApfLeft2 = 0x1F8;
constexpr uint32_t kRevApfRight2 = 0x1FA;
constexpr uint32_t kRevInLeft = 0x1FC;
constexpr uint32_t kRevInRight = 0x1FE;

// Control register bits.
constexpr uint16_t kCtrlEnable = 1u << 15;
constexpr uint16_t kCtrlUnmute = 1u << 14;
constexpr uint32_t kCtrlNoiseShiftPos = 10;
constexpr uint32_t kCtrlNoiseStepPos = 8;
constexpr uint16_t kCtrlReverbWrite = 1u << 7;
constexpr uint16_t kCtrlCdReverb = 1u << 2;
constexpr uint16_t kCtrlCdEnable = 1u << 0;
constexpr uint16_t kStatusMask = 0x3F;

// ---- sound RAM, blocks and voices ------------------------------------------------

constexpr uint32_t kRamMask = kSpuRamBytes - 1;
constexpr uint32_t kBlockMask = 0x7FFF0;
constexpr uint32_t kBlockBytes = 16;
constexpr uint32_t kBlockSamples = 28;
constexpr uint8_t kBlockEnd = 1u << 0;
constexpr uint8_t kBlockRepeat = 1u << 1;
constexpr uint8_t kBlockLoopStart = 1u << 2;

constexpr int32_t kFilterK0[8] = {0, 60, 115, 98, 122, 122, 122, 122};
constexpr int32_t kFilterK1[8] = {0, 0, -52, -55, -60, -60, -60, -60};

constexpr uint32_t kPitchOne = 0x1000;  // one sample per output frame
constexpr uint32_t kPitchCap = 0x4000;
constexpr int32_t kLevelMax = 0x7FFF;
constexpr int32_t kExpSlowLevel = 0x6000;  // above it exponential rises step 4x slower

enum env_phase : uint8_t { kOff, kAttack, kDecay, kSustain, kRelease };

// A volume's sweep state: level and step counter.
struct sweep {
  int32_t level = 0;
  int32_t counter = 0;
};

// An envelope: phase, level (0-0x7FFF once a step has run) and counter.
struct envelope {
  env_phase phase = kOff;
  int32_t level = 0;
  int32_t counter = 0;
};

struct voice_state {
  uint32_t start = 0, repeat = 0, current = 0;  // bytes
  uint32_t counter = 0;                         // pitch counter, 12 fraction bits
  // The interpolation history and the current block's samples in one run:
  // samples[4..31] are the block's 28 decoded samples, samples[0..3] the
  // four before them; samples[at - 3 .. at] are the history, oldest first.
  int16_t samples[4 + kBlockSamples] = {};
  uint32_t at = 3;
  uint8_t flags = 0;  // the current block's flag byte
  int32_t s1 = 0, s2 = 0;         // ADPCM history, newest first
  envelope env;
  sweep vol[2];
  bool repeat_written = false;
};

constexpr int kFirTaps = 39;
constexpr int32_t kFir[kFirTaps] = {
    -1,    0, 2,     0, -10,   0, 35,    0, -103,  0, 266,   0, -616, 0,
    1332,  0, -2960, 0, 10246, 16384, 10246, 0, -2960, 0, 1332, 0, -616,
    0,     266, 0,   -103, 0,  35,    0, -10,  0,    2,     0, -1};

constexpr bool fir_symmetric_with_zero_odd_taps() {
  for (int k = 0; k < kFirTaps; ++k) {
    if (kFir[k] != kFir[kFirTaps - 1 - k]) return false;
    if (k % 2 && k != kFirTaps / 2 && kFir[k] != 0) return false;
  }
  return true;
}
static_assert(fir_symmetric_with_zero_odd_taps(), "fir() adds the taps in pairs");

// A 39-sample ring kept twice over, so the window of the last 39 samples is
// always contiguous: `at` is the oldest sample's index.
struct fir_ring {
  int32_t s[2 * kFirTaps] = {};
  int at = 0;
  void push(int32_t v) {
    s[at] = v;
    s[at + kFirTaps] = v;
    at = at + 1 == kFirTaps ? 0 : at + 1;
  }
  // The filter is symmetric and its odd taps are zero but the middle one:
  // ten products of pairs and the centre.
  int32_t fir() const { return fir_even() + fir_centre(); }
  int32_t fir_even() const {
    const int32_t* w = s + at;
    int32_t sum = 0;
    for (int k = 0; k < 19; k += 2) sum += kFir[k] * (w[k] + w[38 - k]);
    return sum;
  }
  int32_t fir_centre() const { return kFir[19] * s[at + 19]; }
};

// Frames rendered per pass over the voices.
constexpr int kChunk = 256;

struct spu_state {
  uint16_t reg[kRegisters];
  uint8_t ram[kSpuRamBytes];
  voice_state voice[kSpuVoices];
  uint32_t end_flags;
  uint32_t transfer;     // bytes
  uint32_t rev_current;  // bytes
  uint32_t noise = 1;
  int32_t noise_counter;
  sweep main_vol[2];
  fir_ring rev_in[2], rev_out[2];
  bool rev_half;
  int trace = -1;  // -1: not read yet, 0 off, 1 on
};

spu_state g_spu;

// Per-chunk work buffers, kept here so that a mix allocates nothing.
struct chunk_buffers {
  int16_t noise[kChunk];
  int32_t out[2][kChunk];  // previous and current voice's outputs
  int32_t dry[2][kChunk];
  int32_t rev[2][kChunk];
};
chunk_buffers g_buf;

inline int32_t clamp16(int32_t v) { return v < -32768 ? -32768 : v > 32767 ? 32767 : v; }
inline int32_t clamp_level(int32_t v) { return v < 0 ? 0 : v > kLevelMax ? kLevelMax : v; }
inline uint16_t reg(uint32_t offset) { return g_spu.reg[offset >> 1]; }
inline int32_t reg_s(uint32_t offset) { return int16_t(g_spu.reg[offset >> 1]); }
inline uint16_t voice_reg(uint32_t v, uint32_t field) { return reg(v * kVoiceStride + field); }
inline uint32_t voice_bits(uint32_t low_offset) {
  return uint32_t(reg(low_offset)) | uint32_t(reg(low_offset + 2)) << 16;
}
inline int shift_up(int s) { return s < 11 ? 11 - s : 0; }    // max(0, 11 - s)
inline int shift_wait(int s) { return s > 11 ? s - 11 : 0; }  // max(0, s - 11)

// ---- blocks ------------------------------------------------------------------------

// The 28 samples of a block for one filter: the filter's coefficients are
// constants here, so the sample-to-sample chain is short.
template <int K0, int K1>
void decode_samples(const uint8_t* block, int shift, int32_t& s1, int32_t& s2, int16_t* out) {
  int32_t raw[kBlockSamples];
  for (uint32_t i = 0; i < kBlockSamples; ++i) {
    uint32_t nibble = (block[2 + i / 2] >> ((i & 1) * 4)) & 0xF;
    raw[i] = int32_t(int16_t(uint16_t(nibble << 12))) >> shift;
  }
  int32_t a = s1, b = s2;
  for (uint32_t i = 0; i < kBlockSamples; ++i) {
    int32_t s = clamp16(raw[i] + ((a * K0 + b * K1 + 32) >> 6));
    out[i] = int16_t(s);
    b = a;
    a = s;
  }
  s1 = a;
  s2 = b;
}

void decode_block(voice_state& vc, const uint8_t* block) {
  int shift = block[0] & 0xF;
  if (shift > 12) shift = 9;
  int16_t* out = vc.samples + 4;
  switch ((block[0] >> 4) & 7) {
    case 0:
      decode_samples<kFilterK0[0], kFilterK1[0]>(block, shift, vc.s1, vc.s2, out);
      break;
    case 1:
      decode_samples<kFilterK0[1], kFilterK1[1]>(block, shift, vc.s1, vc.s2, out);
      break;
    case 2:
      decode_samples<kFilterK0[2], kFilterK1[2]>(block, shift, vc.s1, vc.s2, out);
      break;
    case 3:
      decode_samples<kFilterK0[3], kFilterK1[3]>(block, shift, vc.s1, vc.s2, out);
      break;
    default:  // 5-7 act as 4
      decode_samples<kFilterK0[4], kFilterK1[4]>(block, shift, vc.s1, vc.s2, out);
      break;
  }
}

// Reads the block at the voice's current address: flags, the loop start
// (unless the game set the repeat address since the key on), samples. The
// last four samples of the finished block stay in front as history.
void load_block(voice_state& vc) {
  const uint8_t* block = g_spu.ram + (vc.current & kBlockMask);
  vc.flags = block[1];
  if ((vc.flags & kBlockLoopStart) && !vc.repeat_written) vc.repeat = vc.current;
  std::memcpy(vc.samples, vc.samples + kBlockSamples, 4 * sizeof(int16_t));
  decode_block(vc, block);
}

// Moves past a finished block; false when the voice went off.
bool next_block(uint32_t v, voice_state& vc) {
  if (vc.flags & kBlockEnd) {
    g_spu.end_flags |= 1u << v;
    vc.current = vc.repeat;
    if (!(vc.flags & kBlockRepeat)) return false;  // the caller turns the voice off
  } else {
    vc.current = (vc.current + kBlockBytes) & kRamMask;
  }
  load_block(vc);
  return true;
}

void trace_key_on(uint32_t v, const voice_state& vc) {
  if (g_spu.trace < 0) g_spu.trace = std::getenv("PORT_SPU_TRACE") != nullptr;
  if (!g_spu.trace) return;
  std::fprintf(stderr, "spu: kon %2d start %05X pitch %04X adsr %04X:%04X vol %04X/%04X\n",
               int(v), unsigned(vc.start), unsigned(voice_reg(v, kVoicePitch)),
               unsigned(voice_reg(v, kVoiceAdsr1)), unsigned(voice_reg(v, kVoiceAdsr2)),
               unsigned(voice_reg(v, kVoiceVolLeft)), unsigned(voice_reg(v, kVoiceVolRight)));
}

void key_on(uint32_t bits, uint32_t first) {
  for (uint32_t b = 0; bits; ++b, bits >>= 1) {
    if (!(bits & 1)) continue;
    uint32_t v = first + b;
    voice_state& vc = g_spu.voice[v];
    vc.start = vc.current = uint32_t(voice_reg(v, kVoiceStart)) * 8;
    trace_key_on(v, vc);
    vc.counter = 0;
    g_spu.end_flags &= ~(1u << v);
    vc.repeat_written = false;
    vc.s1 = vc.s2 = 0;
    std::memset(vc.samples, 0, sizeof vc.samples);  // history 0
    vc.at = 3;
    vc.env = {kAttack, 0, 0};
    load_block(vc);
  }
}

void key_off(uint32_t bits, uint32_t first) {
  for (uint32_t b = 0; bits; ++b, bits >>= 1) {
    if (!(bits & 1)) continue;
    envelope& e = g_spu.voice[first + b].env;
    if (e.phase == kOff) continue;
    e.phase = kRelease;
    e.counter = 0;
  }
}

// ---- envelopes and sweeps ------------------------------------------------------------

// One envelope tick of a voice that is not off.
void envelope_tick(envelope& e, uint16_t a1, uint16_t a2) {
  int32_t level = e.level;
  switch (e.phase) {
    case kAttack: {
      if (e.counter > 1) {
        --e.counter;
        return;
      }
      int s = (a1 >> 10) & 0x1F;
      int32_t step = (7 - ((a1 >> 8) & 3)) << shift_up(s);
      int32_t reload = ((a1 & 0x8000) && level > kExpSlowLevel) ? 4 : 1;
      e.counter = reload << shift_wait(s);
      e.level = clamp_level(level + step);
      if (e.level >= kLevelMax) {
        e.phase = kDecay;
        e.counter = 0;
      }
      return;
    }
    case kDecay: {
      // The sustain level is tested every frame before any step, so a
      // sustain level of 15 (0x8000) ends the decay at once.
      if (level <= ((a1 & 0xF) + 1) * 0x800) {
        e.phase = kSustain;
        e.counter = 0;
        return;
      }
      if (e.counter > 1) {
        --e.counter;
        return;
      }
      int s = (a1 >> 4) & 0xF;
      int32_t step = (-(8 << shift_up(s)) * level) >> 15;
      e.counter = 1 << shift_wait(s);
      e.level = clamp_level(level + step);
      return;
    }
    case kSustain: {
      if (e.counter > 1) {
        --e.counter;
        return;
      }
      int s = (a2 >> 8) & 0x1F;
      int32_t rate = (a2 >> 6) & 3;
      bool exponential = a2 & 0x8000;
      int32_t step, reload = 1;
      if (a2 & 0x4000) {
        step = -((8 - rate) << shift_up(s));
        if (exponential) step = (step * level) >> 15;
      } else {
        step = (7 - rate) << shift_up(s);
        if (exponential && level > kExpSlowLevel) reload = 4;
      }
      e.counter = reload << shift_wait(s);
      e.level = clamp_level(level + step);
      return;
    }
    case kRelease: {
      if (level < 1) break;
      if (e.counter > 1) {
        --e.counter;
        return;
      }
      int s = a2 & 0x1F;
      int32_t step = -(8 << shift_up(s));
      if (a2 & 0x20) step = (step * level) >> 15;
      e.counter = 1 << shift_wait(s);
      int32_t next = level + step;
      if (next < 1) break;
      e.level = clamp_level(next);
      return;
    }
    case kOff:
      return;
  }
  e.phase = kOff;  // release ran out
  e.level = 0;
}

// One frame of a volume register with its sweep; returns the volume.
int32_t sweep_tick(uint16_t r, sweep& sw) {
  if (!(r & 0x8000)) {
    sw.level = int16_t(uint16_t(r << 1));
    sw.counter = 0;
    return sw.level;
  }
  int s = (r >> 2) & 0x1F;
  int32_t step, reload = 1;
  if (r & 0x2000) {
    step = -((8 - (r & 3)) << shift_up(s));
    if (r & 0x4000) step = (step * sw.level) >> 15;
  } else {
    step = (7 - (r & 3)) << shift_up(s);
    if ((r & 0x4000) && sw.level > kExpSlowLevel) reload = 4;
  }
  if (sw.counter <= 1) {
    sw.counter = reload << shift_wait(s);
    sw.level = clamp_level(sw.level + step);
  } else {
    --sw.counter;
  }
  return (r & 0x1000) ? -sw.level : sw.level;
}

// ---- one voice over a chunk ---------------------------------------------------------

// Renders voice v for n frames: its outputs go to `out` (for the next voice's
// pitch modulation), its left and right shares to the dry and reverb sums.
// `mod` is the previous voice's outputs when this voice is pitch-modulated.
// The per-frame state lives in locals for the loop and is stored back after.
void render_voice(uint32_t v, int n, const int32_t* mod, int32_t* out) {
  voice_state& vc = g_spu.voice[v];
  const uint32_t bit = 1u << v;
  const uint32_t pitch = voice_reg(v, kVoicePitch);
  const bool noise = voice_bits(kNoiseOnLow) & bit;
  const bool reverb = voice_bits(kReverbOnLow) & bit;
  const uint16_t a1 = voice_reg(v, kVoiceAdsr1), a2 = voice_reg(v, kVoiceAdsr2);
  const uint16_t vol_reg[2] = {voice_reg(v, kVoiceVolLeft), voice_reg(v, kVoiceVolRight)};
  const bool swept[2] = {bool(vol_reg[0] & 0x8000), bool(vol_reg[1] & 0x8000)};
  int32_t vol[2] = {0, 0};
  for (int c = 0; c < 2; ++c)
    if (!swept[c]) vol[c] = sweep_tick(vol_reg[c], vc.vol[c]);  // fixed for the chunk
  const uint32_t fixed_step = pitch > kPitchCap ? kPitchCap : pitch;
  const int16_t* g = kSpuGaussTable;
  int32_t* dry_l = g_buf.dry[0];
  int32_t* dry_r = g_buf.dry[1];
  int32_t* rev_l = g_buf.rev[0];
  int32_t* rev_r = g_buf.rev[1];

  uint32_t counter = vc.counter;
  uint32_t at = vc.at;
  const int16_t* h = vc.samples;
  envelope env = vc.env;

  int f = 0;
  for (; f < n; ++f) {
    uint32_t step = fixed_step;
    if (mod) {
      step = uint16_t((pitch * uint32_t(mod[f] + 0x8000)) >> 15);
      if (step > kPitchCap) step = kPitchCap;
    }

    int32_t sample;
    if (noise) {
      sample = g_buf.noise[f];
    } else {
      uint32_t i = (counter >> 4) & 0xFF;
      sample = clamp16(((g[255 - i] * h[at - 3]) >> 15) + ((g[511 - i] * h[at - 2]) >> 15) +
                       ((g[256 + i] * h[at - 1]) >> 15) + ((g[i] * h[at]) >> 15));
    }

    // Each whole 4096 of the counter moves the history on by one sample
    // (at most four a frame); past the block's last sample comes the next
    // block.
    counter += step;
    at += counter >> 12;
    counter &= kPitchOne - 1;
    if (at > 3 + kBlockSamples) {
      if (!next_block(v, vc)) {  // the sample ended without a repeat: silent from here
        env = {kOff, 0, 0};
        break;
      }
      at -= kBlockSamples;
    }

    int32_t level = env.level;  // the output uses the level before the tick
    if (env.counter > 1 && (env.phase == kAttack || env.phase == kSustain))
      --env.counter;  // no step and nothing to test this frame
    else
      envelope_tick(env, a1, a2);
    int32_t o = (sample * level) >> 15;
    out[f] = o;

    int32_t vl = swept[0] ? sweep_tick(vol_reg[0], vc.vol[0]) : vol[0];
    int32_t vr = swept[1] ? sweep_tick(vol_reg[1], vc.vol[1]) : vol[1];
    int32_t left = (vl * o) >> 15;
    int32_t right = (vr * o) >> 15;
    dry_l[f] += left;
    dry_r[f] += right;
    if (reverb) {
      rev_l[f] += left;
      rev_r[f] += right;
    }
    if (env.phase == kOff) {  // the release ended in this tick
      ++f;
      break;
    }
  }
  for (; f < n; ++f) out[f] = 0;

  vc.counter = counter;
  vc.at = at;
  vc.env = env;
}

// ---- reverb ----------------------------------------------------------------------------

inline int32_t ram_s16(uint32_t address) {
  return int16_t(uint16_t(g_spu.ram[address] | g_spu.ram[address + 1] << 8));
}
inline void ram_put16(uint32_t address, int32_t value) {
  uint16_t v = uint16_t(clamp16(value));
  g_spu.ram[address] = uint8_t(v);
  g_spu.ram[address + 1] = uint8_t(v >> 8);
}

// The work area from `base` to the end of sound RAM is a ring that the
// current address walks; `rel` is a byte offset from the current address,
// reduced into the ring whatever its sign.
struct work_area {
  uint32_t base;
  uint32_t size;
  int64_t from_base;  // current - base
  uint32_t at(int64_t rel) const {
    int64_t off = from_base + rel;
    if (off < 0 || off >= size) {  // rare for a sensible work area: divide only then
      off %= size;
      if (off < 0) off += size;
    }
    return (base + uint32_t(off)) & ~1u;
  }
  uint32_t param(uint32_t offset, int64_t extra = 0) const {
    return at(int64_t(reg(offset)) * 8 + extra);
  }
};

// The first stage of each side: [same] = [same - 2] + (in + W x [src] - [same - 2]) x IIR.
void reverb_iir(const work_area& wa, uint32_t dst, uint32_t src, int32_t in) {
  int64_t prev = ram_s16(wa.param(dst, -2));
  int64_t wall = (int64_t(reg_s(kRevWall)) * ram_s16(wa.param(src))) >> 15;
  int64_t value = prev + (((in + wall - prev) * reg_s(kRevIir)) >> 15);
  ram_put16(wa.param(dst), int32_t(value < -32768 ? -32768 : value > 32767 ? 32767 : value));
}

// An all-pass stage: reads the delayed sample, writes the new one when the
// work area is writable; returns the stage's output (unclamped).
int32_t reverb_apf(const work_area& wa, uint32_t at, uint32_t offset_reg, uint32_t vol_reg,
                   int32_t in, bool write) {
  int32_t x = ram_s16(wa.param(at, -int64_t(reg(offset_reg)) * 8));
  int32_t vol = reg_s(vol_reg);
  int32_t y = clamp16(in - ((vol * x) >> 15));
  if (write) ram_put16(wa.param(at), y);
  return x + ((vol * y) >> 15);
}

// One half-rate run of the reverb unit on the two filtered inputs.
void reverb_run(int32_t in_left, int32_t in_right, int32_t* out_left, int32_t* out_right) {
  work_area wa;
  wa.base = uint32_t(reg(kReverbBase)) * 8;
  wa.size = kSpuRamBytes - wa.base;
  wa.from_base = int64_t(g_spu.rev_current) - int64_t(wa.base);
  bool write = reg(kControl) & kCtrlReverbWrite;

  if (write) {
    reverb_iir(wa, kRevSameLeft, kRevSameSrcLeft, in_left);
    reverb_iir(wa, kRevSameRight, kRevSameSrcRight, in_right);
    reverb_iir(wa, kRevDiffLeft, kRevDiffSrcRight, in_left);
    reverb_iir(wa, kRevDiffRight, kRevDiffSrcLeft, in_right);
  }

  const uint32_t comb_vol[4] = {kRevComb1, kRevComb2, kRevComb3, kRevComb4};
  const uint32_t comb_left[4] = {kRevCombLeft1, kRevCombLeft2, kRevCombLeft3, kRevCombLeft4};
  const uint32_t comb_right[4] = {kRevCombRight1, kRevCombRight2, kRevCombRight3,
                                  kRevCombRight4};
  int32_t left = 0, right = 0;
  for (int k = 0; k < 4; ++k) {
    int32_t c = reg_s(comb_vol[k]);
    left += (c * ram_s16(wa.param(comb_left[k]))) >> 15;
    right += (c * ram_s16(wa.param(comb_right[k]))) >> 15;
  }

  left = reverb_apf(wa, kRevApfLeft1, kRevApfOffset1, kRevApfVol1, left, write);
  right = reverb_apf(wa, kRevApfRight1, kRevApfOffset1, kRevApfVol1, right, write);
  left = reverb_apf(wa, kRevApfLeft2, kRevApfOffset2, kRevApfVol2, left, write);
  right = reverb_apf(wa, kRevApfRight2, kRevApfOffset2, kRevApfVol2, right, write);
  *out_left = clamp16(left);
  *out_right = clamp16(right);

  g_spu.rev_current += 2;
  if (g_spu.rev_current >= kSpuRamBytes) g_spu.rev_current = wa.base;
}

// One frame of the reverb: the clamped sums enter the input rings, every
// second frame the unit runs, and the output rings give this frame's output.
void reverb_frame(int32_t sum_left, int32_t sum_right, int32_t* out_left, int32_t* out_right) {
  g_spu.rev_in[0].push(clamp16(sum_left));
  g_spu.rev_in[1].push(clamp16(sum_right));
  g_spu.rev_half = !g_spu.rev_half;
  int32_t run_left = 0, run_right = 0;
  if (g_spu.rev_half) {
    int32_t in_left = (clamp16(g_spu.rev_in[0].fir() >> 15) * reg_s(kRevInLeft)) >> 15;
    int32_t in_right = (clamp16(g_spu.rev_in[1].fir() >> 15) * reg_s(kRevInRight)) >> 15;
    reverb_run(in_left, in_right, &run_left, &run_right);
  }
  g_spu.rev_out[0].push(run_left);
  g_spu.rev_out[1].push(run_right);
  // Runs and zeros alternate in the output rings: after a run its outputs
  // sit under the even taps (the centre sees a zero), otherwise under the
  // centre tap alone.
  if (g_spu.rev_half) {
    *out_left = clamp16(g_spu.rev_out[0].fir_even() >> 14);
    *out_right = clamp16(g_spu.rev_out[1].fir_even() >> 14);
  } else {
    *out_left = clamp16(g_spu.rev_out[0].fir_centre() >> 14);
    *out_right = clamp16(g_spu.rev_out[1].fir_centre() >> 14);
  }
}

// ---- the mix -----------------------------------------------------------------------------

void noise_chunk(int n) {
  uint16_t control = reg(kControl);
  int32_t down = ((control >> kCtrlNoiseStepPos) & 3) + 4;
  int32_t up = 0x20000 >> ((control >> kCtrlNoiseShiftPos) & 0xF);
  uint32_t r = g_spu.noise;
  int32_t counter = g_spu.noise_counter;
  for (int f = 0; f < n; ++f) {
    counter -= down;
    if (counter < 0) {
      uint32_t parity = ((r >> 15) ^ (r >> 12) ^ (r >> 11) ^ (r >> 10)) & 1;
      r = ((r << 1) | (1 - parity)) & 0xFFFF;
      counter += up;
      if (counter < 0) counter += up;
    }
    g_buf.noise[f] = int16_t(uint16_t(r));
  }
  g_spu.noise = r;
  g_spu.noise_counter = counter;
}

void mix_chunk(int16_t* out, int n) {
  noise_chunk(n);
  std::memset(g_buf.dry, 0, sizeof g_buf.dry);
  std::memset(g_buf.rev, 0, sizeof g_buf.rev);

  const uint32_t pitch_mod = voice_bits(kPitchModLow);
  int prev = 0;            // which out buffer holds the previous voice's outputs
  bool prev_silent = true;  // the previous voice was off for the whole chunk
  for (uint32_t v = 0; v < kSpuVoices; ++v) {
    voice_state& vc = g_spu.voice[v];
    if (vc.env.phase == kOff) {
      g_spu.reg[(v * kVoiceStride + kVoiceLevel) >> 1] = 0;
      prev_silent = true;
      continue;
    }
    const int32_t* mod = nullptr;
    if (v > 0 && (pitch_mod & (1u << v))) {
      mod = g_buf.out[prev];
      if (prev_silent) std::memset(g_buf.out[prev], 0, sizeof(int32_t) * n);
    }
    int cur = prev ^ 1;
    render_voice(v, n, mod, g_buf.out[cur]);
    prev = cur;
    prev_silent = false;
    g_spu.reg[(v * kVoiceStride + kVoiceLevel) >> 1] =
        vc.env.phase == kOff ? 0 : uint16_t(vc.env.level);
  }

  const uint16_t control = reg(kControl);
  const bool audible = (control & kCtrlEnable) && (control & kCtrlUnmute);
  const int32_t cd_vol[2] = {reg_s(kCdVolLeft), reg_s(kCdVolRight)};
  const int32_t rev_vol[2] = {reg_s(kReverbOutLeft), reg_s(kReverbOutRight)};
  int32_t main_now[2] = {0, 0};
  for (int f = 0; f < n; ++f) {
    int32_t dry[2] = {g_buf.dry[0][f], g_buf.dry[1][f]};
    int32_t rev[2] = {g_buf.rev[0][f], g_buf.rev[1][f]};

    int16_t cd[2];
    if (cd_ring_take(&cd[0], &cd[1]) && (control & kCtrlCdEnable)) {
      for (int c = 0; c < 2; ++c) {
        int32_t a = (cd[c] * cd_vol[c]) >> 15;
        dry[c] += a;
        if (control & kCtrlCdReverb) rev[c] += a;
      }
    }

    int32_t wet[2];
    reverb_frame(rev[0], rev[1], &wet[0], &wet[1]);

    main_now[0] = sweep_tick(reg(kMainVolLeft), g_spu.main_vol[0]);
    main_now[1] = sweep_tick(reg(kMainVolRight), g_spu.main_vol[1]);

    for (int c = 0; c < 2; ++c) {
      int32_t s = 0;
      if (audible)
        s = clamp16(((wet[c] * rev_vol[c]) >> 15) + ((main_now[c] * clamp16(dry[c])) >> 15));
      out[2 * f + c] = int16_t(s);
    }
  }
  g_spu.reg[kMainCurrentLeft >> 1] = uint16_t(main_now[0]);
  g_spu.reg[kMainCurrentRight >> 1] = uint16_t(main_now[1]);
}

}  // namespace

void spu_reset() {
  std::memset(g_spu.reg, 0, sizeof g_spu.reg);
  std::memset(g_spu.ram, 0, sizeof g_spu.ram);
  for (voice_state& vc : g_spu.voice) vc = voice_state{};
  g_spu.end_flags = 0;
  g_spu.transfer = 0;
  g_spu.rev_current = 0;
  g_spu.noise = 1;
  g_spu.noise_counter = 0;
  g_spu.main_vol[0] = g_spu.main_vol[1] = sweep{};
  for (int c = 0; c < 2; ++c) g_spu.rev_in[c] = g_spu.rev_out[c] = fir_ring{};
  g_spu.rev_half = false;
  g_spu.trace = -1;
  cd_ring_reset();
}

uint16_t spu_read_register(uint32_t offset) {
  offset &= kOffsetMask;
  switch (offset) {
    case kEndFlagsLow:
      return uint16_t(g_spu.end_flags);
    case kEndFlagsHigh:
      return uint16_t(g_spu.end_flags >> 16);
    case kStatus:
      return reg(kControl) & kStatusMask;
    default:
      return reg(offset);
  }
}

void spu_write_register(uint32_t offset, uint16_t value) {
  offset &= kOffsetMask;
  g_spu.reg[offset >> 1] = value;
  if (offset < kVoiceArea) {
    voice_state& vc = g_spu.voice[offset / kVoiceStride];
    switch (offset % kVoiceStride) {
      case kVoiceLevel:
        vc.env.level = int16_t(value);
        break;
      case kVoiceRepeat:
        vc.repeat = uint32_t(value) * 8;
        vc.repeat_written = true;
        break;
    }
    return;
  }
  switch (offset) {
    case kKeyOnLow:
      key_on(value, 0);
      break;
    case kKeyOnHigh:
      key_on(value & 0xFF, 16);  // higher bits name no voice
      break;
    case kKeyOffLow:
      key_off(value, 0);
      break;
    case kKeyOffHigh:
      key_off(value & 0xFF, 16);
      break;
    case kReverbBase:
      g_spu.rev_current = uint32_t(value) * 8;
      break;
    case kTransferAddress:
      g_spu.transfer = uint32_t(value) * 8;
      break;
    case kTransferData:
      g_spu.ram[g_spu.transfer] = uint8_t(value);
      g_spu.ram[(g_spu.transfer + 1) & kRamMask] = uint8_t(value >> 8);
      g_spu.transfer = (g_spu.transfer + 2) & kRamMask;
      break;
  }
}

void spu_dma_write(const uint32_t* words, uint32_t count) {
  uint32_t at = g_spu.transfer;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t w = words[i];
    for (int b = 0; b < 4; ++b) g_spu.ram[(at + b) & kRamMask] = uint8_t(w >> (8 * b));
    at = (at + 4) & kRamMask;
  }
  g_spu.transfer = at;
}

void spu_dma_read(uint32_t* words, uint32_t count) {
  uint32_t at = g_spu.transfer;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t w = 0;
    for (int b = 0; b < 4; ++b) w |= uint32_t(g_spu.ram[(at + b) & kRamMask]) << (8 * b);
    words[i] = w;
    at = (at + 4) & kRamMask;
  }
  g_spu.transfer = at;
}

void spu_mix(int16_t* out, int32_t frames) {
  if (!out) return;
  for (int32_t done = 0; done < frames; done += kChunk) {
    int n = frames - done < kChunk ? int(frames - done) : kChunk;
    mix_chunk(out + 2 * done, n);
  }
}

uint8_t* spu_get_ram() { return g_spu.ram; }
