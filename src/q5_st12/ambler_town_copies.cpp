// q5_st12's copy of the stage library's town ambler.
#include "src/stage_common/town/ambler_town.h"

namespace q5_st12 {
namespace {

using namespace stage_common;

// States by +8, sizes by the size index, the animation table (+120), the
// word stored into +16 and the talk point of the walkers' talk start.
constexpr ambler_tables kAmbler{0x801093B4, 0x801093EC, 0x801093E0, 0x801093D4, 0x8010E56C};

}  // namespace
}  // namespace q5_st12

using namespace q5_st12;

PORT_GAME_FILE(ambler_town_copies,
    PORT_LIB_FN(0x80105690, Ambler_town_main, kAmbler),
    PORT_LIB_FN(0x801057F4, Ambler_town_init, kAmbler),
    PORT_LIB_FN(0x80105994, Ambler_town_walk, kAmbler),
    PORT_FN(0x80105CF0, Ambler_town_pose),
    PORT_FN(0x80105DA0, Ambler_town_talk),
    PORT_FN(0x80105F88, Ambler_town_pushed),
    PORT_FN(0x801061B4, Ambler_town_scene),
    PORT_FN(0x801065B8, Ambler_town_wander_timer),
    PORT_FN(0x80106628, Ambler_town_talk_zone))
