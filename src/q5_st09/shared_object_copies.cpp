// q5_st09's copies of the shared sprite objects: the Kickable, the shot's
// release, the word cycle of the strip data, four dispatchers and two empty
// routines.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/kickable.h"
#include "src/stage_common/state_dispatch.h"
#include "src/stage_common/tex_anim.h"

namespace q5_st09 {
namespace {

using namespace stage_common;

// The Kickable's state table and the sprite's frame table.
constexpr kickable_tables kKickable{0x8011E2A8, 0x8011E278};
// The routine tables of the four dispatchers.
constexpr state_table kStates2BC{0x8011E2BC};
constexpr state_table kStates3AC{0x8011E3AC};
constexpr state_table kStates3BC{0x8011E3BC};
constexpr state_table kStates41C{0x8011E41C};
// The two record addresses of the stage's strip data.
constexpr strip_slide_words kStripWords{0x8011E9C8};

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

// Other names of the same routines: the vanish is Kickable_break, the rest
// Kickable_idle; the shot's release Foe_bolt_release; the strip slider
// Word_cycle_init and Word_cycle_step.
PORT_GAME_FILE(shared_object_copies,
    PORT_LIB_FN(0x80112B5C, Kickable_main, kKickable),
    PORT_LIB_FN(0x80112C84, Kickable_launch, kKickable),
    PORT_LIB_FN(0x80112E7C, Kickable_flight, kKickable),
    PORT_LIB_FN(0x801130F0, Kickable_vanish, kKickable),
    PORT_LIB_FN(0x801131FC, Kickable_landed, kKickable),
    PORT_LIB_FN(0x80113490, Kickable_rest, kKickable),
    PORT_FN(0x801135DC, Kickable_fly),
    PORT_FN(0x80113878, Kickable_velocity_step),
    PORT_FN(0x8011396C, Kickable_spark_setup),
    PORT_FN(0x801139C4, Kickable_debris_setup),
    PORT_LIB_FN(0x80113A00, Obj_state_dispatch, kStates2BC),
    PORT_FN(0x80114394, Obj_work268_release),
    PORT_LIB_FN(0x801170B0, Obj_state_dispatch, kStates3AC),
    PORT_LIB_FN(0x801170EC, Tex_strip_slide_init, kStripWords),
    PORT_FN(0x80117180, Tex_strip_slide_step),
    PORT_FN(0x801171FC, Obj_nop),
    PORT_FN(0x80117204, Obj_nop),
    PORT_LIB_FN(0x8011720C, Obj_state_dispatch, kStates3BC),
    PORT_LIB_FN(0x80117488, Obj_state_dispatch, kStates41C))
