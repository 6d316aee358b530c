// Shadow_list: the frame's drop-shadow requests, and their drawer.
#pragma once

#include "src/kapu_vex.exe/code_80027678/model_data.h"

namespace kapu {

constexpr uint32_t kShadowList = 0x800ACE00;   // 64 entries of 12 bytes
constexpr uint32_t kShadowCount = 0x800987D8;  // valid entries
constexpr uint32_t kShadowMax = 64;
constexpr uint32_t kShadowEntrySize = 12;

// Entry; while the list is drawn +6 holds the mode instead of the turn.
constexpr port::field<int16_t> kShadowX{0};
constexpr port::field<int16_t> kShadowGroundY{2};
constexpr port::field<int16_t> kShadowZ{4};
constexpr port::field<uint16_t> kShadowTurn{6};      // corner angle / 64 in 12-15, heading 0-11
constexpr port::field<uint16_t> kShadowSizeMode{8};  // size in 0-13, mode in 14-15
constexpr port::field<int16_t> kShadowHeight{10};    // ground y - own y

uint32_t Pl_shadow_add(module_instance* m, uint32_t work, uint32_t size, uint32_t angle,
                       uint32_t mode);
uint32_t func_8002C8CC(module_instance* m, uint32_t work, uint32_t size, uint32_t angle,
                       uint32_t mode);
uint32_t func_8002CA10(module_instance* m, uint32_t pos, uint32_t size, uint32_t angle,
                       uint32_t heading);
uint32_t Shadow_quad_draw(module_instance* m, uint32_t entry, uint32_t size, uint32_t angle,
                          uint32_t heading, int32_t height);

}  // namespace kapu
