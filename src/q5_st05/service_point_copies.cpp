// q5_st05's copy of the service point and its behaviour dispatcher.
#include "src/stage_common/field/service_point.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st05 {
namespace {

using namespace stage_common;

// The states, the behaviours by +9, the talk data block and the opening
// effects' offsets by facing.
constexpr service_tables kServiceTables{0x80137658, 0x80137664, 0x80137674, 0x80137680};
constexpr state_table kServiceBehaviours{0x80137664};

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(service_point_copies,
    PORT_LIB_FN(0x80127C48, Service_point_main, kServiceTables),
    PORT_LIB_FN(0x80127D08, Service_point_init, kServiceTables),
    PORT_FN(0x80127E64, Service_point_idle),
    PORT_LIB_FN(0x80127F1C, Obj_state9_dispatch, kServiceBehaviours),
    PORT_FN(0x80127F58, Service_point_reply_talk),
    PORT_FN(0x801280A8, Service_point_paid_refill),
    PORT_LIB_FN(0x801283B0, Service_point_visit, kServiceTables),
    PORT_FN(0x80128930, Service_point_front_test),
    PORT_FN(0x8012897C, Service_point_reply_pick),
    PORT_FN(0x801289E4, Sce_flag_pair_cycle))
