// q5_st00's copy of the event routine that starts the stage's 80-byte
// object.
#include "src/stage_common/obj_place.h"

namespace q5_st00 {
using namespace stage_common;
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(obj_place_copies_1216C,
    PORT_FN(0x80119BE8, Eve_obj80_start))
