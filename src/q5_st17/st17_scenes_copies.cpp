// q5_st17's scene sequences: the moving-background scene's handler and
// phases with its records and the background pose set, the carried-player
// scene's with its records, dimming and face cells, the room-hopping
// scene's with its records, and the stage-exit scene's phases
// (its handler is among the library rows) and record routines.
#include "src/stage_common/cast_uv.h"
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st17/st17_faces.h"
#include "src/q5_st17/st17_scenes.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st17 {
namespace {

using namespace stage_common;

constexpr state_table kSeq1Phases{0x80121230};
constexpr state_table kSeq2Phases{0x80121A38};
constexpr state_table kSeq3Phases{0x80121FDC};
// The room-hopping scene's room change is the carried scene's.
constexpr auto St17_seq3_room_change_here = St17_seq2_room_change_here;
constexpr auto St17_face_cells_step = Cast_uv_global_step;

// The routines under the names this stage's catalogue gives them.
constexpr auto Cast_uv_global2_step = St17_face_cells_step;

}  // namespace
}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(st17_scenes_copies,
    PORT_LIB_FN(0x80116AC8, Obj_state4_dispatch, kSeq1Phases),
    PORT_FN(0x80116B04, St17_seq1_open),
    PORT_FN(0x80116D94, St17_seq1_script),
    PORT_FN(0x80116E28, St17_seq1_close),
    PORT_FN(0x80117058, St17_seq1_rec_cues),
    PORT_FN(0x801170D4, St17_seq1_rec_face_cues),
    PORT_FN(0x80117264, St17_seq1_rec_room2a),
    PORT_FN(0x801172C0, St17_seq1_rec_cast1_mode2),
    PORT_FN(0x801172F4, St17_seq1_rec_room3a),
    PORT_FN(0x80117370, St17_seq1_rec_room2b),
    PORT_FN(0x801173C4, St17_seq1_rec_room3b),
    PORT_FN(0x80117420, St17_seq1_rec_bg_swap),
    PORT_FN(0x8011748C, St17_seq1_rec_shake),
    PORT_FN(0x801175B4, St17_seq1_rec_room3c),
    PORT_FN(0x80117648, St17_seq1_rec_room2c),
    PORT_FN(0x801176A8, St17_seq1_rec_room3d),
    PORT_FN(0x80117740, St17_seq1_rec_layers_a),
    PORT_FN(0x801177F0, St17_seq1_rec_cast0_mode5),
    PORT_FN(0x80117830, St17_seq1_rec_layers_b),
    PORT_FN(0x801178EC, St17_seq1_rec_cast1_mode4),
    PORT_FN(0x80117948, St17_seq1_rec_room2_group),
    PORT_FN(0x801179C0, St17_seq1_rec_finale),
    PORT_FN(0x80117A40, St17_seq1_room_change),
    PORT_FN(0x80117BEC, St17_bg_pose_set),
    PORT_LIB_FN(0x80117CB0, Obj_state4_dispatch, kSeq2Phases),
    PORT_FN(0x80117CEC, St17_seq2_open),
    PORT_FN(0x80117EFC, St17_seq2_script),
    PORT_FN(0x801180B4, St17_seq2_close),
    PORT_FN(0x80118310, St17_seq2_rec_cast_start),
    PORT_FN(0x80118340, St17_seq2_rec_dim_start),
    PORT_FN(0x801184CC, St17_seq2_rec_face_cues),
    PORT_FN(0x80118578, St17_seq2_rec_room1),
    PORT_FN(0x8011864C, Obj_nop),
    PORT_FN(0x80118654, Obj_nop),
    PORT_FN(0x8011865C, St17_seq2_rec_load),
    PORT_FN(0x80118818, St17_seq2_rec_room2),
    PORT_FN(0x801188B0, Obj_nop),
    PORT_FN(0x801188B8, Obj_nop),
    PORT_FN(0x801188F8, St17_seq2_rec_free_cast5),
    PORT_FN(0x8011892C, St17_seq2_rec_fade_at_340),
    PORT_FN(0x8011896C, St17_seq2_room_change_here),
    PORT_FN(0x801189F0, St17_dim_overlay_draw),
    PORT_LIB_FN(0x80118BB4, Cast_uv_global2_step, kSt17FaceBlock2),
    PORT_LIB_FN(0x80118C94, Obj_state4_dispatch, kSeq3Phases),
    PORT_FN(0x80118CD0, St17_seq3_open),
    PORT_FN(0x80118EC0, St17_seq3_script),
    PORT_FN(0x80119068, St17_seq3_close),
    PORT_FN(0x801192B4, Obj_nop),
    PORT_FN(0x801192BC, Obj_nop),
    PORT_FN(0x801192C4, St17_seq3_rec_room1),
    PORT_FN(0x80119398, St17_seq3_rec_room3),
    PORT_FN(0x80119444, St17_rec_cast0_next),
    PORT_FN(0x80119474, St17_seq3_rec_load),
    PORT_FN(0x8011961C, St17_seq3_rec_finish),
    PORT_FN(0x801196A8, St17_seq3_rec_room0),
    PORT_FN(0x80119770, Obj_nop),
    PORT_FN(0x80119778, St17_seq3_rec_room3b),
    PORT_FN(0x80119838, St17_seq3_room_change_here),
    PORT_FN(0x80119A14, St17_seq4_room_change),
    PORT_FN(0x80119A78, St17_tint_flicker_draw),
    PORT_FN(0x80119BD4, Obj_nop),
    PORT_FN(0x80119BDC, St17_seq4_rec_room0),
    PORT_FN(0x80119D28, St17_seq4_rec_burst2),
    PORT_FN(0x80119DE8, St17_seq4_rec_burst3),
    PORT_FN(0x80119EB8, St17_seq4_rec_room3),
    PORT_FN(0x8011A030, St17_seq4_rec_ride),
    PORT_FN(0x8011A210, St17_seq4_rec_face_cues),
    PORT_FN(0x8011A2F4, Obj_nop),
    PORT_FN(0x8011A2FC, St17_seq4_open),
    PORT_FN(0x8011A44C, St17_seq4_script),
    PORT_FN(0x8011A574, St17_seq4_leave))
