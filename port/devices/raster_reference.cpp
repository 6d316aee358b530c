// The rasterizer's reference path: every pixel of a triangle's clipped box
// is tested with three 64-bit edge functions and interpolated with one
// 64-bit division per channel, and every pixel is shaded and plotted one at a
// time. It is the definition the fast path is measured against; the decoder
// draws lines through raster_plot and single pixels of both paths obey it.
#include <algorithm>
#include <cstdio>

#include "port/core/runtime/guest_memory.h"
#include "port/devices/gpu.h"
#include "port/devices/raster.h"

namespace {

// Rows of the 4 x 4 ordered dither, indexed by (y & 3) * 4 + (x & 3).
constexpr int32_t kDither[16] = {-4, 0, -3, 1, 2, -2, 3, -1, -3, 1, -4, 0, 3, -1, 2, -2};

// Boxes this wide or tall are not drawn.
constexpr int64_t kMaxBoxWidth = 1024;
constexpr int64_t kMaxBoxHeight = 512;

// Words of the current packet shown by the oversized report.
constexpr uint32_t kReportWords = 12;
// Offset of the first command word's command byte inside a packet.
constexpr uint32_t kFirstCommandByte = 7;

int32_t clamp255(int32_t v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

uint16_t pack(int32_t r, int32_t g, int32_t b) {
  return uint16_t((r >> 3) | (g >> 3) << 5 | (b >> 3) << 10);
}

// An edge from s to e counts as top or left: its pixels are drawn.
bool top_left(const raster_vertex& s, const raster_vertex& e) {
  return e.y < s.y || (e.y == s.y && e.x > s.x);
}

}  // namespace

int32_t raster_dither(int32_t x, int32_t y) { return kDither[(y & 3) * 4 + (x & 3)]; }

void raster_report_oversized(const raster_vertex& a, const raster_vertex& p,
                             const raster_vertex& q) {
  gpu_counters_mut().oversized++;
  if (!gpu_trace()) return;
  const uint32_t* packet = gpu_current_packet();
  // The packet's guest address; only words inside guest memory are shown.
  uint32_t address = packet ? guest_addr_of_ptr(packet) : 0;
  uint32_t command = 0;
  if (address) {
    if (const uint8_t* byte = guest_range_ptr(address + kFirstCommandByte, 1)) command = *byte;
  }
  fprintf(stderr, "gpu: oversized (%d,%d) (%d,%d) (%d,%d), packet 0x%08x cmd %02x\n", a.x, a.y,
          p.x, p.y, q.x, q.y, address, command);
  if (packet) {
    for (uint32_t i = 0; address && i < kReportWords; ++i) {
      const uint8_t* w = guest_range_ptr(address + 4 * i, 4);
      if (!w) break;
      fprintf(stderr, " %08x",
              uint32_t(w[0]) | uint32_t(w[1]) << 8 | uint32_t(w[2]) << 16 | uint32_t(w[3]) << 24);
    }
    fputc('\n', stderr);
  }
}

void raster_plot(int32_t x, int32_t y, uint16_t colour, bool semi, int32_t mode) {
  const gpu_draw_state& s = gpu_state();
  if (x < s.area_left || x > s.area_right || y < s.area_top || y > s.area_bottom) return;
  uint16_t* pixel = gpu_vram_at(uint32_t(x), uint32_t(y));
  if (s.check_mask && (*pixel & kGpuMaskBit)) return;
  if (semi) {
    uint16_t out = colour & kGpuMaskBit;
    for (int shift = 0; shift <= 10; shift += 5) {
      int32_t back = (*pixel >> shift) & 31;
      int32_t front = (colour >> shift) & 31;
      int32_t v;
      switch (mode & 3) {
        case 0: v = (back + front) >> 1; break;
        case 1: v = std::min(back + front, 31); break;
        case 2: v = std::max(back - front, 0); break;
        default: v = std::min(back + (front >> 2), 31); break;
      }
      out |= uint16_t(v << shift);
    }
    colour = out;
  }
  if (s.set_mask) colour |= kGpuMaskBit;
  *pixel = colour;
}

void raster_shade_pixel(const raster_prim& p, int32_t x, int32_t y, int32_t r, int32_t g,
                        int32_t b, int32_t u, int32_t v) {
  if (!p.textured) {
    if (p.dither) {
      int32_t d = raster_dither(x, y);
      r += d;
      g += d;
      b += d;
    }
    raster_plot(x, y, pack(clamp255(r), clamp255(g), clamp255(b)), p.semi, p.mode);
    return;
  }
  const gpu_draw_state& s = gpu_state();
  // Texture window, on 8-bit coordinates.
  uint32_t wu = ((uint32_t(u) & ~uint32_t(s.win_mask_x * 8)) |
                 uint32_t((s.win_offset_x & s.win_mask_x) * 8)) & 0xFF;
  uint32_t wv = ((uint32_t(v) & ~uint32_t(s.win_mask_y * 8)) |
                 uint32_t((s.win_offset_y & s.win_mask_y) * 8)) & 0xFF;
  uint32_t row = uint32_t(p.tpage_y + int32_t(wv));
  uint16_t texel;
  if (p.depth == 0 || p.depth == 1) {
    uint32_t index;
    if (p.depth == 0) {
      uint16_t word = *gpu_vram_at(uint32_t(p.tpage_x) + (wu >> 2), row);
      index = (word >> ((uint32_t(u) & 3) * 4)) & 0xF;
    } else {
      uint16_t word = *gpu_vram_at(uint32_t(p.tpage_x) + (wu >> 1), row);
      index = (word >> ((uint32_t(u) & 1) * 8)) & 0xFF;
    }
    texel = *gpu_vram_at(uint32_t(p.clut_x) + index, uint32_t(p.clut_y));
  } else {
    texel = *gpu_vram_at(uint32_t(p.tpage_x) + wu, row);
  }
  if (texel == 0) return;  // transparent
  uint16_t colour;
  if (p.raw) {
    colour = texel;
  } else {
    int32_t d = p.dither ? raster_dither(x, y) : 0;
    int32_t c[3] = {r, g, b};
    colour = texel & kGpuMaskBit;
    for (int i = 0; i < 3; ++i) {
      int32_t t = (texel >> (5 * i)) & 31;
      int32_t m = ((t * 8 * c[i]) >> 7) + d;
      colour |= uint16_t((clamp255(m) >> 3) << (5 * i));
    }
  }
  raster_plot(x, y, colour, p.semi && (texel & kGpuMaskBit), p.mode);
}

void raster_triangle_reference(const raster_vertex& a, const raster_vertex& b,
                               const raster_vertex& c, const raster_prim& p) {
  // Orientation: A, P, Q run with a positive cross product.
  int64_t d = int64_t(b.y - a.y) * (c.x - a.x);
  int64_t e = int64_t(b.x - a.x) * (c.y - a.y);
  if (e == d) return;
  const raster_vertex& P = e - d < 0 ? c : b;
  const raster_vertex& Q = e - d < 0 ? b : c;
  int64_t area = e - d < 0 ? d - e : e - d;

  int64_t min_x = std::min({int64_t(a.x), int64_t(b.x), int64_t(c.x)});
  int64_t max_x = std::max({int64_t(a.x), int64_t(b.x), int64_t(c.x)});
  int64_t min_y = std::min({int64_t(a.y), int64_t(b.y), int64_t(c.y)});
  int64_t max_y = std::max({int64_t(a.y), int64_t(b.y), int64_t(c.y)});
  if (max_x - min_x >= kMaxBoxWidth || max_y - min_y >= kMaxBoxHeight) {
    raster_report_oversized(a, P, Q);
    return;
  }

  const gpu_draw_state& s = gpu_state();
  int64_t x0 = std::max(int64_t(s.area_left), min_x), x1 = std::min(int64_t(s.area_right), max_x);
  int64_t y0 = std::max(int64_t(s.area_top), min_y), y1 = std::min(int64_t(s.area_bottom), max_y);

  bool edge_a = top_left(P, Q), edge_p = top_left(Q, a), edge_q = top_left(a, P);
  for (int64_t y = y0; y <= y1; ++y) {
    for (int64_t x = x0; x <= x1; ++x) {
      int64_t wa = int64_t(Q.x - P.x) * (y - P.y) - int64_t(Q.y - P.y) * (x - P.x);
      int64_t wp = int64_t(a.x - Q.x) * (y - Q.y) - int64_t(a.y - Q.y) * (x - Q.x);
      int64_t wq = int64_t(P.x - a.x) * (y - a.y) - int64_t(P.y - a.y) * (x - a.x);
      if (wa < 0 || wp < 0 || wq < 0) continue;
      if ((wa == 0 && !edge_a) || (wp == 0 && !edge_p) || (wq == 0 && !edge_q)) continue;
      int32_t r = a.r, g = a.g, bl = a.b, u = 0, v = 0;
      if (p.gouraud) {
        r = int32_t((wa * a.r + wp * P.r + wq * Q.r) / area);
        g = int32_t((wa * a.g + wp * P.g + wq * Q.g) / area);
        bl = int32_t((wa * a.b + wp * P.b + wq * Q.b) / area);
      }
      if (p.textured) {
        u = int32_t((wa * a.u + wp * P.u + wq * Q.u) / area);
        v = int32_t((wa * a.v + wp * P.v + wq * Q.v) / area);
      }
      raster_shade_pixel(p, int32_t(x), int32_t(y), r, g, bl, u, v);
    }
  }
}

void raster_sprite_reference(const raster_prim& p, int32_t left, int32_t top, int32_t width,
                             int32_t height, int32_t r, int32_t g, int32_t b, uint32_t u0,
                             uint32_t v0) {
  for (int32_t row = 0; row < height; ++row) {
    for (int32_t col = 0; col < width; ++col) {
      raster_shade_pixel(p, left + col, top + row, r, g, b, int32_t((u0 + uint32_t(col)) & 0xFF),
                         int32_t((v0 + uint32_t(row)) & 0xFF));
    }
  }
}
