// q5_shl03's copies of the shared flyer, tint, vector and matrix routines.
#include "src/stage_common/flyer_tint_vectors.h"

namespace q5_shl03 {
namespace {

using namespace stage_common;

}  // namespace
}  // namespace q5_shl03

using namespace q5_shl03;

PORT_GAME_FILE(flyer_tint_vectors_copies,
    PORT_FN(0x800D8CF4, Fx_spawn_83_01))
