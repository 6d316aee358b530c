// Spawning, group sweeps, model binding and movement of object works.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// Pool selection bits of the sweeps.
constexpr uint32_t kSweepPlayers = 0x001;
constexpr uint32_t kSweepWork960 = 0x002;
constexpr uint32_t kSweepWork1444 = 0x004;
constexpr uint32_t kSweepWork268b = 0x008;
constexpr uint32_t kSweepWork268 = 0x010;
constexpr uint32_t kSweepWork72Common = 0x020;
constexpr uint32_t kSweepWork72Stage = 0x040;
constexpr uint32_t kSweepEveWork = 0x080;
constexpr uint32_t kSweepWork80 = 0x100;
constexpr uint32_t kSweepBgModels = 0x200;

// Operation bits of Obj_work_flag_change.
constexpr uint32_t kOpToggleRun = 0x01;
constexpr uint32_t kOpSetRun = 0x02;
constexpr uint32_t kOpToggleDraw = 0x04;
constexpr uint32_t kOpSetDraw = 0x08;
constexpr uint32_t kOpRelease = 0x80;

// The fixed resource tables a work binds against.
constexpr uint32_t kResTableStage = 0x8016C000;
constexpr uint32_t kResTableCommon = 0x80190000;
constexpr uint32_t kResTableExtra = 0x801F2000;  // also used as kMenuBank: the menu's message bank

uint32_t func_8002EA50(module_instance* m, uint32_t list, uint32_t with_players);

uint32_t Obj_work_flag_change(module_instance* m, uint32_t mask, uint32_t op);
uint32_t Obj_work_flag_apply(module_instance* m, uint32_t work, uint32_t op);
uint32_t Obj_work_room_clear(module_instance* m, uint32_t mask, uint32_t offset);
uint32_t Obj_work_shift(module_instance* m, uint32_t work, uint32_t offset);
uint32_t Obj_small_shift(module_instance* m, uint32_t work, uint32_t offset);
uint32_t EVE_WORK_shift(module_instance* m, uint32_t work, uint32_t offset);
uint32_t func_8002FBF4(module_instance* m);

uint32_t Obj_model_bind(module_instance* m, uint32_t work, uint32_t table, uint32_t sub);
uint32_t func_8002F9C4(module_instance* m, uint32_t work, uint32_t sub);
uint32_t func_8002F9EC(module_instance* m, uint32_t work, uint32_t sub);
uint32_t func_8002FA10(module_instance* m, uint32_t work, uint32_t sub);

}  // namespace kapu
