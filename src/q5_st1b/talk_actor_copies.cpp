// q5_st1b's two talk actors: their set-ups, mains and class routines, the
// class routine of its scene actors that start animation 0, and the cast
// routines the actors' behaviour tables name.
#include "src/stage_common/cast_starts.h"
#include "src/stage_common/town/cast_anim.h"
#include "src/stage_common/town/scene_actor.h"
#include "src/stage_common/town/talk_actor_shadow.h"

namespace q5_st1b {
namespace {

using namespace stage_common;

// The behaviour table and each set's sync routine.
constexpr cast_actor_main kOnSet1{0x8010E8E0, 0x801089A4};
constexpr cast_actor_main kOnSet2{0x8010EA40, 0x80109600};
// Each actor's cue pointers, and its cue lists for event 0x48 and for any
// other.
constexpr talk_actor_cues kCuesA{0x80113EA4, 0x80113EA8, 0x48,
                                 0x8010E87C, 0x8010E89C, 0x8010E8C0, 0x8010E8CC};
constexpr talk_actor_cues kCuesB{0x80113EBC, 0x80113EC0, 0x48,
                                 0x8010E9B0, 0x8010E9D0, 0x8010EA14, 0x8010EA28};
// Each actor's set-up and main.
constexpr talk_actor_steps kStepsA{0x80108AEC, 0x80108CCC};
constexpr talk_actor_steps kStepsB{0x80109748, 0x80109B14};
// The move-and-animate routine of the actors that start animation 0.
constexpr scene_actor_run2 kRun2{0x8010617C};

constexpr anim_number kAnim1{1}, kAnim4{4}, kAnim5{5}, kAnim16{16}, kAnim17{17}, kAnim18{18},
    kAnim19{19};

// The stage's names for the library routines it carries.
constexpr auto Scene_actor_run_anim = Scene_actor_run2;
constexpr auto Cast_anim_start2_1 = Cast_anim_start2;
constexpr auto Cast_anim_start2_4 = Cast_anim_start2;
constexpr auto Cast_anim_start2_5 = Cast_anim_start2;
constexpr auto Cast_anim_start2_16 = Cast_anim_start2;
constexpr auto Cast_anim_start2_17 = Cast_anim_start2;
constexpr auto Cast_anim_start2_18 = Cast_anim_start2;
constexpr auto Cast_anim_start2_19 = Cast_anim_start2;

}  // namespace
}  // namespace q5_st1b

using namespace q5_st1b;

PORT_GAME_FILE(talk_actor_copies,
    PORT_LIB_FN(0x801061E4, Scene_actor_run_anim, kRun2),
    PORT_LIB_FN(0x80108AEC, Talk_actor_init, kCuesA),
    PORT_LIB_FN(0x80108B9C, Cast_anim_start2_16, kAnim16),
    PORT_LIB_FN(0x80108BE8, Cast_anim_start2_17, kAnim17),
    PORT_LIB_FN(0x80108C34, Cast_anim_start2_18, kAnim18),
    PORT_LIB_FN(0x80108C80, Cast_anim_start2_19, kAnim19),
    PORT_LIB_FN(0x80108CCC, Talk_actor_main, kOnSet1),
    PORT_LIB_FN(0x80108D3C, Talk_actor_run_shadow, kStepsA),
    PORT_LIB_FN(0x80109748, Talk_actor_init, kCuesB),
    PORT_LIB_FN(0x801097F8, Cast_anim_start2_1, kAnim1),
    PORT_LIB_FN(0x801098F0, Cast_anim_start2_4, kAnim4),
    PORT_LIB_FN(0x8010993C, Cast_anim_start2_5, kAnim5),
    PORT_LIB_FN(0x80109B14, Talk_actor_main, kOnSet2),
    PORT_LIB_FN(0x80109B84, Talk_actor_run_shadow2, kStepsB))
