// Stage 14's area hints: the end on flag 94, the places done by story
// flags, the lower index first, the wait for window 0 and the place left,
// the held hints 3 and 6, the place test and the seven tests' answers and
// side effects.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st14/st14_fixture.h"

namespace st14_hints_test {

using st14_fixture::St14Test;

constexpr uint32_t kHint = 0x800A2D08;  // event work slot 0
constexpr uint32_t kDispatch = 0x80112C00;
constexpr uint32_t kInit = 0x80112C3C, kActive = 0x80112D70, kFree = 0x80112DAC;
constexpr uint32_t kScan = 0x80112DCC, kShow = 0x80112ECC, kAreaTest = 0x80113084;
constexpr uint32_t kTestArea = 0x80113110, kTestSet94 = 0x80113148, kTestSet93 = 0x801131A4,
                   kTestSet110 = 0x801131F0, kTestNo1313 = 0x8011323C,
                   kTestFlags1329 = 0x80113290, kTestFlag1321 = 0x801132F4,
                   kTestTrue = 0x80113330;
constexpr uint32_t kTests = 0x80116208, kPlaces = 0x80116224, kMessages = 0x80116248;
constexpr uint32_t kMask = 0x800C1C84;
constexpr uint32_t kWindows = 0x80098A58;
constexpr uint32_t kPlayerX = 0x800B51C4, kPlayerZ = 0x800B51C8, kPlayerHeld = 0x800B526D;
constexpr uint32_t kRoom = 0x800C1B61, kEventByte = 0x800C4C48;

class St14HintsTest : public St14Test {
 protected:
  St14HintsTest() {
    record({"MojiTaskExec2", "Close_EVE_WORK"});
    hint_work();
    poke16(kMask, 0);
    poke32(kWindows, 0);
    poke8(kPlayerHeld, 0);
    poke8(kEventByte, 0);
    for (uint32_t n : {65u, 93u, 94u, 110u, 1313u, 1321u, 1329u, 1330u, 1331u}) set_flag(n, false);
    put_words(0x801161F4, {kInit, kActive, kFree});
    put_words(0x80116200, {kScan, kShow});
    // Every hint tests its place; no place has room, message 20 + i.
    for (uint32_t i = 0; i < 7; ++i) {
      poke32(kTests + 4 * i, kTestArea);
      place(i, 0, 0, 0, 0, 255);
      poke8(kMessages + i, 20 + i);
    }
    stand_at(3, 5);
  }
  // The hints' event work as its placement leaves it over what its slot
  // held (the kit's pattern, slot id 192): alive, state and behaviour 0.
  void hint_work() {
    fill_pattern(kHint, 36);
    poke8(kHint, 1);
    poke8(kHint + 1, 192);
    poke8(kHint + 8, 0);
    poke8(kHint + 9, 0);
  }
  void place(uint32_t i, int x0, int z0, int w, int d, int room) {
    const uint32_t p = kPlaces + 5 * i;
    poke8(p, uint32_t(x0) & 0xFF);
    poke8(p + 1, uint32_t(z0) & 0xFF);
    poke8(p + 2, uint32_t(w));
    poke8(p + 3, uint32_t(d));
    poke8(p + 4, uint32_t(room));
  }
  // The player in the middle of cell (x, z).
  void stand_at(int x, int z) {
    poke16(kPlayerX, uint32_t(x * 512 + 256));
    poke16(kPlayerZ, uint32_t(z * 512 + 256));
  }
  void active() {
    poke8(kHint + 8, 1);
    poke8(kHint + 9, 0);
    poke8(kHint + 10, 0);
  }
  // One frame: the dispatcher runs the state's routine (set-up, the
  // behaviour dispatcher, the release) with the work, whose whole effect on
  // it is `fields`; on the hints' done mask (halfword) `mask` and on the
  // player's action byte `held`.
  void frame(std::vector<field_value> fields, std::vector<field_value> mask = {},
             std::vector<field_value> held = {}) {
    const uint32_t routines[] = {kInit, kActive, kFree};
    expect_calls({{routines[peek8(kHint + 8)], {kHint}}});
    expect_effect(kHint, std::move(fields));
    expect_effect(kMask, 4, std::move(mask));
    expect_effect(kPlayerHeld, 1, std::move(held));
    call(kDispatch, kHint);
  }
  // The done mask with hint i marked.
  std::vector<field_value> marked(uint32_t i) { return {{0, 2, peek16(kMask) | 1u << i}}; }
  // A scan that finds hint i (the player in cell 3, 5 unless said).
  static std::vector<field_value> found(uint32_t i, uint32_t x = 3) {
    return {{9, 1, 1}, {10, 1, 0}, {12, 1, i}, {20, 2, x}, {24, 2, 5}};
  }
  // A scan that finds nothing new: the index ends at 6.
  static std::vector<field_value> nothing_new(uint32_t x = 3) {
    return {{9, 1, 0}, {12, 1, 6}, {20, 2, x}, {24, 2, 5}};
  }
  // Hint i's showing after its scan: the place checked, the message
  // opened (the hint marked done), the window closed.
  void show_one(uint32_t i) {
    frame({{10, 1, 1}});
    frame({{10, 1, 2}}, marked(i));
    frame({{9, 1, 0}, {10, 1, 0}});
  }
  std::vector<uint32_t> messages() { return args_of("MojiTaskExec2", 1); }
};

TEST_F(St14HintsTest, Flag94EndsTheHintsInTheFirstFrame) {
  set_flag(94);
  frame({{8, 1, 2}}, {{0, 2, 0x6F}});
  EXPECT_EQ(peek16(kMask), 0x6Fu);
  EXPECT_EQ(peek8(kHint + 8), 2u);
  frame({});
  EXPECT_EQ(args_of("Close_EVE_WORK"), std::vector<uint32_t>{kHint});
  EXPECT_TRUE(messages().empty());
}

// Flags 93, 110, 65 and 1330 mark 0x18, 4, 0x40 and 3: 0x5F, which is
// not complete; hint 5 still shows, and 0x7F is not complete either.
TEST_F(St14HintsTest, StoryFlagsMarkPlacesAndTheMaskCanPassComplete) {
  for (uint32_t n : {93u, 110u, 65u, 1330u}) set_flag(n);
  poke8(kHint + 11, 9);
  frame({{8, 4, 1}, {13, 1, 0}}, {{0, 2, 0x5F}});
  EXPECT_EQ(peek16(kMask), 0x5Fu);
  EXPECT_EQ(peek32(kHint + 8), 1u);
  poke32(kTests + 4 * 5, kTestTrue);
  place(5, 3, 5, 1, 1, 255);
  frame(found(5));
  show_one(5);
  EXPECT_EQ(messages(), std::vector<uint32_t>{25});
  EXPECT_EQ(args_of("MojiTaskExec2", 0), std::vector<uint32_t>{4});
  EXPECT_EQ(peek16(kMask), 0x7Fu);
  for (int i = 0; i < 3; ++i) frame(nothing_new());
  EXPECT_EQ(peek8(kHint + 8), 1u);
  EXPECT_EQ(messages().size(), 1u);
  EXPECT_TRUE(calls_of("Close_EVE_WORK").empty());
}

// A mask that the story flags complete at the set-up (0x2F and flag 65's
// 0x40) ends the work there; a complete mask found by the scan ends it
// before any test is asked; the showing's steps stop at 2.
TEST_F(St14HintsTest, ACompleteMaskEndsTheHintsAtTheSetUpOrTheScan) {
  poke16(kMask, 0x2F);
  set_flag(65);
  expect_calls({{"Sce_flag_test", {94}},
                {"Sce_flag_test", {1329}},
                {"Sce_flag_test", {1330}},
                {"Sce_flag_test", {1331}},
                {"Sce_flag_test", {93}},
                {"Sce_flag_test", {110}},
                {"Sce_flag_test", {65}}});
  expect_effect(kHint, {{8, 1, 2}});
  expect_effect(kMask, 4, {{0, 2, 0x6F}});
  call(kInit, kHint);
  EXPECT_EQ(peek16(kMask), 0x6Fu);
  EXPECT_EQ(peek8(kHint + 8), 2u);
  EXPECT_EQ(peek8(kHint + 9), 0u);

  fill_pattern(kHint, 36);
  put_fields(kHint, {{8, 1, 1}, {9, 1, 0}});
  poke16(kMask, 0x6F);
  expect_calls({});
  call(kScan, kHint);
  EXPECT_TRUE(pattern_except(kHint, 36, {{8, 1, 2}, {9, 1, 0}}));

  fill_pattern(kHint, 36);
  put_fields(kHint, {{8, 1, 1}, {9, 1, 1}, {10, 1, 3}, {12, 1, 2}});
  poke32(kWindows, 0);
  expect_calls({});
  call(kShow, kHint);
  EXPECT_TRUE(pattern_except(kHint, 36, {{8, 1, 1}, {9, 1, 1}, {10, 1, 3}, {12, 1, 2}}));
  EXPECT_EQ(peek16(kMask), 0x6Fu);
}

TEST_F(St14HintsTest, TheLowerIndexShowsFirstThenTheOther) {
  place(2, 0, 0, 10, 10, 255);
  place(4, 3, 5, 1, 1, 255);
  active();
  frame(found(2));
  EXPECT_EQ(peek8(kHint + 12), 2u);
  EXPECT_EQ(peek8(kHint + 9), 1u);
  show_one(2);
  frame(found(4));
  show_one(4);
  EXPECT_EQ(messages(), (std::vector<uint32_t>{22, 24}));
  EXPECT_EQ(peek16(kMask), 0x14u);
  frame(nothing_new());
  EXPECT_EQ(peek8(kHint + 9), 0u);
  EXPECT_EQ(peek8(kHint + 12), 6u);
}

// While window 0 is open the hint waits; a player who left the place by
// then gets nothing and the place stays undone; the flags test shows
// anywhere.
TEST_F(St14HintsTest, AHintWaitsForWindow0AndNeedsThePlayerStillThere) {
  place(1, 3, 5, 1, 1, 255);
  active();
  poke32(kWindows, 1u << 27);
  frame(found(1));
  frame({});
  frame({});
  EXPECT_EQ(peek8(kHint + 9), 1u);
  EXPECT_EQ(peek8(kHint + 10), 0u);
  stand_at(4, 5);
  poke32(kWindows, 0);
  frame({{9, 1, 0}, {10, 1, 0}, {20, 2, 4}});
  EXPECT_EQ(peek8(kHint + 9), 0u);
  EXPECT_EQ(peek16(kMask), 0u);
  EXPECT_TRUE(messages().empty());
  poke32(kTests + 4 * 0, kTestFlags1329);
  set_flag(1331);
  auto flagged = found(0, 4);
  flagged.push_back({13, 1, 1});
  frame(flagged);
  EXPECT_EQ(peek8(kHint + 13), 1u);
  poke32(kWindows, 1u << 27);
  frame({});
  EXPECT_EQ(peek8(kHint + 10), 0u);
  poke32(kWindows, 0);
  frame({{10, 1, 1}, {13, 1, 0}});
  frame({{10, 1, 2}}, marked(0));
  EXPECT_EQ(peek8(kHint + 13), 0u);
  EXPECT_EQ(messages(), std::vector<uint32_t>{20});
  EXPECT_EQ(peek16(kMask), 1u);
}

// Hints 3 and 6 hold the player from the message until window 4 closes;
// hint 2 does not hold.
TEST_F(St14HintsTest, Hints3And6HoldThePlayerUntilWindow4Closes) {
  for (uint32_t i : {2u, 3u, 6u}) {
    SCOPED_TRACE(i);
    hint_work();
    poke16(kMask, 0);
    poke8(kPlayerHeld, 0x01);
    for (uint32_t k = 0; k < 7; ++k) place(k, 0, 0, 0, 0, 255);
    place(i, 3, 5, 1, 1, 255);
    active();
    const bool held = i != 2;
    frame(found(i));
    frame({{10, 1, 1}});
    frame({{10, 1, 2}}, marked(i), held ? std::vector<field_value>{{0, 1, 0x41}} : std::vector<field_value>{});
    EXPECT_EQ(peek8(kPlayerHeld), held ? 0x41u : 0x01u);
    poke32(kWindows, 1u << 23);
    frame({});
    frame({});
    EXPECT_EQ(peek8(kPlayerHeld), held ? 0x41u : 0x01u);
    EXPECT_EQ(peek8(kHint + 10), 2u);
    poke32(kWindows, 0);
    frame({{9, 1, 0}, {10, 1, 0}}, {}, held ? std::vector<field_value>{{0, 1, 0x01}} : std::vector<field_value>{});
    EXPECT_EQ(peek8(kPlayerHeld), 0x01u);
    EXPECT_EQ(peek8(kHint + 9), 0u);
  }
}

// A place covers x0 <= x < x0 + width and z0 <= z < z0 + depth (signed
// cell bytes), in its room unless its room is 255.
TEST_F(St14HintsTest, ThePlaceTestCoversItsCellsAndRoom) {
  const uint32_t rec = 0x80190000;
  poke8(kRoom, 5);
  const struct {
    int x, z, room;
    uint32_t inside;
  } cases[] = {{-2, 3, 255, 1}, {1, 4, 255, 1}, {2, 3, 255, 0}, {-3, 3, 255, 0},
               {0, 5, 255, 0},  {0, 2, 255, 0}, {0, 3, 5, 1},   {0, 3, 6, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x * 100 + c.z);
    poke16(kHint + 20, uint32_t(c.x));
    poke16(kHint + 24, uint32_t(c.z));
    put_words(rec, {0});
    poke8(rec, uint32_t(-2) & 0xFF);
    poke8(rec + 1, 3);
    poke8(rec + 2, 4);
    poke8(rec + 3, 2);
    poke8(rec + 4, uint32_t(c.room));
    expect_calls({});
    expect_effect(kHint, {});
    EXPECT_EQ(call(kAreaTest, kHint, rec), c.inside);
  }
}

// The tests by their flags, inside and outside the place; the side
// effects come with every yes, also for a hint already shown.
TEST_F(St14HintsTest, TheSevenTestsAnswerByPlaceAndFlags) {
  place(0, 3, 5, 1, 1, 255);
  poke8(kHint + 12, 0);
  poke8(kHint + 13, 0);  // the flags-1329 mark not set yet
  poke16(kHint + 20, 3);
  poke16(kHint + 24, 5);
  poke16(kMask, 0x7F);
  // A test's calls, and its whole effect on the work (none but +13).
  const auto test = [this](uint32_t t, std::vector<port_test::expected_call> calls,
                           std::vector<field_value> fields = {}) {
    expect_calls(std::move(calls));
    expect_effect(kHint, std::move(fields));
    return call(t, kHint);
  };
  using flag_call = port_test::expected_call;
  const auto tested = [](uint32_t n) { return flag_call{"Sce_flag_test", {n}}; };
  const auto set = [](uint32_t n) { return flag_call{"Sce_flag_on", {n}}; };
  EXPECT_EQ(test(kTestArea, {}), 1u);
  EXPECT_EQ(test(kTestSet94, {tested(65)}), 0u);
  EXPECT_FALSE(flag(94));
  set_flag(65);
  EXPECT_EQ(test(kTestSet94, {tested(65), set(94)}), 1u);
  EXPECT_TRUE(flag(94));
  EXPECT_EQ(test(kTestSet93, {set(93)}), 1u);
  EXPECT_TRUE(flag(93));
  EXPECT_EQ(test(kTestSet110, {set(110)}), 1u);
  EXPECT_TRUE(flag(110));
  EXPECT_EQ(test(kTestNo1313, {tested(1313)}), 1u);
  set_flag(1313);
  EXPECT_EQ(test(kTestNo1313, {tested(1313)}), 0u);
  EXPECT_EQ(test(kTestFlags1329, {tested(1329), tested(1330), tested(1331)}), 0u);
  EXPECT_EQ(peek8(kHint + 13), 0u);
  set_flag(1329);
  EXPECT_EQ(test(kTestFlags1329, {tested(1329)}, {{13, 1, 1}}), 1u);
  EXPECT_EQ(peek8(kHint + 13), 1u);
  EXPECT_EQ(test(kTestFlag1321, {tested(1321)}), 0u);
  set_flag(1321);
  EXPECT_EQ(test(kTestFlag1321, {tested(1321)}), 1u);
  poke8(kEventByte, 1);
  EXPECT_EQ(test(kTestFlag1321, {tested(1321)}), 0u);
  // Outside the place none of the place tests answers or sets a flag.
  set_flag(93, false);
  poke16(kHint + 20, 4);
  for (uint32_t t : {kTestArea, kTestSet94, kTestSet93, kTestSet110})
    EXPECT_EQ(test(t, {}), 0u) << std::hex << t;
  EXPECT_FALSE(flag(93));
}

}  // namespace st14_hints_test
