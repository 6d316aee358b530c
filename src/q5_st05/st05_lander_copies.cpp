// q5_st05's lander: its frame and its five states.
#include "src/q5_st05/st05_lander.h"

namespace q5_st05 {
namespace {

using namespace stage_common::st05;

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

PORT_GAME_FILE(st05_lander_copies,
    PORT_FN(0x801103D8, St05_lander_main),
    PORT_FN(0x8011049C, St05_lander_init),
    PORT_FN(0x80110550, St05_lander_descend),
    PORT_FN(0x8011061C, St05_lander_open),
    PORT_FN(0x8011070C, St05_lander_close),
    PORT_FN(0x801107D8, St05_lander_rise))
