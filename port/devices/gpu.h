// The console graphics library over host VRAM: a 1024 x 512 16-bit video
// memory on the host (not in guest memory), the drawing state the command
// decoder keeps, the displayed rectangle, the per-frame statistics, and the
// library routines the game calls (ordering tables, environments, image
// uploads). Drawing is synchronous: a primitive is complete when the call
// that submitted it returns.
#pragma once

#include <cstdint>

namespace port {
struct stop_display;
}

constexpr int kGpuVramWidth = 1024;
constexpr int kGpuVramHeight = 512;

// Every VRAM access wraps: columns modulo 1024, rows modulo 512.
constexpr uint32_t kGpuVramXMask = 0x3FF;
constexpr uint32_t kGpuVramYMask = 0x1FF;

// Pixel format (XBGR1555): red bits 0-4, green 5-9, blue 10-14, bit 15 the
// mask bit.
constexpr uint16_t kGpuMaskBit = 0x8000;

// The decoder's drawing state, 17 words in this order. Written by the
// drawing-setting commands and textured polygons, read by the rasterizer.
struct gpu_draw_state {
  int32_t tpage_x;       // multiple of 64, 0-960
  int32_t tpage_y;       // 0 or 256
  int32_t semi_mode;     // 0-3
  int32_t tex_depth;     // 0 4-bit indexed, 1 8-bit indexed, 2 (and 3) 15-bit direct
  int32_t win_mask_x;    // texture window, 5 bits each, in units of 8 texels
  int32_t win_mask_y;
  int32_t win_offset_x;
  int32_t win_offset_y;
  int32_t area_left;     // drawing area, inclusive
  int32_t area_top;
  int32_t area_right;
  int32_t area_bottom;
  int32_t offset_x;      // drawing offset, signed
  int32_t offset_y;
  int32_t set_mask;      // 0 or 1
  int32_t check_mask;    // 0 or 1
  int32_t dither;        // 0 or 1
};

// The displayed VRAM rectangle and its colour depth.
struct gpu_display_state {
  int32_t x, y, width, height;
  int32_t rgb24;
};

// Statistics of one frame, cleared at every frame end.
struct gpu_counters {
  uint32_t commands;   // every command start, skipped ones included
  uint32_t polygons;
  uint32_t rects;
  uint32_t lines;
  uint32_t fills;
  uint32_t packets;    // ordering-table packets decoded
  uint32_t unserved;   // command bytes 0x03-0x1F
  uint32_t oversized;  // triangles whose box is too large to draw
};

// ---- host accessors ----------------------------------------------------------------

// Clears VRAM, the drawing state (drawing area 0,0 - 1023,511), the display
// (0, 0, 320 x 240, 15-bit), the counters and the current packet, and reads
// PORT_GPU_TRACE. The display-enable flag is left as it is.
void gpu_reset();
// The guest address of the library's own state block; 0 registers none.
void gpu_set_state_addr(uint32_t address);

const uint16_t* gpu_get_vram();
// The same memory, writable: for the decoder, the rasterizer, tests and
// benchmarks that set VRAM up.
uint16_t* gpu_vram();
inline uint16_t* gpu_vram_at(uint32_t x, uint32_t y) {
  return gpu_vram() + (y & kGpuVramYMask) * kGpuVramWidth + (x & kGpuVramXMask);
}

gpu_draw_state& gpu_state();

const gpu_display_state& gpu_get_display();
void gpu_set_display(int32_t x, int32_t y, int32_t width, int32_t height, int32_t rgb24);
// The display-enable flag (SetDispMask), only reported.
int gpu_display_enabled();
void gpu_display_enable_clear();

const gpu_counters& gpu_get_counters();
gpu_counters& gpu_counters_mut();
void gpu_clear_counters();

// The stop report's display line: rectangle, enable flag and counters.
void gpu_report_display(port::stop_display* out);

// PORT_GPU_TRACE: black fills become magenta, oversized triangles are
// reported on standard error. Read by gpu_reset; tests set it directly.
void gpu_set_trace(bool on);
bool gpu_trace();

// The ordering-table packet being decoded (host pointer to its header word),
// or null. Only the oversized-triangle report reads it.
const uint32_t* gpu_current_packet();
void gpu_set_current_packet(const uint32_t* header);

// What the library needs from rooms above it: the host's frame end, run
// after every DrawOTag. An empty entry is skipped.
struct gpu_services {
  void (*frame_end)() = nullptr;
};
gpu_services& gpu_device_services();

// ---- library routines -------------------------------------------------------------
//
// Pointers are host pointers into guest memory (the import dispatcher
// translates the guest's). Every guest area a routine reads or writes must
// lie wholly in guest memory; a null or outside one ends the process with
// one line naming the routine and the address.

// ResetGraph: modes whose low three bits are 0, 3 or 5 reset the state
// block (when one is registered) and log; other modes do nothing. 0.
uint32_t gpu_reset_graph(uint32_t mode);
// SetDispMask: sets the display-enable flag; returns it.
uint32_t gpu_set_disp_mask(uint32_t on);
// DrawSync: drawing is never pending. 0.
uint32_t gpu_draw_sync(uint32_t mode);
// ClearOTagR: a table of n entries chained from the last to the first
// (entry 0 ends the list); ClearOTag: chained from the first to the last.
void* gpu_clear_otag_r(void* ot, uint32_t n);
void* gpu_clear_otag(void* ot, uint32_t n);
// Decodes the packets of the list that starts at a guest address, at most
// 4,194,304 of them; a link or packet outside guest memory ends the list,
// and so does a link back to a packet this walk has drawn.
void gpu_walk_otag(uint32_t address);
// DrawOTag: the walk, then the frame end.
void gpu_draw_otag(void* ot);
// PutDrawEnv: the running executable's builder writes the environment's
// packet, which is decoded at once; the 92 bytes are kept in the state block.
void* gpu_put_draw_env(void* env);
// PutDispEnv: the displayed rectangle and colour depth; the 20 bytes are
// kept in the state block.
void* gpu_put_disp_env(void* env);
// LoadImage: the rectangle's pixels into VRAM, wrapping. 0.
uint32_t gpu_load_image(const void* rect, const void* pixels);
// ClearImage: the rectangle in one colour (mask bit clear), wrapping. 0.
uint32_t gpu_clear_image(const void* rect, uint8_t r, uint8_t g, uint8_t b);

// ---- command decoder (gpu_gp0.cpp) -------------------------------------------------

// Decodes `count` command words.
void gpu_gp0_execute(const uint32_t* words, uint32_t count);
// One packet: records it as the current packet, counts it, and decodes its
// command words when its length byte is not zero.
void gpu_decode_packet(const uint32_t* header);
// Copies a VRAM rectangle (x, y, width, height) to (dx, dy), reading the
// whole source before writing.
void vram_move_rect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t dx, int32_t dy);
// Stores `width` x `height` packed pixels at (x, y), wrapping; nothing when
// either is 0 or less. Pixels are read as little-endian halfwords.
void vram_store_rect(int32_t x, int32_t y, int32_t width, int32_t height, const void* pixels);
// Fills a rectangle with one colour, wrapping; nothing when its width or
// height is 0 or less.
void vram_fill_rect(int32_t x, int32_t y, int32_t width, int32_t height, uint16_t colour);
