// q5_st0b's copy of the exit point the player talks to in order to leave the lake.
#include "src/stage_common/field/exit_point.h"

namespace q5_st0b {
namespace {

using namespace stage_common;

// The work's data word, then the tables by exit index: message, flag to
// set, destination record, flag required.
constexpr exit_point_tables kExits{0x8011BBC0, 0x8011BBCC, 0x8011BBE0, 0x8011BC18, 0x8011BC2C};

}  // namespace
}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(exit_point_copies,
    PORT_LIB_FN(0x801127A0, Exit_point_init, kExits),
    PORT_LIB_FN(0x8011285C, Exit_point_run, kExits))
