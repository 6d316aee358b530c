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
    fill(kWork, 1444, 0x5A);
    answer_import("rsin", [this](const port_test::import_call& c) {
      angles.push_back(c.args[0]);
      return uint32_t(sine);
    });
    answer_import("rcos", [this](const port_test::import_call& c) {
      angles.push_back(c.args[0]);
      return uint32_t(cosine);
    });
  }
  std::vector<uint32_t> angles;
  int32_t sine = 0, cosine = 0;
};

// The corner snap: x and z from the record of index +1080, the 16.16 x and
// y from them, the turn's centre at the record's offsets; the 16.16 z
// stays for the turn's first frame.
TEST_F(St1dCarrierTurnStepsTest, TheCornerSnapPutsTheCarrierOnItsRecord) {
  poke8(kWork + 1080, 3);
  put_halves(kRoute + 30, {1200, uint16_t(-3400), 150, uint16_t(-250)});
  poke16(kWork + 22, uint16_t(-77));
  call(0x80102D5C, kWork);
  EXPECT_EQ(peek_s16(kWork + 20), 1200);
  EXPECT_EQ(peek_s16(kWork + 24), -3400);
  EXPECT_EQ(peek32(kWork + 28), 1200u << 16);
  EXPECT_EQ(peek32(kWork + 32), 0xFFB30000u) << "the height as an unsigned half";
  EXPECT_EQ(peek32(kWork + 36), 0x5A5A5A5Au);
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
    angles.clear();
    fill(kWork, 1444, 0x5A);
    poke16(kWork + 86, c.heading);
    poke16(kWork + 22, 240);
    put_halves(kWork + 1056, {500, 0x5A5A, uint16_t(-700), uint16_t(c.turn), 0x0ABC, 300});
    sine = c.sine;
    cosine = c.cosine;
    call(0x80102E10, kWork);
    EXPECT_EQ(angles, (std::vector<uint32_t>{0x0ABC, 0x0ABC}));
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
