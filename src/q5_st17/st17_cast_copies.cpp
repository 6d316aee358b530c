// q5_st17's event-scene cast, the library's part: the actors' face
// channels' starts and steps on each actor's tables and face.
#include "src/q5_st17/st17_cast.h"

namespace q5_st17 {
namespace {

using namespace stage_common;

// The byte channels' starts by actor and channel.
constexpr cast_uv8_table kCast1A = kSt17Cast1Face.a, kCast1B = kSt17Cast1Face.b;
constexpr cast_uv8_table kCast2A = kSt17Cast2Face.a, kCast2B = kSt17Cast2Face.b;
// Actors 3 and 4 have no byte tables to split here: 3 steps through {cell, frames} pairs, and 4
// has halfword scripts whose single start takes both tables in one constant.
constexpr cast_uv8_table kCast5A = kSt17Cast5Face.a, kCast5B = kSt17Cast5Face.b;
constexpr cast_uv8_table kCast6A = kSt17Cast6Face.a, kCast6B = kSt17Cast6Face.b;
// The numbering jumps from 6 to 10 because 7 uses duration pairs and 8 and 9 have no face.
constexpr cast_uv8_table kCast10A = kSt17Cast10Face.a, kCast10B = kSt17Cast10Face.b;
constexpr cast_uv8_table kCast11A = kSt17Cast11Face.a, kCast11B = kSt17Cast11Face.b;

}  // namespace
}  // namespace q5_st17

using namespace q5_st17;

// A byte-channel actor takes three entries, start A, start B and step; actors 4 and 13 take two,
// as one start covers both channels. Each step's grid must suit it in cell size and hold code:
// byte steps take a grid holding on 126, halfword steps a Half grid holding on 0x3FFF. Actors 5
// and 6 use kSt17Face2 because their cells go to parts 15 to 18, one below kSt17Face1's.
PORT_GAME_FILE(st17_cast_copies,
    PORT_LIB_FN(0x80106E94, Cast_uv_script8_start_a, kCast1A),
    PORT_LIB_FN(0x80106EBC, Cast_uv_script8_start_b, kCast1B),
    PORT_LIB_FN(0x80106EE4, Cast_uv_script8_step_51x55, kSt17Face1),
    PORT_LIB_FN(0x801072E0, Cast_uv_script8_start_a, kCast2A),
    PORT_LIB_FN(0x80107308, Cast_uv_script8_start_b, kCast2B),
    PORT_LIB_FN(0x80107330, Cast_uv_script8_step_51x55, kSt17Face1),
    PORT_LIB_FN(0x80107AA4, Cast_uv_script16_start, kSt17Cast4Scripts),
    PORT_LIB_FN(0x80107AEC, Cast_uv_script16_step_51x55_next, kSt17Face1Half),
    PORT_LIB_FN(0x80107EA8, Cast_uv_script8_start_a, kCast5A),
    PORT_LIB_FN(0x80107ED0, Cast_uv_script8_start_b, kCast5B),
    PORT_LIB_FN(0x80107EF8, Cast_uv_script8_step_51x55, kSt17Face2),
    PORT_LIB_FN(0x8010832C, Cast_uv_script8_start_a, kCast6A),
    PORT_LIB_FN(0x80108354, Cast_uv_script8_start_b, kCast6B),
    PORT_LIB_FN(0x8010837C, Cast_uv_script8_step_51x55, kSt17Face2),
    PORT_LIB_FN(0x8010919C, Cast_uv_script8_start_a, kCast10A),
    PORT_LIB_FN(0x801091C4, Cast_uv_script8_start_b, kCast10B),
    PORT_LIB_FN(0x801091EC, Cast_uv_script8_step_42x64, kSt17Face3),
    PORT_LIB_FN(0x8010971C, Cast_uv_script8_start_a, kCast11A),
    PORT_LIB_FN(0x80109744, Cast_uv_script8_start_b, kCast11B),
    PORT_LIB_FN(0x8010976C, Cast_uv_script8_step_42x64, kSt17Face3),
    PORT_LIB_FN(0x8010A364, Cast_uv_script16_start2, kSt17Cast13Scripts),
    PORT_LIB_FN(0x8010A3A8, Cast_uv_script16_step_42x64, kSt17Face3Half))
