// q5_st14's copy of the ruin gunner's hop-back: the knock-back bounce over
// this stage's hop table.
#include "src/stage_common/ruin_gunner.h"

namespace q5_st14 {
namespace {

using namespace stage_common;

// Only the knock-back's hop table is read by this routine.
constexpr ruin_gunner_tables kHopBack{0, 0, 0, 0, 0, 0x80115AC4, 0, 0};

}  // namespace
}  // namespace q5_st14

using namespace q5_st14;

PORT_GAME_FILE(gunner_hop_copies,
    PORT_LIB_FN(0x80107208, Ruin_gunner_knock_back, kHopBack))
