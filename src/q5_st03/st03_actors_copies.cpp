// q5_st03's route actors' and event works' dispatchers and releases, the
// texture-animation work's start-up and the event camera step.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/event_camera_step.h"
#include "src/stage_common/eve_tex_anim.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st03 {
namespace {

using namespace stage_common;
using stage_common::eve_tex_anim::Eve_tex_anim_init;

// The route actors' routines by variant +3.
constexpr state_table kRouteVariants{0x8011734C};
// The two event-work families' states by +8.
constexpr state_table kEveStatesA{0x8011CA5C};
constexpr state_table kEveStatesB{0x8011CA64};

}  // namespace
}  // namespace q5_st03

using namespace q5_st03;

PORT_GAME_FILE(st03_actors_copies,
    PORT_FN(0x80103A88, Event_camera_step),
    PORT_LIB_FN(0x80110BEC, Obj_state3_dispatch, kRouteVariants),
    PORT_FN(0x80111050, Obj_work268_release),
    PORT_FN(0x80111F78, Obj_work268_release),
    PORT_ROW(0x801137E4, St03_eve_anim_init, Eve_tex_anim_init),
    PORT_LIB_FN(0x80113D7C, Obj_state_dispatch, kEveStatesA),
    PORT_LIB_FN(0x801140BC, Obj_state_dispatch, kEveStatesB))
