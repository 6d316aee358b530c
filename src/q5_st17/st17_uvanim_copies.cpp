// q5_st17's texture animators and the streaming map with their dispatcher.
#include "src/stage_common/enemy_conventions.h"
#include "src/q5_st17/st17_uvanim.h"
#include "src/stage_common/state_dispatch.h"

namespace q5_st17 {
namespace {

using namespace stage_common;

constexpr state_table kStreamKinds{0x8011C648};
// A routine-table filler.
constexpr auto St17_idle_c = Obj_nop;

}  // namespace
}  // namespace q5_st17

using namespace q5_st17;

PORT_GAME_FILE(st17_uvanim_copies,
    PORT_FN(0x8011475C, St17_uvanim_spawn),
    PORT_FN(0x80114854, St17_uvanim_strip64),
    PORT_FN(0x801148E0, St17_uvanim_cells48a),
    PORT_FN(0x801149C0, St17_uvanim_cells48b),
    PORT_FN(0x80114AA0, St17_uvanim_cells48c),
    PORT_FN(0x80114B80, St17_uvanim_grid40),
    PORT_FN(0x80114D30, St17_idle_c),
    PORT_FN(0x80114D38, St17_uvanim_run),
    PORT_FN(0x80115014, St17_eve_release),
    PORT_LIB_FN(0x80116930, Obj_state3_dispatch, kStreamKinds),
    PORT_FN(0x8011696C, St17_map_stream),
    PORT_FN(0x80116A64, St17_map_stream_end))
