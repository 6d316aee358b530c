// q5_st0c's copies of the held (thrown) object and of the particle puffs:
// the thrown object's class routine, launch, flight, attack and burst, and
// the particles' kind dispatch, puff emitter, fade step and release.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/stage_shot.h"
#include "src/stage_common/particles.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st0c {
namespace {

using namespace stage_common;

// The held object's states and collision record; the particles' states and
// emitters, and their colour steps.
constexpr state_table kHeldStates{0x8010D7D0};
constexpr stage_shot_data kHeldData{0x8010D7C4};
constexpr spawner_tables kParticleKinds{0x8010D7D8, 0x8010D7E0};
constexpr fade_tints kFadeSteps{0x8010D7E8};

// The forest's names of the library routines.
constexpr auto Held_object_launch = Stage_shot_init;
constexpr auto Held_object_fly = Stage_shot_main;
constexpr auto Held_object_attack_register = Stage_shot_attack_register;
constexpr auto Held_object_fx_spawn = Stage_shot_fx_spawn;
constexpr auto Particle_kind_dispatch = Particle_spawner_run;
constexpr auto Particle_emitter_puff = Particle_fade_emit;

}  // namespace
}  // namespace q5_st0c

using namespace q5_st0c;

PORT_GAME_FILE(held_particle_copies,
    PORT_LIB_FN(0x8010A590, Obj_state_dispatch_draw2, kHeldStates),
    PORT_LIB_FN(0x8010A5E0, Held_object_launch, kHeldData),
    PORT_FN(0x8010A9E8, Held_object_fly),
    PORT_FN(0x8010AB60, Held_object_attack_register),
    PORT_FN(0x8010ACA4, Held_object_fx_spawn),
    PORT_LIB_FN(0x8010ADA4, Particle_kind_dispatch, kParticleKinds),
    PORT_FN(0x8010AE10, Particle_emitter_puff),
    PORT_LIB_FN(0x8010AF34, Particle_fade_step, kFadeSteps),
    PORT_FN(0x8010B008, Obj_work72_release))
