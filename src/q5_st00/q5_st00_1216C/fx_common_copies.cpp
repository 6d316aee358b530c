// q5_st00's copy of the common five-state sprite effect.
#include "src/stage_common/fx_common.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

// The module data's tables: start sizes and growth steps of the rings,
// colour words of the growing spots.
constexpr fx_colours kSpotColours{0x806A073C};
constexpr fx_common_tables kFxCommon{0x806A0736, 0x806A0739, kSpotColours};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(fx_common_copies,
    PORT_LIB_FN(0x80118B1C, Fx_common_init, kFxCommon),
    PORT_FN(0x80118DAC, Fx_common_flash),
    PORT_LIB_FN(0x80118E10, Fx_common_grow, kSpotColours),
    PORT_FN(0x80118EF4, Fx_common_shrink),
    PORT_FN(0x80118F48, Fx_common_fade_grow))
