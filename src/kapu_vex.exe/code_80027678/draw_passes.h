// The scene's object draw passes, called by the game's frame routine.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

uint32_t Scene_draw_players(module_instance* m);
uint32_t Pl_draw_prepare(module_instance* m, uint32_t work, uint32_t ot);
uint32_t Pl_model_draw(module_instance* m, uint32_t work, uint32_t ot);
uint32_t Obj_work268_draw_all(module_instance* m);
uint32_t Obj_work72_draw_all(module_instance* m);
uint32_t Obj_work80_draw_all(module_instance* m);
uint32_t Obj_work1444_draw(module_instance* m);
uint32_t Shadow_list_flush(module_instance* m);
uint32_t Prim_list_flush(module_instance* m);
uint32_t Render_state_reset(module_instance* m);

// Draw_profile: the start stamp and each section's duration.
constexpr uint32_t kProfileStart = 0x800D9BE4;

}  // namespace kapu
