// q5_st0e's copy of the wisp: start-up, drift, chase, death, frame and
// class routine, and its release.
#include "src/stage_common/drifter.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st0e {
namespace {

using namespace stage_common;

// States by +8, behaviours by +9 and the shape record.
constexpr drifter_tables kWisp{0x80110498, 0x8011048C, 0x80110480};

// The stage's names for the library routines it carries.
constexpr auto Wisp_init = Drifter_init;
constexpr auto Wisp_drift = Drifter_drift;
constexpr auto Wisp_chase = Drifter_follow;
constexpr auto Wisp_die = Drifter_burst;
constexpr auto Wisp_act = Drifter_run;
constexpr auto Wisp_free = Obj_work268_release;
constexpr auto Wisp_main = Drifter_main;

}  // namespace
}  // namespace q5_st0e

using namespace q5_st0e;

PORT_GAME_FILE(wisp_copies,
    PORT_LIB_FN(0x80106E9C, Wisp_init, kWisp),
    PORT_FN(0x80106F9C, Wisp_drift),
    PORT_FN(0x8010714C, Wisp_chase),
    PORT_FN(0x80107450, Wisp_die),
    PORT_LIB_FN(0x8010753C, Wisp_act, kWisp),
    PORT_FN(0x8010764C, Wisp_free),
    PORT_LIB_FN(0x8010766C, Wisp_main, kWisp))
