// Stand-ins for functions of the I/O register model that are written
// elsewhere, so this test program links before that work is merged. The
// tests observe handler runs through the kernel's own handler-runner seam.
#include <cstdio>
#include <cstdlib>

#include "port/core/hwreg.h"

namespace {
constexpr uint32_t kDmaChannels = 7;
uint32_t g_dma_callbacks[kDmaChannels];
}  // namespace

uint32_t hwreg_set_dma_callback(uint32_t channel, uint32_t handler) {
  if (channel >= kDmaChannels) return 0;
  uint32_t previous = g_dma_callbacks[channel];
  g_dma_callbacks[channel] = handler;
  return previous;
}

void hwreg_reset() {
  for (uint32_t& c : g_dma_callbacks) c = 0;
}

void kernel_run_handler(uint32_t handler) {
  fprintf(stderr, "interim kernel_run_handler(0x%08X) called: not linked yet\n", handler);
  abort();
}
