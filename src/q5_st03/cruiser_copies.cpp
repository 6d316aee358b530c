// q5_st03's cruiser: its frame, start-up, step, halt and route over the
// stage's tables and work area.
#include "src/stage_common/cruiser.h"
#include "src/stage_common/enemy_conventions.h"

namespace q5_st03 {
namespace {

using namespace stage_common;

constexpr cruiser_tables kCruiser{0x80117254, 0x80117260, 0x80117268,
                                  0x80117274, 0x801172CC, 0x8011CB08};

}  // namespace
}  // namespace q5_st03

using namespace q5_st03;

PORT_GAME_FILE(cruiser_copies,
    PORT_LIB_FN(0x801104C0, Cruiser_main, kCruiser),
    PORT_LIB_FN(0x801105B8, Cruiser_init, kCruiser),
    PORT_LIB_FN(0x801106B8, Cruiser_step, kCruiser),
    PORT_FN(0x80110768, Obj_work268_release),
    PORT_FN(0x80110788, Cruiser_halt),
    PORT_LIB_FN(0x801107FC, Cruiser_route, kCruiser))
