// q5_st00's fourth and fifth event cast actors: the common rows of their
// state tables (step dispatchers and an empty step).
#include "src/stage_common/cast_starts.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

constexpr state_table kSteps1{0x8011C7E4};
constexpr state_table kSteps2{0x8011C7F0};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(st00_cast45_copies,
    PORT_LIB_FN(0x8010EEA4, Obj_substate_dispatch, kSteps1),
    PORT_FN(0x8010EF74, Obj_nop),
    PORT_LIB_FN(0x8010EF7C, Obj_substate_dispatch, kSteps2))
