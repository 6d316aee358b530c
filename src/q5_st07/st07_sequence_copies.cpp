// q5_st07's sequence event: its three routines and its scripts' steps.
#include "src/q5_st07/st07_sequence.h"

using namespace stage_common;

// Holds no logic, only the same eleven address and routine pairs that st07_sequence.cpp lists
// beside the bodies. Script records carry a step's address, which run_step loads and calls every
// frame it runs.
PORT_GAME_FILE(st07_sequence_copies,
    PORT_FN(0x8010036C, St07_seq_begin),
    PORT_FN(0x80100598, St07_seq_play),
    PORT_FN(0x801006D8, St07_seq_end),
    PORT_FN(0x801007E0, St07_seq_layer_timer),
    PORT_FN(0x80100834, St07_seq_layers_on),
    PORT_FN(0x8010086C, St07_seq_fx_row),
    PORT_FN(0x80100944, St07_seq_to_room1),
    PORT_FN(0x801009B8, St07_seq_to_room2),
    PORT_FN(0x80100B14, St07_seq_to_room3),
    PORT_FN(0x80100B98, St07_seq_to_room4),
    PORT_FN(0x80100C4C, St07_seq_room4_cast))
