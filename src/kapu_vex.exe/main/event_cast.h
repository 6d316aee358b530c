// The event cast and spawn groups: the 20-byte spawn record and the spawn
// list that events and stage scripts place their actors from.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// Event_spawn_rec (20 bytes, stage or main data).
constexpr uint32_t kSpawnRecBytes = 20;
constexpr port::field<uint8_t> kSpawnCast{0};      // cast (and group) index
constexpr port::field<uint8_t> kSpawnClass{1};     // -> work +2
constexpr port::field<uint8_t> kSpawnRoutine{2};   // -> work +4
constexpr port::field<uint8_t> kSpawnPoolKind{3};  // 32, 64, 96 or 224
constexpr port::field<uint8_t> kSpawnSubtype{4};   // -> work +3
constexpr port::field<uint32_t> kSpawnParam{8};    // -> work +12
constexpr uint32_t kSpawnPos = 12;                 // x, y, z and the heading

// Event_spawn_list (8 bytes): the record count and the first record.
constexpr port::field<uint32_t> kSpawnListCount{0};
constexpr port::field<uint32_t> kSpawnListRecords{4};

uint32_t Event_cast_alloc(module_instance* m, uint32_t n, uint32_t cls, uint32_t kind,
                          uint32_t pos);
uint32_t func_8001EAE8(module_instance* m, uint32_t rec);
uint32_t func_8001EB98(module_instance* m, uint32_t rec);
uint32_t func_8001DEE4(module_instance* m);
uint32_t func_8001DF10(module_instance* m, uint32_t list);
uint32_t Spawn_group_add_one(module_instance* m, uint32_t list, uint32_t i);
uint32_t func_8001E068(module_instance* m);
uint32_t func_8001E20C(module_instance* m, uint32_t i);

}  // namespace kapu
