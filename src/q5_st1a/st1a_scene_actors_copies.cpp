// q5_st1a's copies of the stage library's face channel routines of its
// event-scene actors: the byte-script channels of the spark actor, cast
// actors 2 to 5 and the scripted scene actor, and the scene actor's empty
// routine.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st1a/st1a_scene_actors.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

// Byte-script face channels: the spark actor's, cast actors 2 to 5 and the
// scene actor's script tables and grids.
constexpr cast_uv8_table kSparkFacesA{0x801320F0};
constexpr cast_uv8_table kSparkFacesB{0x80132100};
constexpr cast_uv8_table kCast2FacesA{0x8013258C};
constexpr cast_uv8_table kCast2FacesB{0x801325DC};
constexpr cast_uv8_table kCast3FacesA{0x801326B4};
constexpr cast_uv8_table kCast3FacesB{0x801326C8};
constexpr cast_uv8_table kCast4FacesA{0x801327F8};
constexpr cast_uv8_table kCast4FacesB{0x8013282C};
constexpr cast_uv8_table kCast5FacesA{0x80132A58};
constexpr cast_uv8_table kCast5FacesB{0x80132A98};
constexpr cast_uv8_table kSceneFacesA{0x80132D38};
constexpr cast_uv8_table kSceneFacesB{0x80132D64};
constexpr cast_uv_grid kCast2Grid{126, 42, 51, 6};

constexpr auto St1a_scene_actor_idle = Obj_nop;

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_scene_actors_copies,
    PORT_LIB_FN(0x80111BF0, Cast_uv_script8_start_a, kSparkFacesA),
    PORT_LIB_FN(0x80111C18, Cast_uv_script8_start_b, kSparkFacesB),
    PORT_LIB_FN(0x80111C40, St1a_uv_script8_step_62x58, kSparkGrid),
    PORT_LIB_FN(0x80114478, Cast_uv_script8_start_a, kCast2FacesA),
    PORT_LIB_FN(0x801144A0, Cast_uv_script8_start_b, kCast2FacesB),
    PORT_LIB_FN(0x801144C8, Cast_uv_script8_step_42x51, kCast2Grid),
    PORT_LIB_FN(0x80114B20, Cast_uv_script8_start_a, kCast3FacesA),
    PORT_LIB_FN(0x80114B48, Cast_uv_script8_start_b, kCast3FacesB),
    PORT_LIB_FN(0x80114B70, Cast_uv_script8_step_51x55b, kCast3Grid),
    PORT_LIB_FN(0x801157D8, Cast_uv_script8_start_a, kCast4FacesA),
    PORT_LIB_FN(0x80115800, Cast_uv_script8_start_b, kCast4FacesB),
    PORT_LIB_FN(0x80115828, Cast_uv_script8_step_51x55, kCast4Grid),
    PORT_LIB_FN(0x801165AC, Cast_uv_script8_start_a, kCast5FacesA),
    PORT_LIB_FN(0x801165D4, Cast_uv_script8_start_b, kCast5FacesB),
    PORT_LIB_FN(0x801165FC, Cast_uv_script8_step_42x64, kCast5Grid),
    PORT_FN(0x801190BC, St1a_scene_actor_idle),
    PORT_LIB_FN(0x801190C4, Cast_uv_script8_start_a, kSceneFacesA),
    PORT_LIB_FN(0x801190EC, Cast_uv_script8_start_b, kSceneFacesB),
    PORT_LIB_FN(0x80119114, St1a_scene_actor_face_step, kSceneGrid))
