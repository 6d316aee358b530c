// q5_st15's event cast: actors B to F's set-ups, mains and class routines,
// and their own behaviours.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/sequence_cast.h"
#include "src/stage_common/town/scene_actor.h"

namespace q5_st15 {
namespace {

using namespace stage_common;

// Actor B: behaviour table and channel sync; its set-up's cue pointers and
// the one cue list both start on; its class routine's set-up and main.
constexpr scene_actor kActorB{{0x80102E88, 0x801013DC}, 0x8010851C, 0x80108520,
                              0x80102E04, 0x80102E04};
constexpr walker_cues kWalkerCues{0x8010851C, 0x80108520, 0x80102E04};
constexpr actor_run_calls kRunB{0x80101524, 0x8010191C};
constexpr anim_chain kAnim8{8, 4, 9};
constexpr anim_chain kAnim10{10, 31, 11};

// Actors C, D, E and F: behaviour tables and class routines.
constexpr state_table kBehavioursC{0x80102EAC};
constexpr actor_run_calls kRunC{0x801019D0, 0x80101AB8};
constexpr state_table kBehavioursF{0x80102EB4};
constexpr state_table kBehavioursD{0x80102EBC};
constexpr float_anim kFloatD{1};
constexpr actor_run_calls kRunD{0x80101C40, 0x80101D4C};
constexpr state_table kBehavioursE{0x80102EC0};
constexpr float_anim kFloatE{0};
constexpr actor_run_calls kRunE{0x80101DF8, 0x80101F3C};

}  // namespace
}  // namespace q5_st15

using namespace q5_st15;

PORT_GAME_FILE(st15_cast_copies,
    PORT_LIB_ROW(0x80101524, St15_actor_b_setup, Sequence_actor_b_setup, kWalkerCues),
    PORT_ROW(0x80101638, St15_actor_b_walk, Sequence_actor_b_walk),
    PORT_LIB_FN(0x80101814, St15_actor_b_anim8, kAnim8),
    PORT_LIB_FN(0x80101898, St15_actor_b_anim10, kAnim10),
    PORT_LIB_FN(0x8010191C, Scene_actor_main, kActorB),
    PORT_LIB_FN(0x8010198C, calls::Scene_actor_run, kRunB),
    PORT_FN(0x801019D0, St15_actor_c_setup),
    PORT_LIB_FN(0x80101AB8, St15_actor_c_main, kBehavioursC),
    PORT_LIB_FN(0x80101B20, calls::Scene_actor_run, kRunC),
    PORT_FN(0x80101B8C, Obj_nop),
    PORT_LIB_ROW(0x80101B94, St15_actor_f_run, Sequence_actor_f_run, kBehavioursF),
    PORT_FN(0x80101C40, St15_actor_d_setup),
    PORT_LIB_FN(0x80101C90, St15_actor_d_float, kFloatD),
    PORT_LIB_FN(0x80101D4C, St15_actor_d_main, kBehavioursD),
    PORT_LIB_FN(0x80101DB4, calls::Scene_actor_run, kRunD),
    PORT_ROW(0x80101DF8, St15_actor_e_setup, Sequence_actor_e_setup),
    PORT_LIB_FN(0x80101E80, St15_actor_e_float, kFloatE),
    PORT_LIB_FN(0x80101F3C, St15_actor_e_main, kBehavioursE),
    PORT_LIB_ROW(0x80101FA4, St15_actor_e_run, Sequence_actor_e_run, kRunE))
