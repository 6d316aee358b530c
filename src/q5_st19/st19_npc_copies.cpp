// q5_st19's scripted character: its behaviours and their timeline.
#include "src/q5_st19/st19_npc.h"

namespace q5_st19 {
namespace {

using namespace stage_common;

}  // namespace
}  // namespace q5_st19

using namespace q5_st19;

// Pairs the same nine addresses with the same functions as the st19_npc table, where the bodies
// are defined; this file adds no behaviour, so a changed address or function name must be carried
// into both lists.
PORT_GAME_FILE(st19_npc_copies,
    PORT_FN(0x80108044, St19_npc_wait),
    PORT_FN(0x8010806C, St19_npc_animate),
    PORT_FN(0x801080C0, St19_npc_walk_to),
    PORT_FN(0x80108270, St19_npc_walk_timed),
    PORT_FN(0x80108374, St19_npc_hop_back),
    PORT_FN(0x801085A4, St19_npc_leap),
    PORT_FN(0x801086F0, St19_npc_face_player),
    PORT_FN(0x80108750, St19_npc_chase),
    PORT_FN(0x80108D18, St19_npc_timeline_step))
