// Stage 1D's street carrier at a corner: the snap onto the corner's route
// record with the turn's centre beside it, and one step along the arc about
// that centre; each at its own entry on a pattern-filled work off the
// origin.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st1d/st1d_fixture.h"

namespace st1d_carrier_turn_steps_test {

using st1d_fixture::St1dTest;

constexpr uint32_t kWork = 0x801C3000;
constexpr uint32_t kRoute = 0x80114AB0;  // 10-byte route records

class St1dCarrierTurnStepsTest : public St1dTest {
 protected:
  St1dCarrierTurnStepsTest() {
    declare_work(kWork, 1444);  // the carrier's 1444-byte work
    fill_pattern(kWork, 1444);
  }
  // The angles the sine and cosine were asked for, in call order.
  std::vector<uint32_t> angles() {
    std::vector<uint32_t> out;
    for (const port_test::import_call& c : import_calls)
      if (c.name == "rsin" || c.name == "rcos") out.push_back(c.args[0]);
    return out;
  }
};

// The corner snap: x and z from the record of index +1080, the 16.16 x and
// y from them, the turn's centre at the record's offsets; the 16.16 z
// stays for the turn's first frame.
TEST_F(St1dCarrierTurnStepsTest, TheCornerSnapPutsTheCarrierOnItsRecord) {
  poke8(kWork + 1080, 3);
  put_halves(kRoute + 30, {1200, uint16_t(-3400), 150, uint16_t(-250)});
  poke16(kWork + 22, uint16_t(-77));
  expect_calls({});
  expect_effect(kWork, {{20, 2, 1200},
                        {24, 2, uint16_t(-3400)},
                        {28, 4, 1200u << 16},
                        {32, 4, 0xFFB30000},
                        {1056, 2, 1350},
                        {1060, 2, uint16_t(-3650)}});
  call(0x80102D5C, kWork);
  EXPECT_EQ(peek_s16(kWork + 20), 1200);
  EXPECT_EQ(peek_s16(kWork + 24), -3400);
  EXPECT_EQ(peek32(kWork + 28), 1200u << 16);
  EXPECT_EQ(peek32(kWork + 32), 0xFFB30000u) << "the height as an unsigned half";
  EXPECT_EQ(peek32(kWork + 36), pattern_word_at(36)) << "the 16.16 z kept";
  EXPECT_EQ(peek_s16(kWork + 1056), 1350);
  EXPECT_EQ(peek_s16(kWork + 1060), -3650);
  EXPECT_EQ(peek8(kWork + 1080), 3u);
}

// The arc step: the heading turns by +1062; x and z sit at the radius +1066
// from the centre along the sine and cosine of the arc's angle +1064.
TEST_F(St1dCarrierTurnStepsTest, TheArcStepTurnsAndCirclesTheCentre) {
  const struct {
    uint32_t heading, turn;
    int32_t sine, cosine;
    uint32_t heading_after;
    int32_t x, z;
  } cases[] = {{4000, 200, 2048, -3547, 104, 650, -960},
               {100, uint16_t(-4), -4096, 0, 96, 200, -700},
               {2048, 4, 0, 4096, 2052, 500, -400}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.heading);
    import_calls.clear();
    fill_pattern(kWork, 1444);
    poke16(kWork + 86, c.heading);
    poke16(kWork + 22, 240);
    put_halves(kWork + 1056, {500, 0x5A5A, uint16_t(-700), uint16_t(c.turn), 0x0ABC, 300});
    // The sine table's values at the arc's angle (the cosine is the sine a
    // quarter turn on).
    geometry.sine(0x0ABC, c.sine);
    geometry.sine(0x0ABC + 1024, c.cosine);
    expect_calls({{"rsin", {0x0ABC}}, {"rcos", {0x0ABC}}});
    expect_effect(kWork, {{86, 2, c.heading_after},
                          {20, 2, uint16_t(c.x)},
                          {24, 2, uint16_t(c.z)},
                          {28, 4, uint32_t(uint16_t(c.x)) << 16},
                          {32, 4, 240u << 16},
                          {36, 4, uint32_t(uint16_t(c.z)) << 16}});
    call(0x80102E10, kWork);
    EXPECT_EQ(angles(), (std::vector<uint32_t>{0x0ABC, 0x0ABC}));
    EXPECT_EQ(peek16(kWork + 86), c.heading_after);
    EXPECT_EQ(peek_s16(kWork + 20), c.x);
    EXPECT_EQ(peek_s16(kWork + 24), c.z);
    EXPECT_EQ(peek32(kWork + 28), uint32_t(uint16_t(c.x)) << 16);
    EXPECT_EQ(peek32(kWork + 32), 240u << 16);
    EXPECT_EQ(peek32(kWork + 36), uint32_t(uint16_t(c.z)) << 16);
    EXPECT_EQ(peek16(kWork + 1064), 0x0ABCu) << "the angle moves in the turn, not here";
  }
}

}  // namespace st1d_carrier_turn_steps_test
