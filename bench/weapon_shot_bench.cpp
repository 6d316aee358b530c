// One rapid-shot flight frame through the overlay window's call: the
// compiled q5_shl02 chosen by the check value of the words at its load
// address, its main entry's state dispatch, the flight routine (previous
// position, life, move, the segment registered in the real hit list) and
// the solid-object offer. The map step (func_80037694) is answered "no
// contact", so the frame measures the module and its calls, not a room's
// map. Each iteration puts the bullet back to where it started.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "bench/game_scene.h"
#include "port/core/binding/guest_router.h"
#include "port/core/binding/overlays.h"
#include "src/overlay_modules.h"

namespace {

constexpr uint32_t kEntry = 0x800D8804;
constexpr uint32_t kFly = 0x800D8C4C;
constexpr uint32_t kStateTable = 0x800D9014;
constexpr uint32_t kShot = 0x800BFB20;
constexpr uint32_t kHitCount = 0x800988E0;
constexpr uint32_t kMoverList = 0x800BC360, kMoverListEnd = 0x80098898;
constexpr uint32_t kStatRows = 0x80089EB4, kRows = 0x80010000;
constexpr uint32_t kBasicArm = 0x800B5321;

int no_map_contact(uint32_t address, const char*, const port_args*, uint32_t* result) {
  if (address != 0x80037694) return 0;
  *result = 0;
  return 1;
}

int no_imports(uint32_t, const char*, const port_args*, uint32_t*) { return 0; }

class shot_scene : public bench_scene::game_scene {
 public:
  shot_scene() : game_scene(no_imports) {
    ctx_.fallback = port_fallback_call;  // calls by address reach the window
    overlays_reset_for_tests();
    overlay_install_module(&q5_shl02::kModule);
    overlays_bind(&ctx_);
    overlay_set_test_answer(no_map_contact);
    std::array<uint32_t, 16> image{};
    for (uint32_t i = 0; i < image.size(); ++i) image[i] = 0x27BDFFD0u + i;
    for (uint32_t i = 0; i < image.size(); ++i) w32(0x800D8800 + 4 * i, image[i]);
    overlay_set_check(overlay_index("q5_shl02"), overlay_check_value(image.data()));
    w32(kStateTable + 4, kFly);
    w32(kStatRows, kRows);
    w8(kBasicArm, 1);
    w16(kRows, 3);
    for (uint32_t i = 0; i < 268; ++i) w8(kShot + i, 0);
    w8(kShot, 0x07);
    w8(kShot + 1, 16);
    w8(kShot + 6, 0x23);
    w8(kShot + 8, 1);
    w16(kShot + 68, 0x1800);
    w16(kShot + 70, 0xFF00);
    w16(kShot + 72, 0x9400);
  }
  ~shot_scene() {
    overlay_set_test_answer(nullptr);
    overlays_reset_for_tests();
  }

  // The bullet back at its start, a long life, an empty hit list and list
  // of moving works; then the frame.
  uint32_t frame() {
    w32(kShot + 28, 0);
    w32(kShot + 32, 0);
    w32(kShot + 36, 0);
    w8(kShot + 11, 200);
    w32(kHitCount, 0);
    w32(kMoverListEnd, kMoverList);
    port_args args{};
    args.w[0] = kShot;
    uint32_t result = 0;
    return uint32_t(overlay_call(kEntry, &args, &result));
  }
  uint32_t hits() { return load32(kHitCount); }
};

void BM_RapidShotFlightFrame(benchmark::State& state) {
  shot_scene scene;
  uint32_t handled = 0;
  for (auto _ : state) {
    handled = scene.frame();
    benchmark::DoNotOptimize(handled);
  }
  state.counters["compiled"] = handled;
  state.counters["hit_entries"] = scene.hits();
}
BENCHMARK(BM_RapidShotFlightFrame);

}  // namespace
