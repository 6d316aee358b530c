// q5_st14's own objects of the upper range: the talking model, the
// expanding wave with its dispatcher, and the area hints with their
// dispatchers, release, place test and seven tests.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/area_msg.h"
#include "src/q5_st14/st14_hints.h"
#include "src/q5_st14/st14_talk_model.h"
#include "src/q5_st14/st14_wave.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st14 {
namespace {

using namespace stage_common;

// The wave's states (+8): set-up, run.
constexpr state_table kWaveStates{0x80115ED8};
// The hints' states (+8): set-up, active, release; the active state's
// sub-states (+9): scan, show.
constexpr state_table kHintStates{0x801161F4};
constexpr state_table kHintSubstates{0x80116200};

constexpr auto St14_hint_free = Obj_release<Close_EVE_WORK>;
constexpr auto Hint_test_true = st0e::Area_msg_cond_true;

}  // namespace
}  // namespace q5_st14

using namespace q5_st14;

PORT_GAME_FILE(st14_upper_copies,
    PORT_FN(0x80111C7C, St14_talk_model_main),
    PORT_FN(0x80111D48, St14_talk_model_init),
    PORT_FN(0x80111E10, St14_talk_model_wait),
    PORT_FN(0x80111E7C, St14_talk_model_talk),
    PORT_LIB_FN(0x80111FB8, Obj_state_dispatch, kWaveStates),
    PORT_FN(0x80111FF4, St14_wave_init),
    PORT_FN(0x801121D0, St14_wave_run),
    PORT_FN(0x801123AC, St14_wave_hit_add),
    PORT_LIB_FN(0x80112C00, Obj_state_dispatch, kHintStates),
    PORT_FN(0x80112C3C, St14_hint_init),
    PORT_LIB_FN(0x80112D70, Obj_state9_dispatch, kHintSubstates),
    PORT_FN(0x80112DAC, St14_hint_free),
    PORT_FN(0x80112DCC, St14_hint_scan),
    PORT_FN(0x80112ECC, St14_hint_show),
    PORT_FN(0x80113084, St14_hint_area_test),
    PORT_FN(0x80113110, St14_hint_test_area),
    PORT_FN(0x80113148, St14_hint_test_area_set94),
    PORT_FN(0x801131A4, St14_hint_test_area_set93),
    PORT_FN(0x801131F0, St14_hint_test_area_set110),
    PORT_FN(0x8011323C, St14_hint_test_area_no1313),
    PORT_FN(0x80113290, St14_hint_test_flags1329),
    PORT_FN(0x801132F4, St14_hint_test_flag1321),
    PORT_FN(0x80113330, Hint_test_true))
