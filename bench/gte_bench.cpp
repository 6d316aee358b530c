// Geometry engine commands on varied register files: RTPT, NCDT and MVMVA,
// through the command word (the interpreter's path) and the direct entries
// (the inline-assembly runner's path).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "port/core/console/gte.h"

namespace {

constexpr int kFiles = 256;
// A new register file every this many commands: the commands run over varied
// data while the cost of switching files stays out of the figures.
constexpr uint32_t kCommandsPerFile = 8;

struct lcg {
  uint32_t state;
  uint32_t next() { return state = state * 1664525u + 1013904223u; }
  int32_t range(int32_t lo, int32_t hi) { return lo + static_cast<int32_t>(next() >> 8) % (hi - lo + 1); }
};

uint32_t pack(int32_t lo, int32_t hi) {
  return (static_cast<uint32_t>(hi) << 16) | (static_cast<uint32_t>(lo) & 0xFFFF);
}

void set_matrix(uint32_t first, const int32_t m[9]) {
  gte_write_control(first, pack(m[0], m[1]));
  gte_write_control(first + 1, pack(m[2], m[3]));
  gte_write_control(first + 2, pack(m[4], m[5]));
  gte_write_control(first + 3, pack(m[6], m[7]));
  gte_write_control(first + 4, static_cast<uint32_t>(m[8]));
}

// Scenes as a game draws them: a camera rotation and translation, a model's
// vertices and normals, lights and colours, the library's projection and
// depth-cue settings; a few vertices fall behind or beside the screen so
// that the saturation paths run too.
const std::vector<gte_register_file>& scenes() {
  static const std::vector<gte_register_file> files = [] {
    std::vector<gte_register_file> out;
    lcg r{12345};
    for (int i = 0; i < kFiles; ++i) {
      gte_reset();
      gte_init_geom();
      double a = r.range(0, 4095) * (2 * M_PI / 4096), b = r.range(0, 4095) * (2 * M_PI / 4096);
      int32_t ca = std::lround(std::cos(a) * 4096), sa = std::lround(std::sin(a) * 4096);
      int32_t cb = std::lround(std::cos(b) * 4096), sb = std::lround(std::sin(b) * 4096);
      const int32_t rt[9] = {cb, 0, sb, sa * sb / 4096, ca, -sa * cb / 4096, -ca * sb / 4096, sa, ca * cb / 4096};
      set_matrix(kGteRotation, rt);
      gte_write_control(kGteTrx, r.range(-500, 500));
      gte_write_control(kGteTry, r.range(-500, 500));
      gte_write_control(kGteTrz, r.range(300, 8000));
      gte_write_control(kGteOfx, 160 << 16);
      gte_write_control(kGteOfy, 120 << 16);
      int32_t light[9], colour[9];
      for (int32_t& e : light) e = r.range(-0x1000, 0x1000);
      for (int32_t& e : colour) e = r.range(0, 0x1000);
      set_matrix(kGteLight, light);
      set_matrix(kGteLightColour, colour);
      for (uint32_t n = 0; n < 3; ++n) {
        gte_write_control(kGteRbk + n, r.range(0, 0x400));
        gte_write_control(kGteRfc + n, r.range(0, 0xFF0));
        gte_write_data(kGteVxy0 + 2 * n, pack(r.range(-1000, 1000), r.range(-1000, 1000)));
        gte_write_data(kGteVz0 + 2 * n, static_cast<uint32_t>(r.range(-1000, 1000)));
        gte_write_data(kGteIr1 + n, static_cast<uint32_t>(r.range(-0x1000, 0x1000)));
      }
      gte_write_data(kGteRgbc, r.next() | 0x30000000);
      gte_write_data(kGteIr0, static_cast<uint32_t>(r.range(0, 0x1000)));
      out.push_back(gte_registers());
    }
    return out;
  }();
  return files;
}

uint32_t command(uint32_t code, uint32_t sf, uint32_t lm, uint32_t mx = 0, uint32_t v = 0, uint32_t cv = 0) {
  return code | sf << kGteSfShift | mx << kGteMxShift | v << kGteVShift | cv << kGteCvShift | lm << kGteLmShift;
}

template <typename Run>
void run_over_scenes(benchmark::State& state, Run run) {
  const std::vector<gte_register_file>& files = scenes();
  uint32_t i = 0;
  for (auto _ : state) {
    if (i % kCommandsPerFile == 0) gte_registers() = files[(i / kCommandsPerFile) % kFiles];
    run(i);
    ++i;
  }
  benchmark::DoNotOptimize(gte_registers().data[kGteSxy2]);
  state.SetItemsProcessed(state.iterations());
}

void BM_rtpt_command(benchmark::State& state) {
  const uint32_t word = command(kGteRtpt, 1, 0);
  run_over_scenes(state, [&](uint32_t) { gte_execute(word); });
}
BENCHMARK(BM_rtpt_command);

void BM_rtpt_direct(benchmark::State& state) {
  run_over_scenes(state, [](uint32_t) { gte_rtpt(1, 0); });
}
BENCHMARK(BM_rtpt_direct);

void BM_rtps_command(benchmark::State& state) {
  const uint32_t word = command(kGteRtps, 1, 0);
  run_over_scenes(state, [&](uint32_t) { gte_execute(word); });
}
BENCHMARK(BM_rtps_command);

void BM_ncdt_command(benchmark::State& state) {
  const uint32_t word = command(kGteNcdt, 1, 1);
  run_over_scenes(state, [&](uint32_t) { gte_execute(word); });
}
BENCHMARK(BM_ncdt_command);

// MVMVA cycles through eight selections of matrix, vector and translation.
void BM_mvmva_command(benchmark::State& state) {
  const uint32_t words[8] = {command(kGteMvmva, 1, 0, 0, 0, 0), command(kGteMvmva, 1, 1, 1, 0, 3),
                             command(kGteMvmva, 1, 1, 2, 3, 1), command(kGteMvmva, 1, 0, 0, 3, 3),
                             command(kGteMvmva, 0, 0, 0, 1, 0), command(kGteMvmva, 1, 0, 3, 2, 2),
                             command(kGteMvmva, 1, 1, 1, 1, 3), command(kGteMvmva, 1, 0, 0, 2, 0)};
  run_over_scenes(state, [&](uint32_t i) { gte_execute(words[i % 8]); });
}
BENCHMARK(BM_mvmva_command);

void BM_mvmva_direct(benchmark::State& state) {
  run_over_scenes(state, [](uint32_t i) { gte_mvmva(1, i % 3, i % 4, (i / 4) % 4, i & 1); });
}
BENCHMARK(BM_mvmva_direct);

}  // namespace
