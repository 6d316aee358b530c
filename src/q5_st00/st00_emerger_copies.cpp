// q5_st00's emerging creature.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st00/st00_emerger.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

// Modes, sub-states (wait, grow) and the animation table.
constexpr emerger_tables kEmerger{0x8011C000, 0x8011C00C, 0x8011C014};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(st00_emerger_copies,
    PORT_LIB_FN(0x801062EC, St00_emerger_main, kEmerger),
    PORT_LIB_FN(0x8010648C, St00_emerger_init, kEmerger),
    PORT_LIB_FN(0x80106584, St00_emerger_act, kEmerger),
    PORT_FN(0x801066B8, Obj_work960_release),
    PORT_FN(0x801066D8, St00_emerger_wait),
    PORT_FN(0x8010673C, St00_emerger_grow),
    PORT_FN(0x80106800, St00_emerger_damage))
