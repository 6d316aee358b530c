// q5_st09's character waiting for rescue: its set-up, frame, release and
// its three sub-states.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st09/rescue_npc.h"

namespace q5_st09 {
namespace {

using namespace stage_common;

// The sub-state table (+9), collision record, the record kept in +16, the
// area's cell bytes, the dust offsets and the dust's scratch point.
constexpr rescue_npc_tables kRescueNpc{0x8011DF40, 0x8011DF4C, 0x8011DF58,
                                       0x8011DF64, 0x8011DF68, 0x8011E968};

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

// The release is also known here as Obj_release_self.
PORT_GAME_FILE(rescue_npc_copies,
    PORT_LIB_FN(0x80107D28, St09_rescue_npc_init, kRescueNpc),
    PORT_LIB_FN(0x80107E54, St09_rescue_npc_main, kRescueNpc),
    PORT_FN(0x80108098, Obj_work960_release),
    PORT_LIB_FN(0x801080B8, St09_rescue_npc_wait, kRescueNpc),
    PORT_FN(0x80108384, St09_rescue_npc_talk),
    PORT_LIB_FN(0x80108430, St09_rescue_npc_leave, kRescueNpc))
