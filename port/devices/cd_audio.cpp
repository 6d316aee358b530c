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

namespace {

// Sample j of unit u, placed in the top bits of a 16-bit value.
template <bool kEightBit>
inline int32_t raw_sample(const uint8_t* samples, int unit, int j) {
  if (kEightBit) return int16_t(uint16_t(samples[4 * j + unit] << 8));
  uint8_t byte = samples[4 * j + (unit >> 1)];
  uint8_t nibble = (unit & 1) ? byte >> 4 : byte & 0xF;
  return int16_t(uint16_t(nibble << 12));
}

// One decoded sample: (raw >> shift) + ((s1 K0 + s2 K1 + 32) >> 6),
// clamped, then the history moves on. The sample and the older history term
// are folded in before the shift ((a + 64 b) >> 6 is (a >> 6) + b), so that
// only s1 K0 waits for the previous sample.
inline int16_t adpcm_step(int32_t shifted, int32_t k0, int32_t k1, int32_t* s1, int32_t* s2) {
  int32_t rest = (shifted << 6) + *s2 * k1 + 32;
  int32_t s = (*s1 * k0 + rest) >> 6;
  if (__builtin_expect(uint32_t(s + 32768) > 0xFFFF, 0)) s = s < 0 ? INT16_MIN : INT16_MAX;
  *s2 = *s1;
  *s1 = s;
  return int16_t(s);
}

// A unit's shift: parameter bits 0-3, a code above 12 taken as 9.
inline int unit_shift(uint8_t parameter) {
  int shift = parameter & 0xF;
  return shift > kMaxShift ? kLargeShift : shift;
}

// One unit of a mono sector, its filter fixed at compile time: the
// history is one chain through the whole sector, so the multiply by K0 on
// it is what sets the pace (filter 0 has no chain at all).
template <bool kEightBit, int kFilter>
void decode_mono_run(int shift, const uint8_t* samples, int unit, int16_t* dst) {
  constexpr int32_t k0 = kFilterK0[kFilter], k1 = kFilterK1[kFilter];
  int32_t s1 = g_xa.s1[0], s2 = g_xa.s2[0];
  for (int j = 0; j < kSamplesPerUnit; ++j)
    dst[j] = adpcm_step(raw_sample<kEightBit>(samples, unit, j) >> shift, k0, k1, &s1, &s2);
  g_xa.s1[0] = s1;
  g_xa.s2[0] = s2;
}

template <bool kEightBit>
void decode_mono_unit(uint8_t parameter, const uint8_t* samples, int unit, int16_t* dst) {
  int shift = unit_shift(parameter);
  switch ((parameter >> 4) & 3) {
    case 0: decode_mono_run<kEightBit, 0>(shift, samples, unit, dst); break;
    case 1: decode_mono_run<kEightBit, 1>(shift, samples, unit, dst); break;
    case 2: decode_mono_run<kEightBit, 2>(shift, samples, unit, dst); break;
    default: decode_mono_run<kEightBit, 3>(shift, samples, unit, dst); break;
  }
}

// Units 2m (left) and 2m + 1 (right) of a stereo sector side by side, so
// that the two histories' chains overlap; their filters fixed at compile
// time as for mono.
template <bool kEightBit, int kLeftFilter, int kRightFilter>
void decode_stereo_run(int left_shift, int right_shift, const uint8_t* samples, int unit,
                       int16_t* left, int16_t* right) {
  int32_t l1 = g_xa.s1[0], l2 = g_xa.s2[0], r1 = g_xa.s1[1], r2 = g_xa.s2[1];
  for (int j = 0; j < kSamplesPerUnit; ++j) {
    left[j] = adpcm_step(raw_sample<kEightBit>(samples, unit, j) >> left_shift,
                         kFilterK0[kLeftFilter], kFilterK1[kLeftFilter], &l1, &l2);
    right[j] = adpcm_step(raw_sample<kEightBit>(samples, unit + 1, j) >> right_shift,
                          kFilterK0[kRightFilter], kFilterK1[kRightFilter], &r1, &r2);
  }
  g_xa.s1[0] = l1;
  g_xa.s2[0] = l2;
  g_xa.s1[1] = r1;
  g_xa.s2[1] = r2;
}

template <bool kEightBit>
void decode_stereo_units(uint8_t left_parameter, uint8_t right_parameter, const uint8_t* samples,
                         int unit, int16_t* left, int16_t* right) {
  using run = void (*)(int, int, const uint8_t*, int, int16_t*, int16_t*);
  static constexpr run kRuns[16] = {
      decode_stereo_run<kEightBit, 0, 0>, decode_stereo_run<kEightBit, 0, 1>,
      decode_stereo_run<kEightBit, 0, 2>, decode_stereo_run<kEightBit, 0, 3>,
      decode_stereo_run<kEightBit, 1, 0>, decode_stereo_run<kEightBit, 1, 1>,
      decode_stereo_run<kEightBit, 1, 2>, decode_stereo_run<kEightBit, 1, 3>,
      decode_stereo_run<kEightBit, 2, 0>, decode_stereo_run<kEightBit, 2, 1>,
      decode_stereo_run<kEightBit, 2, 2>, decode_stereo_run<kEightBit, 2, 3>,
      decode_stereo_run<kEightBit, 3, 0>, decode_stereo_run<kEightBit, 3, 1>,
      decode_stereo_run<kEightBit, 3, 2>, decode_stereo_run<kEightBit, 3, 3>,
  };
  int filters = ((left_parameter >> 4) & 3) << 2 | ((right_parameter >> 4) & 3);
  kRuns[filters](unit_shift(left_parameter), unit_shift(right_parameter), samples, unit, left, right);
}

template <bool kEightBit>
uint32_t decode_groups(const uint8_t* sector, bool stereo, int16_t* left, int16_t* right) {
  constexpr int kUnits = kEightBit ? kUnits8Bit : kUnits4Bit;
  uint32_t n = 0;
  for (int g = 0; g < kGroups; ++g) {
    const uint8_t* group = sector + kFirstGroup + g * kGroupBytes;
    const uint8_t* samples = group + kSampleOffset;
    if (stereo) {
      for (int u = 0; u < kUnits; u += 2) {
        decode_stereo_units<kEightBit>(group[kParameterOffset + u], group[kParameterOffset + u + 1],
                                       samples, u, left + n, right + n);
        n += kSamplesPerUnit;
      }
    } else {
      for (int u = 0; u < kUnits; ++u) {
        decode_mono_unit<kEightBit>(group[kParameterOffset + u], samples, u, left + n);
        n += kSamplesPerUnit;
      }
    }
  }
  return n;
}

#if defined(__SSE2__)
// Eight resampled samples of one channel at positions p + j step (j = 0..7,
// every position at least one input on): each interpolates between in[i - 1]
// and in[i], i = position >> 16, with f = position & 0xFFFF as
// a + floor(f (b - a) / 65536), exactly. In 16-bit lanes, with a and b
// offset to unsigned: f b and f a as high and low halves (unsigned
// multiplies), the difference of the high halves less a borrow from the low
// ones is the floor.
inline __m128i resample8(const int16_t* in, uint64_t p, uint32_t step, __m128i f) {
  auto pair = [in](uint64_t q) {
    int32_t w;
    std::memcpy(&w, in + (q >> 16) - 1, sizeof w);  // in[i - 1], in[i]
    return _mm_cvtsi32_si128(w);
  };
  __m128i lo = _mm_unpacklo_epi64(_mm_unpacklo_epi32(pair(p), pair(p + step)),
                                  _mm_unpacklo_epi32(pair(p + 2 * step), pair(p + 3 * step)));
  __m128i hi = _mm_unpacklo_epi64(_mm_unpacklo_epi32(pair(p + 4 * step), pair(p + 5 * step)),
                                  _mm_unpacklo_epi32(pair(p + 6 * step), pair(p + 7 * step)));
  __m128i a = _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(lo, 16), 16),
                              _mm_srai_epi32(_mm_slli_epi32(hi, 16), 16));
  __m128i b = _mm_packs_epi32(_mm_srai_epi32(lo, 16), _mm_srai_epi32(hi, 16));
  const __m128i sign = _mm_set1_epi16(INT16_MIN);
  __m128i ua = _mm_xor_si128(a, sign), ub = _mm_xor_si128(b, sign);
  __m128i high = _mm_sub_epi16(_mm_mulhi_epu16(f, ub), _mm_mulhi_epu16(f, ua));
  __m128i borrow = _mm_cmpgt_epi16(_mm_xor_si128(_mm_mullo_epi16(f, ua), sign),
                                   _mm_xor_si128(_mm_mullo_epi16(f, ub), sign));
  return _mm_xor_si128(_mm_add_epi16(_mm_add_epi16(ua, high), borrow), sign);
}
#endif

// The resampler over interleaved output frames. Output k lies at p0 + k
// step (in 1/65536 of an input sample, counted from the carried previous
// frame); it interpolates between the two input frames around it. This is
// the frame-by-frame rule (outputs while the phase is below 1, then one
// input on) computed per output, without a branch per input frame.
template <bool kMono>
uint32_t resample_frames(const int16_t* left, const int16_t* right, uint32_t count,
                         uint32_t step, int16_t* out) {
  uint64_t total = uint64_t(count) << 16;
  uint64_t p = g_xa.phase;
  uint32_t n = 0;
  if (p < total) {
    n = uint32_t((total - p + step - 1) / step);
    uint32_t k = 0;
    // Outputs before the first input frame interpolate from the carried one
    // (on both sides: a mono sector may follow a stereo one).
    for (; k < n && p < kPhaseOne; ++k, p += step) {
      int64_t f = int64_t(p);
      out[2 * k] = int16_t(g_xa.prev_left + ((f * (left[0] - g_xa.prev_left)) >> 16));
      out[2 * k + 1] = int16_t(g_xa.prev_right + ((f * (right[0] - g_xa.prev_right)) >> 16));
    }
#if defined(__SSE2__)
    if (k + 8 <= n) {
      __m128i f = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
      f = _mm_add_epi16(_mm_mullo_epi16(f, _mm_set1_epi16(int16_t(step))),
                        _mm_set1_epi16(int16_t(p & 0xFFFF)));
      const __m128i f_step = _mm_set1_epi16(int16_t(8 * step));
      for (; k + 8 <= n; k += 8, p += 8 * step, f = _mm_add_epi16(f, f_step)) {
        __m128i l = resample8(left, p, step, f);
        __m128i r = kMono ? l : resample8(right, p, step, f);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * k), _mm_unpacklo_epi16(l, r));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * k + 8), _mm_unpackhi_epi16(l, r));
      }
    }
#endif
    for (; k < n; ++k, p += step) {
      uint32_t i = uint32_t(p >> 16);
      int64_t f = int64_t(p & 0xFFFF);
      int32_t a = left[i - 1];
      out[2 * k] = int16_t(a + ((f * (left[i] - a)) >> 16));
      if (kMono) {
        out[2 * k + 1] = out[2 * k];
      } else {
        int32_t b = right[i - 1];
        out[2 * k + 1] = int16_t(b + ((f * (right[i] - b)) >> 16));
      }
    }
  }
  g_xa.phase = uint32_t(p - total);
  if (count) {
    g_xa.prev_left = left[count - 1];
    g_xa.prev_right = right[count - 1];
  }
  return n;
}

// Decodes a sector's samples (mono: into `left` only); the sample count per
// channel.
uint32_t decode_sector(const uint8_t* sector, int16_t* left, int16_t* right, bool* stereo,
                       uint32_t* rate_step) {
  uint8_t coding = sector[kCodingByte];
  *stereo = (coding & 3) == 1;
  bool half_rate = ((coding >> 2) & 3) == 1;
  bool eight_bit = ((coding >> 4) & 3) == 1;
  *rate_step = half_rate ? kXaStep18900 : kXaStep37800;
  return eight_bit ? decode_groups<true>(sector, *stereo, left, right)
                   : decode_groups<false>(sector, *stereo, left, right);
}

}  // namespace

uint32_t xa_decode_samples(const uint8_t* sector, int16_t* left, int16_t* right,
                           uint32_t* rate_step) {
  bool stereo = false;
  uint32_t n = decode_sector(sector, left, right, &stereo, rate_step);
  // Mono plays the same samples on both sides.
  if (!stereo) std::memcpy(right, left, n * sizeof(int16_t));
  return n;
}

uint32_t xa_resample(const int16_t* left, const int16_t* right, uint32_t count, uint32_t step,
                     int16_t* out) {
  if (step == 0) return 0;
  return left == right ? resample_frames<true>(left, right, count, step, out)
                       : resample_frames<false>(left, right, count, step, out);
}

void xa_decode_sector(const uint8_t* sector) {
  uint32_t step = 0;
  bool stereo = false;
  uint32_t samples = decode_sector(sector, g_left, g_right, &stereo, &step);
  uint32_t frames = xa_resample(g_left, stereo ? g_right : g_left, samples, step, g_out);
  cd_volume_mix(g_out, frames);
  spu_cd_push(g_out, frames);
}

void xa_reset() { g_xa = {}; }

uint32_t xa_phase() { return g_xa.phase; }
void xa_set_phase(uint32_t phase) { g_xa.phase = phase; }
