// q5_st1a's event scripts: the dispatchers over their tables, the release,
// the quake, the area flag, message 27, the three hints and the 80-byte
// object start.
#include "src/stage_common/obj_place.h"
#include "src/stage_common/lake_battle.h"
#include "src/q5_st1a/st1a_events.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

constexpr state_table kStates{0x801396C4};
constexpr state_table kSubtypes{0x801396CC};

constexpr st1a_hint kHint6{0x0101EAFB, 0x08, 6};
constexpr st1a_hint kHint8{0x0101FA01, 0x10, 8};
constexpr st1a_hint kHint7{0x010124FB, 0x20, 7};

constexpr auto St1a_event_hint6 = St1a_event_hint;
constexpr auto St1a_event_hint8 = St1a_event_hint;
constexpr auto St1a_event_hint7 = St1a_event_hint;

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_event_copies_26224,
    PORT_LIB_FN(0x8012B8E4, Obj_state_dispatch, kStates),
    PORT_LIB_FN(0x8012B920, Obj_state3_dispatch, kSubtypes),
    PORT_FN(0x8012B95C, Eve_work_release),
    PORT_FN(0x8012B97C, St1a_event_quake),
    PORT_FN(0x8012BB54, St1a_event_area_flag),
    PORT_FN(0x8012BBEC, St1a_event_message27),
    PORT_LIB_FN(0x8012BD4C, St1a_event_hint6, kHint6),
    PORT_LIB_FN(0x8012BEC4, St1a_event_hint8, kHint8),
    PORT_LIB_FN(0x8012C03C, St1a_event_hint7, kHint7),
    PORT_FN(0x8012C228, St1a_event_quake_swing),
    PORT_FN(0x8012C2EC, Eve_obj80_start))
