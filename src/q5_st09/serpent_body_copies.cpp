// q5_st09's serpent frame routine and set-up.
#include "src/stage_common/serpent_body.h"

namespace q5_st09 {
namespace {

using namespace stage_common;

// The mode table (+8), the glows' side offsets, the frame routine's
// scratch and the collision record.
constexpr serpent_body_tables kSerpentBody{0x8011DDD4, 0x8011DE2C, 0x8011E930, 0x8011DE20};

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

PORT_GAME_FILE(serpent_body_copies,
    PORT_LIB_ROW(0x80100DF4, St09_serpent_main, Serpent_main, kSerpentBody),
    PORT_LIB_ROW(0x8010116C, St09_serpent_init, Serpent_init, kSerpentBody))
