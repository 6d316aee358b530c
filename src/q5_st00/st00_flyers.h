// Stage 00's two flying families: the circling flyer, which flies forward
// at a constant speed and turn rate while its height swings about a base,
// all from a parameter record picked by its variant; and the event craft,
// which carries the work of event cast slot 0, climbs, lights its jets,
// hovers turning and flies off. The craft's jets are attached sprite
// effects made by Fx_attach_spawn.
#pragma once

#include "src/q5_st00/prelude.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st00 {

// ---- circling flyer ---------------------------------------------------------------

// Parameter records, 16 bytes by variant: start x, y (the base height), z,
// heading, speed, turn, swing amplitude and period (all i16).
struct circler_tables {
  uint32_t records;
};
constexpr field<int16_t> kCircleTurn{472};
constexpr field<int16_t> kCircleBase{474};
constexpr field<int16_t> kCirclePhase{480};
constexpr field<int16_t> kCirclePeriod{482};
constexpr field<int16_t> kCirclePhaseStep{484};
constexpr field<int16_t> kCircleAmplitude{486};

uint32_t St00_circler_main(module_instance* m, const circler_tables& c, uint32_t work);
uint32_t St00_circler_init(module_instance* m, const circler_tables& c, uint32_t work);
uint32_t St00_circler_step(module_instance* m, uint32_t work);

// ---- event craft ------------------------------------------------------------------

struct craft_tables {
  state_table behaviours;  // by +9 (Obj_state9_move_anim)
  uint32_t sub_states;     // sub-state routines by +10
  uint32_t jets;           // St00_craft_fx: the two kept jets
};
constexpr field<int16_t> kCraftTimer{12};

// An attached sprite effect (a 72-byte work of the stage's class 6) of
// `kind` on `parent` at the offset (x, y, z); 0 when none is free.
uint32_t Fx_attach_spawn(module_instance* m, uint32_t parent, uint32_t x, uint32_t y, uint32_t z,
                         uint32_t kind);

uint32_t St00_craft_main(module_instance* m, const craft_tables& c, uint32_t work);
uint32_t St00_craft_init(module_instance* m, uint32_t work);
uint32_t St00_craft_carry(module_instance* m, const craft_tables& c, uint32_t work);
uint32_t St00_craft_wait_set(module_instance* m, uint32_t work);
uint32_t St00_craft_rise(module_instance* m, const craft_tables& c, uint32_t work);
uint32_t St00_craft_hover(module_instance* m, const craft_tables& c, uint32_t work);
uint32_t St00_craft_fly_off(module_instance* m, uint32_t work);
uint32_t St00_craft_pos_sync(module_instance* m, uint32_t work);

}  // namespace q5_st00
