// q5_st07's two texture-cell channel sets, shared by their channel rows and
// the two cue actors that run them: set 1 on a 51 x 55 grid, set 2 on a
// 42 x 64 grid.
#pragma once

#include "src/stage_common/town/cast_uv_channels.h"

namespace q5_st07 {

inline constexpr stage_common::cast_uv_channel_set kSet1{
    {0x80108C10, 0x80108C14, 0x80108C20, 0x80106720, 0x0010000F},
    {0x80108C18, 0x80108C1C, 0x80108C24, 0x801067F4, 0x00120011},
    51, 55, 5};
inline constexpr stage_common::cast_uv_channel_set kSet2{
    {0x80108C28, 0x80108C2C, 0x80108C38, 0x80106A38, 0x00110010},
    {0x80108C30, 0x80108C34, 0x80108C3C, 0x80106AC8, 0x00130012},
    42, 64, 6};

}  // namespace q5_st07
