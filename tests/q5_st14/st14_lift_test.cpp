// The ruin of stage 14's exit lift on its own rows: set up at the player's
// spot it arrives with the player, set up elsewhere it waits at y -1; the
// answered lift rides with its step negated and fades after 111 frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st14/st14_fixture.h"

namespace st14_lift_test {

using st14_fixture::St14Test;

// Runs the lift's set-up, idle and travel routines one call at a time on a single seeded 80-byte
// work, with the calls they make recorded or answered by the fixture. The first test calls the
// set-up with the player on and off the lift's spot. The second seeds an already waiting lift by
// hand, calls the idle routine once to start the ride, then calls the travel routine frame by
// frame on the state the idle call left.
constexpr uint32_t kInit = 0x80101F2C, kIdle = 0x801023E4, kTravel = 0x80102718;
constexpr uint32_t kBehaviours = 0x8011550C;
constexpr uint32_t kUnbound = 0x801E0100;
constexpr uint32_t kLift = 0x800BF118 + 80 * 6;
constexpr uint32_t kRideFlag = 0x800C1CA4;
constexpr uint32_t kPlayer = 0x800B51B0;

class St14LiftTest : public St14Test {
 protected:
  St14LiftTest() {
    // The lift scripts the player's arrival and keeps the ride flag.
    also_writes(kPlayer, 1524);
    also_writes(kRideFlag, 2);
    record({"RotMatrixYXZ", "ScaleMatrix", "func_8002F9C4", "func_80051B68", "func_80017C30",
            "func_80042314", "Sound_call2"});
    record({"func_80042238"}, 1);
    answer_import("func_80048EA4", [](const port_test::import_call&) { return uint32_t(-100); });
    poke8(kPlayer, 3);
    poke8(kPlayer + 8, 1);
    poke8(0x800C1B60, 0x14);
    poke8(0x800C1B61, 3);
    // Every entry holds the same address, so the expected call is kUnbound whichever behaviour the
    // set-up picks.
    put_words(kBehaviours, {kUnbound, kUnbound, kUnbound, kUnbound, kUnbound, kUnbound});
    // Slots count from the top bit, so slot 6, where kLift lies, is 0x02000000.
    poke32(0x800989CC, 0x80000000u >> 6);
    allocated(kLift, 80);
    poke8(kLift, 1);
    poke8(kLift + 1, 230);
  }
  // A negative y is stored as its 16-bit pattern, -700 as 0xFD44, and the tests read it back with
  // peek_s16.
  void lift_at(int y) {
    poke16(kLift + 56, 1000);
    poke16(kLift + 58, uint16_t(y));
    poke16(kLift + 60, 2000);
  }
  // The position is kept twice, as whole halfwords and as 16.16 fixed-point words, so both are set
  // to agree: x 1001 is also 0x03E90000.
  void player_at(int x, int z) {
    poke16(kPlayer + 20, uint16_t(x));
    poke16(kPlayer + 24, uint16_t(z));
    poke32(kPlayer + 28, uint32_t(x * 65536));
    poke32(kPlayer + 36, uint32_t(z * 65536));
  }
};

TEST_F(St14LiftTest, SetUpArrivesAtThePlayersSpotOrWaitsAwayFromIt) {
  // The lift stands at x 1000, z 2000, so 1001 shows that a single unit off already counts as
  // away.
  const struct {
    int px;
    uint32_t sub_state;
    int y;
    bool held;
  } cases[] = {{1000, 2, -700, true}, {1001, 0, -1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.px);
    // The call logs and the two values the set-up leaves at 1 are reset, or the second case would
    // start from the first one's results.
    import_calls.clear();
    address_calls.clear();
    poke16(kRideFlag, 0);
    poke8(kLift + 8, 0);
    lift_at(-700);
    player_at(c.px, 2000);
    std::vector<port_test::expected_call> calls = {{"RotMatrixYXZ", {kLift + 48, kLift + 24}},
                                                   {"func_8002F9C4", {kLift, kLift + 12}}};
    if (c.held) {
      calls.push_back({"func_80042238", {kPlayer}});
      calls.push_back({"func_80048EA4", {kLift + 56}});
      calls.push_back({"Sound_call2", {374, kLift + 56}});
    }
    calls.push_back({kUnbound, {kLift}});
    calls.push_back({"func_80051B68", {kLift, 5, uint32_t(-1)}});
    expect_calls(calls);
    effects_not_stated("the set-up's fields are the exit lift family's cases', run on this copy too");
    call(kInit, kLift);
    EXPECT_EQ(peek8(kLift + 9), c.sub_state);
    EXPECT_EQ(peek_s16(kLift + 58), c.y);
    EXPECT_EQ(peek8(kLift + 14), 8u);
    EXPECT_EQ(peek16(kRideFlag), 1u);
    EXPECT_EQ(peek8(kLift + 8), 1u);
    EXPECT_EQ(peek32(kLift + 64), 0x2C808080u);
    EXPECT_EQ(calls_of("func_80048EA4").size(), c.held ? 1u : 0u);
    if (c.held) {
      EXPECT_EQ(peek_s32(kLift + 44), -100);
      EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{374});
    }
  }
}

TEST_F(St14LiftTest, AnsweredLiftRidesWithItsStepNegated) {
  lift_at(-1);
  poke8(kLift + 8, 1);
  poke8(kLift + 10, 1);
  poke8(kLift + 14, 8);
  poke32(kLift + 44, uint32_t(-1));
  effects_not_stated("the ride's frames are the exit lift family's cases', run on this copy too");
  expect_calls({{"func_80042238", {kPlayer}}, {"Sound_call2", {376, kLift + 56}}});
  call(kIdle, kLift);
  EXPECT_EQ(peek8(kLift + 9), 1u);
  EXPECT_EQ(peek8(kLift + 13), 159u);
  EXPECT_EQ(int8_t(peek8(kLift + 14)), -8);
  EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{376});
  // 111 frames at step -8 move the lift by -888, from y -1 to -889, with no call made; the 112th
  // call starts the fade.
  for (int i = 0; i < 111; ++i) {
    expect_calls({});
    call(kTravel, kLift);
  }
  EXPECT_EQ(peek_s16(kLift + 58), -1 - 888);
  EXPECT_TRUE(calls_of("func_80017C30").empty());
  expect_calls({{"func_80017C30", {10}}});
  call(kTravel, kLift);
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{10});
  EXPECT_EQ(peek8(kLift + 9), 3u);
}

}  // namespace st14_lift_test
