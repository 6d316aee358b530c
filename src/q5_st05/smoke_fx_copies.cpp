// q5_st05's copy of the smoke emitters and particles.
#include "src/stage_common/field/smoke_fx.h"

namespace q5_st05 {
namespace {

using namespace stage_common;

// The emitter and particle routines by kind.
constexpr smoke_tables kSmokeTables{0x80137AB0, 0x80137AC0};

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(smoke_fx_copies,
    PORT_LIB_FN(0x8012CC18, Smoke_fx_run, kSmokeTables),
    PORT_FN(0x8012CC84, Smoke_fx_emit0),
    PORT_FN(0x8012CD7C, Smoke_fx_step0),
    PORT_FN(0x8012CEB8, Smoke_fx_emit1),
    PORT_FN(0x8012CFDC, Smoke_fx_step1),
    PORT_FN(0x8012D11C, Smoke_fx_emit2),
    PORT_FN(0x8012D244, Smoke_fx_step2),
    PORT_FN(0x8012D2F4, Smoke_fx_emit3),
    PORT_FN(0x8012D420, Smoke_fx_step3))
