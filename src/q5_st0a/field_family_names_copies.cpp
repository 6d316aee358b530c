// q5_st0a's copies of the field families it knows by the field stages' names
// (field_family_names.h): the Kickable, the bolt,
// the thrown object and the particle emitter with its particles.
#include "src/stage_common/field/field_family_names.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0a {
namespace {

using namespace stage_common;

// The Kickable's five states and its frame table (two sets of six).
constexpr kickable_tables kKickable{0x80116530, 0x80116500};
// The bolt's five states and its four frames.
constexpr state_table kBoltStates{0x80116544};
constexpr enemy_shot_frames kBoltFrames{0x80116558};
// The thrown object's two states and the collision record it keeps in +120.
constexpr state_table kThrownStates{0x8011656C};
constexpr stage_shot_data kThrownData{0x80116560};
// The particles' three states: start, step, release.
constexpr state_table kParticleStates{0x80116574};
constexpr particle_tables kParticles{kParticleStates};

}  // namespace
}  // namespace q5_st0a

using namespace q5_st0a;

PORT_GAME_FILE(field_family_names_copies,
    PORT_LIB_FN(0x8011191C, Kickable_main, kKickable),
    PORT_LIB_FN(0x80111A44, Kickable_launch, kKickable),
    PORT_LIB_FN(0x80111C3C, Kickable_flight, kKickable),
    PORT_LIB_FN(0x80111EB0, Kickable_break, kKickable),
    PORT_LIB_FN(0x80111FBC, Kickable_landed, kKickable),
    PORT_LIB_FN(0x80112250, Kickable_idle, kKickable),
    PORT_FN(0x8011239C, Kickable_fly),
    PORT_FN(0x80112638, Kickable_velocity_step),
    PORT_FN(0x8011272C, Kickable_spark_setup),
    PORT_FN(0x80112784, Kickable_debris_setup),
    PORT_LIB_FN(0x801127C0, Obj_state_dispatch, kBoltStates),
    PORT_FN(0x801127FC, Foe_bolt_init),
    PORT_LIB_FN(0x80112AC8, Foe_bolt_fly, kBoltFrames),
    PORT_LIB_FN(0x80112D24, Foe_bolt_fly_heading, kBoltFrames),
    PORT_LIB_FN(0x80112F3C, Foe_bolt_fly_heading, kBoltFrames),
    PORT_FN(0x80113154, Foe_bolt_release),
    PORT_LIB_FN(0x80113174, Obj_state_dispatch_draw2, kThrownStates),
    PORT_LIB_FN(0x801131C4, Held_object_launch, kThrownData),
    PORT_FN(0x801135CC, Held_object_flight),
    PORT_FN(0x80113744, Held_object_attack_register),
    PORT_FN(0x80113888, Held_object_fx_spawn),
    PORT_FN(0x80113988, Particle_step),
    PORT_FN(0x80113A14, Particle_start),
    PORT_FN(0x80113A48, Particle_release),
    PORT_LIB_FN(0x80113A68, Obj_state_dispatch, kParticleStates),
    PORT_LIB_FN(0x80113AA4, Particle_emitter_step, kParticles),
    PORT_LIB_FN(0x80113BEC, Particle_emitter_main, kParticles),
    PORT_LIB_FN(0x80113C4C, Particle_burst_spawn, kParticles))
