// q5_st00's palette works: the palette animation's common routines on the
// fade work's and the event work's own tables, and their state dispatchers.
#include "src/q5_st00/st00_clut_fade.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

// The fade work's set-up reads the same scripts; it frees a 72-byte work.
constexpr clut_anim_tables kFadeSetUp{0x8011CF28, 0x8011CF38, clut_work_pool::work72};
constexpr state_table kFadeStates{0x8011CF48};
constexpr clut_anim_tables kEvePalette{0x8011D10C, 0x8011D178, clut_work_pool::eve_work};
constexpr state_table kEvePaletteStates{0x8011D21C};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(st00_clut_fade_copies,
    PORT_LIB_FN(0x80119398, Obj_state_dispatch, kFadeStates),
    PORT_LIB_FN(0x801193D4, Clut_anim_work, kFadeSetUp),
    PORT_FN(0x8011974C, Clut_anim_step),
    PORT_LIB_FN(0x80119800, Obj_state_dispatch, kEvePaletteStates),
    PORT_LIB_FN(0x8011983C, Clut_anim_eve_work, kEvePalette),
    PORT_LIB_FN(0x801198D8, Clut_anim_eve_run, kEvePalette),
    PORT_LIB_FN(0x80119940, Clut_anim_apply, kEvePalette),
    PORT_FN(0x80119B34, Clut_anim_step))
