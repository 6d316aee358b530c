// q5_st03's copies of the event actors and the texture-cell work.
#include "src/stage_common/event_actors.h"

namespace q5_st03 {
namespace {

using namespace stage_common;

// Animation lists, sheet frames by subtype, frame records, texture-cell lists,
// base U bytes, sheet records and resource choices.
constexpr event_actor_tables kActors{0x8011C8C0, 0x8011C910, 0x8011C810, 0x8011C914, 0x8011CA38, 0x8011CA4C, 0x8011CA54};

}  // namespace
}  // namespace q5_st03

using namespace q5_st03;

PORT_GAME_FILE(event_actor_copies,
    PORT_LIB_FN(0x801138D8, Event_ready_actor_run, kActors),
    PORT_LIB_FN(0x80113A30, Sprite_frame_anim_step, kActors),
    PORT_LIB_FN(0x80113DB8, Tex_cells_init, kActors),
    PORT_LIB_FN(0x80113EA4, Tex_cells_run, kActors),
    PORT_FN(0x80114140, Event_rest_actor_run))
