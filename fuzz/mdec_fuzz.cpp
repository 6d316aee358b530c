// The movie decoder's ports and DMA channels fed arbitrary words: every
// command, parameter count and coded stream must stay inside the buffers.
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>

#include "port/devices/mdec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::vector<uint32_t> out(kMdecBufferWords + 64);
  mdec_reset();
  // Records of five bytes: an action, then a word.
  for (size_t i = 0; i + 5 <= size; i += 5) {
    uint32_t w;
    std::memcpy(&w, data + i + 1, 4);
    switch (data[i] & 7) {
      case 0:
      case 1:
      case 2:
        mdec_write_command(w);
        break;
      case 3:
        mdec_write_control(w);
        break;
      case 4:
        (void)mdec_read_data();
        (void)mdec_read_status();
        break;
      case 5: {
        // The rest of the input as DMA words, w & 0xFFFF of them at most.
        size_t avail = (size - i - 5) / 4;
        size_t n = std::min<size_t>(avail, w & 0xFFFF);
        std::vector<uint32_t> in(n);
        if (n) std::memcpy(in.data(), data + i + 5, n * 4);
        mdec_dma_in(in.data(), uint32_t(n));
        break;
      }
      case 6:
        mdec_dma_out(out.data(), w % uint32_t(out.size()));
        break;
      case 7: {
        // A decode of the rest of the input, whatever its count says.
        size_t n = (size - i - 5) / 4;
        mdec_write_command((1u << 29) | (w & 0x1E000000) | uint32_t(n & 0xFFFF));
        std::vector<uint32_t> in(n);
        if (n) std::memcpy(in.data(), data + i + 5, n * 4);
        mdec_dma_in(in.data(), uint32_t(n));
        return 0;
      }
    }
  }
  return 0;
}
