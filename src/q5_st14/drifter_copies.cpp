// q5_st14's copy of the drifting model object.
#include "src/stage_common/drifter.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st14 {
namespace {

using namespace stage_common;

// States by +8, behaviours by +9 and the collision data.
constexpr drifter_tables kDrifter{0x80115EA8, 0x80115E9C, 0x80115E90};

// These are pointers to the library's own routines, not second bodies, so a change to
// Drifter_drift, for example, also changes what the Drift_obj_float row runs.
constexpr auto Drift_obj_init = Drifter_init;
constexpr auto Drift_obj_float = Drifter_drift;
constexpr auto Drift_obj_chase = Drifter_follow;
constexpr auto Drift_obj_burst = Drifter_burst;
constexpr auto Drift_obj_act = Drifter_run;
constexpr auto Drift_obj_free = Obj_work268_release;
constexpr auto Drift_obj_main = Drifter_main;

}  // namespace
}  // namespace q5_st14

using namespace q5_st14;

// Init, act and main are paired with kDrifter, which supplies this stage's table addresses; float,
// chase, burst and free are registered without it, so they get no stage table from their rows.
PORT_GAME_FILE(drifter_copies,
    PORT_LIB_FN(0x80111330, Drift_obj_init, kDrifter),
    PORT_FN(0x80111430, Drift_obj_float),
    PORT_FN(0x801115E0, Drift_obj_chase),
    PORT_FN(0x801118E4, Drift_obj_burst),
    PORT_LIB_FN(0x801119D0, Drift_obj_act, kDrifter),
    PORT_FN(0x80111AE0, Drift_obj_free),
    PORT_LIB_FN(0x80111B00, Drift_obj_main, kDrifter))
