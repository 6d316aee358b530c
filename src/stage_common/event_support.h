// Small routines that stage event scripts and scene objects share: the call
// of an object's current event step, the one-frame pass over an overlay's
// group slots, a map collision that records a broken wall, the readiness
// test and prompt of one story checkpoint, and two waits for a scenario
// flag.
#pragma once

#include "src/stage_common/prelude.h"

namespace stage_common {

// An overlay's group slot table: the membership mask word (slot i is bit
// 0x80000000 >> i) and the array of work addresses.
struct group_slots {
  uint32_t mask;
  uint32_t slots;
};

// One member's release as every group pass does it: state 2 and one run of
// its class routine, for 268-byte and 960-byte works only.
void run_group_member(module_instance* m, uint32_t member);

uint32_t Event_step_call(module_instance* m, uint32_t work);
uint32_t Obj_group_slots_call_all(module_instance* m, const group_slots& c);
uint32_t Obj_collide_flags_sound(module_instance* m, uint32_t work);
uint32_t Event_ready_test(module_instance* m);
uint32_t Event_ready_request(module_instance* m);
uint32_t Event_wait_flag_1549(module_instance* m, uint32_t work);
uint32_t Event_wait_flag_1548(module_instance* m, uint32_t work);

}  // namespace stage_common
