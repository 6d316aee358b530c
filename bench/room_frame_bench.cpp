// One synthetic room frame (fixed seed) through the room's map drawing, the
// background layers and the player/object passes, with the main module's
// dispatch, the real inline-assembly runner and geometry engine: a 12 x 40
// grid of 100 cells (15 quads each, a fifth of them large uneven quads that
// the drawer subdivides), 300 flat squares (the nearest queued and split),
// and 100 listed billboards flushed by the object passes. Reports the
// frame's time and what it linked into the 3D ordering table.
#include <benchmark/benchmark.h>

#include "bench/room_scene.h"

namespace {

using bench_room::frame_counts;
using bench_room::room_scene;

void BM_room_frame(benchmark::State& state) {
  room_scene scene;
  for (auto _ : state) scene.frame();
  frame_counts c = scene.count();
  state.counters["quads"] = c.quads;
  state.counters["triangles"] = c.triangles;
  state.counters["other_packets"] = c.other;
  state.counters["prim_bytes"] = c.prim_bytes;
  state.counters["map_bytes"] = scene.map_bytes_;
  state.counters["bg_bytes"] = scene.bg_bytes_;
  state.counters["object_bytes"] = scene.object_bytes_;
  scene.split_map();
  state.counters["flat_bytes"] = scene.flat_bytes_;
  state.counters["cell_bytes"] = scene.cell_bytes_;
  state.counters["near_squares"] = scene.near_squares_;

  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_room_frame)->Unit(benchmark::kMillisecond);

}  // namespace
