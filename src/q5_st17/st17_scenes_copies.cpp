// q5_st17's scene sequences, the library's part: the phase dispatchers of
// the moving-background, carried-player and room-hopping scenes, the face
// cells' step and the empty record routines.
#include "src/stage_common/cast_uv.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st17/st17_faces.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st17 {
namespace {

using namespace stage_common;

constexpr state_table kSeq1Phases{0x80121230};
constexpr state_table kSeq2Phases{0x80121A38};
constexpr state_table kSeq3Phases{0x80121FDC};

constexpr auto St17_face_cells_step = Cast_uv_global_step;

// The routines under the names this stage's catalogue gives them.
constexpr auto Cast_uv_global2_step = St17_face_cells_step;

}  // namespace
}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(st17_scenes_copies,
    PORT_LIB_FN(0x80116AC8, Obj_state4_dispatch, kSeq1Phases),
    PORT_LIB_FN(0x80117CB0, Obj_state4_dispatch, kSeq2Phases),
    PORT_FN(0x8011864C, Obj_nop),
    PORT_FN(0x80118654, Obj_nop),
    PORT_FN(0x801188B0, Obj_nop),
    PORT_FN(0x801188B8, Obj_nop),
    PORT_LIB_FN(0x80118BB4, Cast_uv_global2_step, kSt17FaceBlock2),
    PORT_LIB_FN(0x80118C94, Obj_state4_dispatch, kSeq3Phases),
    PORT_FN(0x801192B4, Obj_nop),
    PORT_FN(0x801192BC, Obj_nop),
    PORT_FN(0x80119770, Obj_nop),
    PORT_FN(0x80119BD4, Obj_nop),
    PORT_FN(0x8011A2F4, Obj_nop))
