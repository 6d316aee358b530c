// The character waiting for rescue in stage 09's ruins: while enemies hold
// its area it calls out in text window 4, answers when addressed or shot
// and greets the player entering the area; addressed with the area clear
// it asks for the rescue scene (flag 1548). The scene makes it talk, then
// it walks off raising dust (flag 1549) and vanishes for good (flag 12).
#pragma once

#include "src/q5_st09/prelude.h"

namespace q5_st09 {

// A copy's tables (overlay data): the behaviour table (+9), the collision
// record, the record kept in +16, the area's four bytes {s8 x0, s8 z0, u8
// width, u8 depth} in cells, the four 8-byte dust offsets {i16 behind, pad,
// i16 side, pad}, and the 24-byte scratch point the dust is placed from.
struct rescue_npc_tables {
  uint32_t behaviours;
  uint32_t collision;
  uint32_t record;
  uint32_t area;
  uint32_t dust;
  uint32_t scratch;
};

uint32_t St09_rescue_npc_init(module_instance* m, const rescue_npc_tables& c, uint32_t work);
uint32_t St09_rescue_npc_main(module_instance* m, const rescue_npc_tables& c, uint32_t work);
uint32_t St09_rescue_npc_wait(module_instance* m, const rescue_npc_tables& c, uint32_t work);
uint32_t St09_rescue_npc_talk(module_instance* m, uint32_t work);
uint32_t St09_rescue_npc_leave(module_instance* m, const rescue_npc_tables& c, uint32_t work);

}  // namespace q5_st09
