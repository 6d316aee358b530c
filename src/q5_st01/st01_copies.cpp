// q5_st01's own routines: the frame and room routines, event 71 with its
// backdrop step, the drifting model, the band and the empty routines; the
// band's state dispatcher.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/scripted_room_stage.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st01 {
namespace {

using namespace stage_common;

// The band's states by +8: set-up, frame.
constexpr state_table kBandStates{0x80101094};

}  // namespace
}  // namespace q5_st01

using namespace q5_st01;

PORT_GAME_FILE(st01_copies,
    PORT_ROW(0x801001EC, St01_room_hook, Scripted_room_hook),
    PORT_ROW(0x8010022C, St01_room_event_start, Scripted_room_event_start),
    PORT_FN(0x801002BC, Obj_nop),
    PORT_FN(0x801002C4, Obj_nop),
    PORT_FN(0x801002CC, Obj_nop),
    PORT_FN(0x801002D4, Obj_nop),
    PORT_FN(0x801002DC, Obj_nop),
    PORT_ROW(0x801002E4, St01_backdrop_step, Scripted_backdrop_step),
    PORT_ROW(0x80100400, St01_event_setup, Scripted_event_setup),
    PORT_ROW(0x8010049C, St01_event_main, Scripted_event_main),
    PORT_FN(0x801006A0, Obj_nop),
    PORT_ROW(0x801006A8, St01_drift_move, Scripted_drift_move),
    PORT_ROW(0x8010080C, St01_drift_main, Scripted_drift_main),
    PORT_LIB_FN(0x801008C0, Obj_state_dispatch, kBandStates),
    PORT_ROW(0x801008FC, St01_band_init, Scripted_band_init),
    PORT_ROW(0x80100920, St01_band_main, Scripted_band_main),
    PORT_ROW(0x80100A70, St01_band_line, Scripted_band_line))
