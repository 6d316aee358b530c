// q5_st18's scripted scene: the room routines, the sparks and their
// emitter, the three scene actors and their behaviours, the turning model
// and the texture patch.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/sequence_event.h"
#include "src/q5_st18/st18_scene.h"
#include "src/stage_common/town/scene_actor.h"

namespace q5_st18 {
namespace {

using namespace stage_common;

constexpr room_event kEvent48{48};

// Emitter states, spark states, motions, sprite frame lists and counts.
constexpr st18_sparks kSparks{0x80102178, 0x80102184, 0x80102128, 0x80102164, 0x80102174};

// The glow actor: behaviours, channel sync, cue pointers and lists, and
// the slot-3 marker tables of behaviours 1, 2 and 5.
constexpr st18_glow_actor kGlow{0x801024A8, 0x801009A0, 0x801078C4, 0x801078C8, 0x801023C8,
                                0x80102418, 0x8010214C, 0x801021C8, 0x8010219E};
constexpr actor_run_calls kRunGlow{0x80100AE8, 0x801010FC};

// The second actor: behaviours, channel sync, cue pointers and lists.
constexpr scene_actor kSecond{{0x801027C8, 0x801014FC}, 0x801078DC, 0x801078E0,
                              0x80102688, 0x801026DC};

// The floating actor's behaviours and class routine.
constexpr state_table kFloatBehaviours{0x801027E8};
constexpr actor_run_calls kRunFloat{0x801019CC, 0x80101B60};

constexpr anim_chain kAnim27To21{27, 53, 21};
constexpr st18_patch kPatch{0x801027F4};

}  // namespace
}  // namespace q5_st18

using namespace q5_st18;

PORT_GAME_FILE(st18_scene_copies,
    PORT_FN(0x801001D8, Stage_room_event_clear),
    PORT_LIB_FN(0x8010023C, St18_room_event48, kEvent48),
    PORT_FN(0x80100288, St18_idle_a),
    PORT_FN(0x80100290, St18_idle_b),
    PORT_LIB_FN(0x80100298, St18_spark_init, kSparks),
    PORT_FN(0x80100318, St18_spark_fly),
    PORT_LIB_FN(0x801004C8, St18_spark_step, kSparks),
    PORT_FN(0x801005B0, St18_spark_free),
    PORT_FN(0x801005D0, St18_spark_emitter_arm),
    PORT_FN(0x801005E8, St18_spark_emitter_emit),
    PORT_FN(0x801006A0, St18_spark_emitter_free),
    PORT_LIB_FN(0x801006C0, St18_spark_main, kSparks),
    PORT_FN(0x8010072C, St18_spark_emitter_spawn),
    PORT_LIB_FN(0x80100AE8, St18_glow_actor_setup, kGlow),
    PORT_LIB_FN(0x80100CF0, St18_cast_anim27_21, kAnim27To21),
    PORT_FN(0x80100D70, St18_cast_anim22_place),
    PORT_FN(0x80100EFC, St18_walk_turn_a),
    PORT_FN(0x80101014, St18_walk_turn_b),
    PORT_LIB_FN(0x801010FC, St18_glow_actor_main, kGlow),
    PORT_LIB_FN(0x801012D8, calls::Scene_actor_run, kRunGlow),
    PORT_LIB_FN(0x80101644, Scene_actor_setup, kSecond),
    PORT_LIB_FN(0x80101918, Scene_actor_main, kSecond),
    PORT_LIB_FN(0x80101988, Scene_actor_run, kSecond),
    PORT_FN(0x801019CC, St18_float_actor_setup),
    PORT_FN(0x80101A38, St18_idle_c),
    PORT_FN(0x80101A40, St18_rise_sparks),
    PORT_FN(0x80101AE4, St18_hover_bob),
    PORT_LIB_FN(0x80101B60, St18_float_actor_main, kFloatBehaviours),
    PORT_LIB_FN(0x80101BC4, calls::Scene_actor_run, kRunFloat),
    PORT_FN(0x80101C08, St18_model_turn),
    PORT_LIB_FN(0x80101CE8, St18_tex_patch_step, kPatch),
    PORT_FN(0x80101D94, St18_tex_patch_spawn))
