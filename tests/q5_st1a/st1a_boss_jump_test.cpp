// The arena boss's jump: the arc lands on the twentieth frame exactly on
// the target at y -1, the landing test reading the position of frame 19;
// the target of a player outside the outer octagon pulled toward the
// centre; the follow-up leaps after landings away from the centre.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st1a/st1a_foes_fixture.h"

namespace st1a_boss_jump_test {

constexpr uint32_t kJump = 0x8011D240;
constexpr uint32_t kWork = 0x800C3580 + 1444 * 3;
constexpr uint32_t kPlayerPos = 0x800B51C4;

class St1aBossJumpTest : public st1a_foes_fixture::St1aFoesTest {
 protected:
  St1aBossJumpTest() {
    fill(kWork, 1444, 0);
    poke8(kWork, 3);
    record({"Swing_Camera2"});
    answer_import("func_80031BEC", [](const port_test::import_call&) { return 0u; });
    answer_import("VectorNormalS", [this](const port_test::import_call& c) {
      poke16(c.args[1], uint32_t(unit[0]));
      poke16(c.args[1] + 2, uint32_t(unit[1]));
      poke16(c.args[1] + 4, uint32_t(unit[2]));
      return 0u;
    });
  }
  std::vector<uint32_t> sound_ids() const { return args_of("Sound_call2"); }
  int unit[3] = {0, 0, 0};
  // The turn toward a point, from the work's heading (limit 128).
  port_test::expected_call turn_to(uint32_t target) {
    return {"func_80031BEC", {kWork + 20, target, peek16(kWork + 86) & 0xFFF, 128}};
  }
  // The arc's place at frame t from the take-off point to the target: the
  // 16.16 x, y and z and the whole y.
  std::vector<field_value> arc(int32_t t) {
    const int32_t x0 = peek_s16(kWork + 1256), z0 = peek_s16(kWork + 1260);
    const int32_t tx = peek_s16(kWork + 1088), tz = peek_s16(kWork + 1092);
    const uint32_t y = uint32_t((7 * t * 65536 - 0x8C0000) * t - 65536);
    return {{28, 4, uint32_t((x0 * (20 - t) + tx * t) / 20) << 16}, {32, 4, y},
            {36, 4, uint32_t((z0 * (20 - t) + tz * t) / 20) << 16}, {22, 2, y >> 16},
            {1280, 2, uint32_t(t)}};
  }
  // The landing: its sound, the camera's shake at the work, attack index 2.
  std::vector<port_test::expected_call> landing(uint32_t sound) {
    return {turn_to(kPlayerPos), {"Sound_call2", {sound, kWork + 20}},
            {"Swing_Camera2", {40, 100, 4000, kWork + 20}}};
  }
};

// The jump's steps around the leap, one frame each on a pattern-filled
// boss: the start clears the landings word, the aim, the turn and the
// leap's animation (the roar only when rand() & 3 is 0); near the centre
// an afterimage of part 15 up to key frame 23 while it rises 5 a frame to
// the hover height and the end once the animation is over too; after the
// second landing out the leap to the centre from frame record 16; nothing
// in steps 7 to 14; the end; a step past it starts again.
TEST_F(St1aBossJumpTest, TheJumpsStepsAroundTheLeap) {
  constexpr uint32_t kImage = 0x8009CF88 + 4 * 268;
  put_halves(kPlayerPos, {333, -44, 1555, 0x7171});
  const std::vector<field_value> hover = {{28, 4, 100u << 16}, {36, 4, 1200u << 16}};
  const auto with = [&](std::vector<field_value> more) {
    std::vector<field_value> out = hover;
    out.insert(out.end(), more.begin(), more.end());
    return out;
  };
  const auto bec = [](uint32_t target) {
    return port_test::expected_call{"func_80031BEC", {kWork + 20, target, 0x100, 128}};
  };
  const struct {
    const char* what;
    uint8_t step, key;
    int y;
    uint32_t turn, random, ended;
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> writes;
    bool image;
  } rows[] = {
      {"start", 0, 3, -30, 0, 1, 0, {}, {{1252, 4, 0}, {10, 1, 1}}, false},
      {"past the end", 16, 3, -30, 0, 1, 0, {}, {{1252, 4, 0}, {10, 1, 1}}, false},
      {"aim", 1, 3, -30, 0, 1, 0, {},
       {{10, 1, 2}, {1088, 2, 333}, {1090, 2, uint16_t(-44)}, {1092, 2, 1555},
        {1094, 2, 0x7171}},
       false},
      {"turning", 2, 3, -30, 24, 1, 0, {bec(kWork + 1088)}, {{86, 2, 0x1118}}, false},
      {"facing, a roar", 2, 3, -30, 0, 0x104, 0,
       {bec(kWork + 1088), {"rand"}, {"Sound_call2", {512, kWork + 20}}},
       {{1240, 4, 0x00110001}, {10, 1, 3}}, false},
      {"facing", 2, 3, -30, 0, 1, 0, {bec(kWork + 1088), {"rand"}},
       {{1240, 4, 0x00110001}, {10, 1, 3}}, false},
      {"landed near, key 23, rising", 4, 23, -30, 0, 1, 0x80, {{"func_80031518"}},
       with({{22, 2, uint16_t(-35)}, {32, 4, 0xFFDD0000}}), true},
      {"landed near, key 24, risen", 4, 24, -48, 0, 1, 0x80, {},
       with({{22, 2, uint16_t(-51)}, {32, 4, 0xFFCD0000}, {1244, 2, 0}, {1240, 4, 1},
             {10, 1, 15}}),
       false},
      {"landed near, risen, still animating", 4, 24, -48, 0, 1, 0x7F, {},
       with({{22, 2, uint16_t(-51)}, {32, 4, 0xFFCD0000}}), false},
      {"landed out again", 6, 30, -1, 8, 1, 0x80, {bec(kWork + 1088)},
       with({{1088, 4, 0xFFFF0000}, {1092, 2, 1024}, {86, 2, 0x1108}, {32, 4, 0xFFFF0000},
             {1240, 4, 0x10000001}, {10, 1, 3}}),
       false},
      {"step 9", 9, 3, -30, 0, 1, 0x80, {}, {}, false},
      {"end", 15, 3, -30, 0, 1, 0x80, {}, {{9, 1, 1}, {10, 1, 0}, {11, 1, 0}}, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    answer_import("func_80031BEC", [&](const port_test::import_call&) { return r.turn; });
    answer_import("rand", [&](const port_test::import_call&) { return r.random; });
    answer_import("func_80031518", [](const port_test::import_call&) { return kImage; });
    fill_pattern(kImage, 268);
    fill_pattern(kWork, 1444);
    put_fields(kWork, {{9, 1, 3}, {10, 1, r.step}, {11, 1, 6}, {20, 2, 100},
                       {22, 2, uint16_t(r.y)}, {24, 2, 1200}, {86, 2, 0x1100},
                       {164, 1, r.key}, {167, 1, r.ended}});
    const std::vector<uint8_t> before = bytes(kWork, 1444);
    expect_calls(r.calls);
    call(kJump, kWork);
    EXPECT_TRUE(writes_only(kWork, before, r.writes));
    if (r.image) {
      std::vector<field_value> image = {{0, 1, 1}, {2, 1, 51}, {3, 1, 255},
                                        {136, 4, peek32(kWork + 136)}};
      for (uint32_t i = 0; i < 32; ++i) image.push_back({140 + i, 1, peek8(kWork + 1056 + i)});
      for (uint32_t i = 0; i < 6; ++i) image.push_back({172 + i, 1, peek8(kWork + 504 + i)});
      image.push_back({178, 2, 15});
      EXPECT_TRUE(pattern_except(kImage, 268, image));
    }
  }
}

// Take-off at (1000, -51, 1024), target (-200, 0, 1424): t = 20 lands on
// the target at y -1; t = 10 is the apex -701 halfway.
TEST_F(St1aBossJumpTest, TheArcLandsOnTheTargetOnFrame20) {
  put_words(kWork + 20, {0xFFCD03E8, 0x00000400});
  put_words(kWork + 1088, {0x0000FF38, 0x00000590});
  poke8(kWork + 10, 3);
  poke8(kWork + 164, 16);
  poke16(kWork + 1280, 9);
  expect_calls({turn_to(kPlayerPos), {"Sound_call2", {494, kWork + 20}}});
  expect_effect(kWork, {{1280, 2, 0}, {1256, 4, 0xFFCD03E8}, {1260, 4, 0x00000400}});
  call(kJump, kWork);
  EXPECT_EQ(sound_ids(), std::vector<uint32_t>{494});
  EXPECT_EQ(peek32(kWork + 1256), 0xFFCD03E8u);
  poke8(kWork + 164, 17);
  for (int t = 1; t <= 10; ++t) {
    expect_calls({turn_to(kPlayerPos)});
    expect_effect(kWork, arc(t));
    call(kJump, kWork);
  }
  EXPECT_EQ(peek_s16(kWork + 22), -701);
  EXPECT_EQ(peek_s32(kWork + 28), 400 << 16);
  EXPECT_EQ(peek_s32(kWork + 36), 1224 << 16);
  for (int t = 11; t <= 19; ++t) {
    expect_calls({turn_to(kPlayerPos)});
    expect_effect(kWork, arc(t));
    call(kJump, kWork);
  }
  EXPECT_EQ(peek8(kWork + 10), 3u);
  import_calls.clear();
  expect_calls(landing(495));
  std::vector<field_value> landed = arc(20);
  landed.insert(landed.end(), {{1252, 2, 1}, {1240, 4, (19u << 16) | 1}, {1244, 2, 2},
                               {10, 1, 5}});
  expect_effect(kWork, landed);
  call(kJump, kWork);
  EXPECT_EQ(peek_s16(kWork + 22), -1);
  EXPECT_EQ(peek_s32(kWork + 32), -65536);
  EXPECT_EQ(peek_s32(kWork + 28), -200 * 65536);
  EXPECT_EQ(peek_s32(kWork + 36), 1424 << 16);
  // Frame 19's i16 position (1000, 1024) is 1000 from the centre: out.
  EXPECT_EQ(sound_ids(), std::vector<uint32_t>{495});
  EXPECT_EQ(peek8(kWork + 10), 5u);
  EXPECT_EQ(peek16(kWork + 1244), 2u);
  EXPECT_EQ(peek16(kWork + 1252), 1u);
  EXPECT_EQ(calls_of("Swing_Camera2").size(), 1u);
  EXPECT_EQ(peek32(kWork + 1240), (19u << 16) | 1);
}

// Landings: near the centre ends with step 4; the second landing out
// (count 1 before) goes to step 6, whose target is the centre.
TEST_F(St1aBossJumpTest, TheLandingDecidesTheNextLeap) {
  const struct {
    int x, count;
    uint32_t step, sound;
  } cases[] = {{800, 0, 4, 496}, {1000, 0, 5, 495}, {1000, 1, 6, 495}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    import_calls.clear();
    put_words(kWork + 20, {uint32_t(uint16_t(c.x)), 0x00000400});
    poke8(kWork + 10, 3);
    poke8(kWork + 164, 20);
    poke16(kWork + 1280, 19);
    poke16(kWork + 1252, uint32_t(c.count));
    expect_calls(landing(c.sound));
    std::vector<field_value> landed = arc(20);
    landed.insert(landed.end(), {{1252, 2, uint32_t(c.count + 1)},
                                 {1240, 4, ((c.sound == 496 ? 18u : 19u) << 16) | 1},
                                 {1244, 2, 2}, {10, 1, c.step}});
    expect_effect(kWork, landed);
    call(kJump, kWork);
    EXPECT_EQ(peek8(kWork + 10), c.step);
    EXPECT_EQ(sound_ids(), std::vector<uint32_t>{c.sound});
  }
  poke8(kWork + 167, 0x80);
  // Step 6 aims at the centre; the rise by 0 puts the 16.16 x and z on the
  // whole x and z and keeps the landed height.
  expect_calls({turn_to(kWork + 1088)});
  expect_effect(kWork, {{1088, 4, 0xFFFF0000}, {1092, 2, 1024}, {1240, 4, 0x10000001},
                        {10, 1, 3}, {28, 4, 1000u << 16}, {36, 4, 1024u << 16}});
  call(kJump, kWork);
  EXPECT_EQ(peek32(kWork + 1088), 0xFFFF0000u);
  EXPECT_EQ(peek16(kWork + 1092), 1024u);
  EXPECT_EQ(peek32(kWork + 1240), 0x10000001u);
  EXPECT_EQ(peek8(kWork + 10), 3u);
}

// After the first landing away from the centre the boss aims again at the
// player (inside the outer octagon: the player's own point) and, at the
// animation's end, leaps again from frame record 16.
TEST_F(St1aBossJumpTest, TheFirstLandingOutAimsAgainAtThePlayer) {
  put_words(kPlayerPos, {uint32_t(uint16_t(1435)) | 0xFFF60000u, 1024});
  put_words(kWork + 1088, {0x5A5A5A5A, 0x5A5A5A5A});
  poke8(kWork + 10, 5);
  poke8(kWork + 167, 0);
  poke32(kWork + 1240, 0x00000013);
  poke16(kWork + 20, 30);
  poke16(kWork + 22, 7);
  poke16(kWork + 24, 900);
  // The target is the player's 8 bytes; the rise by 0 puts the 16.16 place
  // on the whole x, y and z.
  const std::vector<field_value> aimed = {{1088, 2, 1435}, {1090, 2, uint16_t(-10)},
                                          {1092, 2, 1024}, {1094, 2, 0},
                                          {28, 4, 30u << 16}, {32, 4, 7u << 16},
                                          {36, 4, 900u << 16}};
  expect_calls({turn_to(kWork + 1088)});
  expect_effect(kWork, aimed);
  call(kJump, kWork);
  EXPECT_EQ(peek_s16(kWork + 1088), 1435);
  EXPECT_EQ(peek_s16(kWork + 1090), -10);
  EXPECT_EQ(peek_s16(kWork + 1092), 1024);
  EXPECT_EQ(peek8(kWork + 10), 5u) << "the animation runs";
  EXPECT_EQ(peek32(kWork + 1240), 0x00000013u);
  poke8(kWork + 167, 0x80);
  expect_calls({turn_to(kWork + 1088)});
  expect_effect(kWork, {{1240, 4, 0x10000001}, {10, 1, 3}});
  call(kJump, kWork);
  EXPECT_EQ(peek32(kWork + 1240), 0x10000001u);
  EXPECT_EQ(peek8(kWork + 10), 3u);
}

// Inside the outer octagon the player's own point; outside it, 100 units
// toward the centre (unit vector 4096 along -x).
TEST_F(St1aBossJumpTest, APlayerOutsideTheOuterOctagonIsTargetedCloser) {
  const struct {
    int px, pz;
    int tx, tz;
  } cases[] = {{1435, 1024, 1435, 1024}, {1500, 1024, 1400, 1074}};
  unit[0] = -4096;
  unit[2] = 2048;  // the stand-in's unit vector; z pulled by 2048 x 25 / 1024
  for (const auto& c : cases) {
    SCOPED_TRACE(c.px);
    put_words(kPlayerPos, {uint32_t(uint16_t(c.px)) | 0xFFF60000u, uint32_t(c.pz)});
    poke8(kWork + 10, 3);
    poke8(kWork + 164, 3);
    poke8(0x80132F20 + 3, 7);  // key frame 3 lifts 7
    poke16(kWork + 22, 100);
    const bool outside = c.px != c.tx;
    std::vector<port_test::expected_call> calls;
    // Outside, the direction to the centre is normalised onto the frame.
    if (outside) calls.push_back({"VectorNormalS", {kWork + 1264, port_test::any_word}});
    calls.push_back(turn_to(kWork + 1088));
    expect_calls(calls);
    std::vector<field_value> writes = {{1088, 2, uint16_t(c.tx)}, {1090, 2, uint16_t(-10)},
                                       {1092, 2, uint16_t(c.tz)}, {22, 2, 107},
                                       {32, 4, 107u << 16}};
    if (!outside) writes.push_back({1094, 2, 0});
    if (outside)
      writes.insert(writes.end(), {{1264, 4, uint32_t(-c.px)}, {1268, 4, uint32_t(-10)},
                                   {1272, 4, uint32_t(1024 - c.pz)}});
    expect_effect(kWork, writes);
    call(kJump, kWork);
    EXPECT_EQ(peek_s16(kWork + 1088), c.tx);
    EXPECT_EQ(peek_s16(kWork + 1090), -10);
    EXPECT_EQ(peek_s16(kWork + 1092), c.tz);
  }
  EXPECT_EQ(peek_s32(kWork + 1264), -1500);
  EXPECT_EQ(peek_s32(kWork + 1272), 1024 - 1024);
}

}  // namespace st1a_boss_jump_test
