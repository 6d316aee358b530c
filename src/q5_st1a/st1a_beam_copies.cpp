// q5_st1a's boss beam: its class routine over the state table and its
// routines.
#include "src/q5_st1a/st1a_beam.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

constexpr state_table kBeamStates{0x801330DC};
constexpr st1a_beam_tables kBeam{0x801330D0};

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_beam_copies,
    PORT_LIB_FN(0x80120FEC, Obj_state_dispatch, kBeamStates),
    PORT_LIB_FN(0x80121028, St1a_beam_init, kBeam),
    PORT_LIB_FN(0x801210B8, St1a_beam_main, kBeam),
    PORT_FN(0x80121164, St1a_beam_aim),
    PORT_FN(0x80121418, St1a_beam_hit_segments),
    PORT_LIB_FN(0x80121710, St1a_beam_wall_clip, kBeam),
    PORT_FN(0x801218D0, St1a_beam_touch_test))
