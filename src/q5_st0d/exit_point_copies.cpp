// q5_st0d's copy of the exit point the player talks to in order to leave the harbour.
#include "src/stage_common/field/exit_point.h"

namespace q5_st0d {
namespace {

using namespace stage_common;

// The work's data word, then the tables by exit index: message, flag to
// set, destination record, flag required.
constexpr exit_point_tables kExits{0x8010DC08, 0x8010DC14, 0x8010DC28, 0x8010DC60, 0x8010DC74};

}  // namespace
}  // namespace q5_st0d

using namespace q5_st0d;

PORT_GAME_FILE(exit_point_copies,
    PORT_LIB_FN(0x80104BE0, Exit_point_init, kExits),
    PORT_LIB_FN(0x80104C9C, Exit_point_run, kExits))
