// Frame end: the host's once-a-frame work, and VRAM pictures.
#include "port/core/app/frame_end.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "port/core/base/log.h"
#include "port/core/base/run_options.h"
#include "port/core/console/vblank.h"

namespace {

std::atomic<uint32_t> g_frames{0};
frame_end_services g_services;

// Next --dump-at number to take: unset before the first frame end, null
// after the last picture.
bool g_cursor_set = false;
// Points into the --dump-at text itself, with no copy made, so that text must stay in place for
// the whole run.
const char* g_cursor = nullptr;

constexpr size_t kDumpNameMax = 1024;
constexpr char kPpmSuffix[] = ".ppm";
constexpr size_t kPpmSuffixLength = sizeof kPpmSuffix - 1;
constexpr int kBytesPerPixel = 3;

// VRAM pixel: 5 bits each of red (low), green and blue; bit 15 is the mask
// bit, which a picture drops.
constexpr uint32_t kChannelMask = 0x1F;
constexpr int kGreenShift = 5;
constexpr int kBlueShift = 10;
// Widens 5 bits to 8 by shifting, so full brightness 31 becomes 248, not 255.
constexpr int kChannelToByte = 3;

// Takes the next --dump-at picture when its blank has come.
void take_dump_at_picture() {
  const port::run_options& o = port::options();
  if (!o.dump_at || !o.dump_path) return;
  if (!g_cursor_set) {
    g_cursor_set = true;
    g_cursor = o.dump_at;
  }
  // An empty rest ends the list as null does, so a trailing comma as in "100," adds no picture.
  if (!g_cursor || !*g_cursor) return;
  char* end = nullptr;
  unsigned long blank = strtoul(g_cursor, &end, 0);
  uint32_t count = vblank_count();
  // A picture is taken at the first frame end at or past its blank, one per frame end and in list
  // order: with "100,50" the 50 waits for 100 and is taken one frame end later.
  if (count < blank) return;
  char name[kDumpNameMax];
  vram_dump_name(name, sizeof name, o.dump_path, blank);
  if (vram_write_ppm(name) == 0)
    port_log("vblank %u, frame %u: wrote VRAM to %s", count, g_frames.load(), name);
  // The cursor moves on even when the write failed, so a picture is tried once. Anything but a
  // comma after the number ends the list.
  g_cursor = *end == ',' ? end + 1 : nullptr;
}

}  // namespace

// The count goes up first, so the picture's log line names the frame just ended. The picture comes
// before the mod panel and the present, and the counters are cleared last so that the steps before
// can still read this frame's values.
void port_frame_end() {
  g_frames.fetch_add(1);
  if (void (*drain)() = vblank_device_services().wav_drain) drain();
  take_dump_at_picture();
  const frame_end_services& s = g_services;
  if (s.mods_panel_frame) s.mods_panel_frame();
  if (s.input_poll_events && s.input_poll_events() == 0) port_stop(0, "window closed");
  if (s.video_present) s.video_present();
  if (s.gpu_clear_counters) s.gpu_clear_counters();
}

// For blank 120, "out/a.ppm" and "out/a" both give "out/a-120.ppm".
int vram_dump_name(char* out, size_t size, const char* dump_path, unsigned long blank) {
  size_t length = strlen(dump_path);
  if (length > kPpmSuffixLength &&
      strcmp(dump_path + length - kPpmSuffixLength, kPpmSuffix) == 0)
    length -= kPpmSuffixLength;
  return snprintf(out, size, "%.*s-%lu.ppm", int(length), dump_path, blank);
}

int vram_write_ppm(const char* path) {
  const uint16_t* vram = g_services.gpu_get_vram ? g_services.gpu_get_vram() : nullptr;
  if (!vram) return -1;
  FILE* f = fopen(path, "wb");
  if (!f) {
    perror(path);
    return -1;
  }
  bool ok = fprintf(f, "P6\n%d %d\n255\n", kVramWidth, kVramHeight) > 0;
  uint8_t row[kVramWidth * kBytesPerPixel];
  for (int y = 0; ok && y < kVramHeight; ++y) {
    const uint16_t* src = vram + size_t(y) * kVramWidth;
    for (int x = 0; x < kVramWidth; ++x) {
      uint32_t p = src[x];
      row[x * kBytesPerPixel + 0] = uint8_t((p & kChannelMask) << kChannelToByte);
      row[x * kBytesPerPixel + 1] = uint8_t(((p >> kGreenShift) & kChannelMask) << kChannelToByte);
      row[x * kBytesPerPixel + 2] = uint8_t(((p >> kBlueShift) & kChannelMask) << kChannelToByte);
    }
    ok = fwrite(row, 1, sizeof row, f) == sizeof row;
  }
  // Buffered bytes may reach the disk as late as the close, so a failure here counts as a failed
  // write.
  if (fclose(f) != 0) ok = false;
  if (!ok) {
    perror(path);
    return -1;
  }
  return 0;
}

uint32_t port_frame_count() { return g_frames.load(); }
void port_frame_count_reset() { g_frames = 0; }

frame_end_services& frame_end_device_services() { return g_services; }

void frame_end_reset_for_tests() {
  g_frames = 0;
  g_cursor_set = false;
  g_cursor = nullptr;
  g_services = {};
}
