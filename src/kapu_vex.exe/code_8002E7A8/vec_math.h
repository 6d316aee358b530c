// Vector, distance and heading math, relative-position tests, launch aiming
// and part detaching: the small routines every object uses to move along a
// heading, keep 16.16 positions, measure distances and aim.
//
// Angles are 12-bit (4096 a turn): seen from above 2048 points along +z,
// 3072 along +x, 0 along -z and 1024 along -x.
#pragma once

#include <stdint.h>

#include "src/kapu_vex.exe/prelude.h"

namespace kapu {

// Sector flags of one point seen from another along a heading.
constexpr uint32_t kSectorLeft = 0x01;    // local x < 0
constexpr uint32_t kSectorFront = 0x02;   // inside the front wedge
constexpr uint32_t kSectorAbove = 0x04;   // local y < 0
constexpr uint32_t kSectorLevel = 0x08;   // inside the vertical wedge
constexpr uint32_t kSectorBehind = 0x10;  // local z < 0
constexpr uint32_t kSectorSide = 0x20;    // inside the side wedge

// Sector record: the low bytes of its three halfwords are the wedge shifts.
constexpr port::field<uint8_t> kSectorShiftFront{0};
constexpr port::field<uint8_t> kSectorShiftLevel{2};
constexpr port::field<uint8_t> kSectorShiftSide{4};

uint32_t func_8002FE74(module_instance* m, uint32_t kind);
uint32_t func_80030058(module_instance* m, uint32_t out, uint32_t heading, uint32_t speed,
                       uint32_t vertical, uint32_t side);
uint32_t func_80030150(module_instance* m, uint32_t in, uint32_t out);
uint32_t func_8002FF34(module_instance* m, uint32_t work, uint32_t speed, uint32_t vertical,
                       uint32_t side);
uint32_t func_8002FFC4(module_instance* m, uint32_t out, uint32_t pos, uint32_t heading,
                       uint32_t speed, uint32_t vertical, uint32_t side);
uint32_t Vector_rotate_about(module_instance* m, uint32_t matrix, uint32_t point, uint32_t pivot);
uint32_t func_80030254(module_instance* m, uint32_t a, uint32_t b);
uint32_t func_800302E4(module_instance* m, uint32_t a, uint32_t b);
uint32_t func_80030374(module_instance* m, uint32_t a, uint32_t b);
uint32_t func_800303CC(module_instance* m, uint32_t a, uint32_t b);
uint32_t func_800310CC(module_instance* m, uint32_t a, uint32_t b);
uint32_t func_80031198(module_instance* m, uint32_t a, uint32_t b);
uint32_t Heading_atan2(module_instance* m, uint32_t a, uint32_t b);
uint32_t Pitch_atan2(module_instance* m, uint32_t a, uint32_t b);

uint32_t func_80030418(module_instance* m, uint32_t a, uint32_t b, uint32_t sector, uint32_t out);
uint32_t func_80030604(module_instance* m, uint32_t a, uint32_t b, uint32_t sector, uint32_t out);
uint32_t func_80030628(module_instance* m, uint32_t a, uint32_t b, uint32_t sector, uint32_t out,
                       uint32_t heading);
uint32_t Sector_test_flat(module_instance* m, uint32_t a, uint32_t b, uint32_t sector,
                          uint32_t heading);
uint32_t Launch_velocity(module_instance* m, uint32_t from, uint32_t to, uint32_t vel,
                         uint32_t frames, uint32_t speed, uint32_t limit, uint32_t gravity);
uint32_t func_80030968(module_instance* m, uint32_t a, uint32_t b, uint32_t speed, uint32_t limit,
                       uint32_t gravity);
uint32_t func_80030934(module_instance* m, uint32_t a, uint32_t b, uint32_t speed, uint32_t limit);
uint32_t func_80030D30(module_instance* m, uint32_t from, uint32_t to, uint32_t speed,
                       uint32_t limit, uint32_t gravity);
uint32_t Aim_pitch_obj(module_instance* m, uint32_t a, uint32_t b, uint32_t speed, uint32_t limit);
uint32_t Aim_pitch_obj_g(module_instance* m, uint32_t a, uint32_t b, uint32_t speed,
                         uint32_t limit, uint32_t gravity);
uint32_t func_80030EE8(module_instance* m, uint32_t a, uint32_t target, uint32_t speed);
uint32_t Obj_part_detach(module_instance* m, uint32_t a, uint32_t b, uint32_t part);

}  // namespace kapu
