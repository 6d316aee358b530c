// Stage 0E's area messages: the lowest area wins, no repeat, a busy window
// and a player who leaves, the condition and the silencing flag, the end
// after all six, and cells of negative positions.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st0e/st0e_fixture.h"

namespace st0e_area_msg_test {

constexpr uint32_t kInit = 0x8010E7F8, kCheck = 0x8010E8A0, kShow0 = 0x8010EA14;
constexpr uint32_t kShow4 = 0x8010EB78, kRectTest = 0x8010ECB0;
constexpr uint32_t kCondFlags = 0x8010ED14, kCondTrue = 0x8010ED60;
constexpr uint32_t kConditions = 0x80110C78, kRects = 0x80110C90, kSilencers = 0x80110CA8,
                   kMessages = 0x80110CC0;
constexpr uint32_t kShown = 0x800C1C84;
constexpr uint32_t kMojiMask = 0x80098A58;
constexpr uint32_t kHoldByte = 0x800B526D;
constexpr uint32_t kWork = 0x800A2D08 + 36 * 3;

class St0eAreaMsgTest : public st0e_fixture::St0eTest {
 protected:
  St0eAreaMsgTest() {
    record({"MojiTaskExec2"});
    // The messages mark what was shown in the map-event word and hold the
    // player through its action byte.
    also_writes(kShown, 4);
    also_writes(kHoldByte, 1);
    answer_import("Sce_flag_test", [this](const port_test::import_call& c) {
      return flag(c.args[0]) ? 1u : 0u;
    });
    poke8(st0e_fixture::kRoomEventByte, 3);
    // Areas: 0 the cells (0..3, 0..3), 2 inside it (1..2, 1..2), 1 at
    // (8..9, 0), 3 at (-2..-1, 0..1), 4 and 5 far away.
    const uint32_t rects[6] = {0x04040000, 0x01020008, 0x02020101, 0x020200FE, 0x01011414,
                               0x01011E1E};
    for (uint32_t n = 0; n < 6; ++n) {
      poke32(kRects + 4 * n, rects[n]);
      poke32(kConditions + 4 * n, kCondTrue);
      poke32(kSilencers + 4 * n, 1700 + n);
      poke8(kMessages + n, 40 + n);
    }
    fill(kWork, 36, 0);
    poke8(kWork, 1);
    poke8(kWork + 8, 1);
  }
  void player_at(int32_t x, int32_t z) {
    poke16(0x800B51C4, uint32_t(x));
    poke16(0x800B51C8, uint32_t(z));
  }
  std::vector<std::vector<uint32_t>> messages() const {
    std::vector<std::vector<uint32_t>> out;
    for (const port_test::import_call& c : calls_of("MojiTaskExec2")) out.push_back({c.args[0], c.args[1]});
    return out;
  }
};

TEST_F(St0eAreaMsgTest, LowestAreaWinsAndAShownAreaNeverRepeats) {
  player_at(512 + 100, 512 + 100);  // cell (1, 1): areas 0 and 2
  call(kCheck, kWork);
  EXPECT_EQ(peek8(kWork + 12), 0u);
  EXPECT_EQ(peek8(kWork + 9), 1u);

  poke8(kWork + 9, 0);
  poke16(kShown, 1);
  call(kCheck, kWork);
  EXPECT_EQ(peek8(kWork + 12), 0u);
  EXPECT_EQ(peek8(kWork + 9), 0u) << "area 2 inside the shown area 0 stays silent";

  player_at(9 * 512, 100);  // area 1, shown window 0
  poke16(kShown, 2);
  call(kCheck, kWork);
  EXPECT_EQ(peek8(kWork + 9), 0u);

  player_at(40 * 512, 0);
  call(kCheck, kWork);
  EXPECT_EQ(peek8(kWork + 12), 255u) << "no area";
}

TEST_F(St0eAreaMsgTest, AreasTwoToFiveUseWindowFourWithoutHoldingThePlayer) {
  player_at(-700, 100);  // cell (-2, 0): area 3
  call(kCheck, kWork);
  EXPECT_EQ(peek8(kWork + 12), 3u);
  EXPECT_EQ(peek8(kWork + 9), 2u);
  call(kShow4, kWork);
  call(kShow4, kWork);
  EXPECT_EQ(messages(), (std::vector<std::vector<uint32_t>>{{4, 43}}));
  EXPECT_EQ(peek16(kShown), 8u);
  EXPECT_EQ(peek8(kHoldByte) & 0x40, 0u);
  poke32(kMojiMask, 0x80800000);
  call(kShow4, kWork);
  EXPECT_EQ(peek8(kWork + 10), 2u) << "waits for window 4";
  poke32(kMojiMask, 0x88000000);  // only window 0 open
  call(kShow4, kWork);
  EXPECT_EQ(peek8(kWork + 9), 0u);
}

TEST_F(St0eAreaMsgTest, WindowZeroMessageHoldsThePlayerUntilItCloses) {
  player_at(100, 100);
  call(kCheck, kWork);
  poke32(kMojiMask, 0x88000000);
  call(kShow0, kWork);
  EXPECT_EQ(peek8(kWork + 10), 0u) << "window 0 busy";
  poke32(kMojiMask, 0);
  call(kShow0, kWork);
  call(kShow0, kWork);
  EXPECT_EQ(messages(), (std::vector<std::vector<uint32_t>>{{0, 40}}));
  EXPECT_EQ(peek8(kHoldByte) & 0x40, 0x40u);
  EXPECT_EQ(peek16(kShown), 1u);
  poke32(kMojiMask, 0x88000000);
  call(kShow0, kWork);
  EXPECT_EQ(peek8(kHoldByte) & 0x40, 0x40u);
  poke32(kMojiMask, 0);
  call(kShow0, kWork);
  EXPECT_EQ(peek8(kHoldByte) & 0x40, 0u);
  EXPECT_EQ(peek8(kWork + 9), 0u);
}

TEST_F(St0eAreaMsgTest, PlayerWhoLeavesWhileTheWindowIsBusyHearsNothingYet) {
  player_at(100, 100);
  call(kCheck, kWork);
  poke32(kMojiMask, 0x88000000);
  call(kShow0, kWork);
  player_at(6 * 512, 100);  // out of area 0
  poke32(kMojiMask, 0);
  call(kShow0, kWork);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(peek16(kShown), 0u);
  player_at(100, 100);
  call(kCheck, kWork);
  EXPECT_EQ(peek8(kWork + 9), 1u) << "shown on a later entry";
}

TEST_F(St0eAreaMsgTest, ConditionAndFlagKeepAnAreaSilentUntilTheyAllow) {
  player_at(100, 100);
  poke32(kConditions, kCondFlags);
  for (uint32_t f : {1540u, 1541u, 1542u}) set_flag(f);
  call(kCheck, kWork);
  EXPECT_EQ(peek8(kWork + 9), 0u) << "all three switch flags set";
  set_flag(1541, false);
  set_flag(1700);
  call(kCheck, kWork);
  EXPECT_EQ(peek8(kWork + 9), 0u) << "its flag set";
  set_flag(1700, false);
  call(kCheck, kWork);
  EXPECT_EQ(peek8(kWork + 9), 1u);
}

TEST_F(St0eAreaMsgTest, AllSixShownOrAnotherRoomStateEndsTheObject) {
  const struct {
    uint32_t room_state, shown, init_state, check_state;
  } cases[] = {{3, 62, 1, 1}, {3, 63, 2, 2}, {2, 0, 2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    poke8(st0e_fixture::kRoomEventByte, c.room_state);
    poke16(kShown, c.shown);
    poke32(kWork + 8, 0);
    call(kInit, kWork);
    EXPECT_EQ(peek8(kWork + 8), c.init_state);
    poke32(kWork + 8, 1);
    call(kCheck, kWork);
    EXPECT_EQ(peek8(kWork + 8), c.check_state);
  }
}

TEST_F(St0eAreaMsgTest, CellsOfNegativePositionsKeepTheirSign) {
  const struct {
    int32_t x;
    int16_t cell;
    uint32_t inside;
  } cases[] = {{-1, -1, 1}, {-1024, -2, 1}, {-1025, -3, 0}, {0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    player_at(c.x, 0);
    call(kCheck, kWork);
    EXPECT_EQ(peek_s16(kWork + 20), c.cell);
    poke16(kWork + 24, 0);
    EXPECT_EQ(call(kRectTest, kWork, kRects + 12), c.inside);
  }
}

}  // namespace st0e_area_msg_test
