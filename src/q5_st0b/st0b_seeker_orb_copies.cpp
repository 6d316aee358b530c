// q5_st0b's seeker orb.
#include "src/q5_st0b/st0b_seeker_orb.h"

namespace q5_st0b {
namespace {

using namespace stage_common;

}  // namespace
}  // namespace q5_st0b

using namespace q5_st0b;

// Pairs the seeker orb's seven routines, in ascending address order, with the fixed addresses they
// answer to; it defines no bodies or tables of its own.
PORT_GAME_FILE(st0b_seeker_orb_copies,
    PORT_FN(0x80112CA8, Seeker_orb_main),
    PORT_FN(0x80112D10, Seeker_orb_init),
    PORT_FN(0x80112F18, Seeker_orb_fly),
    PORT_FN(0x80113120, Seeker_orb_end_test),
    PORT_FN(0x801131F0, Seeker_orb_register),
    PORT_FN(0x8011325C, Seeker_orb_burst),
    PORT_FN(0x80113324, Seeker_orb_trail_draw))
