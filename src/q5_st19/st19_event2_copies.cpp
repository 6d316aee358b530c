// q5_st19's second event scene: its event routine and set-up, the player's
// face channels and the step routines, each a list of cues over the three
// cast slots and the held player.
#include <iterator>

#include "src/stage_common/cast_uv.h"
#include "src/q5_st19/st19_scene.h"

namespace q5_st19 {
namespace {

using namespace stage_common;
using op = st19_cue_op;

// Cast slot k into state s (behaviour low byte, step high byte), step s
// only, shown, hidden, byte +offset = v; the player's motion, x and faces.
constexpr st19_cue state(int16_t t, uint8_t k, int16_t s) { return {t, k, op::state, 0, s}; }
constexpr st19_cue step(int16_t t, uint8_t k, int16_t s) { return {t, k, op::step, 0, s}; }
constexpr st19_cue behaviour(int16_t t, uint8_t k, int16_t b) { return {t, k, op::behaviour, 0, b}; }
constexpr st19_cue show(int16_t t, uint8_t k) { return {t, k, op::show, 0, 0}; }
constexpr st19_cue hide(int16_t t, uint8_t k) { return {t, k, op::hide, 0, 0}; }
constexpr st19_cue byte(int16_t t, uint8_t k, int16_t offset, int16_t v) {
  return {t, k, op::byte, offset, v};
}
constexpr st19_cue motion(int16_t t, int16_t n) { return {t, 0, op::motion, 0, n}; }
constexpr st19_cue pose_x(int16_t t, int16_t x) { return {t, 0, op::pose_x, 0, x}; }
constexpr st19_cue face_a(int16_t t, int16_t n) { return {t, 0, op::face_a, 0, n}; }
constexpr st19_cue face_b(int16_t t, int16_t n) { return {t, 0, op::face_b, 0, n}; }

// Cast slot 1's two bytes +280 and +268.
constexpr int16_t kByte280 = 280;
constexpr int16_t kByte268 = 268;

constexpr st19_cue kAlternate[] = {
    behaviour(0, 1, 0), show(0, 1), behaviour(0, 2, 0), show(0, 2), behaviour(0, 3, 0),
    show(0, 3),
    state(40, 2, 1), state(60, 2, 1), state(80, 2, 1), state(100, 2, 1), state(120, 2, 1),
    state(140, 2, 1), state(160, 2, 1), state(180, 2, 1), state(200, 2, 1), state(220, 2, 1),
    state(240, 2, 1),
    state(50, 1, 1), state(70, 1, 1), state(90, 1, 1), state(110, 1, 1), state(130, 1, 1),
    state(150, 1, 1), state(210, 1, 1), state(230, 1, 1), state(250, 1, 1)};
constexpr st19_cue kPlace[] = {state(0, 1, 1), hide(0, 2), hide(0, 3), pose_x(0, 260),
                               state(10, 1, 1), state(30, 1, 2)};
constexpr st19_cue kFaces0[] = {face_a(0, 0), face_b(0, 0), face_a(30, 0), face_b(30, 0)};
constexpr st19_cue kBackOff[] = {state(0, 1, 3), motion(0, 129), face_a(12, 1), motion(12, 130)};
constexpr st19_cue kCast1B4[] = {state(0, 1, 4)};
constexpr st19_cue kFaces2[] = {face_a(10, 2), face_b(25, 2), motion(25, 131)};
constexpr st19_cue kCast1B8[] = {
    face_a(10, 1), face_b(10, 0), state(25, 1, 8), state(170, 1, 0x0208),
    byte(182, 1, kByte280, 21), byte(182, 1, kByte268, 20),
    byte(220, 1, kByte280, 8), byte(220, 1, kByte268, 5),
    state(350, 1, 0x0308), state(440, 1, 0x0408)};
constexpr st19_cue kCastB10_2[] = {state(0, 2, 2), show(0, 2), state(0, 1, 10), step(5, 1, 2),
                                   step(5, 2, 2)};
constexpr st19_cue kCast1B11[] = {state(0, 1, 11), step(10, 1, 2)};
constexpr st19_cue kCastB12_14[] = {
    state(0, 1, 12), state(0, 2, 3), state(0, 3, 1), show(0, 3),
    byte(8, 1, kByte280, 21), byte(8, 1, kByte268, 20),
    state(80, 1, 13), state(85, 2, 4), step(85, 3, 2),
    byte(88, 1, kByte280, 8), byte(88, 1, kByte268, 5),
    state(98, 2, 5), state(109, 1, 14), state(130, 2, 6), state(152, 3, 2)};
constexpr st19_cue kFaces3_4[] = {motion(0, 128), face_a(1, 3), face_b(1, 0), face_a(10, 4),
                                  face_b(40, 4), motion(40, 132), state(400, 1, 15),
                                  state(400, 2, 7), state(400, 3, 3)};
constexpr st19_cue kCastB15_7_3[] = {state(0, 1, 15), state(0, 2, 7), state(0, 3, 3)};
constexpr st19_cue kCast2B8[] = {state(0, 2, 8)};
constexpr st19_cue kCast1B16[] = {state(0, 1, 16)};
constexpr st19_cue kCast2B9[] = {state(0, 2, 9)};
constexpr st19_cue kCastB17_4[] = {state(0, 1, 17), state(0, 3, 4), step(110, 3, 2)};
constexpr st19_cue kCast2B10[] = {state(0, 2, 10)};
constexpr st19_cue kCastB18_11_5[] = {
    state(0, 1, 18), state(0, 2, 11), state(0, 3, 5), step(160, 1, 1), step(160, 2, 3),
    step(185, 1, 2), step(185, 2, 1), step(200, 3, 2), state(230, 3, 5)};

template <size_t N>
constexpr st19_cue_list cues(const st19_cue (&list)[N], bool faces = false, bool back_off = false) {
  return {list, uint32_t(N), faces, back_off};
}

constexpr st19_cue_list kAlternateCues = cues(kAlternate);
constexpr st19_cue_list kPlaceCues = cues(kPlace);
constexpr st19_cue_list kFaces0Cues = cues(kFaces0, true);
constexpr st19_cue_list kBackOffCues = cues(kBackOff, true, true);
constexpr st19_cue_list kCast1B4Cues = cues(kCast1B4);
constexpr st19_cue_list kFaces2Cues = cues(kFaces2, true);
constexpr st19_cue_list kCast1B8Cues = cues(kCast1B8, true);
constexpr st19_cue_list kCastB10_2Cues = cues(kCastB10_2);
constexpr st19_cue_list kCast1B11Cues = cues(kCast1B11);
constexpr st19_cue_list kCastB12_14Cues = cues(kCastB12_14);
constexpr st19_cue_list kFaces3_4Cues = cues(kFaces3_4, true);
constexpr st19_cue_list kCastB15_7_3Cues = cues(kCastB15_7_3);
constexpr st19_cue_list kCast2B8Cues = cues(kCast2B8);
constexpr st19_cue_list kCast1B16Cues = cues(kCast1B16);
constexpr st19_cue_list kCast2B9Cues = cues(kCast2B9);
constexpr st19_cue_list kCastB17_4Cues = cues(kCastB17_4);
constexpr st19_cue_list kCast2B10Cues = cues(kCast2B10);
constexpr st19_cue_list kCastB18_11_5Cues = cues(kCastB18_11_5);

constexpr auto St19_step2_cast_alternate = St19_step2_cues;
constexpr auto St19_step2_place = St19_step2_cues;
constexpr auto St19_step2_faces_0 = St19_step2_cues;
constexpr auto St19_step2_back_off = St19_step2_cues;
constexpr auto St19_step2_cast1_b4 = St19_step2_cues;
constexpr auto St19_step2_faces_2 = St19_step2_cues;
constexpr auto St19_step2_cast1_b8 = St19_step2_cues;
constexpr auto St19_step2_cast_b10_2 = St19_step2_cues;
constexpr auto St19_step2_cast1_b11 = St19_step2_cues;
constexpr auto St19_step2_cast_b12_14 = St19_step2_cues;
constexpr auto St19_step2_faces_3_4 = St19_step2_cues;
constexpr auto St19_step2_cast_b15_7_3 = St19_step2_cues;
constexpr auto St19_step2_cast2_b8 = St19_step2_cues;
constexpr auto St19_step2_cast1_b16 = St19_step2_cues;
constexpr auto St19_step2_cast2_b9 = St19_step2_cues;
constexpr auto St19_step2_cast_b17_4 = St19_step2_cues;
constexpr auto St19_step2_cast2_b10 = St19_step2_cues;
constexpr auto St19_step2_cast_b18_11_5 = St19_step2_cues;

}  // namespace
}  // namespace q5_st19

using namespace q5_st19;

PORT_GAME_FILE(st19_event2_copies,
    PORT_LIB_FN(0x80111E84, Cast_uv_player_start2, kSt19PlayerFaceA),
    PORT_LIB_FN(0x80111EC0, Cast_uv_player_start2, kSt19PlayerFaceB),
    PORT_LIB_FN(0x80111EFC, Cast_uv_player_step2, kSt19PlayerFaces),
    PORT_LIB_FN(0x80112048, St19_step2_cast_alternate, kAlternateCues),
    PORT_LIB_FN(0x80112328, St19_step2_place, kPlaceCues),
    PORT_LIB_FN(0x801123F8, St19_step2_faces_0, kFaces0Cues),
    PORT_LIB_FN(0x80112464, St19_step2_back_off, kBackOffCues),
    PORT_LIB_FN(0x8011251C, St19_step2_cast1_b4, kCast1B4Cues),
    PORT_LIB_FN(0x80112544, St19_step2_faces_2, kFaces2Cues),
    PORT_LIB_FN(0x801125AC, St19_step2_cast1_b8, kCast1B8Cues),
    PORT_LIB_FN(0x801126CC, St19_step2_cast_b10_2, kCastB10_2Cues),
    PORT_LIB_FN(0x80112738, St19_step2_cast1_b11, kCast1B11Cues),
    PORT_LIB_FN(0x8011277C, St19_step2_cast_b12_14, kCastB12_14Cues),
    PORT_LIB_FN(0x801128E8, St19_step2_faces_3_4, kFaces3_4Cues),
    PORT_LIB_FN(0x801129C8, St19_step2_cast_b15_7_3, kCastB15_7_3Cues),
    PORT_LIB_FN(0x80112A10, St19_step2_cast2_b8, kCast2B8Cues),
    PORT_LIB_FN(0x80112A38, St19_step2_cast1_b16, kCast1B16Cues),
    PORT_LIB_FN(0x80112A60, St19_step2_cast2_b9, kCast2B9Cues),
    PORT_LIB_FN(0x80112A88, St19_step2_cast_b17_4, kCastB17_4Cues),
    PORT_LIB_FN(0x80112ADC, St19_step2_cast2_b10, kCast2B10Cues),
    PORT_LIB_FN(0x80112B04, St19_step2_cast_b18_11_5, kCastB18_11_5Cues),
    PORT_FN(0x80112BD8, St19_event2_scene_setup),
    PORT_FN(0x80112D00, St19_event2_run))
