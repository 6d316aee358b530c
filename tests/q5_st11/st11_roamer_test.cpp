// Stage 11's roamers on the stage's rows: the player's distance bands,
// the turn-about after 61 wall frames, and the stage's own state caller
// that keeps the previous position before the state runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "tests/q5_st11/st11_fixture.h"

namespace st11_roamer_test {

constexpr uint32_t kMain = 0x801041A4;
constexpr uint32_t kWatch = 0x801047D4;
constexpr uint32_t kRandTurn = 0x80104A14;
constexpr uint32_t kSavePos = 0x80104B5C;
constexpr uint32_t kFlightStates = 0x8010A3FC;
constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kGround = 1000;
constexpr uint32_t kElsewhere = 0x801E0100;

class St11RoamerTest : public st11_fixture::St11Test {
 protected:
  St11RoamerTest() {
    fill_pattern(kWork, 960);
    answer_import("rand", [this](const port_test::import_call&) {
      const uint32_t v = rand_values.empty() ? 0 : rand_values.front();
      if (!rand_values.empty()) rand_values.pop_front();
      return v;
    });
    record({"func_8002FEA4", "func_80048DAC", "func_8002F9C4", "func_800322A8", "func_80032488",
            "func_80031824", "Sound_call2", "func_80051B68"});
    answer_import("func_80048E6C", [](const port_test::import_call&) { return kGround; });
    answer_import("func_8004B414", [](const port_test::import_call&) { return 0u; });
    answer_import("func_80030254", [this](const port_test::import_call&) { return distance; });
    answer_import("func_80031BEC", [this](const port_test::import_call&) { return turn; });
  }
  std::vector<uint32_t> anims() const { return args_of("func_800322A8", 1); }

  std::deque<uint32_t> rand_values;
  uint32_t distance = 1000, turn = 0;
};

// Below 400 alarmed (state 4); 400 to 599 walking away (3); 600 and more
// walking (1) unless walking or pausing; states 4 to 8 keep their state.
TEST_F(St11RoamerTest, DistanceBandsAndTheStickyStates) {
  const struct {
    uint32_t state, distance, state_after;
    std::vector<uint32_t> anims;
  } cases[] = {{2, 399, 4, {}},  {4, 0, 4, {}},    {2, 400, 3, {2}}, {1, 599, 3, {2}},
               {3, 599, 3, {}},  {3, 600, 1, {1}}, {2, 600, 2, {}},  {1, 5000, 1, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.state << " " << c.distance);
    import_calls.clear();
    poke8(kWork + 8, c.state);
    distance = c.distance;
    // A new walk starts its animation in the ground pose (display bytes
    // 255, 255, 0); the alarm only sets the state.
    std::vector<port_test::expected_call> calls = {{"func_80030254", {0x800B51B0, kWork}}};
    std::vector<field_value> fields;
    if (c.state_after != c.state) fields.push_back({8, 1, c.state_after});
    if (!c.anims.empty()) {
      calls.push_back({"func_800322A8", {kWork, c.anims[0], 0}});
      for (const field_value& f : std::vector<field_value>{{255, 1, 255}, {259, 1, 255}, {263, 1, 0}})
        fields.push_back(f);
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(kWatch, kWork);
    EXPECT_EQ(peek8(kWork + 8), c.state_after);
    EXPECT_EQ(anims(), c.anims);
  }
}

// Once alarmed the roamer never walks again, however far the player is.
TEST_F(St11RoamerTest, StatesFourToEightNeverReturnToWalking) {
  for (uint32_t state : {4u, 5u, 6u, 8u}) {
    for (uint32_t d : {0u, 599u, 600u, 5000u}) {
      SCOPED_TRACE(testing::Message() << state << " " << d);
      // The roamer as its earlier frames left it over the pattern: at rest
      // (speeds 0), its animation at frame byte 1 and not at its end, 200
      // above the map's zero (below its cruising height, ground - 600),
      // heading 100 with turn step 8, flight frame 0, turn rate 64, its
      // target heading reached.
      fill_pattern(kWork, 960);
      poke8(kWork + 8, state);
      poke8(kWork + 164, 1);
      poke32(kWork + 68, 0);
      poke8(kWork + 167, 0);
      poke16(kWork + 22, uint16_t(-200));
      poke32(kWork + 32, uint32_t(-200) << 16);
      poke8(kWork + 9, 0);
      poke16(kWork + 86, 100);
      poke16(kWork + 866, 8);
      poke16(kWork + 100, 64);
      poke16(kWork + 102, 100);
      distance = d;
      // The move of a roamer at rest: forward and vertical speed, the map
      // grid, the collision (0 here).
      const auto move = [](uint32_t vy) {
        return std::vector<port_test::expected_call>{{"func_8002FEA4", {kWork, 0, vy, 0}},
                                                     {"func_80048DAC", {kWork + 20}},
                                                     {"func_8004B414", {kWork}}};
      };
      std::vector<port_test::expected_call> calls;
      std::vector<field_value> fields;
      if (state == 4) {  // frame byte 1: the animation goes on, kept on the ground
        calls = {{"func_80032488", {kWork}}};
        for (const auto& e : move(0)) calls.push_back(e);
        calls.push_back({"func_80048E6C", {kWork}});
        fields = {{22, 2, kGround}, {32, 4, kGround << 16}};
      } else if (state == 5) {  // the take-off's animation not yet at its end
        calls = {{"func_80032488", {kWork}}};
        for (const auto& e : move(0)) calls.push_back(e);
      } else if (state == 6) {  // 600 under the cruising height: down at 64
        calls = {{"func_80048E6C", {kWork}}};
        for (const auto& e : move(64)) calls.push_back(e);
        calls.push_back({"rand"});  // frame 0 of 64: a random turn step
        calls.push_back({"func_80032488", {kWork}});
        // The heading on by its step 8; the new step (0 & 15) x 4 - 32,
        // the other two rates cleared.
        fields = {{9, 1, 1}, {70, 2, 64}, {86, 2, 108}, {864, 2, 0}, {866, 2, 0xFFE0}, {868, 2, 0}};
      } else {  // turned already: back to flight
        calls = {{"func_80031D5C", {100, 100, 64}}, {"func_80032488", {kWork}}};
        fields = {{8, 1, 6}};
      }
      fields.push_back({840, 4, 0});  // every frame ends with the word +840 cleared
      expect_calls(calls);
      expect_effect(kWork, fields);
      call(kMain, kWork);
      EXPECT_GE(peek8(kWork + 8), 4u);
    }
  }
}

TEST_F(St11RoamerTest, SixtyOneWallFramesTurnItAbout) {
  poke8(kWork + 8, 6);
  poke16(kWork + 86, 3000);
  poke8(kWork + 12, 59);
  expect_calls({});
  expect_effect(kWork, {});  // no collision: the count keeps its value
  call(kRandTurn, kWork, 0);
  EXPECT_EQ(peek8(kWork + 12), 59u);
  expect_calls({});
  expect_effect(kWork, {{12, 1, 60}});
  call(kRandTurn, kWork, 0x100);
  EXPECT_EQ(peek8(kWork + 12), 60u);
  EXPECT_EQ(peek8(kWork + 8), 6u);
  rand_values = {0x7F};
  expect_calls({{"rand"}});
  expect_effect(kWork, {{8, 1, 8}, {12, 1, 0}, {102, 2, (3000 + 2000 + 63) & 0xFFF}});
  call(kRandTurn, kWork, 0x100);
  EXPECT_EQ(peek8(kWork + 12), 0u);
  EXPECT_EQ(peek8(kWork + 8), 8u);
  EXPECT_EQ(peek16(kWork + 102), (3000u + 2000 + 63) & 0xFFF);
}

// The previous position, 16.16 x and y, angles and 16.16 z are copied
// before the state routine of +8 (from 0x8010A3FC) runs.
TEST_F(St11RoamerTest, SavePosCopiesThenRunsTheState) {
  for (uint32_t i = 0; i < 8; ++i) {
    poke8(kWork + 20 + i, 0x10 + i);
    poke8(kWork + 28 + i, 0x20 + i);
    poke8(kWork + 84 + i, 0x30 + i);
    poke8(kWork + 36 + i, 0x40 + i);
  }
  poke8(kWork + 8, 1);
  poke32(kFlightStates + 4, kElsewhere);
  uint32_t seen_prev_x = 0;
  by_address = [this, &seen_prev_x](const port_test::address_call& c) {
    if (c.address == kElsewhere) seen_prev_x = peek16(kWork + 44);
    return 0u;
  };
  expect_calls({{kElsewhere, {kWork}}});
  std::vector<field_value> copies;
  for (uint32_t i = 0; i < 8; ++i) {
    copies.push_back({44 + i, 1, 0x10 + i});
    copies.push_back({52 + i, 1, 0x20 + i});
    copies.push_back({92 + i, 1, 0x30 + i});
    copies.push_back({60 + i, 1, 0x40 + i});
  }
  expect_effect(kWork, copies);
  call(kSavePos, kWork);
  EXPECT_EQ(seen_prev_x, 0x1110u);
  for (uint32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(peek8(kWork + 44 + i), 0x10 + i);
    EXPECT_EQ(peek8(kWork + 52 + i), 0x20 + i);
    EXPECT_EQ(peek8(kWork + 92 + i), 0x30 + i);
    EXPECT_EQ(peek8(kWork + 60 + i), 0x40 + i);
  }
}

}  // namespace st11_roamer_test
