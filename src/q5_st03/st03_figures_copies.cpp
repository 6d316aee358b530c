// q5_st03's watcher and steered figures, with the dispatchers compiled
// beside them.
#include "src/q5_st03/st03_figures.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st03 {
namespace {

using namespace stage_common;
using namespace stage_common::st03;

// The watcher's states; the steered figure's routines by variant.
constexpr state_table kWatcherStates{0x801170B8};
constexpr state_table kFigureVariants{0x801170C4};

}  // namespace
}  // namespace q5_st03

using namespace q5_st03;

PORT_GAME_FILE(st03_figures_copies,
    PORT_FN(0x8010B6D0, St03_watcher_init),
    PORT_FN(0x8010B7DC, St03_watcher_wait),
    PORT_FN(0x8010B858, St03_figure_steer),
    PORT_LIB_FN(0x8010B930, Obj_state_dispatch, kWatcherStates),
    PORT_LIB_FN(0x8010B96C, Obj_state3_main_shadow, kFigureVariants),
    PORT_FN(0x8010CB4C, St03_figure2_main))
