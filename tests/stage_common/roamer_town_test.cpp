// The town roamer at q5_st06's copy (synthetic image loaded): the player's
// distances, the take-off, the flight band and its turns, the walls, the
// way off the grid, and the standing talker.
#include "tests/stage_common/walker_fixture.h"

namespace roamer_town_test {

using namespace walker_test;

constexpr uint32_t kRoam = 0x8010C698;
constexpr uint32_t kTalker = 0x8010CAD8;
constexpr uint32_t kWatch = 0x8010CCC8;
constexpr uint32_t kFlightStart = 0x8010D0EC;
constexpr uint32_t kTextFlags = 0x80098A5B;

class RoamerTownTest : public WalkerTest {
 protected:
  RoamerTownTest() : WalkerTest({&q5_st06::kModule}) {
    load(&q5_st06::kModule);
    for (const char* quiet : {"Sound_call2", "MojiTaskExec2", "func_80031824"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80030254", [this](const port_test::import_call&) { return uint32_t(distance); });
    answer_import("func_80048DAC", [this](const port_test::import_call&) { return uint32_t(off_grid); });
    answer_import("func_80031D5C", [](const port_test::import_call& c) {
      int32_t d = ((int32_t(c.args[0]) - int32_t(c.args[1])) & 0xFFF);
      if (d >= 2048) d -= 4096;
      const int32_t r = int16_t(c.args[2]);
      return uint32_t(d > r ? r : d < -r ? -r : d);
    });
  }
  // A roaming walker in the state, on ground 1000, the player far.
  void roamer(uint32_t state) {
    import_calls.clear();
    fill(kWork, 960, 0);
    poke8(kWork + 8, state);
    poke16(kWork + 22, 1000);
    poke16(kWork + 100, 64);
    poke32(kWork + 840, 0xEEEEEEEE);
    ground = 1000;
    distance = 5000;
  }
  std::vector<uint32_t> parts() {
    return {peek8(kWork + 255), peek8(kWork + 259), peek8(kWork + 263)};
  }
  int32_t distance = 5000;
  bool off_grid = false;
};

TEST_F(RoamerTownTest, ThePlayersDistancePicksWalkWalkAwayOrTakeOff) {
  struct {
    uint32_t state;
    int32_t distance;
    uint32_t state_after;
    int32_t anim;  // started, or -1
  } cases[] = {
      {1, 399, 4, -1}, {1, 400, 3, 2}, {3, 599, 3, -1}, {3, 600, 1, 1},
      {2, 600, 2, -1}, {1, 600, 1, -1}, {4, 400, 3, 2}, {2, 399, 4, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " distance " << c.distance);
    roamer(c.state);
    distance = c.distance;
    EXPECT_EQ(call(kWatch, kWork), 0u);
    EXPECT_EQ(peek8(kWork + 8), c.state_after);
    const std::vector<port_test::import_call> starts = calls_of("func_800322A8");
    ASSERT_EQ(starts.size(), c.anim < 0 ? 0u : 1u);
    if (c.anim >= 0) {
      EXPECT_EQ(starts[0].args[1], uint32_t(c.anim));
      EXPECT_EQ(parts(), (std::vector<uint32_t>{0xFF, 0xFF, 0}));
    }
  }
}

TEST_F(RoamerTownTest, ATakeOffWaitsForTheFramePoseThenRisesWithSound265) {
  for (uint32_t pose : {0x09u, 0x08u}) {
    SCOPED_TRACE(pose);
    roamer(4);
    poke8(kWork + 164, pose);
    put_svector(kWork + 255, 0xFFFF, 0xFFFF, 0xFFFF);
    EXPECT_EQ(call(kRoam, kWork), 0u);
    const bool takes_off = pose == 0x08;
    EXPECT_EQ(peek8(kWork + 8), takes_off ? 5u : 4u);
    EXPECT_EQ(called("func_80032488"), !takes_off);
    EXPECT_EQ(peek32(kWork + 840), 0u);
    if (!takes_off) continue;
    const std::vector<port_test::import_call> sounds = calls_of("Sound_call2");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].args[0], 265u);
    EXPECT_EQ(sounds[0].args[1], kWork + 20);
    EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 4u);
    EXPECT_EQ(parts(), (std::vector<uint32_t>{0, 0, 0}));
    EXPECT_EQ(peek8(kWork + 116), 1u);
    EXPECT_EQ(peek_s16(kWork + 70), -256);
  }
  // Rising: the last take-off frame starts the flight look.
  roamer(5);
  poke8(kWork + 167, 0x80);
  EXPECT_EQ(call(kRoam, kWork), 0u);
  EXPECT_EQ(peek8(kWork + 8), 6u);
  EXPECT_EQ(parts(), (std::vector<uint32_t>{0, 0, 0xFF}));
  EXPECT_EQ(calls_of("func_800322A8")[0].args[1], 3u);
  EXPECT_FALSE(called("func_80048E6C")) << "no ground snap while rising";
}

TEST_F(RoamerTownTest, InFlightItHoldsSixHundredAboveTheGroundAndTurnsEvery64Frames) {
  struct {
    int32_t y;
    uint32_t counter;
    int32_t rise;
    bool new_turn;
  } cases[] = {{399, 5, 64, false}, {400, 64, 0, true}, {401, 0, -256, true}, {300, 63, 64, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "y " << c.y << " counter " << c.counter);
    roamer(6);
    poke16(kWork + 22, uint32_t(c.y));
    poke8(kWork + 9, c.counter);
    rand_values = {3};
    EXPECT_EQ(call(kRoam, kWork), 0u);
    EXPECT_EQ(peek_s16(kWork + 70), c.rise);
    EXPECT_EQ(called("rand"), c.new_turn);
    if (!c.new_turn) rand_values.clear();
    EXPECT_EQ(peek8(kWork + 9), (c.counter + 1) & 0xFF);
    EXPECT_EQ(peek8(kWork + 8), 6u);
  }
}

TEST_F(RoamerTownTest, SixtyOneWallFramesTurnItAboutByTwoThousandOdd) {
  for (uint32_t walls : {59u, 60u}) {
    SCOPED_TRACE(walls);
    roamer(6);
    poke16(kWork + 22, 400);
    poke8(kWork + 12, walls);
    poke16(kWork + 86, 100);
    contact = 0x0100;
    rand_values = {63};
    EXPECT_EQ(call(kRoam, kWork), 0u);
    EXPECT_EQ(peek8(kWork + 12), walls == 60 ? 0u : 60u);
    EXPECT_EQ(peek8(kWork + 8), walls == 60 ? 8u : 6u);
    if (walls == 60) {
      EXPECT_EQ(peek16(kWork + 102), 2163u) << "63 + 100 + 2000";
    } else {
      rand_values.clear();
    }
  }
  // Turning about at its turn speed, back to flight once there.
  roamer(8);
  poke16(kWork + 86, 100);
  poke16(kWork + 102, 140);
  EXPECT_EQ(call(kRoam, kWork), 0u);
  EXPECT_EQ(peek16(kWork + 86), 140u);
  EXPECT_EQ(peek8(kWork + 8), 8u);
  EXPECT_EQ(call(kRoam, kWork), 0u);
  EXPECT_EQ(peek8(kWork + 8), 6u);
}

TEST_F(RoamerTownTest, OffTheGridTheWorkIsFreedAndLeftAlone) {
  roamer(6);
  off_grid = true;
  EXPECT_EQ(call(kRoam, kWork), 0u);
  EXPECT_TRUE(called("func_80031824"));
  EXPECT_FALSE(called("func_80032488"));
  EXPECT_EQ(peek32(kWork + 840), 0xEEEEEEEEu) << "the routine stopped at once";
}

TEST_F(RoamerTownTest, AWalkThenAPauseWithANewTurnStep) {
  roamer(1);
  poke8(kWork + 9, 0);
  EXPECT_EQ(call(kRoam, kWork), 0u);
  EXPECT_EQ(peek8(kWork + 8), 2u) << "the walk ran out";
  poke8(kWork + 9, 9);
  import_calls.clear();
  EXPECT_EQ(call(kRoam, kWork), 0u);
  EXPECT_EQ(peek8(kWork + 9), 10u);
  EXPECT_FALSE(called("func_8002FEA4")) << "a pause does not move";
  rand_values = {1, 0x47};
  EXPECT_EQ(call(kRoam, kWork), 0u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork + 9), 8u) << "(0x47 & 63) + 1";
}

TEST_F(RoamerTownTest, TheTalkerShows42OnlyAfterTurningAndTheCamera) {
  fill(kWork, 960, 0);
  poke8(kWork + 3, 1);
  ground = 1000;
  EXPECT_EQ(call(kTalker, kWork), 0u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(calls_of("func_80051B68").size(), 1u);
  EXPECT_EQ(call(kTalker, kWork), 0u);
  EXPECT_EQ(peek8(kWork + 8), 1u) << "not addressed";
  poke32(kTalkTarget, kWork);
  EXPECT_EQ(call(kTalker, kWork), 0u);
  EXPECT_EQ(peek8(kWork + 8), 2u);
  turn = 12;
  camera_moving = 0;
  EXPECT_EQ(call(kTalker, kWork), 0u);
  EXPECT_EQ(peek8(kWork + 8), 2u) << "still turning";
  turn = 0;
  camera_moving = 1;
  EXPECT_EQ(call(kTalker, kWork), 0u);
  EXPECT_EQ(peek8(kWork + 8), 2u) << "the camera still moving";
  EXPECT_FALSE(called("MojiTaskExec2"));
  camera_moving = 0;
  EXPECT_EQ(call(kTalker, kWork), 0u);
  EXPECT_EQ(peek8(kWork + 8), 3u);
  ASSERT_EQ(calls_of("MojiTaskExec2").size(), 1u);
  EXPECT_EQ(calls_of("MojiTaskExec2")[0].args[1], 42u);
  poke8(kTextFlags, 0x08);
  EXPECT_EQ(call(kTalker, kWork), 0u);
  EXPECT_EQ(peek8(kWork + 8), 3u) << "window 0 open";
  poke8(kTextFlags, 0);
  EXPECT_EQ(call(kTalker, kWork), 0u);
  EXPECT_EQ(peek8(kWork + 8), 4u);
  EXPECT_TRUE(called("func_80039E18"));
  camera_moving = 1;
  EXPECT_EQ(call(kTalker, kWork), 0u);
  EXPECT_EQ(peek8(kWork + 8), 4u);
  camera_moving = 0;
  EXPECT_EQ(call(kTalker, kWork), 0u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kPlayer + 0) & 2, 2u);
  EXPECT_EQ(peek8(kPlayer + 189) & 0x40, 0u);
}

TEST_F(RoamerTownTest, AFlightStartRisesEightyWithSound265) {
  fill(kWork, 960, 0);
  ground = 1000;
  rand_values = {6};
  EXPECT_EQ(call(kFlightStart, kWork), 0u);
  EXPECT_EQ(peek_s16(kWork + 22), 920);
  EXPECT_EQ(peek_s32(kWork + 32), 920 << 16);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek_s16(kWork + 70), -16);
  EXPECT_EQ(parts(), (std::vector<uint32_t>{0, 0, 0xFF}));
  EXPECT_EQ(calls_of("func_800322A8")[0].args[2], 2u) << "frame 6 & 3";
  EXPECT_EQ(calls_of("Sound_call2")[0].args[0], 265u);
}

}  // namespace roamer_town_test
