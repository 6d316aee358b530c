// q5_st05's cue-list scene actor: its frame, set-up, run, release, two cue
// lists and mouth step.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st05/st05_cue_actor.h"

namespace q5_st05 {
namespace {

using namespace stage_common::st05;
using stage_common::Obj_work1444_release;

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_cue_actor_copies,
    PORT_FN(0x8011E92C, St05_cue_actor_main),
    PORT_FN(0x8011EB14, St05_cue_actor_init),
    PORT_FN(0x8011EBAC, St05_cue_actor_run),
    PORT_FN(0x8011EBFC, Obj_work1444_release),
    PORT_FN(0x8011EC1C, St05_cue_actor_cues_a),
    PORT_FN(0x8011EFF8, St05_cue_actor_cues_b),
    PORT_FN(0x8011F5A0, St05_cue_actor_mouth))
