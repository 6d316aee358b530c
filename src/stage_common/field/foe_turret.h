// The field gun turret (the shooter family's second type): an emplacement
// whose turret turns toward the player it sees (or remembers for three
// seconds, or was hit by), whose barrel follows a ballistic elevation, and
// which fires bursts of three lobbed shots when the player stands in its
// cone at a fitting distance; destroyed, it bursts and is removed or thrown
// off as a wreck. Each copy on its overlay's tables.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// The mode table (by +8) and the behaviour table (by +9).
struct turret_tables {
  uint32_t modes;
  uint32_t behaviours;
};

uint32_t Foe_shooter2_main(module_instance* m, const turret_tables& c, uint32_t obj);
uint32_t Foe_shooter2_init(module_instance* m, uint32_t obj);
uint32_t Foe_shooter2_act(module_instance* m, const turret_tables& c, uint32_t obj);
uint32_t Foe_shooter2_watch(module_instance* m, uint32_t obj);
uint32_t Foe_shooter2_fire(module_instance* m, uint32_t obj);
uint32_t Foe_shooter2_pause(module_instance* m, uint32_t obj);
uint32_t Foe_shooter2_die(module_instance* m, uint32_t obj);
uint32_t Foe_shooter2_aim(module_instance* m, uint32_t obj);
uint32_t Foe_shooter2_aim_step(module_instance* m, uint32_t obj, int32_t b, int32_t c);
uint32_t Foe_shooter2_aim_step2(module_instance* m, uint32_t obj, int32_t b, int32_t c);
uint32_t Foe_shooter2_step_away(module_instance* m, uint32_t obj, int32_t b, int32_t c);
uint32_t Foe_shooter2_step_toward(module_instance* m, uint32_t obj, int32_t b, int32_t c);

}  // namespace stage_common
