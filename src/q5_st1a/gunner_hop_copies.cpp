// q5_st1a's copy of the ruin gunner's hop-back: the knock-back bounce over
// this stage's hop table.
#include "src/stage_common/ruin_gunner.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

// Only the knock-back's hop table is read by this routine.
constexpr ruin_gunner_tables kHopBack{0, 0, 0, 0, 0, 0x80131604, 0, 0};

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(gunner_hop_copies,
    PORT_LIB_FN(0x80108720, Ruin_gunner_knock_back, kHopBack))
