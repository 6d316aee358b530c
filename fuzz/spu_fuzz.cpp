// The sound processor driven by arbitrary register writes, transfers and
// mixes: every address it derives (blocks, repeat points, the reverb work
// area, the transfer address) must stay inside sound RAM.
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>

#include "port/devices/spu.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int16_t out[2 * 256];
  spu_reset();
  // Records of four bytes: an action and offset, then a 16-bit value.
  for (size_t i = 0; i + 4 <= size; i += 4) {
    uint32_t offset = (uint32_t(data[i]) | uint32_t(data[i + 1]) << 8) >> 2;
    uint16_t value = uint16_t(data[i + 2] | data[i + 3] << 8);
    switch (data[i] & 3) {
      case 0:
      case 1:
        spu_write_register(offset, value);
        break;
      case 2:
        spu_mix(out, value % 256);
        break;
      case 3: {
        uint32_t words[4] = {};
        std::memcpy(words, data + i, std::min<size_t>(16, size - i) / 4 * 4);
        if (value & 1)
          spu_dma_write(words, value % 5);
        else
          spu_dma_read(words, value % 5);
        (void)spu_read_register(offset);
        break;
      }
    }
  }
  spu_mix(out, 64);
  return 0;
}
