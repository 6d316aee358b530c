// q5_st0e's copy of the scene: the director and its cut cues, the actor
// with its face channels and the halfword face script start and step.
#include "src/stage_common/cast_room.h"

namespace q5_st0e {
namespace {

using namespace stage_common;

// The scene objects' spawn records, the cuts' camera key-frame lists and
// their handler records.
constexpr cast_room_tables kScene{0x8010FF50, 0x8010FF64, 0x8010FF78,
                                  0x8010FFC8, 0x80110118, 0x80110128};
// The actor's behaviour table, its face script pairs (channels A and B)
// and its 42 x 51 face cells in 6 columns, holding on 0x3FFF.
constexpr face_actor_tables kActor{0x80110150, {0x8011024C, 0x80110270}, {0x3FFF, 42, 51, 6}};

}  // namespace
}  // namespace q5_st0e

using namespace q5_st0e;

PORT_GAME_FILE(cast_room_copies,
    PORT_LIB_FN(0x801005A0, Cast_room_director, kScene),
    PORT_FN(0x801009AC, Cast_room_cut1_cues),
    PORT_FN(0x80100AC0, Cast_room_cut2_cues),
    PORT_LIB_FN(0x80100B38, Cast_face_actor_main, kActor),
    PORT_LIB_FN(0x80100BAC, Cast_face_actor_setup, kActor),
    PORT_FN(0x80100CA8, Cast_face_actor_walk),
    PORT_LIB_FN(0x80100D88, Cast_face_actor_pose16, kActor),
    PORT_LIB_FN(0x80100E00, Cast_face_actor_pose17, kActor),
    PORT_LIB_FN(0x80100EE8, Cast_face_actor_pose18, kActor),
    PORT_LIB_FN(0x80100F50, Cast_face_actor_pose20, kActor),
    PORT_LIB_FN(0x80101090, Cast_uv_script16_start, kActor.pairs),
    PORT_LIB_FN(0x801010D8, Cast_uv_script16_step_42x51, kActor.grid))
