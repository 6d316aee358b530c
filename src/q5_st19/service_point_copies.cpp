// q5_st19's service points and their mode dispatcher, on stage 19's tables.
#include "src/stage_common/field/service_point.h"
#include "src/stage_common/hinge_props.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st19 {
namespace {

using namespace stage_common;
using stage_common::hinge_props::Prop_talk_flag_on;

// The states, the modes by +9, the talk box and the opening effects'
// offsets by facing.
constexpr service_tables kServiceTables{0x80118258, 0x80118264, 0x80118274, 0x80118280};
constexpr state_table kServiceModes{0x80118264};

// The routines under the names this stage's catalogue gives them.
constexpr auto Service_point_reply = Service_point_reply_talk;
constexpr auto Service_point_hit = Service_point_visit;

}  // namespace
}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(service_point_copies,
    PORT_LIB_FN(0x8010C890, Service_point_main, kServiceTables),
    PORT_LIB_FN(0x8010C950, Service_point_init, kServiceTables),
    PORT_FN(0x8010CAAC, Service_point_idle),
    PORT_LIB_FN(0x8010CB64, Obj_state9_dispatch, kServiceModes),
    PORT_FN(0x8010CBA0, Service_point_reply),
    PORT_FN(0x8010CCF0, Service_point_paid_refill),
    PORT_LIB_FN(0x8010CFF8, Service_point_hit, kServiceTables),
    PORT_FN(0x8010D578, Service_point_front_test),
    PORT_FN(0x8010D5C4, Service_point_reply_pick),
    PORT_FN(0x8010D62C, Sce_flag_pair_cycle),
    PORT_ROW(0x8010D6D8, St05_talk_flag_on, Prop_talk_flag_on))
