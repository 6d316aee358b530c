#include "port/devices/mdec.h"

#include <bit>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr uint32_t kCommandShift = 29;
constexpr uint32_t kCommandDecode = 1;
constexpr uint32_t kCommandQuant = 2;
constexpr uint32_t kCommandScale = 3;
constexpr uint32_t kDecodeCountMask = 0xFFFF;
constexpr uint32_t kDepthShift = 27;
[[maybe_unused]] constexpr uint32_t kDepth4 = 0, kDepth8 = 1, kDepth24 = 2, kDepth15 = 3;
constexpr uint32_t kSignedBit = 1u << 26;
constexpr uint32_t kMaskBit = 1u << 25;
constexpr uint32_t kQuantBothBit = 1u << 0;
constexpr uint32_t kQuantWords = 16;  // one 64-byte table
constexpr uint32_t kScaleWords = 32;  // 64 halfwords

constexpr uint32_t kControlReset = 1u << 31;
constexpr uint32_t kStatusAllRead = 1u << 31;
constexpr uint32_t kStatusCommandBitsFrom = 25;  // command bits 25-28 ...
constexpr uint32_t kStatusCommandBitsTo = 23;    // ... show in status bits 23-26

constexpr uint16_t kPadding = 0xFE00;
constexpr int kBlockEnd = 63;

// JPEG zig-zag order: the natural position of the k-th coefficient.
constexpr uint8_t kZigzag[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

struct mdec_state {
  std::unique_ptr<uint32_t[]> in, out;
  uint32_t command = 0;
  uint32_t expected = 0;  // parameter words still expected
  uint32_t in_index = 0;  // words received for the current command
  uint32_t out_count = 0;
  uint32_t read_pos = 0;
  uint8_t quant[128] = {};  // luminance, then chrominance, zig-zag order
  int16_t scale[64] = {};
};

mdec_state g_mdec;

void ensure_buffers() {
  if (g_mdec.in) return;
  g_mdec.in = std::make_unique<uint32_t[]>(kMdecBufferWords);
  g_mdec.out = std::make_unique<uint32_t[]>(kMdecBufferWords);
}

inline int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }
inline int32_t sext10(uint32_t v) { return int32_t(v << 22) >> 22; }

// ---- inverse transform -------------------------------------------------------------

// A block's coefficients in natural order and the positions that may be
// non-zero (each at most once), as the decoder leaves them.
struct coefficient_block {
  int16_t c[64];
  uint8_t at[64];
  int count;
};

// Fast form of the two passes. The first pass works from the listed
// coefficients only: coefficient (n, k) adds c x S row n to output row k.
// The second pass runs over the first pass's non-zero rows only. Every sum
// stays within 32 bits: |coefficient| <= 1024 gives first-pass sums below
// 2^28 and outputs of at most 4096, second-pass sums below 2^30.
void idct_fast(const coefficient_block& b, const int16_t* s, int32_t* out) {
  int32_t acc1[8][8];
  uint32_t touched = 0;  // bit k: output row k of the first pass has a term
  for (int i = 0; i < b.count; ++i) {
    int pos = b.at[i];
    int32_t x = b.c[pos];
    if (x == 0) continue;
    int n = pos >> 3, k = pos & 7;
    int32_t* row = acc1[k];
    if (!(touched & (1u << k))) {
      touched |= 1u << k;
      for (int j = 0; j < 8; ++j) row[j] = 0x8000;
    }
    const int16_t* sr = s + 8 * n;
    for (int j = 0; j < 8; ++j) row[j] += int32_t(sr[j]) * x;
  }
  int16_t t[8][8];
  uint32_t rows = 0;  // bit n: row n of the first pass's output is not all zero
  for (uint32_t r = touched; r; r &= r - 1) {
    int k = __builtin_ctz(r);
    int32_t any = 0;
    for (int j = 0; j < 8; ++j) {
      t[k][j] = int16_t(acc1[k][j] >> 16);
      any |= t[k][j];
    }
    if (any) rows |= 1u << k;
  }
#if defined(__SSE2__)
  // The second pass eight outputs at a time: rows n and n + 1 of S
  // interleaved, each pair of products summed by one multiply-add. The sums
  // are the same integers in another order (wrapping alike where they
  // would overflow).
  alignas(16) int16_t column[8][8];  // column[k][n] = t[n][k], 0 for a zero row
  std::memset(column, 0, sizeof column);
  for (uint32_t r = rows; r; r &= r - 1) {
    int n = __builtin_ctz(r);
    for (int k = 0; k < 8; ++k) column[k][n] = t[n][k];
  }
  __m128i pair_lo[4], pair_hi[4];
  uint32_t pairs = 0;  // bit p: row 2p or 2p + 1 is not all zero
  for (int p = 0; p < 4; ++p) {
    if (!((rows >> (2 * p)) & 3)) continue;
    pairs |= 1u << p;
    const __m128i even = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16 * p));
    const __m128i odd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16 * p + 8));
    pair_lo[p] = _mm_unpacklo_epi16(even, odd);
    pair_hi[p] = _mm_unpackhi_epi16(even, odd);
  }
  const __m128i round = _mm_set1_epi32(0x8000);
  for (int k = 0; k < 8; ++k) {
    __m128i lo = round, hi = round;
    for (uint32_t r = pairs; r; r &= r - 1) {
      int p = __builtin_ctz(r);
      int32_t both;
      std::memcpy(&both, &column[k][2 * p], sizeof both);
      const __m128i x = _mm_set1_epi32(both);
      lo = _mm_add_epi32(lo, _mm_madd_epi16(pair_lo[p], x));
      hi = _mm_add_epi32(hi, _mm_madd_epi16(pair_hi[p], x));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * k), _mm_srai_epi32(lo, 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * k + 4), _mm_srai_epi32(hi, 16));
  }
  return;
#endif
  for (int k = 0; k < 8; ++k) {
    int32_t acc[8] = {0x8000, 0x8000, 0x8000, 0x8000, 0x8000, 0x8000, 0x8000, 0x8000};
    for (uint32_t r = rows; r; r &= r - 1) {
      int n = __builtin_ctz(r);
      int32_t x = t[n][k];
      const int16_t* sr = s + 8 * n;
      for (int j = 0; j < 8; ++j) acc[j] += int32_t(sr[j]) * x;
    }
    for (int j = 0; j < 8; ++j) out[8 * k + j] = acc[j] >> 16;
  }
}

void idct_pass_reference(const int64_t* in, const int16_t* s, int64_t* out) {
  for (int k = 0; k < 8; ++k) {
    for (int j = 0; j < 8; ++j) {
      int64_t sum = 0;
      for (int n = 0; n < 8; ++n) sum += int64_t(s[8 * n + j]) * in[8 * n + k];
      out[8 * k + j] = (sum + 0x8000) >> 16;
    }
  }
}

// ---- coded stream ------------------------------------------------------------------

// The decode command's parameter words as little-endian halfwords.
struct halfwords {
  const uint32_t* words;
  uint32_t pos, end;
  bool done() const { return pos >= end; }
  uint16_t peek() const {
    uint32_t w = words[pos >> 1];
    return uint16_t((pos & 1) ? w >> 16 : w);
  }
  uint16_t take() {
    uint16_t h = peek();
    ++pos;
    return h;
  }
};

// Decodes one block's coefficients; false when the stream ends before the
// block starts. `q` is 64 bytes in zig-zag order.
bool decode_block(halfwords& hw, const uint8_t* q, coefficient_block& b) {
  while (!hw.done() && hw.peek() == kPadding) ++hw.pos;
  if (hw.done()) return false;
  int16_t* c = b.c;
  std::memset(c, 0, sizeof b.c);
  uint16_t dc = hw.take();
  int32_t scale = dc >> 10;
  int32_t value = sext10(dc);
  int k = 0;
  int count = 0;
  b.at[count++] = 0;
  if (scale > 0) {
    c[0] = int16_t(clamp(value * q[0], -1024, 1023));
    while (!hw.done()) {
      uint16_t h = hw.take();
      k += (h >> 10) + 1;
      if (k > kBlockEnd) break;
      int at = kZigzag[k];
      c[at] = int16_t(clamp((scale * sext10(h) * q[k] + 4) >> 3, -1024, 1023));
      b.at[count++] = uint8_t(at);
    }
  } else {
    c[0] = int16_t(value * 2);
    while (!hw.done()) {
      uint16_t h = hw.take();
      k += (h >> 10) + 1;
      if (k > kBlockEnd) break;
      c[k] = int16_t(sext10(h) * 2);
      b.at[count++] = uint8_t(k);
    }
  }
  b.count = count;
  return true;
}

// ---- output ------------------------------------------------------------------------

inline void emit(uint32_t word) {
  if (g_mdec.out_count < kMdecBufferWords) g_mdec.out[g_mdec.out_count++] = word;
}

// Packs bytes into little-endian words (count a multiple of 4); words past
// the end of the output buffer are dropped.
void emit_bytes(const uint8_t* bytes, uint32_t count) {
  uint32_t words = count / 4;
  if constexpr (std::endian::native == std::endian::little) {
    if (g_mdec.out_count + words <= kMdecBufferWords) {
      std::memcpy(g_mdec.out.get() + g_mdec.out_count, bytes, count);
      g_mdec.out_count += words;
      return;
    }
  }
  for (uint32_t i = 0; i < count; i += 4)
    emit(uint32_t(bytes[i]) | uint32_t(bytes[i + 1]) << 8 | uint32_t(bytes[i + 2]) << 16 |
         uint32_t(bytes[i + 3]) << 24);
}

void emit_monochrome(const int32_t* y, uint32_t command) {
  const int32_t bias = (command & kSignedBit) ? 0 : 128;
  uint8_t px[64];
  for (int i = 0; i < 64; ++i) px[i] = uint8_t(clamp(y[i], -128, 127) + bias);
  if (((command >> kDepthShift) & 3) == kDepth8) {
    emit_bytes(px, 64);
    return;
  }
  for (int w = 0; w < 8; ++w) {
    uint32_t word = 0;
    for (int p = 0; p < 8; ++p) word |= uint32_t(px[8 * w + p] >> 4) << (4 * p);
    emit(word);
  }
}

// blocks: Cr, Cb, Y1 (top left), Y2 (top right), Y3 (bottom left), Y4.
// Works two rows of 16 pixels at a time, the rows that share a row of
// chroma: the chroma terms once for both, each doubled across two pixels.
void emit_colour(const int32_t (*blocks)[64], uint32_t command) {
  const int32_t bias = (command & kSignedBit) ? 0 : 128;
  uint8_t rgb[16 * 16 * 3 + 1];  // one spare byte for the last four-byte store
  for (int cy = 0; cy < 8; ++cy) {
    const int32_t* cr = blocks[0] + cy * 8;
    const int32_t* cb = blocks[1] + cy * 8;
    int32_t r_add[16], g_add[16], b_add[16];
    for (int c = 0; c < 8; ++c) {  // each chroma sample covers two pixels
      int32_t vr = cr[c], vb = cb[c];
      r_add[2 * c] = r_add[2 * c + 1] = (vr * 91881) >> 16;
      g_add[2 * c] = g_add[2 * c + 1] = (vb * -22525 - vr * 46812) >> 16;
      b_add[2 * c] = b_add[2 * c + 1] = (vb * 116130) >> 16;
    }
    for (int y = 2 * cy; y < 2 * cy + 2; ++y) {
      const int32_t* left = blocks[2 + (y >> 3) * 2] + (y & 7) * 8;
      const int32_t* right = left + 64;  // the Y block to the right
      int32_t lum[16];
      for (int x = 0; x < 8; ++x) {
        lum[x] = left[x];
        lum[8 + x] = right[x];
      }
      // Each pixel's three bytes in one word, R lowest.
      alignas(16) uint32_t px[16];
#if defined(__SSE2__)
      // Sums in 32 bits, then saturated to 16 (the clamp lies inside that
      // range, so it is not changed), clamped, biased and cut to a byte.
      const __m128i low = _mm_set1_epi16(-128), high = _mm_set1_epi16(127);
      const __m128i biased = _mm_set1_epi16(int16_t(bias)), byte = _mm_set1_epi16(0xFF);
      auto channel = [&](const int32_t* add) {
        __m128i half[2];
        for (int h = 0; h < 2; ++h) {
          auto sum = [&](int at) {
            return _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lum + at)),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(add + at)));
          };
          __m128i v = _mm_packs_epi32(sum(8 * h), sum(8 * h + 4));
          v = _mm_min_epi16(_mm_max_epi16(v, low), high);
          half[h] = _mm_and_si128(_mm_add_epi16(v, biased), byte);
        }
        return _mm_packus_epi16(half[0], half[1]);
      };
      const __m128i r = channel(r_add), g = channel(g_add), b = channel(b_add);
      const __m128i zero = _mm_setzero_si128();
      const __m128i rg_lo = _mm_unpacklo_epi8(r, g), rg_hi = _mm_unpackhi_epi8(r, g);
      const __m128i b_lo = _mm_unpacklo_epi8(b, zero), b_hi = _mm_unpackhi_epi8(b, zero);
      __m128i* out = reinterpret_cast<__m128i*>(px);
      _mm_store_si128(out, _mm_unpacklo_epi16(rg_lo, b_lo));
      _mm_store_si128(out + 1, _mm_unpackhi_epi16(rg_lo, b_lo));
      _mm_store_si128(out + 2, _mm_unpacklo_epi16(rg_hi, b_hi));
      _mm_store_si128(out + 3, _mm_unpackhi_epi16(rg_hi, b_hi));
#else
      for (int x = 0; x < 16; ++x) {
        uint32_t r = uint32_t(clamp(lum[x] + r_add[x], -128, 127) + bias) & 0xFF;
        uint32_t g = uint32_t(clamp(lum[x] + g_add[x], -128, 127) + bias) & 0xFF;
        uint32_t b = uint32_t(clamp(lum[x] + b_add[x], -128, 127) + bias) & 0xFF;
        px[x] = r | g << 8 | b << 16;
      }
#endif
      uint8_t* p = rgb + y * 48;
      if constexpr (std::endian::native == std::endian::little) {
        // Four-byte stores 3 bytes apart: each one's top byte is overwritten
        // by the next (the last lands in the buffer's spare byte).
        for (int x = 0; x < 16; ++x) std::memcpy(p + 3 * x, &px[x], 4);
      } else {
        for (int x = 0; x < 16; ++x) {
          p[3 * x] = uint8_t(px[x]);
          p[3 * x + 1] = uint8_t(px[x] >> 8);
          p[3 * x + 2] = uint8_t(px[x] >> 16);
        }
      }
    }
  }
  if (((command >> kDepthShift) & 3) == kDepth24) {
    emit_bytes(rgb, 16 * 16 * 3);
    return;
  }
  const uint32_t mask = (command & kMaskBit) ? 0x8000 : 0;
  for (int i = 0; i < 256; i += 2) {
    const uint8_t* a = rgb + i * 3;
    uint32_t lo = uint32_t(a[0] >> 3) | uint32_t(a[1] >> 3) << 5 | uint32_t(a[2] >> 3) << 10 | mask;
    uint32_t hi = uint32_t(a[3] >> 3) | uint32_t(a[4] >> 3) << 5 | uint32_t(a[5] >> 3) << 10 | mask;
    emit(lo | hi << 16);
  }
}

void run_decode() {
  g_mdec.out_count = 0;
  g_mdec.read_pos = 0;
  const uint32_t command = g_mdec.command;
  const uint32_t depth = (command >> kDepthShift) & 3;
  halfwords hw{g_mdec.in.get(), 0, 2 * g_mdec.in_index};
  coefficient_block coefficients;
  int32_t blocks[6][64];
  if (depth == kDepth4 || depth == kDepth8) {
    while (decode_block(hw, g_mdec.quant, coefficients)) {
      idct_fast(coefficients, g_mdec.scale, blocks[0]);
      emit_monochrome(blocks[0], command);
    }
    return;
  }
  for (;;) {
    for (int b = 0; b < 6; ++b) {
      const uint8_t* q = g_mdec.quant + (b < 2 ? 64 : 0);
      if (!decode_block(hw, q, coefficients)) return;  // a cut macroblock gives nothing
      idct_fast(coefficients, g_mdec.scale, blocks[b]);
    }
    emit_colour(blocks, command);
  }
}

void run_command() {
  const uint32_t* w = g_mdec.in.get();
  switch (g_mdec.command >> kCommandShift) {
    case kCommandDecode:
      run_decode();
      break;
    case kCommandQuant: {
      uint32_t words = (g_mdec.command & kQuantBothBit) ? 2 * kQuantWords : kQuantWords;
      for (uint32_t i = 0; i < words * 4; ++i) g_mdec.quant[i] = uint8_t(w[i / 4] >> (8 * (i % 4)));
      break;
    }
    case kCommandScale:
      for (uint32_t i = 0; i < 64; ++i) g_mdec.scale[i] = int16_t(uint16_t(w[i / 2] >> (16 * (i % 2))));
      break;
  }
  g_mdec.in_index = 0;
}

void take_parameter(uint32_t word) {
  if (g_mdec.in_index < kMdecBufferWords) g_mdec.in[g_mdec.in_index++] = word;
  if (--g_mdec.expected == 0) run_command();
}

}  // namespace

void mdec_reset() {
  ensure_buffers();
  g_mdec.command = 0;
  g_mdec.expected = 0;
  g_mdec.in_index = 0;
  g_mdec.out_count = 0;
  g_mdec.read_pos = 0;
}

void mdec_write_command(uint32_t word) {
  ensure_buffers();
  if (g_mdec.expected > 0) {
    take_parameter(word);
    return;
  }
  g_mdec.command = word;
  g_mdec.in_index = 0;
  switch (word >> kCommandShift) {
    case kCommandDecode:
      g_mdec.expected = word & kDecodeCountMask;
      break;
    case kCommandQuant:
      g_mdec.expected = (word & kQuantBothBit) ? 2 * kQuantWords : kQuantWords;
      break;
    case kCommandScale:
      g_mdec.expected = kScaleWords;
      break;
    default:
      g_mdec.expected = 0;
      break;
  }
  if (g_mdec.expected == 0) run_command();
}

void mdec_write_control(uint32_t word) {
  if (!(word & kControlReset)) return;
  g_mdec.command = 0;
  g_mdec.expected = 0;
  g_mdec.in_index = 0;
}

uint32_t mdec_read_status() {
  uint32_t status = ((g_mdec.expected - 1) & 0xFFFF);
  status |= ((g_mdec.command >> kStatusCommandBitsFrom) & 0xF) << kStatusCommandBitsTo;
  if (g_mdec.read_pos >= g_mdec.out_count) status |= kStatusAllRead;
  return status;
}

uint32_t mdec_read_data() {
  if (g_mdec.read_pos >= g_mdec.out_count) return 0;
  return g_mdec.out[g_mdec.read_pos++];
}

void mdec_dma_in(const uint32_t* words, uint32_t count) {
  ensure_buffers();
  for (uint32_t i = 0; i < count && g_mdec.expected > 0; ++i) take_parameter(words[i]);
}

void mdec_dma_out(uint32_t* words, uint32_t count) {
  uint32_t left = g_mdec.out_count - g_mdec.read_pos;  // read_pos never passes out_count
  uint32_t n = count < left ? count : left;
  if (n) std::memcpy(words, g_mdec.out.get() + g_mdec.read_pos, n * sizeof(uint32_t));
  g_mdec.read_pos += n;
  if (count > n) std::memset(words + n, 0, (count - n) * sizeof(uint32_t));
}

uint32_t mdec_decode_block(const uint32_t* words, uint32_t count, const uint8_t* quant,
                           int16_t* coefficients) {
  halfwords hw{words, 0, count};
  coefficient_block b;
  if (!decode_block(hw, quant, b)) return 0;
  std::memcpy(coefficients, b.c, sizeof b.c);
  return hw.pos;
}

void mdec_idct(const int16_t* coefficients, const int16_t* scale, int32_t* out) {
  coefficient_block b;
  b.count = 0;
  for (int i = 0; i < 64; ++i) {
    b.c[i] = coefficients[i];
    if (coefficients[i]) b.at[b.count++] = uint8_t(i);
  }
  idct_fast(b, scale, out);
}

void mdec_idct_reference(const int32_t* coefficients, const int16_t* scale, int32_t* out) {
  int64_t in[64], mid[64], res[64];
  for (int i = 0; i < 64; ++i) in[i] = coefficients[i];
  idct_pass_reference(in, scale, mid);
  idct_pass_reference(mid, scale, res);
  for (int i = 0; i < 64; ++i) out[i] = int32_t(res[i]);
}
