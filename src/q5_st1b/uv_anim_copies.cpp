// q5_st1b's texture animators and recovery spot: the frame-sequence
// animators with their scripted event, the five-channel cell animator and
// the spot that refills the player's life, over the stage library's event
// actors.
#include "src/stage_common/event_actors.h"
#include "src/stage_common/event_support.h"
#include "src/stage_common/eve_tex_anim.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st1b {
namespace {

using namespace stage_common;

// Sequences, sheet frames by subtype, frame records, cell lists, base
// values, frame-table entries and block choices.
constexpr event_actor_tables kActors{0x80113CAC, 0x80113CFC, 0x80113BFC, 0x80113D00,
                                     0x80113E24, 0x80113E38, 0x80113E40};
// The data ids by subtype and the sequences.
constexpr event_cast_tables kCasts{0x80113BF0, 0x80113CAC};
// The animators' state tables by subtype; the cell animator's and the
// recovery spot's states.
constexpr state_table kSubtypeStates{0x80113CD0};
constexpr state_table kCellStates{0x80113E48};
constexpr state_table kSpotStates{0x80113E50};

// The stage's names for the library routines it carries.
constexpr auto St1b_uv_anim_main = Obj_subtype_state_dispatch;
constexpr auto St1b_uv_anim_init = Event_cast_init;
constexpr auto St1b_uv_anim_wait = Event_wait_flag_1549;
constexpr auto St1b_uv_anim_event = Event_ready_actor_run;
constexpr auto St1b_uv_anim_step = Sprite_frame_anim_step;
constexpr auto St1b_uv_cells_init = Tex_cells_init;
constexpr auto St1b_uv_cells_run = Tex_cells_run;
constexpr auto St1b_recovery_spot = Event_rest_actor_run;

}  // namespace
}  // namespace q5_st1b

using namespace q5_st1b;

PORT_GAME_FILE(uv_anim_copies,
    PORT_LIB_FN(0x8010B8A0, St1b_uv_anim_main, kSubtypeStates),
    PORT_LIB_FN(0x8010B8E8, St1b_uv_anim_init, kCasts),
    PORT_FN(0x8010B998, St1b_uv_anim_wait),
    PORT_LIB_FN(0x8010B9DC, St1b_uv_anim_event, kActors),
    PORT_LIB_FN(0x8010BB34, St1b_uv_anim_step, kActors),
    PORT_LIB_FN(0x8010BE80, Obj_state_dispatch2, kCellStates),
    PORT_LIB_FN(0x8010BEBC, St1b_uv_cells_init, kActors),
    PORT_LIB_FN(0x8010BFA8, St1b_uv_cells_run, kActors),
    PORT_LIB_FN(0x8010C1C0, Obj_state_dispatch2, kSpotStates),
    PORT_FN(0x8010C1FC, Obj_state_set1),
    PORT_FN(0x8010C244, St1b_recovery_spot))
