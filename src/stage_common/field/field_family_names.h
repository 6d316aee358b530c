// The names under which the field stages 0A and 17 know five families of the
// stage library: the bolt (the enemy shot), the thrown object (the field
// stages' weapon shot), the Kickable's end and still states, and the
// particle emitter's class routine, spawner and release.
#pragma once

#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/stage_shot.h"
#include "src/stage_common/kickable.h"
#include "src/stage_common/particles.h"
#include "src/stage_common/sprite_shots.h"

namespace stage_common {

constexpr auto Kickable_break = Kickable_vanish;
constexpr auto Kickable_idle = Kickable_rest;

constexpr auto Foe_bolt_init = Enemy_shot_init;
constexpr auto Foe_bolt_fly = Enemy_shot_fly;
constexpr auto Foe_bolt_fly_heading = Enemy_shot_fly_facing;
constexpr auto Foe_bolt_release = Obj_work268_release;

constexpr auto Held_object_launch = Stage_shot_init;
constexpr auto Held_object_flight = Stage_shot_main;
constexpr auto Held_object_attack_register = Stage_shot_attack_register;
constexpr auto Held_object_fx_spawn = Stage_shot_fx_spawn;

constexpr auto Particle_emitter_main = Particle_class_run;
constexpr auto Particle_burst_spawn = Particle_burst_spawn2;
constexpr auto Particle_release = Obj_work72_release;

}  // namespace stage_common
