#include "port/devices/mdec.h"

#include <cstring>
#include <memory>

namespace {

constexpr uint32_t kCommandShift = 29;
constexpr uint32_t kCommandDecode = 1;
constexpr uint32_t kCommandQuant = 2;
constexpr uint32_t kCommandScale = 3;
constexpr uint32_t kDecodeCountMask = 0xFFFF;
constexpr uint32_t kDepthShift = 27;
constexpr uint32_t kDepth4 = 0, kDepth8 = 1, kDepth24 = 2, kDepth15 = 3;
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

// Fast form: the first pass skips zero coefficients and notes which of its
// output rows are non-zero; the second pass runs over those rows only.
// Every sum stays within 32 bits: |coefficient| <= 1024 gives first-pass
// sums below 2^28 and outputs of at most 4096, second-pass sums below 2^30.
void idct_fast(const int16_t* c, const int16_t* s, int32_t* out) {
  int16_t t[64];
  uint32_t rows = 0;  // bit k: row k of the first pass's output is not all zero
  for (int k = 0; k < 8; ++k) {
    int32_t acc[8] = {0x8000, 0x8000, 0x8000, 0x8000, 0x8000, 0x8000, 0x8000, 0x8000};
    bool any = false;
    for (int n = 0; n < 8; ++n) {
      int32_t x = c[8 * n + k];
      if (x == 0) continue;
      any = true;
      const int16_t* sr = s + 8 * n;
      for (int j = 0; j < 8; ++j) acc[j] += int32_t(sr[j]) * x;
    }
    int16_t* tr = t + 8 * k;
    if (!any) {
      std::memset(tr, 0, 8 * sizeof(int16_t));  // (0x8000 >> 16) == 0
      continue;
    }
    int32_t orr = 0;
    for (int j = 0; j < 8; ++j) {
      tr[j] = int16_t(acc[j] >> 16);
      orr |= tr[j];
    }
    if (orr) rows |= 1u << k;
  }
  for (int k = 0; k < 8; ++k) {
    int32_t acc[8] = {0x8000, 0x8000, 0x8000, 0x8000, 0x8000, 0x8000, 0x8000, 0x8000};
    for (uint32_t r = rows; r; r &= r - 1) {
      int n = __builtin_ctz(r);
      int32_t x = t[8 * n + k];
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
bool decode_block(halfwords& hw, const uint8_t* q, int16_t* c) {
  while (!hw.done() && hw.peek() == kPadding) ++hw.pos;
  if (hw.done()) return false;
  std::memset(c, 0, 64 * sizeof(int16_t));
  uint16_t dc = hw.take();
  int32_t scale = dc >> 10;
  int32_t value = sext10(dc);
  int k = 0;
  if (scale > 0) {
    c[0] = int16_t(clamp(value * q[0], -1024, 1023));
    while (!hw.done()) {
      uint16_t h = hw.take();
      k += (h >> 10) + 1;
      if (k > kBlockEnd) break;
      c[kZigzag[k]] = int16_t(clamp((scale * sext10(h) * q[k] + 4) >> 3, -1024, 1023));
    }
  } else {
    c[0] = int16_t(value * 2);
    while (!hw.done()) {
      uint16_t h = hw.take();
      k += (h >> 10) + 1;
      if (k > kBlockEnd) break;
      c[k] = int16_t(sext10(h) * 2);
    }
  }
  return true;
}

// ---- output ------------------------------------------------------------------------

inline void emit(uint32_t word) {
  if (g_mdec.out_count < kMdecBufferWords) g_mdec.out[g_mdec.out_count++] = word;
}

// Packs bytes into little-endian words.
void emit_bytes(const uint8_t* bytes, uint32_t count) {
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
void emit_colour(const int32_t (*blocks)[64], uint32_t command) {
  const int32_t bias = (command & kSignedBit) ? 0 : 128;
  const int32_t* cr = blocks[0];
  const int32_t* cb = blocks[1];
  int32_t r_add[64], g_add[64], b_add[64];
  for (int i = 0; i < 64; ++i) {
    r_add[i] = (cr[i] * 91881) >> 16;
    g_add[i] = (cb[i] * -22525 - cr[i] * 46812) >> 16;
    b_add[i] = (cb[i] * 116130) >> 16;
  }
  uint8_t rgb[16 * 16 * 3];
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      int32_t lum = blocks[2 + (y >> 3) * 2 + (x >> 3)][(y & 7) * 8 + (x & 7)];
      int ci = (y >> 1) * 8 + (x >> 1);
      uint8_t* p = rgb + (y * 16 + x) * 3;
      p[0] = uint8_t(clamp(lum + r_add[ci], -128, 127) + bias);
      p[1] = uint8_t(clamp(lum + g_add[ci], -128, 127) + bias);
      p[2] = uint8_t(clamp(lum + b_add[ci], -128, 127) + bias);
    }
  }
  if (((command >> kDepthShift) & 3) == kDepth24) {
    emit_bytes(rgb, sizeof rgb);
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
  int16_t coefficients[64];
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
  for (uint32_t i = 0; i < count; ++i)
    words[i] = g_mdec.read_pos < g_mdec.out_count ? g_mdec.out[g_mdec.read_pos++] : 0;
}

uint32_t mdec_decode_block(const uint32_t* words, uint32_t count, const uint8_t* quant,
                           int16_t* coefficients) {
  halfwords hw{words, 0, count};
  return decode_block(hw, quant, coefficients) ? hw.pos : 0;
}

void mdec_idct(const int16_t* coefficients, const int16_t* scale, int32_t* out) {
  idct_fast(coefficients, scale, out);
}

void mdec_idct_reference(const int32_t* coefficients, const int16_t* scale, int32_t* out) {
  int64_t in[64], mid[64], res[64];
  for (int i = 0; i < 64; ++i) in[i] = coefficients[i];
  idct_pass_reference(in, scale, mid);
  idct_pass_reference(mid, scale, res);
  for (int i = 0; i < 64; ++i) out[i] = int32_t(res[i]);
}
