// Screen logos (game_logo.cpp): what the menus call directly.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

uint32_t Game_logo_clear_all(module_instance* m);
uint32_t Game_logo_kill(module_instance* m, int32_t n);
uint32_t Game_logo_set(module_instance* m, uint32_t n, uint32_t packed);
uint32_t Game_logo_draw(module_instance* m);

}  // namespace kapu
