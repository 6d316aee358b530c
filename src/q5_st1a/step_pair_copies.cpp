// q5_st1a's step pair selectors: four pairs of its actors' behaviours.
#include "src/stage_common/enemy_conventions.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

constexpr step_pair kPairA{0x8010E470, 0x8010E4F0};
constexpr step_pair kPairB{0x80116D48, 0x80116DD0};
constexpr step_pair kPairC{0x80116E50, 0x80116EBC};
constexpr step_pair kPairD{0x80117430, 0x801174B8};

// The routines under the names this stage's catalogue gives them.
constexpr auto Obj_step_pair_select = Step_pair_select;

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(step_pair_copies,
    PORT_LIB_FN(0x8010E430, Obj_step_pair_select, kPairA),
    PORT_LIB_FN(0x80116D08, Obj_step_pair_select, kPairB),
    PORT_LIB_FN(0x80116E10, Obj_step_pair_select, kPairC),
    PORT_LIB_FN(0x801173F0, Obj_step_pair_select, kPairD))
