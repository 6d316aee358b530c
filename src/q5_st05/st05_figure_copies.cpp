// q5_st05's event figure: its class routine over the figure's states and
// its appear, act and leave states.
#include "src/q5_st05/st05_figure.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st05 {
namespace {

using namespace stage_common::st05;
using stage_common::Obj_state_main_savepos;
using stage_common::state_table;

// The figure's states: appear, act, leave.
constexpr state_table kFigureStates{0x80130AF0};

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_figure_copies,
    PORT_LIB_FN(0x8010B814, Obj_state_main_savepos, kFigureStates),
    PORT_FN(0x8010B8B0, St05_event_figure_appear),
    PORT_FN(0x8010B9E4, St05_event_figure_act),
    PORT_FN(0x8010BAD0, St05_event_figure_leave))
