// The question seal of the ruins stages: a standing model that asks the
// player its question (message 9) once its asking flag is set; the first
// answer with its opening flag set flattens it over 64 frames, sets its
// closing flag and ends it with the companion work it placed; any other
// answer puts it back to waiting.
//
// Flags by stage: 0E asks on 1544, opens on 1547, closes with 30; the other
// stages ask on 1541, open on 1544, close with 39.
//
// Its mode table (0 Ruin_seal_init, 1 Ruin_seal_ask, 2 Obj_work80_release)
// is run by its class routine Ruin_seal_top.
#pragma once

#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"

namespace stage_common {

// The seal's fields: +11 set once the opening sound played, +12 the model
// sub-id outside stage 0E, +44 the vertical scale, +48 its hit volume's
// receiver, +72 the companion (0: none).
constexpr field<uint8_t> kSealSoundPlayed = kW80Counter;
constexpr field<uint8_t> kSealModelId = kapu::kObjParamByte0;
constexpr field<int32_t> kSealScale = kW80MatrixTx;
constexpr uint32_t kSealReceiver = 48;
constexpr field<uint32_t> kSealCompanion = kW80HitWord;

uint32_t Ruin_seal_top(module_instance* m, const state_table& modes, uint32_t work);
uint32_t Ruin_seal_init(module_instance* m, uint32_t work);
uint32_t Ruin_seal_ask(module_instance* m, uint32_t work);

}  // namespace stage_common
