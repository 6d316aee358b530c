// The display area as the game sets it (any signed values) through the
// presentation's bounds: the 24-bit area and repack, and the part of a
// 15-bit source rectangle inside VRAM.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "port/frontend/video.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int32_t v[4] = {};
  memcpy(v, data, size < sizeof v ? size : sizeof v);
  static std::vector<uint16_t> vram(size_t(kVideoVramWidth) * kVideoVramHeight, 0x1234);
  static std::vector<uint32_t> out(size_t(kRgb24MaxWidth) * kVideoVramHeight);

  video_display d;
  d.x = v[0];
  d.y = v[1];
  d.width = v[2];
  d.height = v[3];
  d.rgb24 = 1;
  if (d.width > 0 && d.height > 0) {
    const video_area a = video_rgb24_area_of(d);
    if (a.x < 0 || a.x >= kVideoVramWidth || a.y < 0 || a.y >= kVideoVramHeight || a.w < 1 ||
        a.w > kRgb24MaxWidth || a.w > d.width || a.h < 1 || a.h > kVideoVramHeight)
      abort();
    video_repack_24(vram.data(), a, out.data(), size_t(kRgb24MaxWidth) * 4);
  }

  video_area part;
  if (video_vram_part(d.x, d.y, d.width, d.height, &part)) {
    if (part.x < 0 || part.y < 0 || part.w < 1 || part.h < 1 ||
        part.x + part.w > kVideoVramWidth || part.y + part.h > kVideoVramHeight)
      abort();
    if (part.x < d.x || part.y < d.y || int64_t(part.x) + part.w > int64_t(d.x) + d.width ||
        int64_t(part.y) + part.h > int64_t(d.y) + d.height)
      abort();
  }
  return 0;
}
