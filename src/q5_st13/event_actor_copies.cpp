// q5_st13's copies of the event actors and the texture-cell work.
#include "src/stage_common/event_actors.h"

namespace q5_st13 {
namespace {

using namespace stage_common;

// Animation lists, sheet frames by subtype, frame records, texture-cell lists,
// base U bytes, sheet records and resource choices.
constexpr event_actor_tables kActors{0x80118A98, 0x80118AE8, 0x801189E8, 0x80118AEC, 0x80118C10, 0x80118C24, 0x80118C2C};

}  // namespace
}  // namespace q5_st13

using namespace q5_st13;

PORT_GAME_FILE(event_actor_copies,
    PORT_LIB_FN(0x8011417C, Event_ready_actor_run, kActors),
    PORT_LIB_FN(0x801142D4, Sprite_frame_anim_step, kActors),
    PORT_LIB_FN(0x8011465C, Tex_cells_init, kActors),
    PORT_LIB_FN(0x80114748, Tex_cells_run, kActors),
    PORT_FN(0x801149E4, Event_rest_actor_run))
