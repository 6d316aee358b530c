// CD audio: XA-ADPCM decoding, the resampler to 44,100 Hz and the CdMix
// volume mix, feeding the CD-audio ring.
#include "port/devices/cd_audio.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "port/devices/cd_audio_ring.h"

namespace {

constexpr uint8_t kUnityVolume = 0x80;
constexpr int kVolumeShift = 7;

// XA sector layout (raw sector offsets).
constexpr int kCodingByte = 19;
constexpr int kFirstGroup = 24;
constexpr int kGroups = 18;
constexpr int kGroupBytes = 128;
constexpr int kParameterOffset = 4;
constexpr int kSampleOffset = 16;
constexpr int kSamplesPerUnit = 28;
constexpr int kUnits4Bit = 8;
constexpr int kUnits8Bit = 4;
// A shift code above 12 decodes as 9.
constexpr int kMaxShift = 12;
constexpr int kLargeShift = 9;
constexpr int32_t kFilterK0[4] = {0, 60, 115, 98};
constexpr int32_t kFilterK1[4] = {0, 0, -52, -55};
constexpr uint32_t kPhaseOne = 0x10000;

// Volumes: left to left, left to right, right to right, right to left.
uint8_t g_vll = kUnityVolume, g_vlr = 0, g_vrr = kUnityVolume, g_vrl = 0;

struct xa_state {
  int32_t s1[2] = {0, 0};  // ADPCM history per channel: newest
  int32_t s2[2] = {0, 0};  // and the one before
  uint32_t phase = 0;
  int32_t prev_left = 0, prev_right = 0;
};
xa_state g_xa;

// Working buffers of one sector.
int16_t g_left[kXaMaxSamples];
int16_t g_right[kXaMaxSamples];
int16_t g_out[2 * kXaMaxOutputFrames];
int16_t g_cdda[2 * kCddaFramesPerSector];

inline int16_t clamp16(int32_t v) {
  return int16_t(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
}

}  // namespace

void cd_audio_set_volumes(const uint8_t volumes[4]) {
  g_vll = volumes[0];
  g_vlr = volumes[1];
  g_vrr = volumes[2];
  g_vrl = volumes[3];
}

void cd_audio_reset_volumes() {
  const uint8_t reset[4] = {kUnityVolume, 0, kUnityVolume, 0};
  cd_audio_set_volumes(reset);
}

void cd_volume_mix_scalar(int16_t* frames, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    int32_t l = frames[2 * i], r = frames[2 * i + 1];
    frames[2 * i] = clamp16((g_vll * l + g_vrl * r) >> kVolumeShift);
    frames[2 * i + 1] = clamp16((g_vrr * r + g_vlr * l) >> kVolumeShift);
  }
}

void cd_volume_mix(int16_t* frames, uint32_t count) {
  uint32_t done = 0;
#if defined(__SSE2__)
  // Four frames at a time: each 32-bit lane holds one (L, R) pair, and one
  // 16-bit multiply-add per output side gives VLL L + VRL R and VLR L +
  // VRR R; the saturating pack is the clamp.
  const __m128i to_left = _mm_set1_epi32(int32_t(uint32_t(g_vll) | uint32_t(g_vrl) << 16));
  const __m128i to_right = _mm_set1_epi32(int32_t(uint32_t(g_vlr) | uint32_t(g_vrr) << 16));
  for (; done + 4 <= count; done += 4) {
    __m128i* p = reinterpret_cast<__m128i*>(frames + 2 * done);
    __m128i x = _mm_loadu_si128(p);
    __m128i l = _mm_srai_epi32(_mm_madd_epi16(x, to_left), kVolumeShift);
    __m128i r = _mm_srai_epi32(_mm_madd_epi16(x, to_right), kVolumeShift);
    __m128i low = _mm_unpacklo_epi32(l, r);
    __m128i high = _mm_unpackhi_epi32(l, r);
    _mm_storeu_si128(p, _mm_packs_epi32(low, high));
  }
#endif
  cd_volume_mix_scalar(frames + 2 * done, count - done);
}

void cd_mix_cdda(const uint8_t* sector) {
  for (uint32_t i = 0; i < 2 * kCddaFramesPerSector; ++i)
    g_cdda[i] = int16_t(uint16_t(sector[2 * i] | sector[2 * i + 1] << 8));
  cd_volume_mix(g_cdda, kCddaFramesPerSector);
  spu_cd_push(g_cdda, kCddaFramesPerSector);
}

uint32_t xa_decode_samples(const uint8_t* sector, int16_t* left, int16_t* right,
                           uint32_t* rate_step) {
  uint8_t coding = sector[kCodingByte];
  bool stereo = (coding & 3) == 1;
  bool half_rate = ((coding >> 2) & 3) == 1;
  bool eight_bit = ((coding >> 4) & 3) == 1;
  int units = eight_bit ? kUnits8Bit : kUnits4Bit;
  *rate_step = half_rate ? kXaStep18900 : kXaStep37800;

  int16_t* out[2] = {left, stereo ? right : left};
  uint32_t written[2] = {0, 0};
  for (int g = 0; g < kGroups; ++g) {
    const uint8_t* group = sector + kFirstGroup + g * kGroupBytes;
    for (int u = 0; u < units; ++u) {
      int ch = stereo ? (u & 1) : 0;
      uint8_t parameter = group[kParameterOffset + u];
      int shift = parameter & 0xF;
      if (shift > kMaxShift) shift = kLargeShift;
      int filter = (parameter >> 4) & 3;
      int32_t k0 = kFilterK0[filter], k1 = kFilterK1[filter];
      int32_t s1 = g_xa.s1[ch], s2 = g_xa.s2[ch];
      int16_t* dst = out[ch] + written[ch];
      const uint8_t* samples = group + kSampleOffset;
      for (int j = 0; j < kSamplesPerUnit; ++j) {
        int16_t raw;
        if (eight_bit) {
          raw = int16_t(uint16_t(samples[4 * j + u] << 8));
        } else {
          uint8_t byte = samples[4 * j + (u >> 1)];
          uint8_t nibble = (u & 1) ? byte >> 4 : byte & 0xF;
          raw = int16_t(uint16_t(nibble << 12));
        }
        int32_t s = (int32_t(raw) >> shift) + ((s1 * k0 + s2 * k1 + 32) >> 6);
        s = clamp16(s);
        dst[j] = int16_t(s);
        s2 = s1;
        s1 = s;
      }
      g_xa.s1[ch] = s1;
      g_xa.s2[ch] = s2;
      written[ch] += kSamplesPerUnit;
    }
  }
  if (!stereo) std::memcpy(right, left, written[0] * sizeof(int16_t));
  return written[0];
}

uint32_t xa_resample(const int16_t* left, const int16_t* right, uint32_t count, uint32_t step,
                     int16_t* out) {
  uint32_t p = g_xa.phase;
  int32_t lp = g_xa.prev_left, rp = g_xa.prev_right;
  uint32_t n = 0;
  for (uint32_t i = 0; i < count; ++i) {
    int32_t l = left[i], r = right[i];
    int64_t dl = l - lp, dr = r - rp;
    for (; p < kPhaseOne; p += step) {
      out[2 * n] = int16_t(lp + ((int64_t(p) * dl) >> 16));
      out[2 * n + 1] = int16_t(rp + ((int64_t(p) * dr) >> 16));
      ++n;
    }
    p -= kPhaseOne;
    lp = l;
    rp = r;
  }
  g_xa.phase = p;
  g_xa.prev_left = lp;
  g_xa.prev_right = rp;
  return n;
}

void xa_decode_sector(const uint8_t* sector) {
  uint32_t step = 0;
  uint32_t samples = xa_decode_samples(sector, g_left, g_right, &step);
  uint32_t frames = xa_resample(g_left, g_right, samples, step, g_out);
  cd_volume_mix(g_out, frames);
  spu_cd_push(g_out, frames);
}

void xa_reset() { g_xa = {}; }

uint32_t xa_phase() { return g_xa.phase; }
void xa_set_phase(uint32_t phase) { g_xa.phase = phase; }
