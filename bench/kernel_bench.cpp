// Costs on the game's hot paths: a thread switch, a blank delivery, the
// interrupt mask around host work, and a VRAM picture.
#include <benchmark/benchmark.h>

#include <vector>

#include "port/core/app/frame_end.h"
#include "port/core/console/kernel.h"
#include "port/core/console/vblank.h"

namespace {

constexpr uint32_t kMainHandle = 0xFF000000;

uint32_t bounce_to_main(uint32_t) {
  for (;;) kernel_change_thread(kMainHandle);
}

// One ChangeTh into a thread and its ChangeTh back.
void BM_ChangeThRoundTrip(benchmark::State& state) {
  kernel_set_thread_hooks(bounce_to_main, nullptr);
  int32_t handle = kernel_open_thread(0, 0, 0);
  for (auto _ : state) kernel_change_thread(uint32_t(handle));
  kernel_close_thread(uint32_t(handle));
  kernel_set_thread_hooks(nullptr, nullptr);
}
BENCHMARK(BM_ChangeThRoundTrip);

// A blank with no device work and no pacing.
void BM_VblankDeliver(benchmark::State& state) {
  vblank_clock_start(nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(vblank_deliver());
  vblank_clock_stop();
}
BENCHMARK(BM_VblankDeliver);

void BM_MaskAndRestore(benchmark::State& state) {
  for (auto _ : state) vblank_restore_interrupts(vblank_mask_interrupts());
}
BENCHMARK(BM_MaskAndRestore);

std::vector<uint16_t> g_vram(kVramWidth * kVramHeight, 0x5295);
const uint16_t* bench_vram() { return g_vram.data(); }

void BM_VramPicture(benchmark::State& state) {
  frame_end_device_services().gpu_get_vram = bench_vram;
  for (auto _ : state) benchmark::DoNotOptimize(vram_write_ppm("/dev/null"));
  frame_end_device_services().gpu_get_vram = nullptr;
}
BENCHMARK(BM_VramPicture);

}  // namespace
