// The hinged door of the ruins stages: a shutter that swings a quarter turn
// open when the player comes within 899 units inside the wedge of ±256
// around its facing + 1024, putting its open collision data into the map
// cell it blocks (its closed data goes there at every set-up). Placement
// byte +12 tells the two known doors apart.
//
// Its tables: mode table (0 Ruin_door_init, 1 the behaviour dispatcher
// Obj_state9_dispatch, 2 Obj_work80_release), run by its class routine
// Ruin_door_top; behaviour table (0 Ruin_door_wait, 1 Ruin_door_open, 2
// Obj_nop).
#pragma once

#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"

namespace stage_common {

constexpr field<uint8_t> kDoorWhich = kapu::kObjParamByte0;  // 0 the first door, else the second
constexpr field<int16_t> kDoorSwing = kW80RotZ;    // 0 closed .. 3072 open

uint32_t Ruin_door_top(module_instance* m, const state_table& modes, uint32_t work);
uint32_t Ruin_door_init(module_instance* m, uint32_t work);
uint32_t Ruin_door_wait(module_instance* m, uint32_t work);
uint32_t Ruin_door_open(module_instance* m, uint32_t work);

}  // namespace stage_common
