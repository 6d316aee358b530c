// q5_st08's service points and their behaviour dispatcher, on stage 08's
// tables.
#include "src/stage_common/field/service_point.h"
#include "src/stage_common/hinge_props.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st08 {
namespace {

using namespace stage_common;
using stage_common::hinge_props::Prop_talk_flag_on;

// The states, the behaviours by +9, the talk data block and the opening
// effects' offsets by facing.
constexpr service_tables kServiceTables{0x80114128, 0x80114134, 0x80114144, 0x80114150};
constexpr state_table kServiceBehaviours{0x80114134};

// The routines under the names this stage's tables give them.
constexpr auto Service_point_frame = Service_point_main;
constexpr auto Service_point_talk = Service_point_reply_talk;
constexpr auto Service_point_serve = Service_point_paid_refill;
constexpr auto Service_point_event = Service_point_visit;

}  // namespace
}  // namespace q5_st08

using namespace q5_st08;

PORT_GAME_FILE(service_point_copies,
    PORT_LIB_FN(0x8010D1A0, Service_point_frame, kServiceTables),
    PORT_LIB_FN(0x8010D260, Service_point_init, kServiceTables),
    PORT_FN(0x8010D3BC, Service_point_idle),
    PORT_LIB_FN(0x8010D474, Obj_state9_dispatch, kServiceBehaviours),
    PORT_FN(0x8010D4B0, Service_point_talk),
    PORT_FN(0x8010D600, Service_point_serve),
    PORT_LIB_FN(0x8010D908, Service_point_event, kServiceTables),
    PORT_FN(0x8010DE88, Service_point_front_test),
    PORT_FN(0x8010DED4, Service_point_reply_pick),
    PORT_FN(0x8010DF3C, Sce_flag_pair_cycle),
    PORT_ROW(0x8010DFE8, St05_talk_flag_on, Prop_talk_flag_on))
