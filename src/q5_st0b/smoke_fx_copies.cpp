// q5_st0b's copy of the smoke emitters and particles.
#include "src/stage_common/field/smoke_fx.h"

namespace q5_st0b {
namespace {

using namespace stage_common;

// The emitter and particle routines by kind.
constexpr smoke_tables kSmokeTables{0x8011BC9C, 0x8011BCAC};

}  // namespace
}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(smoke_fx_copies,
    PORT_LIB_FN(0x80113A60, Smoke_fx_run, kSmokeTables),
    PORT_FN(0x80113ACC, Smoke_fx_emit0),
    PORT_FN(0x80113BC4, Smoke_fx_step0),
    PORT_FN(0x80113D00, Smoke_fx_emit1),
    PORT_FN(0x80113E24, Smoke_fx_step1),
    PORT_FN(0x80113F64, Smoke_fx_emit2),
    PORT_FN(0x8011408C, Smoke_fx_step2),
    PORT_FN(0x8011413C, Smoke_fx_emit3),
    PORT_FN(0x80114268, Smoke_fx_step3))
