// q5_st03's asking figure.
#include "src/q5_st03/st03_asker.h"

using namespace stage_common::st03;

// Binds the asker's step and set-up routines to their addresses.
PORT_GAME_FILE(st03_asker_copies,
    PORT_FN(0x8010E198, St03_asker_step),
    PORT_FN(0x8010E300, St03_asker_init))
