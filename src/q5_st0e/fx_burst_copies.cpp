// q5_st0e's copy of the burst sprites: the ring and arc spawners and the
// rising-and-fading sprite of effect class 17, with its release.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/fx_common.h"
#include "src/q5_st0e/st0e_burst.h"

namespace q5_st0e {
namespace {

using namespace stage_common;

// Class 17's states, and the burst records (subtype 0, other subtypes).
constexpr const fx_burst_tables& kBurst = q5_st0e::kBurstSprites;

// The stage's names for the library routines it carries.
constexpr auto Fx_burst_sprite_init = Fx_burst_sprite_start;
constexpr auto Fx_burst_sprite_free = Obj_work72_release;
constexpr auto Fx_burst_sprites_arc_spawn = Fx_arc_sprites_spawn;

}  // namespace
}  // namespace q5_st0e

using namespace q5_st0e;

PORT_GAME_FILE(fx_burst_copies,
    PORT_LIB_FN(0x8010D7EC, Fx_burst_sprite_main, kBurst),
    PORT_FN(0x8010D8AC, Fx_burst_sprite_init),
    PORT_FN(0x8010D8E4, Fx_burst_sprite_rise),
    PORT_FN(0x8010D944, Fx_burst_sprite_fall),
    PORT_FN(0x8010D9D8, Fx_burst_sprite_free),
    // The stage's own blocks and nest call this copy directly.
    PORT_LIB_FN(0x8010D9F8, Fx_burst_sprites_spawn, kBurst),
    PORT_LIB_FN(0x8010DC00, Fx_burst_sprites_arc_spawn, kBurst))
