// Stage 17's face-cell channels: the event actor's two channels, the
// player's block and its two channels, the two global byte scripts and the
// second global pair that feeds the player's cells. The stage's rows and
// its scene records' face cues share them.
#pragma once

#include "src/q5_st17/prelude.h"
#include "src/stage_common/cast_uv.h"
#include "src/stage_common/field/cast_uv_scripts.h"

namespace q5_st17 {

// The event actor's channels (its stage stepper writes the cells to the
// actor): scripts from 0x80122B78, bytes from 0x80122B80.
constexpr cast_uv_channel_start kSt17ActorFaceA{0x80122B78, 0x80122B80, 0x80121FBC, 0};
constexpr cast_uv_channel_start kSt17ActorFaceB{0x80122B7C, 0x80122B83, 0x80121FCC, 0};
// The player's face-cell block and its channels.
constexpr cast_uv_face_block kSt17PlayerFace{0x80122B90, 0x80122B88};
constexpr cast_uv_channel_start kSt17PlayerFaceA{0x80122B90, 0x80122B88, 0x801226AC, 0};
constexpr cast_uv_channel_start kSt17PlayerFaceB{0x80122B94, 0x80122B8B, 0x801226D0, 0};
// The two global byte cell scripts: the block (the two script words, then
// the cell, copy and index bytes of each channel) and the script tables.
constexpr cast_uv_face_block kSt17GlobalBlock{0x80122B70, 0x80122B68};
constexpr cast_uv_global_tables kSt17Global{0x801219B0, 0x801219BC, kSt17GlobalBlock};
// The player's face cells from the second global channel pair.
constexpr cast_uv_face_block kSt17FaceBlock2{0x80122B78, 0x80122B80};

}  // namespace q5_st17
