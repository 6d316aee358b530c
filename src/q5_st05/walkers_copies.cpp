// q5_st05's copy of the walking figures' talk start, on the talking
// townsperson's talk point.
#include "src/q5_st05/st05_talker.h"
#include "src/stage_common/walkers.h"

using namespace q5_st05;
using stage_common::Npc_talk_face_start2;

PORT_GAME_FILE(walkers_copies,
    PORT_LIB_FN(0x801171D0, Npc_talk_face_start2, kTalkerPoint))
