// q5_st0b's copy of the burst sprites: the ring and arc spawners and the
// rising-and-fading sprite of effect class 17.
#include "src/stage_common/fx_common.h"
#include "src/q5_st0b/st0b_burst.h"

namespace q5_st0b {
namespace {

using namespace stage_common;

// Class 17's states, and the burst records (subtype 0, other subtypes).
constexpr const fx_burst_tables& kBurst = st0b::kBurstSprites;

}  // namespace
}  // namespace q5_st0b

using namespace q5_st0b;

PORT_GAME_FILE(fx_burst_copies,
    PORT_LIB_FN(0x80114E5C, Fx_burst_sprite_main, kBurst),
    PORT_FN(0x80114F1C, Fx_burst_sprite_start),
    PORT_FN(0x80114F54, Fx_burst_sprite_rise),
    PORT_FN(0x80114FB4, Fx_burst_sprite_fall),
    PORT_LIB_FN(0x80115068, Fx_burst_sprites_spawn, kBurst),
    PORT_LIB_FN(0x80115270, Fx_arc_sprites_spawn, kBurst))
