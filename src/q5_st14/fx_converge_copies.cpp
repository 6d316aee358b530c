// q5_st14's copy of the converging streak effect: the stage's own set-up
// and run pair (the same code) and the line routine.
#include "src/stage_common/fx_converge.h"

namespace q5_st14 {
namespace {

using namespace stage_common;

constexpr fx_converge_tables kStreaks{0x80115A64};

}  // namespace
}  // namespace q5_st14

using namespace q5_st14;

PORT_GAME_FILE(fx_converge_copies,
    PORT_LIB_FN(0x80105898, Fx_converge_setup, kStreaks),
    PORT_LIB_FN(0x801059A8, Fx_converge_run, kStreaks),
    PORT_FN(0x80105D28, Fx_converge_line_add))
