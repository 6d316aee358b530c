// q5_st10's copy of the service point, its behaviour dispatcher and the
// stage 05 flag routine it carries.
#include "src/stage_common/field/service_point.h"
#include "src/stage_common/hinge_props.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st10 {
namespace {

using namespace stage_common;
using stage_common::hinge_props::Prop_talk_flag_on;

// The states, the behaviours by +9, the talk data block and the shower's
// offsets by facing.
constexpr service_tables kServiceTables{0x80114914, 0x80114920, 0x80114930, 0x8011493C};
constexpr state_table kServiceBehaviours{0x80114920};

// The stage's names for the library routines it carries.
constexpr auto Service_point_reply_run = Service_point_reply_talk;
constexpr auto Service_point_refill_run = Service_point_paid_refill;
constexpr auto Service_point_struck_run = Service_point_visit;

}  // namespace
}  // namespace q5_st10

using namespace q5_st10;

PORT_GAME_FILE(service_point_copies,
    PORT_LIB_FN(0x8010BD88, Service_point_main, kServiceTables),
    PORT_LIB_FN(0x8010BE48, Service_point_init, kServiceTables),
    PORT_FN(0x8010BFA4, Service_point_idle),
    PORT_LIB_FN(0x8010C05C, Obj_state9_dispatch, kServiceBehaviours),
    PORT_FN(0x8010C098, Service_point_reply_run),
    PORT_FN(0x8010C1E8, Service_point_refill_run),
    PORT_LIB_FN(0x8010C4F0, Service_point_struck_run, kServiceTables),
    PORT_FN(0x8010CA70, Service_point_front_test),
    PORT_FN(0x8010CABC, Service_point_reply_pick),
    PORT_FN(0x8010CB24, Sce_flag_pair_cycle),
    PORT_ROW(0x8010CBD0, St05_talk_flag_on, Prop_talk_flag_on))
