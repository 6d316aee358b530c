// The strider's ground wave at its end step (255, entered): it asks for a
// new plan (bit 0 of +1088) once the end animation has run out, and waits
// while it runs; it turns toward the player by its step of 2 either way.
#include <gtest/gtest.h>

#include "tests/q5_st05/st05_strider_fixture.h"

namespace st05_strider_ground_wave_end_test {

using namespace st05_strider_fixture;

class StriderGroundWaveEndTest : public StriderTest {};

TEST_F(StriderGroundWaveEndTest, TheEndStepAsksForAPlanOnceTheAnimationEnds) {
  for (bool ended : {true, false}) {
    SCOPED_TRACE(ended);
    behaviour(7, 255, 1);
    anim_ended(ended);
    set_flags(0x0100);
    place(10, 0, 20);
    place_player(10, 20);
    poke16(kWork + 86, 2048);
    import_calls.clear();
    // Then the turn toward the player: the box test (answered: neither
    // ahead nor to the left) with extents 2, 9 and 4 and the body point
    // (part 0 at (1500, -40, 1700)) as its reference, and a step of 2.
    expect_effect(kWork, {{86, 2, 2050},
                          {1088, 2, ended ? 0x0101u : 0x0100u},
                          {196, 2, 1500},
                          {198, 2, uint16_t(-40)},
                          {200, 2, 1700},
                          {202, 2, 0x4210},
                          {1288, 2, 2},
                          {1290, 2, 9},
                          {1292, 2, 4}});
    expect_calls({{"func_80030418", {kWork, kPlayer, kWork + 1288, kWork + 1296}}});
    call(kGroundWave, kWork);
    EXPECT_EQ(flags(), ended ? 0x0101u : 0x0100u);
    EXPECT_EQ(peek8(kWork + 10), 255u) << "the step stays";
    EXPECT_EQ(peek8(kWork + 11), 1u);
    EXPECT_EQ(count("func_80031618"), 0u) << "no segment";
    EXPECT_TRUE(sounds().empty());
  }
}

}  // namespace st05_strider_ground_wave_end_test
