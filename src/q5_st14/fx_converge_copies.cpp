// q5_st14's copy of the converging streak effect: the arc sparks around the
// lift device (class 24), their dispatcher, the stage's own set-up and run
// pair (the same code), the release and the line routine.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/fx_converge.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st14 {
namespace {

using namespace stage_common;

// The sparks' parameter rows by subtype and their modes by +8.
constexpr fx_converge_tables kStreaks{0x80115A64};
constexpr state_table kSparkModes{0x80115A74};

// The routines under the names this stage's catalogue gives them.
constexpr auto St14_arc_spark_init = Fx_converge_setup;
constexpr auto St14_arc_spark_run = Fx_converge_run;
constexpr auto Fx_arc_line_add = Fx_converge_line_add;

}  // namespace
}  // namespace q5_st14

using namespace q5_st14;

PORT_GAME_FILE(fx_converge_copies,
    PORT_LIB_FN(0x8010585C, Obj_state_dispatch, kSparkModes),
    PORT_LIB_FN(0x80105898, St14_arc_spark_init, kStreaks),
    PORT_LIB_FN(0x801059A8, St14_arc_spark_run, kStreaks),
    PORT_FN(0x80105D08, Obj_work72_release),
    PORT_FN(0x80105D28, Fx_arc_line_add))
