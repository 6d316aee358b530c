// One-purpose routines of event-scene casts and stage characters: a fixed
// animation started once when a behaviour is entered, and an object spawned
// while a record's word is clear.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// The animation a copy starts.
struct anim_number {
  uint32_t n;
};

// The 20-byte spawn record a copy spawns from.
struct spawn_record {
  uint32_t record;
};

// Starts the copy's animation when the sub-state (+10) is 0 and counts the
// sub-state on; later calls leave the animation alone.
uint32_t Obj_anim_start_once(module_instance* m, const anim_number& c, uint32_t work);
constexpr auto Obj_anim0_start_once = Obj_anim_start_once;
constexpr auto Obj_anim1_start_once = Obj_anim_start_once;
constexpr auto Obj_anim2_start_once = Obj_anim_start_once;
constexpr auto Obj_anim19_start_once = Obj_anim_start_once;
// The same, then one animation tick in every call.
uint32_t Obj_anim1_start_run(module_instance* m, const anim_number& c, uint32_t work);
uint32_t Eve_spawn_when_clear(module_instance* m, const spawn_record& c, uint32_t work);

}  // namespace stage_common
