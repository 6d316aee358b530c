// The settings store: a whole load (built-in text plus a config.ini) and the
// lookups the front end makes when it reads its bindings.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "port/core/base/settings.h"

namespace {

// Times the settings store against a real file on disk. Each benchmark makes its own temporary
// directory with a config.ini holding the default text, and deletes both when it ends. The store
// is reached through free functions with no handle, so a reset before loading and another after
// the loop keep one benchmark's keys out of the next.
std::string bench_config() {
  char tmpl[] = "/tmp/bolto-bench-XXXXXX";
  // mkdtemp writes the chosen name over the X's, so tmpl must be a writable array.
  if (!mkdtemp(tmpl)) abort();
  std::string path = std::string(tmpl) + "/config.ini";
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) abort();
  fputs(port::settings_default_text(), f);
  fclose(f);
  return path;
}

void remove_config(const std::string& path) {
  remove(path.c_str());
  // rmdir removes only an empty directory, so a leftover .tmp sibling must go first; if there is
  // none, the failed remove is ignored.
  remove((path + ".tmp").c_str());
  rmdir(path.substr(0, path.rfind('/')).c_str());
}

void BM_settings_load(benchmark::State& state) {
  const std::string path = bench_config();
  for (auto _ : state) {
    // Inside the timed loop, so every pass loads into a reset store and the reset's cost counts
    // too.
    port::settings_reset_for_tests();
    benchmark::DoNotOptimize(settings_load(path.c_str(), 0));
  }
  port::settings_reset_for_tests();
  remove_config(path);
}
BENCHMARK(BM_settings_load);

// A config.ini of many keys (a large or damaged file): loading must stay
// well under half a second for 200,000 of them.
void BM_settings_load_many_keys(benchmark::State& state) {
  const std::string path = bench_config();
  // Appending keeps the default text ahead of the generated keys.
  FILE* f = fopen(path.c_str(), "ab");
  if (!f) abort();
  const int64_t keys = state.range(0);
  for (int64_t i = 0; i < keys; ++i) {
    // Key 1000 opens section1; 200,000 keys end in section199.
    if (i % 1000 == 0) fprintf(f, "[section%lld]\n", static_cast<long long>(i / 1000));
    fprintf(f, "key%lld = %lld\n", static_cast<long long>(i), static_cast<long long>(i));
  }
  fclose(f);
  for (auto _ : state) {
    port::settings_reset_for_tests();
    benchmark::DoNotOptimize(settings_load(path.c_str(), 0));
  }
  port::settings_reset_for_tests();
  remove_config(path);
}
BENCHMARK(BM_settings_load_many_keys)->Arg(50'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

void BM_settings_get_last_key(benchmark::State& state) {
  const std::string path = bench_config();
  port::settings_reset_for_tests();
  // Loaded once outside the loop, so only the lookup is timed.
  settings_load(path.c_str(), 0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(settings_get_string("MODS", "fast_skates.speed"));
  }
  port::settings_reset_for_tests();
  remove_config(path);
}
BENCHMARK(BM_settings_get_last_key);

void BM_settings_write(benchmark::State& state) {
  const std::string path = bench_config();
  port::settings_reset_for_tests();
  settings_load(path.c_str(), 0);
  int n = 0;
  for (auto _ : state) {
    // The first pass writes "no", the second "yes", so each write changes the previous pass's
    // value.
    benchmark::DoNotOptimize(settings_write("video", "fps", (n++ & 1) ? "yes" : "no"));
  }
  port::settings_reset_for_tests();
  remove_config(path);
}
BENCHMARK(BM_settings_write);

}  // namespace
