// q5_st06's copy of the town stages' path model: the small model's frame,
// start-up, step and pause, and the drive over the stage's path points.
#include "src/stage_common/cruiser.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st06 {
namespace {

using namespace stage_common;

// States, behaviours, the record the start-up stores at +120, the path
// points, the effect placements and the shared scratch (position copy,
// target +16, effect point +24, last point's index +32).
constexpr cruiser_tables kPathModel{0x8012B6D4, 0x8012B6E0, 0x8012B6E8,
                                    0x8012B6F4, 0x8012B74C, 0x8012BB60};

constexpr auto Path_model_main = Mini_model_main;
constexpr auto Path_model_init = Mini_model_init;
constexpr auto Path_model_step = Mini_model_run;
constexpr auto Path_model_free = Obj_work268_release;
constexpr auto Path_model_pause = Mini_model_pause;
constexpr auto Path_model_drive = Cruiser_route;

}  // namespace
}  // namespace q5_st06

using namespace q5_st06;

PORT_GAME_FILE(path_model_copies,
    PORT_LIB_FN(0x8011E030, Path_model_main, kPathModel),
    PORT_LIB_FN(0x8011E128, Path_model_init, kPathModel),
    PORT_LIB_FN(0x8011E228, Path_model_step, kPathModel),
    PORT_FN(0x8011E2D8, Path_model_free),
    PORT_FN(0x8011E2F8, Path_model_pause),
    PORT_LIB_FN(0x8011E36C, Path_model_drive, kPathModel))
