// q5_st1a's copies of the stage library's routines beside its boss and gate
// events: their face channels, the gate event's phase dispatchers and an
// empty routine.
#include "src/stage_common/cast_uv.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

// The boss event's face channels, then the gate event's.
constexpr cast_uv_channel_start kBossFaceA{0x8013971C, 0x80139714, 0x8012FF0C, 0};
constexpr cast_uv_channel_start kBossFaceB{0x80139720, 0x80139717, 0x8012FF50, 0};
constexpr cast_uv_face_block kBossFaces{0x8013971C, 0x80139714};
constexpr cast_uv_channel_start kGateFaceA{0x80139724, 0x8013972C, 0x801314EC, 0};
constexpr cast_uv_channel_start kGateFaceB{0x80139728, 0x8013972F, 0x8013154C, 0};
constexpr cast_uv_face_block kGateFaces{0x80139724, 0x8013972C};

constexpr state_table kGatePhasesA{0x80130508};
constexpr state_table kGatePhasesB{0x80130514};

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_boss_scene_copies,
    PORT_LIB_FN(0x801039DC, Cast_uv_player_start_a, kBossFaceA),
    PORT_LIB_FN(0x80103A14, Cast_uv_player_start_a, kBossFaceB),
    PORT_LIB_FN(0x80103A4C, Cast_uv_player_step, kBossFaces),
    PORT_FN(0x80104370, Obj_nop),
    PORT_LIB_FN(0x80105200, Obj_state4_dispatch, kGatePhasesA),
    PORT_LIB_FN(0x8010523C, Obj_state4_dispatch, kGatePhasesB),
    PORT_LIB_FN(0x80106FBC, Cast_uv_face_start, kGateFaceA),
    PORT_LIB_FN(0x80106FF4, Cast_uv_face_start, kGateFaceB),
    PORT_LIB_FN(0x8010702C, Cast_uv_player_step2, kGateFaces))
