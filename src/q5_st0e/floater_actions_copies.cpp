// q5_st0e's copies of the floater's contacts and actions.
#include "src/stage_common/floater.h"

namespace q5_st0e {
namespace {

using namespace stage_common;

// Mode, collision, behaviour, bob and timer tables, and the per-frame
// routine the action pick runs.
constexpr floater_tables kFloater{0x801103FC, 0x80110408, 0x80110414,
                                  0x80110430, 0x80110470, 0x801060DC};

// The stage's names for the library routines it carries.
constexpr auto Floater_land_check = Floater_notice_check;
constexpr auto Floater_turn = Floater_turn_back;
constexpr auto Floater_pause = Floater_rest;
constexpr auto Floater_defeat = Floater_struck;

}  // namespace
}  // namespace q5_st0e

using namespace q5_st0e;

PORT_GAME_FILE(floater_actions_copies,
    PORT_FN(0x80106338, Floater_land_check),
    PORT_FN(0x80106380, Floater_hit),
    PORT_FN(0x8010645C, Floater_ground),
    PORT_FN(0x80106568, Floater_attack),
    PORT_FN(0x80106630, Floater_pitch_in),
    PORT_LIB_FN(0x8010666C, Floater_wander, kFloater),
    PORT_FN(0x80106738, Floater_contact),
    PORT_FN(0x80106788, Floater_wall),
    PORT_FN(0x801067E8, Floater_bounce),
    PORT_LIB_FN(0x80106898, Floater_turn, kFloater),
    PORT_LIB_FN(0x80106940, Floater_pause, kFloater),
    PORT_FN(0x80106A08, Floater_face),
    PORT_FN(0x80106A7C, Floater_chase),
    PORT_FN(0x80106BE4, Floater_air_a),
    PORT_FN(0x80106CAC, Floater_air_b),
    PORT_FN(0x80106D34, Floater_defeat))
