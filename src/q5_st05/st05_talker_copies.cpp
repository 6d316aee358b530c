// q5_st05's street figures: the talking townsperson with its talk start,
// the bystander and the head-turning watcher with their behaviours.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/actor_pieces.h"
#include "src/q5_st05/st05_talker.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st05 {
namespace {

using namespace stage_common::st05;
using stage_common::Npc_talk_face_start2;
using stage_common::Obj_state_dispatch;
using stage_common::state_table;

// Entered below at two addresses, 0x80116CF0 among the watcher's routines and 0x801175E8 among the
// bystander's. Both lead to the one shared routine, so a change there reaches both figures.
constexpr auto Idle_behaviour = stage_common::Actor_behaviour_idle;
constexpr auto Idle_talk_behaviour = stage_common::Actor_behaviour_gesture;
// Also entered twice, once for each street figure.
constexpr auto Obj_free_self = stage_common::Obj_work960_release;

// The bystander's states: set-up, frame.
constexpr state_table kBystanderStates{0x80131830};

}  // namespace
}  // namespace q5_st05

using namespace q5_st05;

// PORT_LIB_FN entries carry the constant their shared routine needs. The talk start gets
// kTalkerPoint, the same point St05_talker_talk passes when it calls that routine directly, and
// the dispatcher gets the bystander's state table.
PORT_GAME_FILE(st05_talker_copies,
    PORT_FN(0x80116A2C, St05_watcher_init),
    PORT_FN(0x80116B70, St05_watcher_main),
    PORT_FN(0x80116CD0, Obj_free_self),
    PORT_FN(0x80116CF0, Idle_behaviour),
    PORT_FN(0x80116D10, Idle_talk_behaviour),
    PORT_FN(0x80116DA4, St05_watcher_track),
    PORT_FN(0x80116E8C, St05_talker_main),
    PORT_FN(0x80116F7C, St05_talker_talk),
    PORT_FN(0x80117130, St05_talker_init),
    PORT_LIB_FN(0x801171D0, Npc_talk_face_start2, kTalkerPoint),
    PORT_FN(0x80117300, St05_talker_message),
    PORT_LIB_FN(0x80117344, Obj_state_dispatch, kBystanderStates),
    PORT_FN(0x80117380, St05_bystander_init),
    PORT_FN(0x80117490, St05_bystander_main),
    PORT_FN(0x801175C8, Obj_free_self),
    PORT_FN(0x801175E8, Idle_behaviour),
    PORT_FN(0x80117608, St05_bystander_fidget),
    PORT_FN(0x801176C0, St05_bystander_turn_to_mark),
    PORT_FN(0x8011777C, St05_bystander_walk_to_mark))
