// The GP0 command decoder: drawing commands of ordering-table packets and
// drawing environments become drawing-state changes, VRAM transfers and
// rasterizer calls. Also the VRAM rectangle transfers.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "port/devices/gpu.h"
#include "port/devices/raster.h"

namespace {

// Command families by command byte.
constexpr uint32_t kCmdFill = 0x02;
constexpr uint32_t kFirstUnserved = 0x03;
constexpr uint32_t kFirstPolygon = 0x20;
constexpr uint32_t kFirstLine = 0x40;
constexpr uint32_t kFirstRect = 0x60;
constexpr uint32_t kFirstMove = 0x80;
constexpr uint32_t kFirstStore = 0xA0;
constexpr uint32_t kFirstCopyOut = 0xC0;
constexpr uint32_t kFirstSetting = 0xE0;

// Command byte bits of the drawing families.
constexpr uint32_t kBitRaw = 0x01;
constexpr uint32_t kBitSemi = 0x02;
constexpr uint32_t kBitTextured = 0x04;
constexpr uint32_t kBitQuadOrPoly = 0x08;
constexpr uint32_t kBitGouraud = 0x10;

// A polyline ends at a word with these bits.
constexpr uint32_t kPolylineEndMask = 0xF000F000;
constexpr uint32_t kPolylineEnd = 0x50005000;

// A line segment this long is not drawn.
constexpr int32_t kMaxLineDx = 1023;
constexpr int32_t kMaxLineDy = 511;

constexpr int32_t kRawColour = 128;
// A black fill under PORT_GPU_TRACE.
constexpr uint16_t kTraceFillColour = 0x7C1F;

// The command words of one command, read little-endian from wherever the
// packet lies (guest packets need not be word-aligned).
struct cmd_words {
  const uint8_t* base;
  uint32_t operator[](uint32_t k) const {
    uint32_t v;
    memcpy(&v, base + 4 * size_t(k), 4);
    return v;
  }
};

int32_t sext11(uint32_t v) { return int32_t(v << 21) >> 21; }

uint16_t pack(int32_t r, int32_t g, int32_t b) {
  return uint16_t((r >> 3) | (g >> 3) << 5 | (b >> 3) << 10);
}
int32_t clamp255(int32_t v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

struct colour3 {
  int32_t r, g, b;
};
colour3 colour_of(uint32_t w) {
  return {int32_t(w & 0xFF), int32_t((w >> 8) & 0xFF), int32_t((w >> 16) & 0xFF)};
}

// A vertex word with the drawing offset applied.
void position_of(uint32_t w, int32_t* x, int32_t* y) {
  const gpu_draw_state& s = gpu_state();
  *x = sext11(w) + s.offset_x;
  *y = sext11(w >> 16) + s.offset_y;
}

// Words a polygon command takes.
uint32_t polygon_words(uint32_t cmd) {
  uint32_t n = (cmd & kBitQuadOrPoly) ? 4 : 3;
  uint32_t textured = (cmd & kBitTextured) ? 1 : 0;
  return 1 + n * (1 + textured) + ((cmd & kBitGouraud) ? n - 1 : 0);
}

uint32_t rect_words(uint32_t cmd) {
  return 2 + ((cmd & kBitTextured) ? 1 : 0) + (((cmd >> 3) & 3) == 0 ? 1 : 0);
}

// Words a command takes, given the `avail` words from its start; more than
// `avail` when it is incomplete (a polyline without its end word).
uint64_t command_words(uint32_t cmd, cmd_words w, uint32_t avail) {
  if (cmd == kCmdFill) return 3;
  if (cmd < kFirstPolygon) return 1;
  if (cmd < kFirstLine) return polygon_words(cmd);
  if (cmd < kFirstRect) {
    bool gouraud = cmd & kBitGouraud;
    if (!(cmd & kBitQuadOrPoly)) return gouraud ? 4 : 3;
    // Further vertices until the end word stands where the next colour
    // word (gouraud) or vertex word (flat) would be.
    uint32_t k = 2;
    for (;;) {
      if (k >= avail) return uint64_t(avail) + 1;
      if ((w[k] & kPolylineEndMask) == kPolylineEnd) return k + 1;
      k += gouraud ? 2 : 1;
    }
  }
  if (cmd < kFirstMove) return rect_words(cmd);
  if (cmd < kFirstStore) return 4;
  if (cmd < kFirstCopyOut) {
    if (avail < 3) return 3;
    int64_t width = int16_t(w[2] & 0xFFFF), height = int16_t(w[2] >> 16);
    int64_t data = (width * height + 1) / 2;
    return 3 + uint64_t(data < 0 ? 0 : data);
  }
  if (cmd < kFirstSetting) return 3;
  return 1;
}

void fill(cmd_words w) {
  colour3 c = colour_of(w[0]);
  uint16_t colour = pack(c.r, c.g, c.b);
  if (colour == 0 && gpu_trace()) colour = kTraceFillColour;
  uint32_t x = w[1] & 0xFFFF, y = w[1] >> 16;
  uint32_t width = w[2] & 0xFFFF, height = w[2] >> 16;
  // Left edge down and width up to multiples of 16.
  vram_fill_rect(int32_t(x & 0x3F0), int32_t(y & 0x1FF), int32_t(((width & 0x3FF) + 15) & ~15u),
                 int32_t(height & 0x1FF), colour);
  gpu_counters_mut().fills++;
}

void polygon(uint32_t cmd, cmd_words w) {
  gpu_draw_state& s = gpu_state();
  bool gouraud = cmd & kBitGouraud, textured = cmd & kBitTextured, raw = cmd & kBitRaw;
  uint32_t n = (cmd & kBitQuadOrPoly) ? 4 : 3;
  raster_vertex v[4];
  uint32_t tex[4] = {};
  uint32_t k = 1;
  for (uint32_t i = 0; i < n; ++i) {
    colour3 c = colour_of(i > 0 && gouraud ? w[k++] : w[0]);
    position_of(w[k++], &v[i].x, &v[i].y);
    if (textured) tex[i] = w[k++];
    if (raw) c = {kRawColour, kRawColour, kRawColour};
    v[i].r = c.r;
    v[i].g = c.g;
    v[i].b = c.b;
    v[i].u = int32_t(tex[i] & 0xFF);
    v[i].v = int32_t((tex[i] >> 8) & 0xFF);
  }
  raster_prim p{};
  if (textured) {
    uint32_t clut = tex[0] >> 16, page = tex[1] >> 16;
    p.clut_x = int32_t(clut & 0x3F) * 16;
    p.clut_y = int32_t((clut >> 6) & 0x1FF);
    // The polygon's page stays in force for later primitives.
    s.tpage_x = int32_t(page & 0xF) * 64;
    s.tpage_y = int32_t((page >> 4) & 1) * 256;
    s.semi_mode = int32_t((page >> 5) & 3);
    s.tex_depth = int32_t((page >> 7) & 3);
  }
  p.gouraud = gouraud;
  p.textured = textured;
  p.raw = raw;
  p.semi = cmd & kBitSemi;
  p.mode = s.semi_mode;
  p.tpage_x = s.tpage_x;
  p.tpage_y = s.tpage_y;
  p.depth = s.tex_depth;
  p.dither = s.dither && (gouraud || (textured && !raw));
  raster_triangle(v[0], v[1], v[2], p);
  if (n == 4) raster_triangle(v[1], v[2], v[3], p);
  gpu_counters_mut().polygons++;
}

void segment(int32_t x0, int32_t y0, colour3 c0, int32_t x1, int32_t y1, colour3 c1, bool gouraud,
             bool semi) {
  const gpu_draw_state& s = gpu_state();
  int32_t dx = x1 - x0, dy = y1 - y0;
  if (std::abs(dx) > kMaxLineDx || std::abs(dy) > kMaxLineDy) return;
  int32_t n = std::max(std::abs(dx), std::abs(dy));
  bool dither = gouraud && s.dither;
  if (n == 0) {
    int32_t d = dither ? raster_dither(x0, y0) : 0;
    raster_plot(x0, y0, pack(clamp255(c0.r + d), clamp255(c0.g + d), clamp255(c0.b + d)), semi,
                s.semi_mode);
    return;
  }
  int32_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  for (int32_t k = 0; k <= n; ++k) {
    int32_t x = x0 + (k * dx + sx * (n >> 1)) / n;
    int32_t y = y0 + (k * dy + sy * (n >> 1)) / n;
    uint16_t colour;
    if (gouraud) {
      int32_t d = dither ? raster_dither(x, y) : 0;
      colour = pack(clamp255(c0.r + (k * (c1.r - c0.r)) / n + d),
                    clamp255(c0.g + (k * (c1.g - c0.g)) / n + d),
                    clamp255(c0.b + (k * (c1.b - c0.b)) / n + d));
    } else {
      colour = pack(c0.r, c0.g, c0.b);
    }
    raster_plot(x, y, colour, semi, s.semi_mode);
  }
}

void line(uint32_t cmd, cmd_words w) {
  bool gouraud = cmd & kBitGouraud, semi = cmd & kBitSemi;
  colour3 c0 = colour_of(w[0]);
  int32_t x0, y0;
  position_of(w[1], &x0, &y0);
  uint32_t k = 2;
  for (;;) {
    if (cmd & kBitQuadOrPoly) {
      if ((w[k] & kPolylineEndMask) == kPolylineEnd) break;
    }
    colour3 c1 = gouraud ? colour_of(w[k++]) : c0;
    int32_t x1, y1;
    position_of(w[k++], &x1, &y1);
    segment(x0, y0, c0, x1, y1, c1, gouraud, semi);
    if (!(cmd & kBitQuadOrPoly)) break;
    // The next segment starts at this one's end, drawn or not.
    x0 = x1;
    y0 = y1;
    c0 = c1;
  }
  gpu_counters_mut().lines++;
}

void rect(uint32_t cmd, cmd_words w) {
  const gpu_draw_state& s = gpu_state();
  bool textured = cmd & kBitTextured, raw = cmd & kBitRaw;
  uint32_t k = 1;
  int32_t left, top;
  position_of(w[k++], &left, &top);
  uint32_t tex = textured ? w[k++] : 0;
  int32_t width, height;
  switch ((cmd >> 3) & 3) {
    case 0: width = int32_t(w[k] & 0x3FF); height = int32_t((w[k] >> 16) & 0x1FF); break;
    case 1: width = height = 1; break;
    case 2: width = height = 8; break;
    default: width = height = 16; break;
  }
  colour3 c = raw ? colour3{kRawColour, kRawColour, kRawColour} : colour_of(w[0]);
  raster_prim p{};
  p.textured = textured;
  p.raw = raw;
  p.semi = cmd & kBitSemi;
  p.mode = s.semi_mode;
  p.tpage_x = s.tpage_x;
  p.tpage_y = s.tpage_y;
  p.depth = s.tex_depth;
  p.clut_x = int32_t((tex >> 16) & 0x3F) * 16;
  p.clut_y = int32_t((tex >> 22) & 0x1FF);
  if (width > 0 && height > 0)
    raster_sprite(p, left, top, width, height, c.r, c.g, c.b, tex & 0xFF, (tex >> 8) & 0xFF);
  gpu_counters_mut().rects++;
}

void move(cmd_words w) {
  vram_move_rect(int32_t(w[1] & 0x3FF), int32_t((w[1] >> 16) & 0x1FF), int16_t(w[3] & 0xFFFF),
                 int16_t(w[3] >> 16), int32_t(w[2] & 0x3FF), int32_t((w[2] >> 16) & 0x1FF));
}

void store(cmd_words w) {
  int32_t width = int16_t(w[2] & 0xFFFF), height = int16_t(w[2] >> 16);
  if (width > 0 && height > 0)
    vram_store_rect(int32_t(w[1] & 0x3FF), int32_t((w[1] >> 16) & 0x1FF), width, height,
                    w.base + 12);
}

void setting(uint32_t cmd, uint32_t v) {
  gpu_draw_state& s = gpu_state();
  switch (cmd) {
    case 0xE1:
      s.tpage_x = int32_t(v & 0xF) * 64;
      s.tpage_y = int32_t((v >> 4) & 1) * 256;
      s.semi_mode = int32_t((v >> 5) & 3);
      s.tex_depth = int32_t((v >> 7) & 3);
      s.dither = int32_t((v >> 9) & 1);
      break;
    case 0xE2:
      s.win_mask_x = int32_t(v & 0x1F);
      s.win_mask_y = int32_t((v >> 5) & 0x1F);
      s.win_offset_x = int32_t((v >> 10) & 0x1F);
      s.win_offset_y = int32_t((v >> 15) & 0x1F);
      break;
    case 0xE3:
      s.area_left = int32_t(v & 0x3FF);
      s.area_top = int32_t((v >> 10) & 0x1FF);
      break;
    case 0xE4:
      s.area_right = int32_t(v & 0x3FF);
      s.area_bottom = int32_t((v >> 10) & 0x1FF);
      break;
    case 0xE5:
      s.offset_x = sext11(v);
      s.offset_y = sext11(v >> 11);
      break;
    case 0xE6:
      s.set_mask = int32_t(v & 1);
      s.check_mask = int32_t((v >> 1) & 1);
      break;
    default: break;
  }
}

void execute(uint32_t cmd, cmd_words w) {
  gpu_counters& n = gpu_counters_mut();
  if (cmd == kCmdFill) fill(w);
  else if (cmd >= kFirstUnserved && cmd < kFirstPolygon) n.unserved++;
  else if (cmd >= kFirstPolygon && cmd < kFirstLine) polygon(cmd, w);
  else if (cmd >= kFirstLine && cmd < kFirstRect) line(cmd, w);
  else if (cmd >= kFirstRect && cmd < kFirstMove) rect(cmd, w);
  else if (cmd >= kFirstMove && cmd < kFirstStore) move(w);
  else if (cmd >= kFirstStore && cmd < kFirstCopyOut) store(w);
  else if (cmd >= kFirstSetting) setting(cmd, w[0]);
  // 0x00, 0x01 and copies out of VRAM do nothing.
}

// Scratch of vram_move_rect: the whole source is read before anything is
// written, so overlapping copies see the old pixels.
uint16_t g_move_scratch[kGpuVramWidth * kGpuVramHeight];

// Copies `width` pixels of one VRAM row starting at column x into or out of
// a packed buffer, in pieces that end at the row's wrap.
void row_out(uint16_t* dst, uint32_t x, uint32_t y, int32_t width) {
  const uint16_t* row = gpu_vram() + (y & kGpuVramYMask) * kGpuVramWidth;
  uint32_t col = x & kGpuVramXMask;
  while (width > 0) {
    int32_t n = std::min<int32_t>(width, kGpuVramWidth - int32_t(col));
    memcpy(dst, row + col, size_t(n) * 2);
    dst += n;
    width -= n;
    col = 0;
  }
}
void row_in(const uint8_t* src, uint32_t x, uint32_t y, int32_t width) {
  uint16_t* row = gpu_vram() + (y & kGpuVramYMask) * kGpuVramWidth;
  uint32_t col = x & kGpuVramXMask;
  while (width > 0) {
    int32_t n = std::min<int32_t>(width, kGpuVramWidth - int32_t(col));
    memcpy(row + col, src, size_t(n) * 2);
    src += size_t(n) * 2;
    width -= n;
    col = 0;
  }
}

}  // namespace

void gpu_gp0_execute(const uint32_t* words, uint32_t count) {
  const uint8_t* base = reinterpret_cast<const uint8_t*>(words);
  uint32_t i = 0;
  while (i < count) {
    cmd_words w{base + 4 * size_t(i)};
    uint32_t cmd = w[0] >> 24;
    gpu_counters_mut().commands++;
    uint64_t length = command_words(cmd, w, count - i);
    // An incomplete command is skipped whole, which ends the words.
    if (length > count - i) break;
    execute(cmd, w);
    i += uint32_t(length);
  }
}

void gpu_decode_packet(const uint32_t* header) {
  gpu_set_current_packet(header);
  gpu_counters_mut().packets++;
  uint32_t h;
  memcpy(&h, header, 4);
  if (h >> 24) gpu_gp0_execute(header + 1, h >> 24);
}

void vram_move_rect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t dx, int32_t dy) {
  if (width <= 0 || height <= 0) return;
  // Columns and rows beyond one turn of VRAM would copy the same source
  // pixels to the same places again.
  width = std::min(width, kGpuVramWidth);
  height = std::min(height, kGpuVramHeight);
  for (int32_t r = 0; r < height; ++r)
    row_out(g_move_scratch + size_t(r) * size_t(width), uint32_t(x), uint32_t(y + r), width);
  for (int32_t r = 0; r < height; ++r)
    row_in(reinterpret_cast<const uint8_t*>(g_move_scratch + size_t(r) * size_t(width)),
           uint32_t(dx), uint32_t(dy + r), width);
}

void vram_store_rect(int32_t x, int32_t y, int32_t width, int32_t height, const void* pixels) {
  if (width <= 0 || height <= 0) return;
  const uint8_t* src = static_cast<const uint8_t*>(pixels);
  for (int32_t r = 0; r < height; ++r)
    row_in(src + size_t(r) * size_t(width) * 2, uint32_t(x), uint32_t(y + r), width);
}

namespace {

// n pixels of one colour from p on: eight at a time, then one by one.
void fill_pixels(uint16_t* p, int32_t n, uint16_t colour) {
  const uint64_t four = 0x0001000100010001ull * colour;
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    memcpy(p + i, &four, 8);
    memcpy(p + i + 4, &four, 8);
  }
  for (; i < n; ++i) p[i] = colour;
}

}  // namespace

void vram_fill_rect(int32_t x, int32_t y, int32_t width, int32_t height, uint16_t colour) {
  if (width <= 0 || height <= 0) return;
  // Wrapped rows and columns would only be filled again.
  width = std::min(width, kGpuVramWidth);
  height = std::min(height, kGpuVramHeight);
  uint32_t col = uint32_t(x) & kGpuVramXMask;
  int32_t first = std::min<int32_t>(width, kGpuVramWidth - int32_t(col));
  for (int32_t r = 0; r < height; ++r) {
    uint16_t* row = gpu_vram() + (uint32_t(y + r) & kGpuVramYMask) * kGpuVramWidth;
    fill_pixels(row + col, first, colour);
    fill_pixels(row, width - first, colour);
  }
}
