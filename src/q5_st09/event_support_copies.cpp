// q5_st09's copies of the stage library's event support routines.
#include "src/stage_common/event_support.h"

namespace q5_st09 {
namespace {

using namespace stage_common;

// The group slot table: its membership mask and the members' works.
constexpr group_slots kGroupSlots{0x8011DD60, 0x8011EA60};

}  // namespace
}  // namespace q5_st09

using namespace q5_st09;

PORT_GAME_FILE(event_support_copies,
    PORT_LIB_FN(0x80100BF0, Obj_group_slots_call_all, kGroupSlots))
