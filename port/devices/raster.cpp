// The rasterizer's fast path, which the program draws with, and the choice
// of path.
//
// It gives the reference's pixels with less work per pixel:
// - edge functions and the interpolation numerators are linear in x and y,
//   so they are stepped by addition instead of being evaluated anew;
// - a triangle covers one run of pixels per row, so each row is scanned
//   only to the end of its run;
// - the truncating division of a non-negative numerator by the triangle's
//   area is a multiplication by a rounded-up reciprocal and a shift, exact
//   for every numerator below 2^30 (numerators stay below 255 x 2^20);
// - pixels are visited in the reference's order (rows from the top, left to
//   right), so a primitive that samples the VRAM it draws into sees the same
//   texels.
// Inputs the decoder never produces (channels outside 0-255, a drawing area
// outside VRAM) are handed to the reference.
#include <algorithm>

#include "port/devices/gpu.h"
#include "port/devices/raster.h"

namespace {

raster_path g_path = raster_path::fast;

constexpr int32_t kDither[16] = {-4, 0, -3, 1, 2, -2, 3, -1, -3, 1, -4, 0, 3, -1, 2, -2};
constexpr int64_t kMaxBoxWidth = 1024;
constexpr int64_t kMaxBoxHeight = 512;
constexpr int32_t kMaxCoordinate = 1 << 16;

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

// Per-primitive constants of shading and plotting.
struct shader {
  uint16_t* vram;
  const uint16_t* clut_row;
  uint32_t clut_x;
  uint32_t u_and, u_or, v_and, v_or;  // texture window
  uint32_t tpage_x, tpage_y;
  int32_t depth;
  bool raw, semi, dither, set_mask, check_mask;
  int32_t mode;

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
    depth = p.depth;
    raw = p.raw;
    semi = p.semi;
    dither = p.dither;
    mode = p.mode & 3;
    set_mask = s.set_mask != 0;
    check_mask = s.check_mask != 0;
  }

  // Plots at (x, y), both inside VRAM and the drawing area.
  inline void plot(uint32_t x, uint32_t y, uint16_t colour, bool blend) const {
    uint16_t* pixel = vram + y * kGpuVramWidth + x;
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

  template <bool kTextured>
  inline void shade(uint32_t x, uint32_t y, int32_t r, int32_t g, int32_t b, uint32_t u,
                    uint32_t v) const {
    int32_t d = dither ? kDither[(y & 3) * 4 + (x & 3)] : 0;
    if constexpr (!kTextured) {
      uint16_t colour = uint16_t((clamp255(r + d) >> 3) | (clamp255(g + d) >> 3) << 5 |
                                 (clamp255(b + d) >> 3) << 10);
      plot(x, y, colour, semi);
    } else {
      uint32_t wu = (u & u_and) | u_or, wv = (v & v_and) | v_or;
      const uint16_t* row = vram + ((tpage_y + wv) & kGpuVramYMask) * kGpuVramWidth;
      uint16_t texel;
      if (depth == 0) {
        uint16_t word = row[(tpage_x + (wu >> 2)) & kGpuVramXMask];
        texel = clut_row[(clut_x + ((word >> ((u & 3) * 4)) & 0xF)) & kGpuVramXMask];
      } else if (depth == 1) {
        uint16_t word = row[(tpage_x + (wu >> 1)) & kGpuVramXMask];
        texel = clut_row[(clut_x + ((word >> ((u & 1) * 8)) & 0xFF)) & kGpuVramXMask];
      } else {
        texel = row[(tpage_x + wu) & kGpuVramXMask];
      }
      if (texel == 0) return;
      uint16_t colour = texel;
      if (!raw) {
        // (t * 8 * c) >> 7 is (t * c) >> 4.
        int32_t tr = texel & 31, tg = (texel >> 5) & 31, tb = (texel >> 10) & 31;
        colour = uint16_t((texel & kGpuMaskBit) | (clamp255(((tr * r) >> 4) + d) >> 3) |
                          (clamp255(((tg * g) >> 4) + d) >> 3) << 5 |
                          (clamp255(((tb * b) >> 4) + d) >> 3) << 10);
      }
      plot(x, y, colour, semi && (texel & kGpuMaskBit));
    }
  }
};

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

template <bool kGouraud, bool kTextured>
void triangle_spans(const raster_vertex& a, const raster_vertex& P, const raster_vertex& Q,
                    uint32_t area, int32_t x0, int32_t x1, int32_t y0, int32_t y1,
                    const shader& sh) {
  const edge ea(P, Q, x0, y0), ep(Q, a, x0, y0), eq(a, P, x0, y0);
  const divider div(area);
  constexpr int kChannels = 5;  // red, green, blue, u, v
  channel ch[kChannels] = {channel(ea, ep, eq, a.r, P.r, Q.r), channel(ea, ep, eq, a.g, P.g, Q.g),
                           channel(ea, ep, eq, a.b, P.b, Q.b), channel(ea, ep, eq, a.u, P.u, Q.u),
                           channel(ea, ep, eq, a.v, P.v, Q.v)};
  int32_t row_a = ea.at_origin + ea.bias, row_p = ep.at_origin + ep.bias,
          row_q = eq.at_origin + eq.bias;
  int32_t row_n[kChannels];
  for (int i = 0; i < kChannels; ++i) row_n[i] = ch[i].at_origin;

  for (int32_t y = y0; y <= y1; ++y) {
    int32_t wa = row_a, wp = row_p, wq = row_q;
    int32_t x = x0;
    while (x <= x1 && (wa | wp | wq) < 0) {
      wa += ea.step_x;
      wp += ep.step_x;
      wq += eq.step_x;
      ++x;
    }
    if (x <= x1) {
      int32_t skipped = x - x0;
      int32_t nr = 0, ng = 0, nb = 0, nu = 0, nv = 0;
      if constexpr (kGouraud) {
        nr = row_n[0] + skipped * ch[0].step_x;
        ng = row_n[1] + skipped * ch[1].step_x;
        nb = row_n[2] + skipped * ch[2].step_x;
      }
      if constexpr (kTextured) {
        nu = row_n[3] + skipped * ch[3].step_x;
        nv = row_n[4] + skipped * ch[4].step_x;
      }
      do {
        int32_t r = a.r, g = a.g, b = a.b;
        uint32_t u = 0, v = 0;
        if constexpr (kGouraud) {
          r = div(nr);
          g = div(ng);
          b = div(nb);
          nr += ch[0].step_x;
          ng += ch[1].step_x;
          nb += ch[2].step_x;
        }
        if constexpr (kTextured) {
          u = uint32_t(div(nu));
          v = uint32_t(div(nv));
          nu += ch[3].step_x;
          nv += ch[4].step_x;
        }
        sh.shade<kTextured>(uint32_t(x), uint32_t(y), r, g, b, u, v);
        wa += ea.step_x;
        wp += ep.step_x;
        wq += eq.step_x;
        ++x;
      } while (x <= x1 && (wa | wp | wq) >= 0);
    }
    row_a += ea.step_y;
    row_p += ep.step_y;
    row_q += eq.step_y;
    for (int i = 0; i < kChannels; ++i) row_n[i] += ch[i].step_y;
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

  const shader sh(p, s);
  if (p.gouraud) {
    if (p.textured)
      triangle_spans<true, true>(a, P, Q, area, x0, x1, y0, y1, sh);
    else
      triangle_spans<true, false>(a, P, Q, area, x0, x1, y0, y1, sh);
  } else {
    if (p.textured)
      triangle_spans<false, true>(a, P, Q, area, x0, x1, y0, y1, sh);
    else
      triangle_spans<false, false>(a, P, Q, area, x0, x1, y0, y1, sh);
  }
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
  const shader sh(p, s);
  for (int64_t y = y0; y <= y1; ++y) {
    uint32_t v = (v0 + uint32_t(y - top)) & 0xFF;
    uint32_t u = (u0 + uint32_t(x0 - left)) & 0xFF;
    if (p.textured) {
      for (int64_t x = x0; x <= x1; ++x, u = (u + 1) & 0xFF)
        sh.shade<true>(uint32_t(x), uint32_t(y), r, g, b, u, v);
    } else {
      for (int64_t x = x0; x <= x1; ++x) sh.shade<false>(uint32_t(x), uint32_t(y), r, g, b, 0, 0);
    }
  }
}
