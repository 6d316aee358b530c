// q5_st1a's copy of the converging streak effect.
#include "src/stage_common/fx_converge.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

constexpr fx_converge_tables kStreaks{0x80138D08};

// The routines under the names this stage's catalogue gives them.
constexpr auto Fx_arc_setup = Fx_converge_setup;
constexpr auto Fx_arc_run = Fx_converge_run;

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(fx_converge_copies_26224,
    PORT_LIB_FN(0x80128E1C, Fx_arc_setup, kStreaks),
    PORT_LIB_FN(0x80128F2C, Fx_arc_run, kStreaks))
