// The graphics library over host VRAM: state, accessors, ordering tables,
// drawing and display environments, image uploads.
#include "port/devices/gpu.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "port/core/base/log.h"
#include "port/core/console/draw_env.h"
#include "port/core/runtime/guest_memory.h"

namespace {

alignas(64) uint16_t g_vram[kGpuVramWidth * kGpuVramHeight];
gpu_draw_state g_state;
gpu_display_state g_display = {0, 0, 320, 240, 0};
int g_display_enabled = 0;
gpu_counters g_counters;
const uint32_t* g_current_packet = nullptr;
bool g_trace = false;
uint32_t g_state_addr = 0;
gpu_services g_services;

constexpr gpu_display_state kResetDisplay = {0, 0, 320, 240, 0};

// The library's state block, offsets from its registered address.
constexpr uint32_t kStateProperBytes = 128;
constexpr uint32_t kStateByte0 = 0;
constexpr uint32_t kStateByte1 = 1;
constexpr uint32_t kStateVramWidth = 4;
constexpr uint32_t kStateVramHeight = 6;
constexpr uint32_t kStateDrawEnv = 16;
constexpr uint32_t kStateDispEnv = 108;
constexpr uint32_t kStateSourceWidth = 128;   // the library's own fields copied
constexpr uint32_t kStateSourceHeight = 148;  // into +4 and +6 by ResetGraph
constexpr uint32_t kStateBytesUsed = kStateSourceHeight + 2;

// Guest records.
constexpr uint32_t kDrawEnvBytes = 92;
constexpr uint32_t kDrawEnvPacket = 28;  // header word and up to 15 commands
constexpr uint32_t kDispEnvBytes = 20;
constexpr uint32_t kDispEnvRgb24 = 17;
constexpr uint32_t kRectBytes = 8;

// Ordering-table links.
constexpr uint32_t kLinkMask = 0x00FFFFFF;
constexpr uint32_t kListEnd = 0x00FFFFFF;
// A walk draws at most 0x3FFFFF + 1 packets.
constexpr uint32_t kWalkAllowance = 0x3FFFFF;
// The walk marks every packet it draws, one mark per word of the 16 MiB that
// a 24-bit link reaches: a mark of this walk's generation on the next
// packet means the list has come round. Generations wrap after 255 walks,
// when the marks are cleared.
constexpr uint32_t kLinkWords = (kLinkMask + 1) / 4;
constexpr int kCycleReportLimit = 8;
constexpr char kCycleReportKey[] = "gpu: cyclic ordering table";

// The most bytes a packet takes: its header and 255 command words.
constexpr uint64_t kLongestPacket = 4 + 4 * 255;

// A packet whose words leave guest memory: reported this many times.
constexpr int kPacketReportLimit = 16;
constexpr char kPacketReportKey[] = "gpu: packet outside guest memory";

uint32_t load32(const uint8_t* p) {
  uint32_t v;
  memcpy(&v, p, 4);
  return v;
}
void store32(uint8_t* p, uint32_t v) { memcpy(p, &v, 4); }
int16_t load16s(const uint8_t* p) {
  int16_t v;
  memcpy(&v, p, 2);
  return v;
}

// The host pointer of a whole guest area (64-bit length), or the end of the
// process, as boot64_check ends it for an untranslatable pointer.
uint8_t* need_area(const char* routine, const char* what, const void* host, uint64_t length) {
  uint32_t address = host ? guest_addr_of_ptr(host) : 0;
  uint8_t* p = nullptr;
  if (address && length <= guest_memory_size()) p = guest_range_ptr(address, uint32_t(length));
  if (!p) {
    fprintf(stderr, "%s: %s at 0x%08X (%" PRIu64 " bytes) outside guest memory\n", routine, what,
            address, length);
    fflush(stderr);
    abort();
  }
  return p;
}

// The registered state block, `bytes` long, or null when none is registered.
uint8_t* state_block(const char* routine, uint32_t bytes) {
  if (!g_state_addr) return nullptr;
  uint8_t* p = guest_range_ptr(g_state_addr, bytes);
  if (!p) {
    fprintf(stderr, "%s: state block at 0x%08X (%u bytes) outside guest memory\n", routine,
            g_state_addr, bytes);
    fflush(stderr);
    abort();
  }
  return p;
}

// A packet at a guest address whose header and command words all lie in
// guest memory, or null (with a report) when they do not. The header's first
// byte is known to lie inside.
const uint32_t* whole_packet(uint32_t address, const uint8_t* header) {
  uint32_t words = 0;
  bool inside = guest_range_ptr(address, 4) != nullptr;
  if (inside) {
    words = load32(header) >> 24;
    inside = guest_range_ptr(address, 4 + 4 * words) != nullptr;
  }
  if (!inside) {
    port_log_limited(kPacketReportKey, kPacketReportLimit,
                     "gpu: packet at 0x%08X (%u words) runs past guest memory; list ended",
                     guest_addr_of_ptr(header), words);
    return nullptr;
  }
  return reinterpret_cast<const uint32_t*>(header);
}

}  // namespace

// ---- accessors -------------------------------------------------------------------------

void gpu_reset() {
  memset(g_vram, 0, sizeof g_vram);
  g_state = {};
  g_state.area_right = kGpuVramWidth - 1;
  g_state.area_bottom = kGpuVramHeight - 1;
  g_display = kResetDisplay;
  g_counters = {};
  g_current_packet = nullptr;
  g_trace = getenv("PORT_GPU_TRACE") != nullptr;
}

void gpu_set_state_addr(uint32_t address) { g_state_addr = address; }

const uint16_t* gpu_get_vram() { return g_vram; }
uint16_t* gpu_vram() { return g_vram; }
gpu_draw_state& gpu_state() { return g_state; }

const gpu_display_state& gpu_get_display() { return g_display; }
void gpu_set_display(int32_t x, int32_t y, int32_t width, int32_t height, int32_t rgb24) {
  g_display = {x, y, width, height, rgb24};
}
int gpu_display_enabled() { return g_display_enabled; }
void gpu_display_enable_clear() { g_display_enabled = 0; }

const gpu_counters& gpu_get_counters() { return g_counters; }
gpu_counters& gpu_counters_mut() { return g_counters; }
void gpu_clear_counters() { g_counters = {}; }

void gpu_set_trace(bool on) { g_trace = on; }
bool gpu_trace() { return g_trace; }

const uint32_t* gpu_current_packet() { return g_current_packet; }
void gpu_set_current_packet(const uint32_t* header) { g_current_packet = header; }

gpu_services& gpu_device_services() { return g_services; }

void gpu_report_display(port::stop_display* out) {
  out->x = g_display.x;
  out->y = g_display.y;
  out->width = g_display.width;
  out->height = g_display.height;
  out->masked = g_display_enabled == 0;
  out->commands = g_counters.commands;
  out->polygons = g_counters.polygons;
  out->rects = g_counters.rects;
  out->lines = g_counters.lines;
  out->fills = g_counters.fills;
  out->unknown = g_counters.unserved;
}

// ---- library routines ------------------------------------------------------------------

uint32_t gpu_reset_graph(uint32_t mode) {
  uint32_t low = mode & 7;
  if (low != 0 && low != 3 && low != 5) return 0;
  int width = 0, height = 0;
  // Before the state block is registered (the boot stage) there is none to
  // reset; the call still logs.
  if (uint8_t* block = state_block("gpu_reset_graph", kStateBytesUsed)) {
    memset(block, 0, kStateProperBytes);
    block[kStateByte0] = 0;
    block[kStateByte1] = 1;
    memcpy(block + kStateVramWidth, block + kStateSourceWidth, 2);
    memcpy(block + kStateVramHeight, block + kStateSourceHeight, 2);
    // No stored environment counts as set.
    memset(block + kStateDrawEnv, 0xFF, kStateProperBytes - kStateDrawEnv);
    width = load16s(block + kStateVramWidth);
    height = load16s(block + kStateVramHeight);
  }
  port_log("ResetGraph(%d): VRAM %dx%d", int32_t(mode), width, height);
  return 0;
}

uint32_t gpu_set_disp_mask(uint32_t on) {
  g_display_enabled = on != 0;
  return uint32_t(g_display_enabled);
}

uint32_t gpu_draw_sync(uint32_t) { return 0; }

void* gpu_clear_otag_r(void* ot, uint32_t n) {
  int64_t entries = int32_t(n) <= 1 ? 1 : int32_t(n);
  uint8_t* table = need_area("gpu_clear_otag_r", "ordering table", ot, 4 * uint64_t(entries));
  uint32_t address = guest_addr_of_ptr(table);
  store32(table, kListEnd);
  for (int64_t i = 1; i < entries; ++i)
    store32(table + 4 * i, (address + 4 * uint32_t(i - 1)) & kLinkMask);
  return ot;
}

void* gpu_clear_otag(void* ot, uint32_t n) {
  int64_t entries = int32_t(n) <= 0 ? 0 : int32_t(n);
  uint8_t* table = need_area("gpu_clear_otag", "ordering table", ot, 4 * uint64_t(entries));
  if (entries == 0) return ot;
  uint32_t address = guest_addr_of_ptr(table);
  for (int64_t i = 0; i + 1 < entries; ++i)
    store32(table + 4 * i, (address + 4 * uint32_t(i + 1)) & kLinkMask);
  store32(table + 4 * (entries - 1), kListEnd);
  return ot;
}

void gpu_walk_otag(uint32_t address) {
  static uint8_t* marks = new uint8_t[kLinkWords]();
  static uint8_t generation = 0;
  if (++generation == 0) {
    memset(marks, 0, kLinkWords);
    generation = 1;
  }
  uint32_t allowance = kWalkAllowance;
  for (;;) {
    // MENDED: a list linked into a cycle kept the console drawing the same
    // packets until the frame froze; the walk ends where the list returns
    // to a packet it has drawn (test ACyclicTableEndsWhereItComesRound).
    uint8_t& mark = marks[(address & kLinkMask) >> 2];
    if (mark == generation) {
      port_log_limited(kCycleReportKey, kCycleReportLimit,
                       "gpu: ordering table returns to packet 0x%06X; list ended",
                       address & kLinkMask);
      break;
    }
    mark = generation;
    // A link of 24 bits folds into console RAM.
    const uint8_t* header = guest_ptr(address);
    if (!header) break;
    // A packet in console RAM's fold with room for the longest packet after
    // it lies inside whatever its length; others are measured.
    const uint64_t folded = uint64_t(header - guest_memory_base());
    const uint32_t* packet = folded >= port::kRamBase && folded + kLongestPacket <= guest_memory_size()
                                 ? reinterpret_cast<const uint32_t*>(header)
                                 : whole_packet(address, header);
    if (!packet) break;
    gpu_decode_packet(packet);
    uint32_t next = load32(header) & kLinkMask;
    if (next == kListEnd) break;
    if (allowance-- == 0) break;
    address = next;
  }
  g_current_packet = nullptr;
}

void gpu_draw_otag(void* ot) {
  uint8_t* table = need_area("gpu_draw_otag", "ordering table", ot, 4);
  gpu_walk_otag(guest_addr_of_ptr(table));
  if (g_services.frame_end) g_services.frame_end();
}

void* gpu_put_draw_env(void* env) {
  uint8_t* e = need_area("gpu_put_draw_env", "drawing environment", env, kDrawEnvBytes);
  uint32_t address = guest_addr_of_ptr(e);
  // The running executable's own builder writes the environment's commands
  // into the packet area.
  uint32_t args[8] = {address + kDrawEnvPacket, address};
  gpu_call_guest_set_draw_env(args);
  uint8_t* header = e + kDrawEnvPacket;
  store32(header, load32(header) | kListEnd);
  if (const uint32_t* packet = whole_packet(address + kDrawEnvPacket, header))
    gpu_decode_packet(packet);
  g_current_packet = nullptr;
  if (uint8_t* block = state_block("gpu_put_draw_env", kStateProperBytes))
    memmove(block + kStateDrawEnv, e, kDrawEnvBytes);
  return env;
}

void* gpu_put_disp_env(void* env) {
  uint8_t* e = need_area("gpu_put_disp_env", "display environment", env, kDispEnvBytes);
  gpu_set_display(load16s(e), load16s(e + 2), load16s(e + 4), load16s(e + 6), e[kDispEnvRgb24]);
  if (uint8_t* block = state_block("gpu_put_disp_env", kStateProperBytes))
    memmove(block + kStateDispEnv, e, kDispEnvBytes);
  return env;
}

uint32_t gpu_load_image(const void* rect, const void* pixels) {
  const uint8_t* r = need_area("gpu_load_image", "rectangle", rect, kRectBytes);
  int32_t x = load16s(r), y = load16s(r + 2), w = load16s(r + 4), h = load16s(r + 6);
  if (w <= 0 || h <= 0) return 0;
  const uint8_t* src = need_area("gpu_load_image", "pixel area", pixels, uint64_t(w) * h * 2);
  vram_store_rect(x, y, w, h, src);
  return 0;
}

uint32_t gpu_clear_image(const void* rect, uint8_t r, uint8_t g, uint8_t b) {
  const uint8_t* rc = need_area("gpu_clear_image", "rectangle", rect, kRectBytes);
  uint16_t colour = uint16_t((r >> 3) | (g >> 3) << 5 | (b >> 3) << 10);
  vram_fill_rect(load16s(rc), load16s(rc + 2), load16s(rc + 4), load16s(rc + 6), colour);
  return 0;
}
