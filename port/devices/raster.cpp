// The rasterizer's fast path, which the program draws with, and the choice
// of path.
//
// It gives the reference's pixels with less work per pixel:
// - edge functions and the interpolation numerators are linear in x and y,
//   so they are stepped by addition instead of being evaluated anew;
// - a triangle covers one run of pixels per row, where all three edges
//   hold: narrow boxes find it from the signs of the row's edge values,
//   wider ones from where each edge crosses the row (a quotient);
// - the truncating division of a non-negative numerator by the triangle's
//   area is a multiplication by a rounded-up reciprocal and a shift, exact
//   for every numerator below 2^30 (numerators stay below 255 x 2^20);
// - a run's channel values are computed first, four at a time, and its
//   pixels are then shaded eight at a time, each chunk read, shaded, blended
//   and stored together.
// Shading a chunk at once reads all its texels before it stores any pixel,
// where the reference reads each texel after the pixels before it are
// stored. The two agree unless the primitive samples the VRAM it draws into;
// such a primitive is shaded one pixel at a time, in the reference's order.
// Inputs the decoder never produces (channels outside 0-255, a drawing area
// outside VRAM) are handed to the reference.
#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "port/devices/gpu.h"
#include "port/devices/raster.h"

namespace {

raster_path g_path = raster_path::fast;

constexpr int32_t kDither[16] = {-4, 0, -3, 1, 2, -2, 3, -1, -3, 1, -4, 0, 3, -1, 2, -2};
constexpr int64_t kMaxBoxWidth = 1024;
constexpr int64_t kMaxBoxHeight = 512;
constexpr int32_t kMaxCoordinate = 1 << 16;
// Pixels shaded together.
constexpr int32_t kChunk = 8;
// Each dither row repeated, so that eight offsets start at any column & 3.
struct dither_runs {
  int16_t row[4][12];
};
constexpr dither_runs make_dither_runs() {
  dither_runs d{};
  for (int y = 0; y < 4; ++y)
    for (int k = 0; k < 12; ++k) d.row[y][k] = int16_t(kDither[y * 4 + (k & 3)]);
  return d;
}
constexpr dither_runs kDitherRuns = make_dither_runs();
constexpr int16_t kNoDither[12] = {};
// Room for a run of channel values, rounded up to whole chunks.
constexpr int32_t kRunMax = kGpuVramWidth + kChunk;

inline int32_t clamp255(int32_t v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// Truncating division of n (0 <= n < 2^30) by a fixed d: n * m >> s with
// s = 30 + ceil(log2 d) and m = ceil(2^s / d). Exact because the error of m,
// below 1, times n times d stays below 2^s.
struct divider {
  uint64_t m;
  uint32_t s;
  explicit divider(uint32_t d) {
    uint32_t l = d <= 1 ? 0 : 32 - uint32_t(__builtin_clz(d - 1));
    s = 30 + l;
    m = ((uint64_t(1) << s) + d - 1) / d;
  }
  int32_t operator()(int32_t n) const { return int32_t((uint64_t(uint32_t(n)) * m) >> s); }
};

// Texture kinds a primitive samples.
enum tex_kind { kUntextured = -1, kTex4 = 0, kTex8 = 1, kTex15 = 2 };

// Columns a texture page of each kind spans (256 texels of 4, 8 or 16
// bits), and palette entries.
constexpr int32_t kPageColumns[3] = {64, 128, 256};
constexpr int32_t kPaletteEntries[2] = {16, 256};
constexpr int32_t kPageRows = 256;

// A run's values, one byte per pixel: colour channels and texture
// coordinates.
struct run_values {
  alignas(16) uint8_t r[kRunMax], g[kRunMax], b[kRunMax], u[kRunMax], v[kRunMax];
};

// Per-primitive constants of shading and plotting.
struct shader {
  uint16_t* vram;
  const uint16_t* clut_row;
  uint32_t clut_x;
  uint32_t u_and, u_or, v_and, v_or;  // texture window
  uint32_t tpage_x, tpage_y;
  bool semi, dither, set_mask, check_mask;
  int32_t mode;
  // Chunks may read all their texels first (see the top of this file).
  bool by_chunk;
#if defined(__SSE2__)
  // The texture window and page in 16-bit lanes, for chunks.
  __m128i lanes_u_and, lanes_u_or, lanes_v_and, lanes_v_or, lanes_tpage_x, lanes_tpage_y;
  // An indexed texture's palette as chunks read it (taken once: a primitive
  // shaded by chunks does not draw where its palette lies).
  uint16_t palette[256];
#endif

  shader(const raster_prim& p, const gpu_draw_state& s) {
    vram = gpu_vram();
    clut_row = vram + (uint32_t(p.clut_y) & kGpuVramYMask) * kGpuVramWidth;
    clut_x = uint32_t(p.clut_x);
    u_and = ~uint32_t(s.win_mask_x * 8) & 0xFF;
    u_or = uint32_t((s.win_offset_x & s.win_mask_x) * 8) & 0xFF;
    v_and = ~uint32_t(s.win_mask_y * 8) & 0xFF;
    v_or = uint32_t((s.win_offset_y & s.win_mask_y) * 8) & 0xFF;
    tpage_x = uint32_t(p.tpage_x);
    tpage_y = uint32_t(p.tpage_y);
    semi = p.semi;
    dither = p.dither;
    mode = p.mode & 3;
    set_mask = s.set_mask != 0;
    check_mask = s.check_mask != 0;
    by_chunk = true;
#if defined(__SSE2__)
    lanes_u_and = _mm_set1_epi16(int16_t(u_and));
    lanes_u_or = _mm_set1_epi16(int16_t(u_or));
    lanes_v_and = _mm_set1_epi16(int16_t(v_and));
    lanes_v_or = _mm_set1_epi16(int16_t(v_or));
    lanes_tpage_x = _mm_set1_epi16(int16_t(tpage_x & kGpuVramXMask));
    lanes_tpage_y = _mm_set1_epi16(int16_t(tpage_y & kGpuVramYMask));
#endif
  }

#if defined(__SSE2__)
  // Takes the palette of an indexed texture of `depth` 0 (16 entries) or 1
  // (256), wrapping at the VRAM row's end as texel() does.
  void take_palette(int32_t depth) {
    const uint32_t entries = uint32_t(kPaletteEntries[depth]);
    for (uint32_t i = 0; i < entries; ++i) palette[i] = clut_row[(clut_x + i) & kGpuVramXMask];
  }
#endif

  // The texel for (u, v), or 0 (transparent).
  template <int kTex>
  [[gnu::always_inline]] inline uint16_t texel(uint32_t u, uint32_t v) const {
    uint32_t wu = (u & u_and) | u_or, wv = (v & v_and) | v_or;
    const uint16_t* tex = vram + ((tpage_y + wv) & kGpuVramYMask) * kGpuVramWidth;
    if constexpr (kTex == kTex4) {
      uint16_t word = tex[(tpage_x + (wu >> 2)) & kGpuVramXMask];
      return clut_row[(clut_x + ((word >> ((u & 3) * 4)) & 0xF)) & kGpuVramXMask];
    } else if constexpr (kTex == kTex8) {
      uint16_t word = tex[(tpage_x + (wu >> 1)) & kGpuVramXMask];
      return clut_row[(clut_x + ((word >> ((u & 1) * 8)) & 0xFF)) & kGpuVramXMask];
    } else {
      return tex[(tpage_x + wu) & kGpuVramXMask];
    }
  }

  // Stores one pixel (inside VRAM and the drawing area).
  [[gnu::always_inline]] inline void plot(uint16_t* pixel, uint16_t colour, bool blend) const {
    uint16_t back = *pixel;
    if (check_mask && (back & kGpuMaskBit)) return;
    if (blend) {
      int32_t br = back & 31, bg = (back >> 5) & 31, bb = (back >> 10) & 31;
      int32_t fr = colour & 31, fg = (colour >> 5) & 31, fb = (colour >> 10) & 31;
      int32_t r, g, b;
      switch (mode) {
        case 0: r = (br + fr) >> 1; g = (bg + fg) >> 1; b = (bb + fb) >> 1; break;
        case 1: r = std::min(br + fr, 31); g = std::min(bg + fg, 31); b = std::min(bb + fb, 31); break;
        case 2: r = std::max(br - fr, 0); g = std::max(bg - fg, 0); b = std::max(bb - fb, 0); break;
        default:
          r = std::min(br + (fr >> 2), 31);
          g = std::min(bg + (fg >> 2), 31);
          b = std::min(bb + (fb >> 2), 31);
          break;
      }
      colour = uint16_t((colour & kGpuMaskBit) | r | g << 5 | b << 10);
    }
    if (set_mask) colour |= kGpuMaskBit;
    *pixel = colour;
  }

  // Shades and plots one pixel with dither offset d.
  template <int kTex, bool kRaw>
  [[gnu::always_inline]] inline void shade(uint16_t* pixel, int32_t d, int32_t r, int32_t g,
                                           int32_t b, uint32_t u, uint32_t v) const {
    if constexpr (kTex == kUntextured) {
      uint16_t colour = uint16_t((clamp255(r + d) >> 3) | (clamp255(g + d) >> 3) << 5 |
                                 (clamp255(b + d) >> 3) << 10);
      plot(pixel, colour, semi);
    } else {
      uint16_t t = texel<kTex>(u, v);
      if (t == 0) return;
      uint16_t colour = t;
      if constexpr (!kRaw) {
        // (t * 8 * c) >> 7 is (t * c) >> 4.
        int32_t tr = t & 31, tg = (t >> 5) & 31, tb = (t >> 10) & 31;
        colour = uint16_t((t & kGpuMaskBit) | (clamp255(((tr * r) >> 4) + d) >> 3) |
                          (clamp255(((tg * g) >> 4) + d) >> 3) << 5 |
                          (clamp255(((tb * b) >> 4) + d) >> 3) << 10);
      }
      plot(pixel, colour, semi && (t & kGpuMaskBit));
    }
  }

#if defined(__SSE2__)
  static __m128i select(__m128i mask, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
  }
  static __m128i clamp_to_byte(__m128i v) {
    return _mm_min_epi16(_mm_max_epi16(v, _mm_setzero_si128()), _mm_set1_epi16(255));
  }
  static __m128i widen(const uint8_t* p) {
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                             _mm_setzero_si128());
  }

  // For eight texture coordinates (16-bit lanes): the VRAM word each
  // texel lies in (row x 1024 + column) and, for indexed texels, the shift
  // of its index in that word; as texel() finds them.
  template <int kTex>
  [[gnu::always_inline]] inline void texel_words(__m128i u, __m128i v, int32_t* word_at,
                                                 uint16_t* shift) const {
    const __m128i wu = _mm_or_si128(_mm_and_si128(u, lanes_u_and), lanes_u_or);
    const __m128i wv = _mm_or_si128(_mm_and_si128(v, lanes_v_and), lanes_v_or);
    __m128i column;
    if constexpr (kTex == kTex4) {
      column = _mm_add_epi16(lanes_tpage_x, _mm_srli_epi16(wu, 2));
      _mm_store_si128(reinterpret_cast<__m128i*>(shift),
                      _mm_slli_epi16(_mm_and_si128(u, _mm_set1_epi16(3)), 2));
    } else if constexpr (kTex == kTex8) {
      column = _mm_add_epi16(lanes_tpage_x, _mm_srli_epi16(wu, 1));
      _mm_store_si128(reinterpret_cast<__m128i*>(shift),
                      _mm_slli_epi16(_mm_and_si128(u, _mm_set1_epi16(1)), 3));
    } else {
      column = _mm_add_epi16(lanes_tpage_x, wu);
      _mm_store_si128(reinterpret_cast<__m128i*>(shift), _mm_setzero_si128());  // not used
    }
    column = _mm_and_si128(column, _mm_set1_epi16(int16_t(kGpuVramXMask)));
    const __m128i row =
        _mm_and_si128(_mm_add_epi16(lanes_tpage_y, wv), _mm_set1_epi16(int16_t(kGpuVramYMask)));
    // column x 1 + row x 1024 in each 32-bit lane.
    const __m128i weights = _mm_set1_epi32(int32_t(uint32_t(kGpuVramWidth) << 16 | 1));
    _mm_store_si128(reinterpret_cast<__m128i*>(word_at),
                    _mm_madd_epi16(_mm_unpacklo_epi16(column, row), weights));
    _mm_store_si128(reinterpret_cast<__m128i*>(word_at + 4),
                    _mm_madd_epi16(_mm_unpackhi_epi16(column, row), weights));
  }

  // The texel of a word found by texel_words.
  template <int kTex>
  [[gnu::always_inline]] inline uint16_t texel_at(int32_t word_at, uint16_t shift) const {
    const uint16_t word = vram[word_at];
    if constexpr (kTex == kTex4) {
      return palette[(word >> shift) & 0xF];
    } else if constexpr (kTex == kTex8) {
      return palette[(word >> shift) & 0xFF];
    } else {
      return word;
    }
  }

  // Shades and plots `lanes` (1-8) pixels from `pixel` on, with channel
  // values at `at` and dither offsets `d` (16-bit lanes).
  template <int kTex, bool kRaw>
  [[gnu::always_inline]] inline void shade_chunk(uint16_t* pixel, int32_t lanes,
                                                 const run_values& val, int32_t at,
                                                 __m128i d) const {
    const __m128i zero = _mm_setzero_si128();
    const __m128i five = _mm_set1_epi16(31);
    const __m128i mask_bit = _mm_set1_epi16(int16_t(kGpuMaskBit));
    __m128i draw = _mm_cmplt_epi16(_mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7), _mm_set1_epi16(int16_t(lanes)));
    __m128i r = widen(val.r + at), g = widen(val.g + at), b = widen(val.b + at);
    __m128i colour, blend;
    if constexpr (kTex == kUntextured) {
      r = _mm_srli_epi16(clamp_to_byte(_mm_add_epi16(r, d)), 3);
      g = _mm_srli_epi16(clamp_to_byte(_mm_add_epi16(g, d)), 3);
      b = _mm_srli_epi16(clamp_to_byte(_mm_add_epi16(b, d)), 3);
      colour = _mm_or_si128(r, _mm_or_si128(_mm_slli_epi16(g, 5), _mm_slli_epi16(b, 10)));
      blend = semi ? draw : zero;
    } else {
      // Texels go straight into the vector, four lanes at a time (the
      // values past the run are defined and address VRAM like any other;
      // lanes not fetched stay 0, that is transparent).
      // The texels' VRAM words are addressed in vector registers, eight
      // lanes at once (as texel() does it one by one), then read one by one.
      alignas(16) int32_t word_at[8];
      alignas(16) uint16_t shift[8];
      texel_words<kTex>(widen(val.u + at), widen(val.v + at), word_at, shift);
      __m128i t = _mm_cvtsi32_si128(texel_at<kTex>(word_at[0], shift[0]));
      t = _mm_insert_epi16(t, texel_at<kTex>(word_at[1], shift[1]), 1);
      t = _mm_insert_epi16(t, texel_at<kTex>(word_at[2], shift[2]), 2);
      t = _mm_insert_epi16(t, texel_at<kTex>(word_at[3], shift[3]), 3);
      if (lanes > 4) {
        t = _mm_insert_epi16(t, texel_at<kTex>(word_at[4], shift[4]), 4);
        t = _mm_insert_epi16(t, texel_at<kTex>(word_at[5], shift[5]), 5);
        t = _mm_insert_epi16(t, texel_at<kTex>(word_at[6], shift[6]), 6);
        t = _mm_insert_epi16(t, texel_at<kTex>(word_at[7], shift[7]), 7);
      }
      draw = _mm_andnot_si128(_mm_cmpeq_epi16(t, zero), draw);  // 0 is transparent
      colour = t;
      if constexpr (!kRaw) {
        __m128i tr = _mm_and_si128(t, five), tg = _mm_and_si128(_mm_srli_epi16(t, 5), five),
                tb = _mm_and_si128(_mm_srli_epi16(t, 10), five);
        // (t * 8 * c) >> 7 is (t * c) >> 4.
        tr = _mm_srli_epi16(clamp_to_byte(_mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(tr, r), 4), d)), 3);
        tg = _mm_srli_epi16(clamp_to_byte(_mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(tg, g), 4), d)), 3);
        tb = _mm_srli_epi16(clamp_to_byte(_mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(tb, b), 4), d)), 3);
        colour = _mm_or_si128(_mm_or_si128(_mm_and_si128(t, mask_bit), tr),
                              _mm_or_si128(_mm_slli_epi16(tg, 5), _mm_slli_epi16(tb, 10)));
      }
      blend = semi ? _mm_srai_epi16(t, 15) : zero;
    }
    __m128i back = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel));
    if (check_mask) draw = _mm_andnot_si128(_mm_srai_epi16(back, 15), draw);
    if (_mm_movemask_epi8(_mm_and_si128(blend, draw))) {
      __m128i br = _mm_and_si128(back, five), bg = _mm_and_si128(_mm_srli_epi16(back, 5), five),
              bb = _mm_and_si128(_mm_srli_epi16(back, 10), five);
      __m128i fr = _mm_and_si128(colour, five), fg = _mm_and_si128(_mm_srli_epi16(colour, 5), five),
              fb = _mm_and_si128(_mm_srli_epi16(colour, 10), five);
      switch (mode) {
        case 0:
          br = _mm_srli_epi16(_mm_add_epi16(br, fr), 1);
          bg = _mm_srli_epi16(_mm_add_epi16(bg, fg), 1);
          bb = _mm_srli_epi16(_mm_add_epi16(bb, fb), 1);
          break;
        case 1:
          br = _mm_min_epi16(_mm_add_epi16(br, fr), five);
          bg = _mm_min_epi16(_mm_add_epi16(bg, fg), five);
          bb = _mm_min_epi16(_mm_add_epi16(bb, fb), five);
          break;
        case 2:
          br = _mm_max_epi16(_mm_sub_epi16(br, fr), zero);
          bg = _mm_max_epi16(_mm_sub_epi16(bg, fg), zero);
          bb = _mm_max_epi16(_mm_sub_epi16(bb, fb), zero);
          break;
        default:
          br = _mm_min_epi16(_mm_add_epi16(br, _mm_srli_epi16(fr, 2)), five);
          bg = _mm_min_epi16(_mm_add_epi16(bg, _mm_srli_epi16(fg, 2)), five);
          bb = _mm_min_epi16(_mm_add_epi16(bb, _mm_srli_epi16(fb, 2)), five);
          break;
      }
      __m128i mixed = _mm_or_si128(_mm_or_si128(_mm_and_si128(colour, mask_bit), br),
                                   _mm_or_si128(_mm_slli_epi16(bg, 5), _mm_slli_epi16(bb, 10)));
      colour = select(blend, mixed, colour);
    }
    if (set_mask) colour = _mm_or_si128(colour, mask_bit);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixel), select(draw, colour, back));
  }
#endif

  // Shades the run of `count` pixels from column x of row y whose values
  // are in `val`.
  template <int kTex, bool kRaw>
  void shade_run(uint32_t x, uint32_t y, int32_t count, const run_values& val) const {
    uint16_t* row = vram + y * kGpuVramWidth;
    const int32_t* d = dither ? kDither + (y & 3) * 4 : nullptr;
    int32_t i = 0;
#if defined(__SSE2__)
    if (by_chunk) {
      const int16_t* d12 = dither ? kDitherRuns.row[y & 3] : kNoDither;
      // A chunk never reads or writes past the row's last column.
      for (; i < count && x + uint32_t(i) + kChunk <= uint32_t(kGpuVramWidth); i += kChunk) {
        uint32_t at = x + uint32_t(i);
        __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d12 + (at & 3)));
        shade_chunk<kTex, kRaw>(row + at, std::min(count - i, kChunk), val, i, dv);
      }
    }
#endif
    for (; i < count; ++i) {
      uint32_t at = x + uint32_t(i);
      int32_t dither_at = d ? d[at & 3] : 0;
      if constexpr (kTex == kUntextured)
        shade<kTex, kRaw>(row + at, dither_at, val.r[i], val.g[i], val.b[i], 0, 0);
      else
        shade<kTex, kRaw>(row + at, dither_at, val.r[i], val.g[i], val.b[i], val.u[i], val.v[i]);
    }
  }
};

// Whether [start, start + length) taken modulo `size` meets [lo, hi].
bool wrapped_overlap(int32_t start, int32_t length, int32_t size, int32_t lo, int32_t hi) {
  start &= size - 1;
  int32_t end = start + length;
  if (end <= size) return start <= hi && lo < end;
  return start <= hi || lo < end - size;
}

// Whether a textured primitive may sample VRAM inside the box it draws.
bool samples_its_box(const raster_prim& p, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
  int32_t kind = std::min(p.depth, 2);
  if (wrapped_overlap(p.tpage_y, kPageRows, kGpuVramHeight, y0, y1) &&
      wrapped_overlap(p.tpage_x, kPageColumns[kind], kGpuVramWidth, x0, x1))
    return true;
  if (kind == 2) return false;
  int32_t clut_y = p.clut_y & int32_t(kGpuVramYMask);
  return clut_y >= y0 && clut_y <= y1 &&
         wrapped_overlap(p.clut_x, kPaletteEntries[kind], kGpuVramWidth, x0, x1);
}

bool channels_in_range(const raster_vertex& v) {
  auto byte = [](int32_t c) { return c >= 0 && c <= 255; };
  return byte(v.r) && byte(v.g) && byte(v.b) && byte(v.u) && byte(v.v) &&
         v.x >= -kMaxCoordinate && v.x <= kMaxCoordinate && v.y >= -kMaxCoordinate &&
         v.y <= kMaxCoordinate;
}

bool area_inside_vram(const gpu_draw_state& s) {
  return s.area_left >= 0 && s.area_top >= 0 && s.area_right < kGpuVramWidth &&
         s.area_bottom < kGpuVramHeight;
}

// One edge function w = (Ex - Sx)(y - Sy) - (Ey - Sy)(x - Sx), biased by -1
// when its own pixels are not drawn, so that "inside" is w >= 0 everywhere.
struct edge {
  int32_t step_x, step_y, at_origin, bias;
  edge(const raster_vertex& s, const raster_vertex& e, int32_t x0, int32_t y0) {
    step_x = -(e.y - s.y);
    step_y = e.x - s.x;
    at_origin = (e.x - s.x) * (y0 - s.y) - (e.y - s.y) * (x0 - s.x);
    bool top_left = e.y < s.y || (e.y == s.y && e.x > s.x);
    bias = top_left ? 0 : -1;
  }
};

// A channel's numerator wA * a + wP * p + wQ * q, linear in x and y.
struct channel {
  int32_t step_x, step_y, at_origin;
  channel(const edge& ea, const edge& ep, const edge& eq, int32_t a, int32_t p, int32_t q) {
    step_x = ea.step_x * a + ep.step_x * p + eq.step_x * q;
    step_y = ea.step_y * a + ep.step_y * p + eq.step_y * q;
    at_origin = ea.at_origin * a + ep.at_origin * p + eq.at_origin * q;
  }
};

// The three biased edge values at one pixel.
struct edges3 {
  int32_t a, p, q;
  bool inside() const { return (a | p | q) >= 0; }
};

// The columns of a row where one edge holds, as offsets from the box's left
// column: w + k * step_x >= 0 for k in [lo, hi] (w the edge's value there).
// A linear edge holds on one side of a point, so the bounds are quotients:
// an edge that grows to the right holds from ceil(-w / step_x) on, one that
// shrinks up to floor(w / -step_x), and a flat one everywhere or nowhere.
// The divisions are exact multiplications (edge values stay below 2^21).
struct edge_bound {
  int32_t step_x;
  divider div;
  explicit edge_bound(const edge& e)
      : step_x(e.step_x), div(e.step_x == 0 ? 1u : uint32_t(e.step_x < 0 ? -e.step_x : e.step_x)) {}
  // Narrows [*lo, *hi] to the edge's columns.
  [[gnu::always_inline]] inline void narrow(int32_t w, int32_t* lo, int32_t* hi) const {
    if (step_x > 0) {
      if (w < 0) *lo = std::max(*lo, div(step_x - 1 - w));
    } else if (w < 0) {
      *hi = -1;
    } else if (step_x < 0) {
      *hi = std::min(*hi, div(w));
    }
  }
};

// The row's run [*start, *end) from the edge values at its left column; an
// empty row gives *start = x1 + 1. The inside of a triangle is one run per
// row: where all three edges hold.
[[gnu::always_inline]] inline void row_run(const edges3& w, int32_t x0, int32_t x1,
                                           const edge_bound& ba, const edge_bound& bp,
                                           const edge_bound& bq, int32_t* start, int32_t* end) {
  int32_t lo = 0, hi = x1 - x0;
  ba.narrow(w.a, &lo, &hi);
  bp.narrow(w.p, &lo, &hi);
  bq.narrow(w.q, &lo, &hi);
  if (lo > hi) {
    *start = *end = x1 + 1;
    return;
  }
  *start = x0 + lo;
  *end = x0 + hi + 1;
}

// Values of one channel along a run: floor(n / area) for n = n0, n0 + step,
// ... (all of them within 0-255 inside the triangle), written for whole
// chunks; the values past the run are not used.
#if defined(__SSE2__)
struct interpolator {
  __m128i m, shift;            // the divider
  __m128i low, high, step8;    // offsets of lanes 0-3 and 4-7, eight steps
  interpolator(const divider& div, int32_t step) {
    m = _mm_set1_epi64x(int64_t(div.m));
    shift = _mm_cvtsi32_si128(int32_t(div.s));
    uint32_t s = uint32_t(step);
    low = _mm_setr_epi32(0, int32_t(s), int32_t(2 * s), int32_t(3 * s));
    high = _mm_add_epi32(low, _mm_set1_epi32(int32_t(4 * s)));
    step8 = _mm_set1_epi32(int32_t(8 * s));
  }
  // Four quotients, in the low 32 bits of each lane.
  [[gnu::always_inline]] inline __m128i divide4(__m128i n) const {
    __m128i even = _mm_srl_epi64(_mm_mul_epu32(n, m), shift);
    __m128i odd = _mm_srl_epi64(_mm_mul_epu32(_mm_srli_epi64(n, 32), m), shift);
    return _mm_or_si128(even, _mm_slli_epi64(odd, 32));
  }
  [[gnu::always_inline]] inline void run(uint8_t* out, int32_t n0, int32_t count) const {
    __m128i base = _mm_set1_epi32(n0);
    __m128i lo = _mm_add_epi32(base, low), hi = _mm_add_epi32(base, high);
    for (int32_t i = 0; i < count; i += kChunk) {
      __m128i q = _mm_packs_epi32(divide4(lo), divide4(hi));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(q, q));
      lo = _mm_add_epi32(lo, step8);
      hi = _mm_add_epi32(hi, step8);
    }
  }
};
#else
struct interpolator {
  divider div;
  int32_t step;
  interpolator(const divider& d, int32_t s) : div(d), step(s) {}
  void run(uint8_t* out, int32_t n0, int32_t count) const {
    uint32_t n = uint32_t(n0);
    for (int32_t i = 0; i < count; ++i, n += uint32_t(step)) out[i] = uint8_t(div(int32_t(n)));
  }
};
#endif

#if defined(__SSE2__)
// Boxes at most this wide find a row's run from the signs of all its edge
// values at once, without a branch per pixel.
constexpr int32_t kNarrowBox = 32;

// The columns of a narrow box's row that lie inside: bit i for x0 + i.
struct row_mask {
  alignas(16) int32_t offset[3][kNarrowBox];  // i * step_x of each edge
  int32_t vectors;
  uint32_t columns;

  row_mask(const edge& ea, const edge& ep, const edge& eq, int32_t width) {
    vectors = (width + 3) / 4;
    columns = width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1;
    for (int32_t i = 0; i < 4 * vectors; ++i) {
      offset[0][i] = i * ea.step_x;
      offset[1][i] = i * ep.step_x;
      offset[2][i] = i * eq.step_x;
    }
  }
  uint32_t inside(const edges3& w) const {
    const __m128i a = _mm_set1_epi32(w.a), p = _mm_set1_epi32(w.p), q = _mm_set1_epi32(w.q);
    uint32_t outside = 0;
    for (int32_t v = 0; v < vectors; ++v) {
      auto at = [&](int e) { return _mm_load_si128(reinterpret_cast<const __m128i*>(offset[e] + 4 * v)); };
      __m128i any = _mm_or_si128(_mm_or_si128(_mm_add_epi32(a, at(0)), _mm_add_epi32(p, at(1))),
                                 _mm_add_epi32(q, at(2)));
      outside |= uint32_t(_mm_movemask_ps(_mm_castsi128_ps(any))) << (4 * v);
    }
    return ~outside & columns;
  }
};
#endif

template <bool kGouraud, int kTex, bool kRaw>
void triangle_spans(const raster_vertex& a, const raster_vertex& P, const raster_vertex& Q,
                    uint32_t area, int32_t x0, int32_t x1, int32_t y0, int32_t y1,
                    const shader& sh) {
  constexpr bool kTextured = kTex != kUntextured;
  const edge ea(P, Q, x0, y0), ep(Q, a, x0, y0), eq(a, P, x0, y0);
  const divider div(area);
  const edge_bound ba(ea), bp(ep), bq(eq);
  // Numerators of red, green, blue, u and v at (x0, y0).
  const channel cr(ea, ep, eq, a.r, P.r, Q.r), cg(ea, ep, eq, a.g, P.g, Q.g),
      cb(ea, ep, eq, a.b, P.b, Q.b), cu(ea, ep, eq, a.u, P.u, Q.u), cv(ea, ep, eq, a.v, P.v, Q.v);
  int32_t nr = cr.at_origin, ng = cg.at_origin, nb = cb.at_origin, nu = cu.at_origin,
          nv = cv.at_origin;
  const interpolator ir(div, cr.step_x), ig(div, cg.step_x), ib(div, cb.step_x),
      iu(div, cu.step_x), iv(div, cv.step_x);
  // Edge values at (x0, y).
  edges3 row = {ea.at_origin + ea.bias, ep.at_origin + ep.bias, eq.at_origin + eq.bias};
  run_values val;
  if constexpr (!kGouraud) {
    int32_t columns = (x1 - x0 + kChunk) & ~(kChunk - 1);
    memset(val.r, a.r, size_t(columns));
    memset(val.g, a.g, size_t(columns));
    memset(val.b, a.b, size_t(columns));
  }

#if defined(__SSE2__)
  const bool narrow = x1 - x0 < kNarrowBox;
  const row_mask mask(ea, ep, eq, narrow ? x1 - x0 + 1 : 0);
#endif

  for (int32_t y = y0; y <= y1; ++y) {
    // The row's run [start, end).
    int32_t start, end;
#if defined(__SSE2__)
    if (narrow) {
      uint32_t inside = mask.inside(row);
      start = inside ? x0 + __builtin_ctz(inside) : x1 + 1;
      end = inside ? start + __builtin_ctzll(~uint64_t(inside >> (start - x0))) : start;
    } else
#endif
    {
      row_run(row, x0, x1, ba, bp, bq, &start, &end);
    }
    if (start <= x1) {
      int32_t count = end - start, skipped = start - x0;
      if constexpr (kGouraud) {
        ir.run(val.r, nr + skipped * cr.step_x, count);
        ig.run(val.g, ng + skipped * cg.step_x, count);
        ib.run(val.b, nb + skipped * cb.step_x, count);
      }
      if constexpr (kTextured) {
        iu.run(val.u, nu + skipped * cu.step_x, count);
        iv.run(val.v, nv + skipped * cv.step_x, count);
      }
      sh.shade_run<kTex, kRaw>(uint32_t(start), uint32_t(y), count, val);
    }
    row.a += ea.step_y;
    row.p += ep.step_y;
    row.q += eq.step_y;
    if constexpr (kGouraud) {
      nr += cr.step_y;
      ng += cg.step_y;
      nb += cb.step_y;
    }
    if constexpr (kTextured) {
      nu += cu.step_y;
      nv += cv.step_y;
    }
  }
}

using spans_fn = void (*)(const raster_vertex&, const raster_vertex&, const raster_vertex&,
                          uint32_t, int32_t, int32_t, int32_t, int32_t, const shader&);

template <bool kGouraud>
spans_fn pick_spans(const raster_prim& p) {
  if (!p.textured) return triangle_spans<kGouraud, kUntextured, false>;
  switch (p.depth) {
    case 0: return p.raw ? triangle_spans<kGouraud, kTex4, true> : triangle_spans<kGouraud, kTex4, false>;
    case 1: return p.raw ? triangle_spans<kGouraud, kTex8, true> : triangle_spans<kGouraud, kTex8, false>;
    default:
      return p.raw ? triangle_spans<kGouraud, kTex15, true> : triangle_spans<kGouraud, kTex15, false>;
  }
}

template <int kTex, bool kRaw>
void sprite_rows(const shader& sh, int32_t left, int32_t top, int32_t x0, int32_t x1, int32_t y0,
                 int32_t y1, int32_t r, int32_t g, int32_t b, uint32_t u0, uint32_t v0) {
  int32_t count = x1 - x0 + 1;
  size_t columns = size_t((count + kChunk - 1) & ~(kChunk - 1));
  run_values val;
  memset(val.r, r, columns);
  memset(val.g, g, columns);
  memset(val.b, b, columns);
  for (size_t i = 0; i < columns; ++i) val.u[i] = uint8_t(u0 + uint32_t(x0 - left) + uint32_t(i));
  for (int32_t y = y0; y <= y1; ++y) {
    memset(val.v, int((v0 + uint32_t(y - top)) & 0xFF), columns);
    sh.shade_run<kTex, kRaw>(uint32_t(x0), uint32_t(y), count, val);
  }
}

using sprite_fn = void (*)(const shader&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                           int32_t, int32_t, int32_t, uint32_t, uint32_t);

sprite_fn pick_sprite(const raster_prim& p) {
  if (!p.textured) return sprite_rows<kUntextured, false>;
  switch (p.depth) {
    case 0: return p.raw ? sprite_rows<kTex4, true> : sprite_rows<kTex4, false>;
    case 1: return p.raw ? sprite_rows<kTex8, true> : sprite_rows<kTex8, false>;
    default: return p.raw ? sprite_rows<kTex15, true> : sprite_rows<kTex15, false>;
  }
}

}  // namespace

void raster_set_path(raster_path path) { g_path = path; }
raster_path raster_get_path() { return g_path; }

void raster_triangle(const raster_vertex& a, const raster_vertex& b, const raster_vertex& c,
                     const raster_prim& p) {
  if (g_path == raster_path::fast)
    raster_triangle_fast(a, b, c, p);
  else
    raster_triangle_reference(a, b, c, p);
}

void raster_sprite(const raster_prim& p, int32_t left, int32_t top, int32_t width, int32_t height,
                   int32_t r, int32_t g, int32_t b, uint32_t u0, uint32_t v0) {
  if (g_path == raster_path::fast)
    raster_sprite_fast(p, left, top, width, height, r, g, b, u0, v0);
  else
    raster_sprite_reference(p, left, top, width, height, r, g, b, u0, v0);
}

void raster_triangle_fast(const raster_vertex& a, const raster_vertex& b, const raster_vertex& c,
                          const raster_prim& p) {
  const gpu_draw_state& s = gpu_state();
  if (!channels_in_range(a) || !channels_in_range(b) || !channels_in_range(c) ||
      !area_inside_vram(s)) {
    raster_triangle_reference(a, b, c, p);
    return;
  }
  int64_t d = int64_t(b.y - a.y) * (c.x - a.x);
  int64_t e = int64_t(b.x - a.x) * (c.y - a.y);
  if (e == d) return;
  const raster_vertex& P = e - d < 0 ? c : b;
  const raster_vertex& Q = e - d < 0 ? b : c;

  int32_t min_x = std::min({a.x, b.x, c.x}), max_x = std::max({a.x, b.x, c.x});
  int32_t min_y = std::min({a.y, b.y, c.y}), max_y = std::max({a.y, b.y, c.y});
  if (max_x - min_x >= kMaxBoxWidth || max_y - min_y >= kMaxBoxHeight) {
    raster_report_oversized(a, P, Q);
    return;
  }
  // Inside the box the area is below 2^20.
  uint32_t area = uint32_t(e - d < 0 ? d - e : e - d);
  int32_t x0 = std::max(s.area_left, min_x), x1 = std::min(s.area_right, max_x);
  int32_t y0 = std::max(s.area_top, min_y), y1 = std::min(s.area_bottom, max_y);
  if (x0 > x1 || y0 > y1) return;

  shader sh(p, s);
  sh.by_chunk = !p.textured || !samples_its_box(p, x0, x1, y0, y1);
#if defined(__SSE2__)
  if (sh.by_chunk && p.textured && (p.depth == 0 || p.depth == 1)) sh.take_palette(p.depth);
#endif
  spans_fn spans = p.gouraud ? pick_spans<true>(p) : pick_spans<false>(p);
  spans(a, P, Q, area, x0, x1, y0, y1, sh);
}

void raster_sprite_fast(const raster_prim& p, int32_t left, int32_t top, int32_t width,
                        int32_t height, int32_t r, int32_t g, int32_t b, uint32_t u0, uint32_t v0) {
  const gpu_draw_state& s = gpu_state();
  auto byte = [](int32_t c) { return c >= 0 && c <= 255; };
  if (!byte(r) || !byte(g) || !byte(b) || !area_inside_vram(s)) {
    raster_sprite_reference(p, left, top, width, height, r, g, b, u0, v0);
    return;
  }
  // Only the part inside the drawing area is visited; the rest plots nothing.
  int64_t x0 = std::max<int64_t>(left, s.area_left);
  int64_t x1 = std::min<int64_t>(int64_t(left) + width - 1, s.area_right);
  int64_t y0 = std::max<int64_t>(top, s.area_top);
  int64_t y1 = std::min<int64_t>(int64_t(top) + height - 1, s.area_bottom);
  if (x0 > x1 || y0 > y1) return;
  shader sh(p, s);
  sh.by_chunk = !p.textured || !samples_its_box(p, int32_t(x0), int32_t(x1), int32_t(y0),
                                                int32_t(y1));
#if defined(__SSE2__)
  if (sh.by_chunk && p.textured && (p.depth == 0 || p.depth == 1)) sh.take_palette(p.depth);
#endif
  pick_sprite(p)(sh, left, top, int32_t(x0), int32_t(x1), int32_t(y0), int32_t(y1), r, g, b, u0,
                 v0);
}
