// q5_st13's kickable objects and trail shots: the kickable's frame routine
// and states, its flight and break-up pieces, the trail shot's dispatcher,
// set-up and two flights, and the 268-byte release.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/kickable.h"
#include "src/stage_common/sprite_shots.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st13 {
namespace {

// The kickable's state table and its frame cells (the second set 24 bytes
// on); the trail shot's states and cells.
constexpr stage_common::kickable_tables kKickable{0x8011757C, 0x8011754C};
constexpr stage_common::state_table kTrailShotStates{0x80117590};
constexpr stage_common::enemy_shot_frames kTrailShot{0x801175A4};
// The warden's first dispatcher, in front of its set-up.
constexpr stage_common::state_table kWardenStates{0x80117500};

constexpr auto Kickable_main = stage_common::Kickable_main;
constexpr auto Kickable_kick = stage_common::Kickable_launch;
constexpr auto Kickable_flight = stage_common::Kickable_flight;
constexpr auto Kickable_shatter = stage_common::Kickable_vanish;
constexpr auto Kickable_flash_out = stage_common::Kickable_landed;
constexpr auto Kickable_rest = stage_common::Kickable_rest;
constexpr auto Kickable_fly = stage_common::Kickable_fly;
constexpr auto Kickable_velocity_step = stage_common::Kickable_velocity_step;
constexpr auto Kickable_spark_setup = stage_common::Kickable_spark_setup;
constexpr auto Kickable_debris_setup = stage_common::Kickable_debris_setup;
constexpr auto Obj_state_dispatch = stage_common::Obj_state_dispatch;
constexpr auto Trail_shot_init = stage_common::Enemy_shot_init;
constexpr auto Trail_shot_aimed_step = stage_common::Enemy_shot_fly;
constexpr auto Trail_shot_heading_step = stage_common::Enemy_shot_fly_facing;
constexpr auto Obj_free268 = stage_common::Obj_work268_release;

}  // namespace
}  // namespace q5_st13

using namespace q5_st13;

PORT_GAME_FILE(kickable_copies,
    PORT_LIB_FN(0x80100B70, Obj_state_dispatch, kWardenStates),
    PORT_LIB_FN(0x80101F60, Kickable_main, kKickable),
    PORT_LIB_FN(0x80102088, Kickable_kick, kKickable),
    PORT_LIB_FN(0x80102280, Kickable_flight, kKickable),
    PORT_LIB_FN(0x801024F4, Kickable_shatter, kKickable),
    PORT_LIB_FN(0x80102600, Kickable_flash_out, kKickable),
    PORT_LIB_FN(0x80102894, Kickable_rest, kKickable),
    PORT_FN(0x801029E0, Kickable_fly),
    PORT_FN(0x80102C7C, Kickable_velocity_step),
    PORT_FN(0x80102D70, Kickable_spark_setup),
    PORT_FN(0x80102DC8, Kickable_debris_setup),
    PORT_LIB_FN(0x80102E04, Obj_state_dispatch, kTrailShotStates),
    PORT_FN(0x80102E40, Trail_shot_init),
    PORT_LIB_FN(0x8010310C, Trail_shot_aimed_step, kTrailShot),
    PORT_LIB_FN(0x80103368, Trail_shot_heading_step, kTrailShot),
    PORT_LIB_FN(0x80103580, Trail_shot_heading_step, kTrailShot),
    PORT_FN(0x80103798, Obj_free268))
