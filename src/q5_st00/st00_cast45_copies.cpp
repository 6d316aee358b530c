// q5_st00's fourth and fifth event cast actors: their class routines,
// set-ups and frames, and the routines of their state tables (their
// start-once rows are the animation starts' copies).
#include "src/stage_common/cast_starts.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st00/st00_cast.h"
#include "src/q5_st00/st00_cast_actors.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

constexpr st00_cast_plain kCast4{0x8011C7FC};
constexpr st00_cast_plain kCast5{0x8011C80C};

constexpr cast_mark kNoMark{kEveryCall, kNoByte, 0, kNoAnim, false};
constexpr cast_mark kAnim16{kEveryCall, kNoByte, 0, 16, true};
constexpr cast_mark_walk kWalk23Wait18{{18, kNoByte, 0, 17, true}, 23, false};
constexpr cast_mark_walk kWalk23{kNoMark, 23, false};
constexpr state_table kSteps1{0x8011C7E4};
constexpr cast_mark kAnim18{kEveryCall, kNoByte, 0, 18, true};
constexpr cast_mark kWait119Anim20{119, kNoByte, 0, 20, true};
constexpr state_table kSteps2{0x8011C7F0};
constexpr anim_number kPlay0{0}, kPlay21{21}, kPlay22{22};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(st00_cast45_copies,
    PORT_LIB_FN(0x8010ECF0, St00_cast4_init, kCast4),
    PORT_LIB_FN(0x8010EDD4, St00_cast_start, kAnim16),
    PORT_LIB_FN(0x8010EE14, St00_cast_mark_walk, kWalk23Wait18),
    PORT_LIB_FN(0x8010EE7C, St00_cast_walk, kWalk23),
    PORT_LIB_FN(0x8010EEA4, Obj_substate_dispatch, kSteps1),
    PORT_LIB_FN(0x8010EEE0, St00_cast_start, kAnim18),
    PORT_LIB_FN(0x8010EF20, St00_cast_wait_start, kWait119Anim20),
    PORT_FN(0x8010EF74, Obj_nop),
    PORT_LIB_FN(0x8010EF7C, Obj_substate_dispatch, kSteps2),
    PORT_LIB_FN(0x8010F004, St00_cast4_run, kCast4),
    PORT_LIB_FN(0x8010F074, St00_cast4_main, kCast4),
    PORT_LIB_FN(0x8010F0B4, St00_cast5_init, kCast5),
    PORT_LIB_FN(0x8010F140, St00_cast5_play, kPlay0),
    PORT_LIB_FN(0x8010F1A0, St00_cast5_play, kPlay21),
    PORT_LIB_FN(0x8010F200, St00_cast5_play, kPlay22),
    PORT_LIB_FN(0x8010F2AC, St00_cast5_run, kCast5),
    PORT_LIB_FN(0x8010F314, St00_cast5_main, kCast5))
