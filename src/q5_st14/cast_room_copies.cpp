// q5_st14's copy of the face-actor scene: the event's routine table
// dispatcher, the director and its cut cues, the two face actors with
// their face channels and the halfword face script start and step.
#include "src/stage_common/cast_room.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st14 {
namespace {

using namespace stage_common;

// The scene's routines by the event's routine byte: director, play, end.
constexpr state_table kFaceSceneRoutines{0x80115088};
// The face actors' spawn records, the two cuts' camera key-frame lists and
// their handler records, and the second cut's file.
constexpr cast_room_tables kScene{0x80115094, 0x801150A8, 0x801150BC, 0x8011510C,
                                  0x80115214, 0x80115224, 0x2001000C};
// The actors' behaviour table, their face script pairs (channels A and B)
// and their 42 x 51 face cells in 6 columns, holding on 0x3FFF.
constexpr face_actor_tables kActor{0x80115C58, {0x80115D54, 0x80115D78}, {0x3FFF, 42, 51, 6}};

}  // namespace
}  // namespace q5_st14

using namespace q5_st14;

PORT_GAME_FILE(cast_room_copies,
    PORT_LIB_FN(0x80100748, Obj_state4_dispatch, kFaceSceneRoutines),
    PORT_LIB_FN(0x80100784, Cast_room_director, kScene),
    PORT_FN(0x80100B88, Cast_room_cut1_cues),
    PORT_FN(0x80100C94, Obj_nop),
    PORT_FN(0x80100C9C, Cast_room_cut2_cues),
    PORT_LIB_FN(0x8010E03C, Cast_face_actor_main, kActor),
    PORT_LIB_FN(0x8010E0B0, Cast_face_actor_setup, kActor),
    PORT_FN(0x8010E1AC, Cast_face_actor_walk),
    PORT_LIB_FN(0x8010E28C, Cast_face_actor_pose16, kActor),
    PORT_LIB_FN(0x8010E304, Cast_face_actor_pose17, kActor),
    PORT_LIB_FN(0x8010E3EC, Cast_face_actor_pose18, kActor),
    PORT_LIB_FN(0x8010E454, Cast_face_actor_pose20, kActor),
    PORT_LIB_FN(0x8010E594, Cast_uv_script16_start_work, kActor.pairs),
    PORT_LIB_FN(0x8010E5DC, Cast_uv_script16_step_42x51, kActor.grid))
