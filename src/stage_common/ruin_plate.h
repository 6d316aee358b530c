// The pressure plate of the ruins stages: a floor switch pressed flat while
// its hit volume reports a contact, holding the scenario flag its placement
// byte +5 names (0: 1541, 1: 1542, 2: 1540, other: none); 128 frames after
// the last contact it springs back up and clears the flag. The press that
// finds the flag clear plays sound 286.
//
// Its tables: mode table (0 Ruin_plate_init, 1 Ruin_plate_main, 2
// Obj_work80_release), run by its class routine Ruin_plate_top; behaviour
// table (0 Obj_nop, 1 Ruin_plate_press, 2 Ruin_plate_hold), run by
// Ruin_plate_main.
#pragma once

#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"

namespace stage_common {

// The plate's fields: +11 the hold counter, +44 the vertical scale, +72 the
// receiver of its hit volume (the contact word, cleared after each frame's
// check; +76 its mask word).
constexpr field<uint8_t> kPlateHold = kW80Counter;
constexpr field<int32_t> kPlateScale = kW80MatrixTx;
constexpr uint32_t kPlateReceiver = 72;

uint32_t Ruin_plate_top(module_instance* m, const state_table& modes, uint32_t work);
uint32_t Ruin_plate_init(module_instance* m, uint32_t work);
uint32_t Ruin_plate_main(module_instance* m, const state_table& behaviours, uint32_t work);
uint32_t Ruin_plate_press(module_instance* m, uint32_t work);
uint32_t Ruin_plate_hold(module_instance* m, uint32_t work);

}  // namespace stage_common
