// q5_st00's third event cast actor: the common rows of its state tables
// (a step dispatcher and an empty step).
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

constexpr state_table kSteps{0x8011C7C4};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(st00_cast3_copies,
    PORT_FN(0x8010E9BC, Obj_nop),
    PORT_LIB_FN(0x8010EBA8, Obj_substate_dispatch, kSteps))
