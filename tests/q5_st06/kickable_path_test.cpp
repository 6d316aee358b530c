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
  call(0x8011D4AC, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork + 12), 150u);
  poke8(kWork + 13, 9);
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
  uint32_t turn = 0;
};

TEST_F(St06PathModelTest, SpeedsRiseTo818OrFromRestAndFallNearAPoint) {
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
  turn = 32;
  for (int i = 0; i < 64; ++i) call(0x8011E36C, kWork);
  EXPECT_EQ(peek16(kWork + 86), 1792u);  // (3840 + 64 x 32) & 0xFFF
  EXPECT_EQ(peek16(kWork + 88), 16u);
  EXPECT_EQ(peek_s16(kWork + 72), 128);
  EXPECT_EQ(calls_of("func_8002FEA4").back().args[3], 128u);
}

TEST_F(St06PathModelTest, TheLastPointStopsTheModelAndTheByteIsShared) {
  poke8(kWork + 10, 0);
  call(0x8011E36C, kWork);
  poke8(kOther + 10, 0);
  poke8(kOther + 15, 0x40);
  call(0x8011E36C, kOther);  // the other path: the byte becomes 4
  EXPECT_EQ(peek8(0x8012BB80), 4u);
  // Inside point 4's box: the first model stops there now.
  poke16(kWork + 196, 4);
  poke16(kWork + 20, 5000);
  poke16(kWork + 24, 5000);
  poke16(kWork + 88, 7);
  call(0x8011E36C, kWork);
  EXPECT_EQ(peek16(kWork + 196), 5u);
  EXPECT_EQ(peek32(kWork + 68), 0u);
  EXPECT_EQ(peek16(kWork + 88), 0u);
  EXPECT_EQ(peek16(kWork + 188) & 1, 1u);
}

}  // namespace kickable_path_test
