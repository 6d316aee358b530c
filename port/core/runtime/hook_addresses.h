// The game functions of the main executable that mods can replace. They stay
// out of the main module's dispatch: every call reaches them through the hook
// table.
#pragma once

#include <cstddef>
#include <cstdint>

namespace port {

constexpr uint32_t kHookPl00MoveState = 0x8003D1E0;
constexpr uint32_t kHookMoveAlongHeading = 0x8002FEA4;  // func_8002FEA4
constexpr uint32_t kHookPl00ControlStep = 0x8003F5D8;
constexpr uint32_t kHookPl00ActionMain = 0x8003C88C;
constexpr uint32_t kHookPl00ShotCheck = 0x8003FDA8;
constexpr uint32_t kHookStageModeMain = 0x800158F0;
constexpr uint32_t kHookMoneyAdd = 0x80043294;  // func_80043294
constexpr uint32_t kHookPl00Damage = 0x8004174C;  // func_8004174C

constexpr uint32_t kHookableAddresses[] = {
    kHookPl00MoveState, kHookMoveAlongHeading, kHookPl00ControlStep, kHookPl00ActionMain,
    kHookPl00ShotCheck, kHookStageModeMain,    kHookMoneyAdd,        kHookPl00Damage,
};
constexpr size_t kHookableCount = sizeof kHookableAddresses / sizeof kHookableAddresses[0];

}  // namespace port
