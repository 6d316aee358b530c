// q5_st14's ledge jumper: its frame, modes, actions, damage, hit volume,
// choice of the next action, shot and its two effect spawns.
#include "src/q5_st14/st14_ledge_jumper.h"

using namespace stage_common;

// Pairs fixed addresses with the routines that stand for them, in ascending order from 0x8010C5D4
// to 0x8010DEF8. An address has to stay with its own routine, since the pair is all that ties them
// together here. The gaps bound each routine's size: stand at 0x8010CAA4 has just 8 bytes before
// watch at 0x8010CAAC. No entry passes a constant table, as PORT_LIB_FN entries do.
PORT_GAME_FILE(st14_ledge_jumper_copies,
    PORT_FN(0x8010C5D4, St14_ledge_jumper_main),
    PORT_FN(0x8010C70C, St14_ledge_jumper_init),
    PORT_FN(0x8010C830, St14_ledge_jumper_act),
    PORT_FN(0x8010C9CC, St14_ledge_jumper_death),
    PORT_FN(0x8010CAA4, St14_ledge_jumper_stand),
    PORT_FN(0x8010CAAC, St14_ledge_jumper_watch),
    PORT_FN(0x8010CB98, St14_ledge_jumper_patrol),
    PORT_FN(0x8010CDB0, St14_ledge_jumper_drop),
    PORT_FN(0x8010D1E4, St14_ledge_jumper_climb),
    PORT_FN(0x8010D374, St14_ledge_jumper_hop),
    PORT_FN(0x8010D6C0, St14_ledge_jumper_volley),
    PORT_FN(0x8010D7D8, St14_ledge_jumper_strike),
    PORT_FN(0x8010D834, St14_ledge_jumper_recoil),
    PORT_FN(0x8010D890, St14_fx_80_42_at),
    PORT_FN(0x8010D8FC, St14_ledge_jumper_fire),
    PORT_FN(0x8010D984, St14_edge_fx_spawn),
    PORT_FN(0x8010DA30, St14_ledge_jumper_face_player),
    PORT_FN(0x8010DB28, St14_ledge_jumper_pick),
    PORT_FN(0x8010DCCC, St14_ledge_jumper_blocked),
    PORT_FN(0x8010DDD0, St14_ledge_jumper_hit_volume),
    PORT_FN(0x8010DEF8, St14_ledge_jumper_damage))
