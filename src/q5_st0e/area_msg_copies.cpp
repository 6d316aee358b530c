// q5_st0e's copies of the stage library's area messages: those of room
// state 3.
#include "src/stage_common/area_msg.h"

#include "src/stage_common/enemy_conventions.h"

using namespace stage_common;
using namespace stage_common::area_msg;

namespace q5_st0e {
namespace {

constexpr auto Area_msg_free = Obj_release<Close_EVE_WORK>;

}  // namespace
}  // namespace q5_st0e

using namespace q5_st0e;

PORT_GAME_FILE(area_msg_copies,
    PORT_FN(0x8010E7F8, Area_msg_init),
    PORT_FN(0x8010E880, Area_msg_free),
    PORT_FN(0x8010E8A0, Area_msg_check),
    PORT_FN(0x8010EA14, Area_msg_show0),
    PORT_FN(0x8010EB78, Area_msg_show4),
    PORT_FN(0x8010ECB0, Area_msg_rect_test),
    PORT_FN(0x8010ED14, Area_msg_cond_flags),
    PORT_FN(0x8010ED60, Area_msg_cond_true))
