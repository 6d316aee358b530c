// The forest's own step routines of the turned model objects: a rise, the
// return from it, and a sink, each of 100 frames of 2 units.
#include <cstdint>

#include "src/q5_st0c/imports.h"

namespace q5_st0c {

using port::field;
using port::guest_rec;

namespace {

constexpr field<uint8_t> kStep{9};
constexpr field<int16_t> kOffset{56};
constexpr field<int16_t> kCounter{58};
constexpr int16_t kUnit = 2;
constexpr int16_t kFrames = 100;

// Moves the offset by `d` and the counter by `c`; true when the counter
// (read before the change) was the one before `end`.
bool step(guest_rec& w, int16_t d, int16_t c, int16_t end) {
  const int16_t before = w.get(kCounter);
  w.set(kOffset, int16_t(w.get(kOffset) + d));
  w.set(kCounter, int16_t(before + c));
  return before == int16_t(end - c);
}

}  // namespace

// Rises 2 a frame; the step moves on once the counter reaches -100.
uint32_t St0c_mover_rise(module_instance* m, uint32_t work) {
  port::fn_frame f(m);
  guest_rec w{m, work};
  if (step(w, kUnit, -1, -kFrames)) w.set(kStep, w.get(kStep) + 1);
  return 0;
}

// Comes back 2 a frame; the step returns to 0 once the counter reaches 0.
uint32_t St0c_mover_return(module_instance* m, uint32_t work) {
  port::fn_frame f(m);
  guest_rec w{m, work};
  if (step(w, -kUnit, 1, 0)) w.set(kStep, 0);
  return 0;
}

// Sinks 2 a frame; the step moves on once the counter reaches 100.
uint32_t St0c_mover_sink(module_instance* m, uint32_t work) {
  port::fn_frame f(m);
  guest_rec w{m, work};
  if (step(w, -kUnit, 1, kFrames)) w.set(kStep, w.get(kStep) + 1);
  return 0;
}

}  // namespace q5_st0c

using namespace q5_st0c;

PORT_GAME_FILE(st0c_movers,
    PORT_FN(0x8010B508, St0c_mover_rise),
    PORT_FN(0x8010B554, St0c_mover_return),
    PORT_FN(0x8010B5C4, St0c_mover_sink))
