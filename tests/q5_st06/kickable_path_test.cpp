// Stage 06's copies of the kickable sprite and the path model: a contact's
// sound and rest, the flight's switch to lying at count 150; the path
// model's speeds, slowing near a point, turning, the last point and the
// shared last-point byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"

namespace kickable_path_test {

constexpr uint32_t kWork = 0x8009CF88 + 268 * 8;
constexpr uint32_t kOther = kWork + 268;

class St06KickableTest : public st06_fixture::St06Test {
 protected:
  St06KickableTest() {
    record({"Sound_call2", "func_8004AC8C", "func_80030150", "func_800318D8"});
    answer_import("func_8004B414", [this](const port_test::import_call&) { return contact; });
    answer_import("func_80031618", [](const port_test::import_call&) { return 0u; });
    // A fresh 268-byte work; in flight the launch has cleared the hit word.
    as_allocated(kWork, true);
    poke32(kWork + 156, 0);
  }
  uint32_t contact = 0;
};

TEST_F(St06KickableTest, EveryContactSoundsAndAGentleLandingRests) {
  struct row {
    int16_t vy;
    uint32_t rests;
    int16_t vy_after;
  };
  for (const row r : {row{2560, 1, 0}, row{2561, 0, 1600}}) {
    SCOPED_TRACE(r.vy);
    import_calls.clear();
    contact = 0x1000;
    poke16(kWork + 70, uint16_t(r.vy));
    poke16(kWork + 68, 100);
    // The map collision, the contact's sound, no flash work free, the
    // contact applied to the velocity.
    expect_calls({{"func_8004B414", {kWork}},
                  {"Sound_call2", {179, kWork + 20}},
                  {"func_80031618"},
                  {"func_8004AC8C", {kWork + 68, 0x1000}}});
    if (r.rests) {
      // At rest: velocity and acceleration cleared.
      expect_effect(kWork, {{68, 2, 0}, {70, 2, 0}, {72, 2, 0}, {76, 2, 0}, {78, 2, 0},
                            {80, 2, 0}});
    } else {
      // The bounce: vx and vz halved (vz is 0 since the rest above), vy
      // 5/8 of its size.
      expect_effect(kWork, {{68, 2, 50}, {70, 2, 1600}, {72, 2, 0}});
    }
    EXPECT_EQ(call(0x8011DC0C, kWork), r.rests);
    EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{179});
    EXPECT_EQ(args_of("Sound_call2", 1), std::vector<uint32_t>{kWork + 20});
    EXPECT_EQ(peek_s16(kWork + 70), r.vy_after);
    EXPECT_EQ(peek_s16(kWork + 68), r.rests ? 0 : 50);
  }
}

TEST_F(St06KickableTest, AFlightWithoutLandingLiesDownAtCount150) {
  poke8(kWork + 3, 1);  // held: no draw result test
  poke8(kWork + 8, 1);
  poke8(kWork + 12, 149);
  // At (10, -20, 30), moving (100, 200, -300) under gravity 512, in frame 2
  // of the sprite, whose corner row is (0x44, 0x66).
  put_svector(kWork + 20, 10, -20, 30);
  put_words(kWork + 28, {0x000A0000, 0xFFEC0000, 0x001E0000});
  put_svector(kWork + 68, 100, 200, -300);
  put_svector(kWork + 76, 0, 512, 0);
  poke8(kWork + 15, 2);
  poke8(0x8012B690 + 4 * 2, 0x44);
  poke8(0x8012B690 + 4 * 2 + 2, 0x66);
  const std::vector<port_test::expected_call> frame = {
      {"func_80030150", {kWork + 52, kWork + 44}},
      {"func_80030150", {kWork + 28, kWork + 20}},
      {"func_8004B414", {kWork}}};
  // A flight frame: the previous position is the one it starts from (the
  // stand-ins of the whole-unit conversions leave +20 and +44 as they
  // are), the velocity step, the sprite's colour, corner and point.
  const auto flight = [&](uint32_t vy, uint32_t x16, uint32_t y16, uint32_t z16,
                          std::vector<field_value> also) {
    std::vector<field_value> f = {{124, 2, 0},         {140, 4, 0x2C808080}, {144, 2, 10},
                                  {146, 2, 0xFFDC},    {148, 2, 30},         {150, 1, 0x44},
                                  {151, 1, 0x66},      {70, 2, vy},          {28, 4, x16},
                                  {32, 4, y16},        {36, 4, z16}};
    for (uint32_t i = 0; i < 24; i += 4) f.push_back({44 + i, 4, peek32(kWork + 20 + i)});
    for (const field_value& a : also) f.push_back(a);
    expect_calls(frame);
    expect_effect(kWork, f);
  };
  flight(712, 0x000A6400, 0xFFEEC800, 0x001CD400, {{12, 1, 150}});
  call(0x8011D4AC, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork + 12), 150u);
  poke8(kWork + 13, 9);
  // Count 150: lying, its count cleared.
  flight(1224, 0x000AC800, 0xFFF39000, 0x001BA800, {{8, 1, 3}, {13, 1, 0}});
  call(0x8011D4AC, kWork);
  EXPECT_EQ(peek8(kWork + 8), 3u);
  EXPECT_EQ(peek8(kWork + 13), 0u);
}

class St06PathModelTest : public st06_fixture::St06Test {
 protected:
  St06PathModelTest() {
    // The scratch target point and the last-point byte.
    also_writes(0x8012BB70, 8);
    also_writes(0x8012BB80, 1);
    record({"func_8002FEA4"});
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return turn; });
    as_allocated(kWork, true);
    as_allocated(kOther, true);
    poke16(0x1F800002, 1);  // no effect frame
    for (uint32_t n = 0; n < 11; ++n) {
      poke16(0x8012B6F4 + 8 * n, uint16_t(5000));
      poke16(0x8012B6F4 + 8 * n + 2, uint16_t(5000));
      poke16(0x8012B6F4 + 8 * n + 4, 100);
      poke16(0x8012B6F4 + 8 * n + 6, 100);
    }
  }
  // A driving frame's calls: the turn toward the target point, the move
  // with the speed it starts at and the drift 4 x the turn step.
  std::vector<port_test::expected_call> drive_calls(uint32_t work, uint32_t speed,
                                                    uint32_t drift) {
    return {{"func_80031BEC", {work + 20, 0x8012BB70, uint32_t(peek_s16(work + 86)), 32}},
            {"func_8002FEA4", {work, speed, 0, drift}}};
  }
  // The drive's target point after the frame: point n of the work's path
  // on the ground, whose x and z then keep the speed test's distances from
  // the place (the move is a stand-in here: the place stays).
  void expect_target(uint32_t work, uint32_t n) {
    const uint32_t p = 0x8012B6F4 + 8 * n + (peek8(work + 15) & 0x40 ? 48 : 0);
    expect_effect(0x8012BB70, 8, {{0, 2, uint16_t(peek16(p) - peek16(work + 20))}, {2, 2, 0},
                                  {4, 2, uint16_t(peek16(p + 2) - peek16(work + 24))}});
  }
  // The start frame of a path model with no turn: shown, driving, the
  // start-up's fields, to point 1, the speed `speed` after its first step.
  void expect_start(uint32_t work, uint32_t start_speed, uint32_t speed) {
    const bool second = peek8(work + 15) & 0x40;
    expect_effect(0x8012BB80, 1, {{0, 1, second ? 4u : 5u}});  // the last point's index
    expect_target(work, 1);
    expect_calls(drive_calls(work, start_speed, 0));
    expect_effect(work, {{0, 1, peek8(work) | 2u}, {10, 1, 1}, {68, 2, speed}, {72, 2, 0},
                         {76, 2, 22}, {86, 2, peek16(work + 86) & 0xFFFu}, {88, 2, 0},
                         {192, 2, 30}, {196, 2, 1}});
  }
  uint32_t turn = 0;
};

TEST_F(St06PathModelTest, SpeedsRiseTo818OrFromRestAndFallNearAPoint) {
  const char* why =
      "the drive's frames are stated by the start frames of both paths and the turning and "
      "last-point frames of the cases below; here the speeds over many frames are checked";
  calls_not_stated(why);
  effects_not_stated(why);
  struct row {
    uint8_t path_bits;
    int frames;
    int16_t speed;
  };
  for (const row r : {row{0x00, 10, 796}, row{0x00, 11, 818}, row{0x00, 12, 818},
                      row{0x40, 36, 792}, row{0x40, 37, 814}}) {
    SCOPED_TRACE(r.frames);
    poke8(kWork + 10, 0);
    poke8(kWork + 15, r.path_bits);
    for (int i = 0; i < r.frames; ++i) call(0x8011E36C, kWork);
    EXPECT_EQ(peek_s16(kWork + 68), r.speed);
    EXPECT_EQ(peek8(0x8012BB80), r.path_bits ? 4u : 5u);
  }
  // Within 128 units of the point: down by 22 while 353 or more.
  poke16(kWork + 20, 5000 - 100);
  poke16(kWork + 24, 5000 + 60);
  poke16(0x8012B6F4 + 8 + 6, 100);
  poke8(kWork + 15, 0);
  poke16(kWork + 196, 1);
  poke16(kWork + 68, 818);
  for (int i = 0; i < 30; ++i) call(0x8011E36C, kWork);
  EXPECT_EQ(peek_s16(kWork + 68), 334);
}

TEST_F(St06PathModelTest, TurnsBanksAndDriftsByTheStep) {
  poke8(kWork + 10, 1);
  poke16(kWork + 196, 1);
  poke16(kWork + 86, 3840);  // the heading its creator gave it
  poke16(kWork + 68, 600);
  poke16(kWork + 76, 22);  // the start-up's speed change
  turn = 32;
  // The first turning frame: drift 128, bank 16, heading 3872, the move
  // with the drift sideways, the speed up by 22.
  expect_calls(drive_calls(kWork, 600, 128));
  expect_effect(kWork, {{68, 2, 622}, {72, 2, 128}, {86, 2, 3872}, {88, 2, 16}});
  call(0x8011E36C, kWork);
  const char* why = "the later frames repeat the first one's, stated above";
  calls_not_stated(why);
  effects_not_stated(why);
  for (int i = 1; i < 64; ++i) call(0x8011E36C, kWork);
  EXPECT_EQ(peek16(kWork + 86), 1792u);  // (3840 + 64 x 32) & 0xFFF
  EXPECT_EQ(peek16(kWork + 88), 16u);
  EXPECT_EQ(peek_s16(kWork + 72), 128);
  EXPECT_EQ(calls_of("func_8002FEA4").back().args[3], 128u);
}

TEST_F(St06PathModelTest, TheLastPointStopsTheModelAndTheByteIsShared) {
  poke8(kWork + 10, 0);
  expect_start(kWork, 576, 598);
  call(0x8011E36C, kWork);
  EXPECT_EQ(peek8(0x8012BB80), 5u);
  poke8(kOther + 10, 0);
  poke8(kOther + 15, 0x40);
  expect_start(kOther, 0, 22);
  call(0x8011E36C, kOther);  // the other path: the byte becomes 4
  EXPECT_EQ(peek8(0x8012BB80), 4u);
  // Inside point 4's box: the first model stops there now.
  poke16(kWork + 196, 4);
  poke16(kWork + 20, 5000);
  poke16(kWork + 24, 5000);
  poke16(kWork + 88, 7);
  // Reached, and the last: bank, pitch, drift, speed and +70 cleared, the
  // sub-state finished, on to point 5; at the point the speed stays 0.
  expect_calls(drive_calls(kWork, 598, 0));
  expect_target(kWork, 4);
  expect_effect(kWork, {{68, 4, 0}, {72, 2, 0}, {84, 2, 0}, {88, 2, 0},
                        {188, 2, peek16(kWork + 188) | 1u}, {196, 2, 5}});
  call(0x8011E36C, kWork);
  EXPECT_EQ(peek16(kWork + 196), 5u);
  EXPECT_EQ(peek32(kWork + 68), 0u);
  EXPECT_EQ(peek16(kWork + 88), 0u);
  EXPECT_EQ(peek16(kWork + 188) & 1, 1u);
}

}  // namespace kickable_path_test
