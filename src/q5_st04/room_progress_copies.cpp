// q5_st04's copy of the stage library's flag-511 hand-over.
#include "src/stage_common/room_progress.h"

using namespace stage_common;

PORT_GAME_FILE(room_progress_copies,
    PORT_FN(0x80101B24, Sce_flag_on_511))
