// q5_st0c's copies of the flyer: its frame routine, start-up, wander,
// home check and move step.
#include "src/stage_common/enemy_conventions.h"
#include "src/stage_common/field/flyer.h"
#include "src/stage_common/flyer_tint_vectors.h"

namespace q5_st0c {
namespace {

using namespace stage_common;

// The flyer's modes (start-up, drift, -, home check) and bob table.
constexpr flyer_family kFlyer{{0x8010D6B8}, {0x8010D6C8}};
constexpr flyer_tables kFlyerBob{0x8010D6C8};

// The forest's name of the library routine.
constexpr auto Flyer_wander = Flyer_turn_fly;

}  // namespace
}  // namespace q5_st0c

using namespace q5_st0c;

PORT_GAME_FILE(flyer_copies,
    PORT_LIB_FN(0x801087C8, Flyer_main, kFlyer),
    PORT_FN(0x801088B8, Flyer_init),
    PORT_LIB_FN(0x801089B8, Flyer_wander, kFlyerBob),
    PORT_LIB_FN(0x80108A10, Flyer_home_check, kFlyer),
    PORT_FN(0x80108AF0, Obj_work960_release),
    PORT_LIB_FN(0x80108B10, Flyer_move_step, kFlyerBob))
