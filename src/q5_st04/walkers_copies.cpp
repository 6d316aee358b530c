// q5_st04's copy of the stage library's talk start, on the stage's talk
// point.
#include "src/q5_st04/st04_townsmen.h"

using namespace stage_common;

using namespace q5_st04;

PORT_GAME_FILE(walkers_copies,
    PORT_LIB_FN(0x8010528C, Npc_talk_face_start2, kTalkPoint))
