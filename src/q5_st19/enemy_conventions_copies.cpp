// q5_st19's copies of the empty object routine: the last steps of the
// turret's and the walking machine's wreck tables.
#include "src/stage_common/enemy_conventions.h"

using namespace stage_common;

namespace q5_st19 {
namespace {

// The wreck tables' last steps, which keep the wreck where it lies.
constexpr auto St19_turret_rest = Obj_nop;
constexpr auto St19_mech_rest = Obj_nop;

}  // namespace
}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(enemy_conventions_copies,
    PORT_FN(0x8010514C, St19_turret_rest),
    PORT_FN(0x801073C4, St19_mech_rest))
