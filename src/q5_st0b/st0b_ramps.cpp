// Stage 0B's two-position ramps: a halfword moved 200 units out and back at
// 2 a frame, counted by frames; kind A rises, kind B falls.
#include <cstdint>

#include "src/q5_st0b/prelude.h"
#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"

namespace q5_st0b {

using namespace stage_common;

namespace {

constexpr field<int16_t> kValue{56};
constexpr field<int16_t> kCounter{58};
constexpr int32_t kStep = 2;
constexpr int32_t kFrames = 100;

}  // namespace

// Kind A out: the value up by 2, the counter down; at -100 the rest.
uint32_t Offset_ramp_up(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kValue, uint32_t(w.get(kValue) + kStep));
  const int32_t before = w.get(kCounter);
  w.set(kCounter, uint32_t(before - 1));
  if (before == -(kFrames - 1)) w.set(kapu::kObjBehaviour, w.get(kapu::kObjBehaviour) + 1);
  return 0;
}

// Kind A back: the value down by 2, the counter up; at 0 behaviour 0.
uint32_t Offset_ramp_up_back(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kValue, uint32_t(w.get(kValue) - kStep));
  w.set(kCounter, uint32_t(w.get(kCounter) + 1));
  if (w.get(kCounter) == 0) w.set(kapu::kObjBehaviour, 0);
  return 0;
}

// Kind B out: the value down by 2, the counter up; at 100 the rest.
uint32_t Offset_ramp_down(module_instance* m, uint32_t work) {
  fn_frame f(m);
  guest_rec w{m, work};
  w.set(kValue, uint32_t(w.get(kValue) - kStep));
  const int32_t before = w.get(kCounter);
  w.set(kCounter, uint32_t(before + 1));
  if (before == kFrames - 1) w.set(kapu::kObjBehaviour, w.get(kapu::kObjBehaviour) + 1);
  return 0;
}

}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(st0b_ramps,
    PORT_FN(0x80118404, Offset_ramp_up),
    PORT_FN(0x80118450, Offset_ramp_up_back),
    PORT_FN(0x801184C0, Offset_ramp_down))
