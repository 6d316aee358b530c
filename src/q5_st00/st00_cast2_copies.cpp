// q5_st00's second event cast actor: its two texture-cell channels, whose
// jump records are taken as they are entered.
#include "src/stage_common/st00_cast.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

constexpr cast_channels kChannels{
    {0x80122478, 0x8012247C, 0x80122488, 0x8011C5CC, 0x00110010},
    {0x80122480, 0x80122484, 0x8012248C, 0x8011C5F4, 0x00130012},
    channel_form::jump_at_once};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(st00_cast2_copies,
    PORT_LIB_FN(0x8010D8C0, St00_cast_face_start_a, kChannels),
    PORT_LIB_FN(0x8010D934, St00_cast_face_start_b, kChannels),
    PORT_LIB_FN(0x8010D9A8, St00_cast_face_step, kChannels),
    PORT_LIB_FN(0x8010DAE0, St00_cast_face_sync, kChannels))
