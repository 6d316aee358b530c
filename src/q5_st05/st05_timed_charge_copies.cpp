// q5_st05's timed charge: its set-up, count, event and the pair check.
#include "src/q5_st05/st05_timed_charge.h"

using namespace stage_common::st05;

PORT_GAME_FILE(st05_timed_charge_copies,
    PORT_FN(0x8012A96C, St05_timed_charge_init),
    PORT_FN(0x8012AA30, St05_timed_charge_wait),
    PORT_FN(0x8012AB24, St05_timed_charge_event),
    PORT_FN(0x8012AFA0, St05_charge_pair_check))
