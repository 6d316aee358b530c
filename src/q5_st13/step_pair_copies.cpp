// q5_st13's step pair selectors: the ruin warden's wake, walk and rest,
// and three pairs of its other actors.
#include "src/stage_common/enemy_conventions.h"

namespace q5_st13 {
namespace {

using namespace stage_common;

// The ruin warden: wake, then wait for the animation; walk start, then
// chase; rest, then its end.
constexpr step_pair kWardenWake{0x80101174, 0x801011FC};
constexpr step_pair kWardenWalk{0x8010127C, 0x801012E8};
constexpr step_pair kWardenRest{0x8010185C, 0x801018E4};
constexpr step_pair kPairD{0x80103DF4, 0x80103E30};
constexpr step_pair kPairE{0x801041CC, 0x80104240};
constexpr step_pair kPairF{0x801043A8, 0x80104470};

}  // namespace
}  // namespace q5_st13

using namespace q5_st13;

PORT_GAME_FILE(step_pair_copies,
    PORT_LIB_FN(0x80101134, Step_pair_select, kWardenWake),
    PORT_LIB_FN(0x8010123C, Step_pair_select, kWardenWalk),
    PORT_LIB_FN(0x8010181C, Step_pair_select, kWardenRest),
    PORT_LIB_FN(0x80103DB4, Step_pair_select, kPairD),
    PORT_LIB_FN(0x8010418C, Step_pair_select, kPairE),
    PORT_LIB_FN(0x80104368, Step_pair_select, kPairF))
