// The city hall square's spawn groups, group slots and direct spawners,
// which its room routines and events call.
#pragma once

#include <cstdint>

#include "src/q5_st06/imports.h"

namespace q5_st06 {

// The group slot words (one per cast index 0 to 31) and their mask, in
// which slot c owns bit 0x80000000 >> c.
constexpr uint32_t kGroupSlots = 0x8012BE88;
constexpr uint32_t kGroupSlotMask = 0x801228A4;
// The two pair actors' works.
constexpr uint32_t kPairWork0 = 0x8012BEC8;
constexpr uint32_t kPairWork1 = 0x8012BECC;

uint32_t St06_group_spawn(module_instance* m, uint32_t group);
uint32_t St06_group_slots_call_all(module_instance* m);
uint32_t St06_group_slot_call(module_instance* m, uint32_t slot);
uint32_t St06_pair_spawn(module_instance* m, uint32_t records);
uint32_t St06_obj_spawn(module_instance* m, uint32_t record);
uint32_t St06_pair_free(module_instance* m);

}  // namespace q5_st06
