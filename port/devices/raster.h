// The software rasterizer: triangles, sprites and single pixels into VRAM
// with the console GPU's pixel rules (integer edge functions with a top-left
// fill rule, barycentric interpolation with truncating division, indexed and
// direct textures with a texture window, colour modulation, a 4 x 4 ordered
// dither, four semi-transparency modes, the mask bit, the drawing area).
//
// Two paths draw the same pixels: the reference, which evaluates every pixel
// of the clipped box with 64-bit edge functions and divisions exactly as the
// rules are written, and the fast path the program draws with (incremental
// edges, one span per row, divisions by a per-triangle reciprocal).
#pragma once

#include <cstdint>

// One vertex as the decoder hands it over: position (drawing offset
// applied), colour channels 0-255 and texture coordinates 0-255.
struct raster_vertex {
  int32_t x, y, r, g, b, u, v;
};

// What a primitive draws with.
struct raster_prim {
  bool gouraud;
  bool textured;
  bool raw;          // texels unmodulated
  bool semi;         // semi-transparent
  int32_t mode;      // semi-transparency mode 0-3
  bool dither;
  int32_t tpage_x, tpage_y, depth;
  int32_t clut_x, clut_y;
};

enum class raster_path { fast, reference };

// Which path raster_triangle and raster_sprite take (fast unless changed).
void raster_set_path(raster_path path);
raster_path raster_get_path();

// One triangle, on the selected path.
void raster_triangle(const raster_vertex& a, const raster_vertex& b, const raster_vertex& c,
                     const raster_prim& p);
// A width x height rectangle at (left, top) in one colour, texture
// coordinates (u0 + column) & 0xFF and (v0 + row) & 0xFF; on the selected
// path.
void raster_sprite(const raster_prim& p, int32_t left, int32_t top, int32_t width, int32_t height,
                   int32_t r, int32_t g, int32_t b, uint32_t u0, uint32_t v0);

// One pixel's colour: texel fetch, modulation, dither; then raster_plot.
void raster_shade_pixel(const raster_prim& p, int32_t x, int32_t y, int32_t r, int32_t g,
                        int32_t b, int32_t u, int32_t v);
// One pixel into VRAM: drawing-area clip, mask test, blend, mask set.
void raster_plot(int32_t x, int32_t y, uint16_t colour, bool semi, int32_t mode);

// The ordered-dither offset (-4..3) for a pixel.
int32_t raster_dither(int32_t x, int32_t y);

// The two paths themselves.
void raster_triangle_reference(const raster_vertex& a, const raster_vertex& b,
                               const raster_vertex& c, const raster_prim& p);
void raster_sprite_reference(const raster_prim& p, int32_t left, int32_t top, int32_t width,
                             int32_t height, int32_t r, int32_t g, int32_t b, uint32_t u0,
                             uint32_t v0);
void raster_triangle_fast(const raster_vertex& a, const raster_vertex& b, const raster_vertex& c,
                          const raster_prim& p);
void raster_sprite_fast(const raster_prim& p, int32_t left, int32_t top, int32_t width,
                        int32_t height, int32_t r, int32_t g, int32_t b, uint32_t u0, uint32_t v0);

// A triangle whose box is 1024 or more wide or 512 or more tall: counted,
// and reported on standard error under PORT_GPU_TRACE (vertices in drawing
// order, the current packet's address, command byte and first words).
void raster_report_oversized(const raster_vertex& a, const raster_vertex& p,
                             const raster_vertex& q);
