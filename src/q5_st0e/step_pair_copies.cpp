// q5_st0e's step pair selectors: three pairs of its actors' behaviours.
#include "src/stage_common/enemy_conventions.h"

namespace q5_st0e {
namespace {

using namespace stage_common;

constexpr step_pair kPairA{0x80106630, 0x8010666C};
constexpr step_pair kPairB{0x80106A08, 0x80106A7C};
constexpr step_pair kPairC{0x80106BE4, 0x80106CAC};

}  // namespace
}  // namespace q5_st0e

using namespace q5_st0e;

PORT_GAME_FILE(step_pair_copies,
    PORT_LIB_FN(0x801065F0, Step_pair_select, kPairA),
    PORT_LIB_FN(0x801069C8, Step_pair_select, kPairB),
    PORT_LIB_FN(0x80106BA4, Step_pair_select, kPairC))
