// q5_st09's copies of the aimed and straight enemy shot.
#include "src/stage_common/sprite_shots.h"

namespace q5_st09 {
namespace {

using namespace stage_common;

// The shot's frame table.
constexpr enemy_shot_frames kEnemyShot{0x8011E2D0};

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

PORT_GAME_FILE(enemy_shot_copies,
    PORT_FN(0x80113A3C, Enemy_shot_init),
    PORT_LIB_FN(0x80113D08, Enemy_shot_fly, kEnemyShot),
    PORT_LIB_FN(0x80113F64, Enemy_shot_fly_facing, kEnemyShot),
    PORT_LIB_FN(0x8011417C, Enemy_shot_fly_facing, kEnemyShot))
