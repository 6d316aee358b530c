// q5_st0b's copy of the common sprite effect's growth step (its second
// compiled form).
#include "src/stage_common/fx_common.h"

namespace q5_st0b {
namespace {

using namespace stage_common;

// The module data's colour words of the growing spots.
constexpr fx_colours kSpotColours{0x80800050};

}  // namespace
}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(fx_common_copies,
    PORT_LIB_FN(0x80114654, Fx_common_grow2, kSpotColours))
