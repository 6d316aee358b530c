// Stage 0A's scene pair: two actors of one event scene (1444-byte works)
// that play their parts by the scene's sub-cut and record frame, swap face
// cells on two model parts by byte scripts, and (the second) carry a
// ribbon and trade the handshake byte with the scene's cue creatures.
#pragma once

#include "src/stage_common/cast_uv.h"
#include "src/q5_st0a/prelude.h"

namespace q5_st0a {

// The stage's face-cell step (its Cast_uv_script8_step_42x64): byte scripts
// holding on 126, 42 x 64 cells in 6 columns.
constexpr cast_uv_grid kSt0aFaceGrid{126, 42, 64, 6};

uint32_t St0a_cast_main(module_instance* m, uint32_t work);
uint32_t St0a_cast_a_script(module_instance* m, uint32_t work, uint32_t ev, uint32_t block);
uint32_t St0a_cast_b_script(module_instance* m, uint32_t work, uint32_t ev, uint32_t block);
// Starts face script n on both channels, the first cells shown anew.
uint32_t St0a_cast_uv_start(module_instance* m, uint32_t work, uint32_t block, uint32_t n);
// Makes the ribbon and sets its six anchors around where the actor stands.
uint32_t St0a_cast_ribbon_attach(module_instance* m, uint32_t work, uint32_t block);

}  // namespace q5_st0a
