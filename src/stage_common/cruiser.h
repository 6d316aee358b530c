// The cruiser: a scenery model (268-byte work) that flies a course of route
// points, banking into its turns, speeding up between points and slowing
// near them, and trailing smoke puffs; at its last point it stops and
// reports its behaviour finished. Stages 03 and 04 each hold a copy on
// their own tables and work area; stage 06's path model is its frame,
// start-up, step and halt with a drive of its own points.
#pragma once

#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/stage_common/prelude.h"

namespace stage_common {

// A copy's tables: states (+8), behaviours (+9), the collision record, the
// route points (8 bytes: x, z, box width, box depth; the second route 48
// bytes on), the puff offsets (four sets of four 8-byte offsets), and the
// shared work area: the 16.16 position copy (16 bytes), the target (+16),
// the puff position (+24) and the last point's index (+32).
struct cruiser_tables {
  uint32_t states;
  uint32_t behaviours;
  uint32_t collision;
  uint32_t route;
  uint32_t puffs;
  uint32_t area;
};

constexpr field<uint16_t> kCruiserFlags{188};  // bit 0: behaviour finished
constexpr field<int16_t> kCruiserTimer{192};
constexpr field<int16_t> kCruiserPoint{196};
constexpr field<int16_t> kCruiserAccel = kapu::kObjAccelX;

uint32_t Cruiser_main(module_instance* m, const cruiser_tables& c, uint32_t work);
uint32_t Cruiser_init(module_instance* m, const cruiser_tables& c, uint32_t work);
uint32_t Cruiser_step(module_instance* m, const cruiser_tables& c, uint32_t work);
uint32_t Cruiser_halt(module_instance* m, uint32_t work);
uint32_t Cruiser_route(module_instance* m, const cruiser_tables& c, uint32_t work);

// Stage 04 names the cruiser's frame, start-up, step and halt as a small
// model's: one-eighth scale, drawn once scenario flag 4 is set, a
// behaviour that pauses 30 frames.
constexpr auto Mini_model_main = Cruiser_main;
constexpr auto Mini_model_init = Cruiser_init;
constexpr auto Mini_model_run = Cruiser_step;
constexpr auto Mini_model_pause = Cruiser_halt;

}  // namespace stage_common
