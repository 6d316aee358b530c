// q5_st03's copies of the actor pieces: the standing and gesturing steps of
// the cast kinds other than type 2 (type 2's are the talking actors' own).
#include "src/stage_common/field/actor_pieces.h"

using namespace stage_common;

PORT_GAME_FILE(actor_pieces_copies,
    PORT_FN(0x8010A8F4, Obj_substate_enter),
    PORT_FN(0x8010A914, Obj_wait_step_state),
    PORT_FN(0x8010D3E4, Obj_substate_enter),
    PORT_FN(0x8010D730, Obj_wait_step_state),
    PORT_FN(0x8010DC54, Obj_substate_enter),
    PORT_FN(0x8010E014, Obj_wait_step_state))
