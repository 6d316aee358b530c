// q5_st03's copies of the shared flyer, tint, vector and matrix routines.
#include "src/stage_common/flyer_tint_vectors.h"

namespace q5_st03 {
namespace {

using namespace stage_common;

// The flyer's bob table.
constexpr flyer_tables kFlyer{0x80117188};

}  // namespace
}  // namespace q5_st03

using namespace q5_st03;

PORT_GAME_FILE(flyer_tint_vectors_copies,
    PORT_LIB_FN(0x8010E6C8, Flyer_turn_fly, kFlyer),
    PORT_LIB_FN(0x8010E820, Flyer_move_step, kFlyer),
    PORT_FN(0x8010E8FC, Flyer_random_set))
