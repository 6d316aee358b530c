// q5_st03's further members of the shared families: the releases of the
// talking characters and the flyer, the kind predicates, and the particles
// on this stage's mode table.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/kind_predicates.h"
#include "src/stage_common/particles.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st03 {
namespace {

using namespace stage_common;

// The particles' modes by +8: start, step, end.
constexpr state_table kParticleModes{0x801171D8};
constexpr particle_tables kParticleCopy{kParticleModes};

}  // namespace
}  // namespace q5_st03

using namespace q5_st03;

PORT_GAME_FILE(st03_members_copies,
    PORT_FN(0x80107F3C, Obj_work960_release),
    PORT_FN(0x8010A44C, Is_kind_17),
    PORT_FN(0x8010A45C, Is_not_kind_57_76_77),
    PORT_FN(0x8010E800, Obj_work960_release),
    PORT_FN(0x8010FA58, Particle_step),
    PORT_FN(0x8010FAE4, Particle_start),
    PORT_FN(0x8010FB18, Obj_work72_release),
    PORT_LIB_FN(0x8010FB38, Obj_state_dispatch, kParticleModes),
    PORT_LIB_FN(0x8010FB74, Particle_emitter_step, kParticleCopy),
    PORT_LIB_FN(0x8010FCBC, Particle_class_run, kParticleCopy))
