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

using port_test::expected_call;

class St0eAreaMsgTest : public st0e_fixture::St0eTest {
 protected:
  using field = field_value;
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
    // The object over what its slot held, as its set-up leaves it: alive,
    // state 1 with behaviour, sub-state and +11 0.
    fill_pattern(kWork, 36);
    poke8(kWork, 1);
    poke32(kWork + 8, 1);
  }
  void player_at(int32_t x, int32_t z) {
    poke16(0x800B51C4, uint32_t(x));
    poke16(0x800B51C8, uint32_t(z));
  }
  // One frame of `routine` on the work: the calls it makes and the whole
  // record after it.
  void frame(uint32_t routine, std::vector<expected_call> calls, std::vector<field> fields) {
    expect_calls(std::move(calls));
    expect_effect(kWork, std::move(fields));
    call(routine, kWork);
  }
  // The area check's fields: area +12 and the cell +20/+24, and when the
  // area may speak the behaviour +9 with sub-state +10 = 0.
  static std::vector<field> checked(uint32_t area, uint32_t cx, uint32_t cz, int sub = -1) {
    std::vector<field> out = {{12, 1, area}, {20, 2, cx}, {24, 2, cz}};
    if (sub >= 0) {
      out.push_back({9, 1, uint32_t(sub)});
      out.push_back({10, 1, 0});
    }
    return out;
  }
  // The area's condition routine on the work, then its silencing flag.
  static std::vector<expected_call> asks(uint32_t condition, uint32_t flag) {
    return {{condition, {kWork}}, {"Sce_flag_test", {flag}}};
  }
  std::vector<std::vector<uint32_t>> messages() const {
    std::vector<std::vector<uint32_t>> out;
    for (const port_test::import_call& c : calls_of("MojiTaskExec2")) out.push_back({c.args[0], c.args[1]});
    return out;
  }
};

TEST_F(St0eAreaMsgTest, LowestAreaWinsAndAShownAreaNeverRepeats) {
  player_at(512 + 100, 512 + 100);  // cell (1, 1): areas 0 and 2
  frame(kCheck, asks(kCondTrue, 1700), checked(0, 1, 1, 1));
  EXPECT_EQ(peek8(kWork + 12), 0u);
  EXPECT_EQ(peek8(kWork + 9), 1u);

  poke8(kWork + 9, 0);
  poke16(kShown, 1);
  frame(kCheck, {}, checked(0, 1, 1));
  EXPECT_EQ(peek8(kWork + 12), 0u);
  EXPECT_EQ(peek8(kWork + 9), 0u) << "area 2 inside the shown area 0 stays silent";

  player_at(9 * 512, 100);  // area 1, shown window 0
  poke16(kShown, 2);
  frame(kCheck, {}, checked(1, 9, 0));
  EXPECT_EQ(peek8(kWork + 9), 0u);

  player_at(40 * 512, 0);
  frame(kCheck, {}, checked(255, 40, 0));
  EXPECT_EQ(peek8(kWork + 12), 255u) << "no area";
}

TEST_F(St0eAreaMsgTest, AreasTwoToFiveUseWindowFourWithoutHoldingThePlayer) {
  player_at(-700, 100);  // cell (-2, 0): area 3
  frame(kCheck, asks(kCondTrue, 1703), checked(3, 0xFFFE, 0, 2));
  EXPECT_EQ(peek8(kWork + 12), 3u);
  EXPECT_EQ(peek8(kWork + 9), 2u);
  frame(kShow4, {}, {{10, 1, 1}, {20, 2, 0xFFFE}, {24, 2, 0}});
  expect_effect(kShown, 4, {{0, 2, 8}});  // area 3 marked shown; the player not held
  expect_effect(kHoldByte, 1, {});
  frame(kShow4, {{"MojiTaskExec2", {4, 43}}}, {{10, 1, 2}});
  EXPECT_EQ(messages(), (std::vector<std::vector<uint32_t>>{{4, 43}}));
  EXPECT_EQ(peek16(kShown), 8u);
  EXPECT_EQ(peek8(kHoldByte) & 0x40, 0u);
  poke32(kMojiMask, 0x80800000);
  frame(kShow4, {}, {});
  EXPECT_EQ(peek8(kWork + 10), 2u) << "waits for window 4";
  poke32(kMojiMask, 0x88000000);  // only window 0 open
  frame(kShow4, {}, {{9, 1, 0}, {10, 1, 0}});
  EXPECT_EQ(peek8(kWork + 9), 0u);
}

TEST_F(St0eAreaMsgTest, WindowZeroMessageHoldsThePlayerUntilItCloses) {
  player_at(100, 100);
  frame(kCheck, asks(kCondTrue, 1700), checked(0, 0, 0, 1));
  poke32(kMojiMask, 0x88000000);
  frame(kShow0, {}, {});
  EXPECT_EQ(peek8(kWork + 10), 0u) << "window 0 busy";
  poke32(kMojiMask, 0);
  frame(kShow0, {}, {{10, 1, 1}, {20, 2, 0}, {24, 2, 0}});
  // Area 0 marked shown, the player held.
  expect_effect(kShown, 4, {{0, 2, 1}});
  expect_effect(kHoldByte, 1, {{0, 1, peek8(kHoldByte) | 0x40u}});
  frame(kShow0, {{"MojiTaskExec2", {0, 40}}}, {{10, 1, 2}});
  EXPECT_EQ(messages(), (std::vector<std::vector<uint32_t>>{{0, 40}}));
  EXPECT_EQ(peek8(kHoldByte) & 0x40, 0x40u);
  EXPECT_EQ(peek16(kShown), 1u);
  poke32(kMojiMask, 0x88000000);
  frame(kShow0, {}, {});
  EXPECT_EQ(peek8(kHoldByte) & 0x40, 0x40u);
  poke32(kMojiMask, 0);
  expect_effect(kHoldByte, 1, {{0, 1, peek8(kHoldByte) & ~0x40u}});  // the player free again
  frame(kShow0, {}, {{9, 1, 0}, {10, 1, 0}});
  EXPECT_EQ(peek8(kHoldByte) & 0x40, 0u);
  EXPECT_EQ(peek8(kWork + 9), 0u);
}

TEST_F(St0eAreaMsgTest, PlayerWhoLeavesWhileTheWindowIsBusyHearsNothingYet) {
  player_at(100, 100);
  frame(kCheck, asks(kCondTrue, 1700), checked(0, 0, 0, 1));
  poke32(kMojiMask, 0x88000000);
  frame(kShow0, {}, {});
  player_at(6 * 512, 100);  // out of area 0
  poke32(kMojiMask, 0);
  frame(kShow0, {}, {{9, 1, 0}, {10, 1, 0}, {20, 2, 6}, {24, 2, 0}});
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(peek16(kShown), 0u);
  player_at(100, 100);
  frame(kCheck, asks(kCondTrue, 1700), checked(0, 0, 0, 1));
  EXPECT_EQ(peek8(kWork + 9), 1u) << "shown on a later entry";
}

TEST_F(St0eAreaMsgTest, ConditionAndFlagKeepAnAreaSilentUntilTheyAllow) {
  player_at(100, 100);
  poke32(kConditions, kCondFlags);
  for (uint32_t f : {1540u, 1541u, 1542u}) set_flag(f);
  frame(kCheck, {{kCondFlags, {kWork}}}, checked(0, 0, 0));
  EXPECT_EQ(peek8(kWork + 9), 0u) << "all three switch flags set";
  set_flag(1541, false);
  set_flag(1700);
  frame(kCheck, asks(kCondFlags, 1700), checked(0, 0, 0));
  EXPECT_EQ(peek8(kWork + 9), 0u) << "its flag set";
  set_flag(1700, false);
  frame(kCheck, asks(kCondFlags, 1700), checked(0, 0, 0, 1));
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
    if (c.init_state == 1)
      frame(kInit, {}, {{8, 4, 1}});  // state 1, behaviour and sub-state 0, +11 = 0
    else
      frame(kInit, {}, {{8, 1, 2}});
    EXPECT_EQ(peek8(kWork + 8), c.init_state);
    poke32(kWork + 8, 1);
    if (c.check_state == 1)
      frame(kCheck, asks(kCondTrue, 1700), checked(0, 0, 0, 1));
    else
      frame(kCheck, {}, {{8, 1, 2}});
    EXPECT_EQ(peek8(kWork + 8), c.check_state);
  }
}

TEST_F(St0eAreaMsgTest, CellsOfNegativePositionsKeepTheirSign) {
  const struct {
    int32_t x;
    int16_t cell;
    uint32_t inside;
    uint32_t area;  // area 3 covers cells -2 and -1, area 0 cell 0
  } cases[] = {{-1, -1, 1, 3}, {-1024, -2, 1, 3}, {-1025, -3, 0, 255}, {0, 0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    player_at(c.x, 0);
    if (c.area == 255)
      frame(kCheck, {}, checked(255, uint16_t(c.cell), 0));
    else
      frame(kCheck, asks(kCondTrue, 1700 + c.area),
            checked(c.area, uint16_t(c.cell), 0, c.area == 3 ? 2 : 1));
    EXPECT_EQ(peek_s16(kWork + 20), c.cell);
    poke16(kWork + 24, 0);
    expect_calls({});
    expect_effect(kWork, {});
    EXPECT_EQ(call(kRectTest, kWork, kRects + 12), c.inside);
  }
}

}  // namespace st0e_area_msg_test
