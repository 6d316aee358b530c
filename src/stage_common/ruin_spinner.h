// The spinning ornament of the ruins stages: a model that turns 32 units a
// frame about its vertical axis. Every ornament places a second model part
// (an 80-byte work of its class, subtype 1, running at once); the main
// ornament (subtype 0) also places seven small effect works (72-byte pool,
// class 24) carrying its slot id, named in the overlay's effect table.
// Releasing the ornament releases its part and, for the main ornament, the
// effect works.
//
// Its mode table: 0 Ruin_spinner_init, 1 Ruin_spinner_turn, 2
// Ruin_spinner_free, run by an Obj_state_dispatch row.
#pragma once

#include "src/stage_common/enemy_conventions.h"

namespace stage_common {

// A copy's data: the scale vector of the model matrix (three words, 4096 =
// 1.0) and the effect table (seven words, one per overlay: a second main
// ornament overwrites it).
struct ruin_spinner_copy {
  uint32_t scale;
  uint32_t effects;
};

constexpr field<uint8_t> kSpinnerParts = kapu::kObjParamByte1;  // 1 when the part was placed
constexpr field<uint32_t> kSpinnerPart = kW80HitWord;
constexpr field<int32_t> kSpinnerAngle{76};  // grows without limit; its low 12 bits count

uint32_t Ruin_spinner_init(module_instance* m, const ruin_spinner_copy& c, uint32_t work);
uint32_t Ruin_spinner_turn(module_instance* m, const ruin_spinner_copy& c, uint32_t work);
uint32_t Ruin_spinner_free(module_instance* m, const ruin_spinner_copy& c, uint32_t work);

}  // namespace stage_common
