// q5_st1a's boss beam: its class routine over the state table and its
// routines.
#include "src/stage_common/state_dispatch.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

constexpr state_table kBeamStates{0x801330DC};

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_beam_copies,
    PORT_LIB_FN(0x80120FEC, Obj_state_dispatch, kBeamStates))
