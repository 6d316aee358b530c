// q5_st1a's one-way gate, seal and plain leaf: their frame, set-ups and
// running routines by subtype.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st1a/st1a_gate.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st1a {
namespace {

using namespace stage_common;

constexpr st1a_gate_tables kGate{0x8013366C, 0x801336A8, 0x801336B0};
constexpr state_table kSetups{0x80133678};
constexpr state_table kRuns{0x80133690};

constexpr auto Obj_free_self = Obj_work80_release;

}  // namespace
}  // namespace q5_st1a

using namespace q5_st1a;

PORT_GAME_FILE(st1a_gate_copies_26224,
    PORT_LIB_FN(0x801277C4, St1a_gate_main, kGate),
    PORT_LIB_FN(0x80127814, Obj_state3_dispatch, kSetups),
    PORT_FN(0x80127850, St1a_gate_setup),
    PORT_FN(0x8012788C, St1a_gate_leaf_setup),
    PORT_FN(0x801278C0, St1a_seal_setup),
    PORT_FN(0x801279E8, St1a_seal_ring_setup),
    PORT_FN(0x80127A68, St1a_gate_plain_setup),
    PORT_LIB_FN(0x80127AA8, Obj_state3_dispatch, kRuns),
    PORT_LIB_FN(0x80127AE4, St1a_gate_pass_run, kGate),
    PORT_FN(0x80127EA4, St1a_gate_leaf_follow),
    PORT_FN(0x80127EE8, St1a_seal_spin),
    PORT_FN(0x80127F00, St1a_seal_ring_follow),
    PORT_FN(0x80127F14, Obj_nop),
    PORT_FN(0x80127F1C, Obj_free_self),
    PORT_FN(0x80127F3C, St1a_gate_matrix),
    PORT_FN(0x8012800C, St1a_gate_show),
    PORT_FN(0x8012806C, St1a_gate_leaf_spawn),
    PORT_FN(0x801280DC, St1a_seal_ring_spawn))
