// q5_st19's first cast actor: its face script start and step.
#include <iterator>

#include "src/q5_st19/st19_cast_a.h"

namespace q5_st19 {
namespace {

using namespace stage_common;

// The face scripts' tables, A and B.
constexpr cast_uv_script16_tables kFaceScripts = kSt19CastAFaces;

}  // namespace
}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(st19_cast_a_copies,
    PORT_LIB_FN(0x801139E4, Cast_uv_script16_start_work, kFaceScripts),
    PORT_LIB_FN(0x80113A2C, Cast_uv_script16_step_51x55_next, kSt19CastAGrid))
