// q5_st09's spinning shuttle: top, set-up, frame, release and the shuttle.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st09/st09_spinner.h"

namespace q5_st09 {
namespace {

using namespace stage_common;

// Modes, the one sub-state, the scale vector in the overlay's scratch.
constexpr st09_spinner_tables kSpinner{0x8011E304, 0x8011E310, 0x8011E9B8};

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

PORT_GAME_FILE(st09_spinner_copies,
    PORT_LIB_FN(0x80115898, St09_spinner_top, kSpinner),
    PORT_LIB_FN(0x801158E4, St09_spinner_init, kSpinner),
    PORT_LIB_FN(0x80115A0C, St09_spinner_main, kSpinner),
    PORT_FN(0x80115BD0, Obj_work268_release),
    PORT_FN(0x80115BF0, St09_spinner_shuttle))
