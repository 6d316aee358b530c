// Stage 03's watcher, which starts event 31 when the player comes near, and
// the figures the arrival and departure events steer through three fields:
// forward speed (+68), animation request (+13) and number (+14).
#pragma once

#include <cstdint>

#include "src/kapu_vex.exe/code_8002E7A8/obj_work.h"
#include "src/q5_st03/prelude.h"

namespace q5_st03::st03 {

constexpr field<int16_t> kSteerSpeed = kapu::kObjVelX;
constexpr field<uint8_t> kSteerAnimRequest{13};
constexpr field<uint8_t> kSteerAnim{14};

uint32_t St03_watcher_init(module_instance* m, uint32_t work);
uint32_t St03_watcher_wait(module_instance* m, uint32_t work);
uint32_t St03_figure_steer(module_instance* m, uint32_t work);
uint32_t St03_figure2_main(module_instance* m, uint32_t work);

}  // namespace q5_st03::st03
