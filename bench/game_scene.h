// A synthetic scene for benchmarks of the main module's drawing code: its
// own instance of the module with the real inline-assembly runner and
// geometry engine, its stubs bound as the program binds them (or imports
// answered by a given responder), guest stores and
// calls through the module's dispatch by console address.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "port/core/binding/imports.h"
#include "port/core/binding/interp_hook.h"
#include "port/core/binding/port_asm.h"
#include "port/core/console/gte.h"
#include "port/core/runtime/guest_memory.h"
#include "port/core/runtime/module.h"
#include "src/kapu_vex.exe/kapu_vex.h"

namespace bench_scene {

// A fixed-seed generator, so every run draws the same scene.
struct lcg {
  uint32_t state;
  uint32_t next() { return state = state * 1664525u + 1013904223u; }
  int32_t range(int32_t lo, int32_t hi) { return lo + int32_t((next() >> 8) % uint32_t(hi - lo + 1)); }
};

// Console-library routines the scenes' frames call, at their addresses.
constexpr uint32_t kRsin = 0x8007A060;
constexpr uint32_t kRcos = 0x8007A12C;

// rsin and rcos in the library's units (4096 to a turn, 4096 = 1.0), as the
// interpreter would answer them from the executable's code.
inline bool trig(uint32_t address, const uint32_t* args8, uint64_t* result) {
  if (address != kRsin && address != kRcos) return false;
  double a = double(int32_t(args8[0])) * 2 * M_PI / 4096;
  *result = uint32_t(int32_t(std::lround(4096 * (address == kRsin ? std::sin(a) : std::cos(a)))));
  return true;
}
inline uint64_t interpret_trig(uint32_t address, const uint32_t* args8) {
  uint64_t r = 0;
  trig(address, args8, &r);
  return r;
}

class game_scene {
 public:
  // The module's stubs bound as the program binds them, the library
  // routines the executable's code would run answered by `interpreter`
  // (the interpreter's seam).
  explicit game_scene(port_interp_fn interpreter) {
    start();
    import_bind_stubs(&kapu::kModule, &kapu::kModule);
    port_interp_set_runner(interpreter);
  }
  // Imports answered by a responder first (every call takes the whole
  // import route).
  explicit game_scene(int (*responder)(uint32_t, const char*, const port_args*, uint32_t*)) {
    start();
    import_set_test_responder(responder);
  }
  ~game_scene() {
    import_set_test_responder(nullptr);
    import_unbind_stubs(&kapu::kModule);
    port_interp_set_runner(nullptr);
    port_asm_reset_for_tests();
    guest_memory_set(nullptr, 0);
    port::module_free(&inst_);
  }
  game_scene(const game_scene&) = delete;
  game_scene& operator=(const game_scene&) = delete;

 protected:
  void w32(uint32_t a, uint32_t v) { port::store_u32(&inst_, a, v); }
  void w16(uint32_t a, uint32_t v) { port::store_u16(&inst_, a, v); }
  void w8(uint32_t a, uint32_t v) { port::store_u8(&inst_, a, v); }
  uint32_t load32(uint32_t a) { return port::load_u32(&inst_, a); }
  // A unit rotation matrix (nine i16 entries, 4096 on the diagonal).
  void identity(uint32_t at) {
    for (uint32_t i = 0; i < 9; ++i) w16(at + 2 * i, i % 4 == 0 ? 4096 : 0);
  }
  // Runs the game function at `address` with the given argument words.
  template <typename... W>
  uint32_t call(uint32_t address, W... words) {
    port_args args;
    uint32_t n = 0;
    ((args.w[n++] = uint32_t(words)), ...);
    (void)n;
    uint32_t result = 0;
    port::module_dispatch(&inst_, address, &args, &result);
    return result;
  }

  module_instance inst_{};
  port_context ctx_{};

 private:
  void start() {
    ctx_.main = &inst_;
    port::module_instantiate(&inst_, &kapu::kModule, &ctx_);
    guest_memory_set(inst_.memory->data, inst_.memory->size);
    port_set_context(&ctx_);
    port_asm_reset_for_tests();
    gte_reset();
    gte_init_geom();
  }
};

}  // namespace bench_scene
