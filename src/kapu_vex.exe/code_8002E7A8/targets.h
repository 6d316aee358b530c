// Object-to-player distances, the forward target pick, the eye matrix, the
// direction cone clamp, the homing attack record and the marked targets.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// Attack_rec: a homing point inside an object's work.
constexpr port::field<int16_t> kAttackX{0};
constexpr port::field<int16_t> kAttackY{2};
constexpr port::field<int16_t> kAttackZ{4};
constexpr port::field<uint8_t> kAttackKind{6};
constexpr port::field<uint8_t> kAttackState{7};
constexpr uint32_t kAttackDir = 8;  // SVECTOR-like x, y, z
constexpr port::field<int16_t> kAttackDirX{8};
constexpr port::field<int16_t> kAttackDirY{10};
constexpr port::field<int16_t> kAttackDirZ{12};
constexpr port::field<uint8_t> kAttackCounter{14};
constexpr port::field<int8_t> kAttackHeight{15};  // launch height / 16
constexpr uint32_t kAttackIdle = 0, kAttackFlying = 1, kAttackHolding = 2;

// The cone clamp's sine and cosine pairs (4.12 and 4.28).
constexpr uint32_t kCone5Sin = 357;
constexpr uint32_t kCone5Cos = 267413978;
constexpr uint32_t kCone15Sin = 1060;
constexpr uint32_t kCone15Cos = 259288740;

uint32_t Obj_player_dist_update(module_instance* m);
uint32_t Obj_forward_target_pick(module_instance* m, uint32_t obj, uint32_t offset,
                                 uint32_t limit, int32_t min_score);
uint32_t Pl_eye_matrix(module_instance* m, uint32_t out, uint32_t p, uint32_t pitch);

uint32_t func_80033F04(module_instance* m, uint32_t out, uint32_t dir, uint32_t axis,
                       uint32_t s, int32_t c);
uint32_t func_80036478(module_instance* m, uint32_t rec, uint32_t kind, uint32_t height);
uint32_t func_80036470(module_instance* m, uint32_t rec);
uint32_t func_800364B0(module_instance* m, uint32_t rec, uint32_t obj, uint32_t heading);
uint32_t func_8003648C(module_instance* m, uint32_t rec, uint32_t obj);

uint32_t Marked_target_add(module_instance* m, uint32_t slot, uint32_t record);
uint32_t Marked_target_step(module_instance* m, uint32_t rec);

}  // namespace kapu
