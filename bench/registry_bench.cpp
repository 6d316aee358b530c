// Building a module's function map from its files' registrations: 20,000
// entries registered in an order that is not sorted, the duplicate check, the
// sorted listing and the dispatch table.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "port/core/runtime/module.h"

namespace {

uint32_t stub(module_instance*, const uint32_t*) { return 0; }

std::vector<port::fn_entry> g_entries;

void register_all(port::fn_registry& r) {
  for (const port::fn_entry& e : g_entries) r.add(e, "bench.cpp");
}

void BM_RegisterEntries(benchmark::State& state) {
  const uint32_t n = uint32_t(state.range(0));
  g_entries.clear();
  // A stride coprime with n scatters the addresses over the registration order.
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t k = uint32_t((uint64_t(i) * 7919) % n);
    g_entries.push_back(port::fn_entry{0x80010000u + 4 * k, "func", stub});
  }
  for (auto _ : state) {
    port::dispatch_table table;
    table.build("bench", register_all, nullptr, 0);
    benchmark::DoNotOptimize(table.find(0x80010000u));
    table.clear();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * n);
}
BENCHMARK(BM_RegisterEntries)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
