// q5_st00's trigger zones: the zone runner's states, the zone test and the
// eighteen zone scripts.
#include "src/q5_st00/st00_zones.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st00 {
namespace {

using namespace stage_common;

// The runner's states (start, run, release).
constexpr state_table kRunnerStates{0x8011CB18};
// The script routines by kind and the record lists by room.
constexpr zone_tables kZones{0x8011CB24, 0x8011CC9C};
// The weapon modules' file ids by answer + 1 and the choice's start delay.
constexpr zone_weapon_tables kWeaponChoice{0x8011CCC0, 0x8011CCE0};

constexpr zone_seek kSeekStart{1552, 0};  // St00_zone_seek_start
constexpr zone_seek kSeek1557{1557, 10};  // St00_zone_seek_1557

constexpr zone_msg kMsg1552{1552, 5, true};
constexpr zone_msg kMsg1554{1554, 6, false};
constexpr zone_msg kMsg1555{1555, -1, false};
constexpr zone_msg kMsgFacing{1556, -1, true, zone_msg_text::by_facing};
constexpr zone_msg kMsg1558{1558, 14, true};
constexpr zone_msg kMsg1559{1559, 7, true};
constexpr zone_msg kMsg1563{1563, -1, true, zone_msg_text::plain, zone_msg_pair::off_when_both};
constexpr zone_msg kMsg1564{1564, -1, true, zone_msg_text::before_1563,
                            zone_msg_pair::start_unless_both};
constexpr zone_msg kMsgLast{1566, -1, true, zone_msg_text::plain, zone_msg_pair::none, 1570};

}  // namespace
}  // namespace q5_st00

using namespace q5_st00;

PORT_GAME_FILE(st00_zones_copies,
    PORT_LIB_FN(0x80114424, Obj_state_dispatch, kRunnerStates),  // St00_zone_runner_main
    PORT_LIB_FN(0x80114460, St00_zone_runner_init, kZones),
    PORT_LIB_FN(0x80114504, St00_zone_runner_run, kZones),
    PORT_FN(0x801145D4, Obj_work80_release),
    PORT_LIB_FN(0x801145F4, St00_zone_seek, kSeekStart),
    PORT_LIB_FN(0x8011466C, St00_zone_msg, kMsg1552),
    PORT_LIB_FN(0x80114774, St00_zone_msg, kMsg1554),
    PORT_LIB_FN(0x80114838, St00_zone_msg, kMsg1555),
    PORT_LIB_FN(0x801148F4, St00_zone_msg, kMsgFacing),
    PORT_LIB_FN(0x80114A34, St00_zone_seek, kSeek1557),
    PORT_FN(0x80114AAC, St00_zone_clear_room),
    PORT_LIB_FN(0x80114C88, St00_zone_msg, kMsg1558),
    PORT_LIB_FN(0x80114D90, St00_zone_msg, kMsg1559),
    PORT_FN(0x80114E98, St00_zone_msg_ledge),
    PORT_FN(0x80114FE0, St00_zone_msg_1561),
    PORT_FN(0x801150CC, St00_zone_msg_landing),
    PORT_LIB_FN(0x80115210, St00_zone_msg, kMsg1563),
    PORT_LIB_FN(0x80115330, St00_zone_msg, kMsg1564),
    PORT_FN(0x80115480, St00_zone_msg_examine),
    PORT_LIB_FN(0x801155A4, St00_zone_msg, kMsgLast),  // St00_zone_msg_last
    PORT_FN(0x801156C8, St00_zone_msg_delayed),
    PORT_LIB_FN(0x80115848, St00_zone_weapon_choice, kWeaponChoice),
    PORT_FN(0x801159F8, St00_zone_test))
