// The museum's rooms: the room start-up, the rank by the worth of the items
// handed over, and the two room routines that spawn the rank's lists and
// one exhibit per item handed over, once per room entry.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st1c/st1c_fixture.h"

namespace st1c_rooms_test {

using st1c_fixture::kRoomByte;
using st1c_fixture::kRoomEventByte;
using st1c_fixture::kRoomStep;
using st1c_fixture::kRoomWork;

constexpr uint32_t kRoomInit = 0x8010008C;
constexpr uint32_t kGroupSpawn = 0x80100234;
constexpr uint32_t kExhibitsSpawn = 0x801002B0;
constexpr uint32_t kRank = 0x80100360;
constexpr uint32_t kWorth = 0x80103CC4;
constexpr uint32_t kGrid = 0x1F800040;
// 80-byte works handed out by the pool.
constexpr uint32_t kWork80 = 0x800BF118;

class St1cRoomsTest : public st1c_fixture::St1cTest {
 protected:
  St1cRoomsTest() {
    record({"func_8002EA50", "func_800371A0", "func_8005DC10", "func_8001DF10", "func_8001E20C"});
    answer_import("func_80031734", [this](const port_test::import_call&) {
      if (free_works == 0) return 0u;
      --free_works;
      return kWork80 + 80 * handed++;
    });
  }
  // Hands the items in the mask over.
  void hand_over(uint32_t mask) {
    for (uint32_t i = 0; i < 8; ++i) set_flag(56 + i, (mask >> i) & 1);
  }
  uint32_t free_works = 32;
  uint32_t handed = 0;
  // The exhibits the given works get, in order: the item's number (+12),
  // class 34, alive.
  void expect_exhibits(const std::vector<uint32_t>& items) {
    for (uint32_t n = 0; n < items.size(); ++n) {
      const uint32_t w = kWork80 + 80 * n;
      expect_effect(w, {{0, 1, peek8(w) | 1u}, {2, 1, 34}, {12, 1, items[n]}});
    }
  }
};

// The rank's flag tests: items 0 to 7 in order.
std::vector<port_test::expected_call> rank_calls() {
  std::vector<port_test::expected_call> out;
  for (uint32_t i = 0; i < 8; ++i) out.push_back({"Sce_flag_test", {56 + i}});
  return out;
}
// The exhibits' spawn at step 0: the rank, the rank's list, then for each
// item its flag and, when handed over, an 80-byte work asked for.
std::vector<port_test::expected_call> exhibit_calls(uint32_t list, uint32_t handed_mask) {
  std::vector<port_test::expected_call> out = rank_calls();
  out.push_back({"func_8001DF10", {list}});
  for (uint32_t i = 0; i < 8; ++i) {
    out.push_back({"Sce_flag_test", {56 + i}});
    if ((handed_mask >> i) & 1) out.push_back({"func_80031734"});
  }
  return out;
}

TEST_F(St1cRoomsTest, RoomStartUpHasNoBackgroundAndNoSpecialWeapons) {
  poke8(kRoomByte, 2);
  put_words(0x80164004 + 16, {0x1E0AF0C8, 0x80171000});  // origin (200, 240), 10 x 30
  poke32(0x801038C0 + 8, 0x80172000);  // placements
  poke32(0x80103940 + 8, 0x80173000);  // exits
  poke32(0x80103A18 + 8, 3);           // light record 3
  poke8(0x800C356D, 0x81);
  poke8(0x800B55FE, 1);
  poke32(kRoomStep, 0xFFFFFFFF);
  fill_pattern(kGrid, 20);
  expect_effect(kGrid, 20,
                {{0, 1, 200}, {1, 1, 240}, {2, 1, 210}, {3, 1, 14},  // z end wraps
                 {4, 2, 10}, {6, 2, 30},
                 {8, 4, 0x80171000}, {12, 4, 0x8015C000}, {16, 4, 0x80173000}});
  expect_effect(0x800B55FE, 1, {{0, 1, 0}});  // no special weapons
  expect_effect(kRoomWork, {{4, 4, 0}});
  expect_calls({{"func_8002EA50", {0x80172000, 0xFFFFFF81}},
                {"func_800371A0", {0x80103998 + 24, 0x80103948 + 80}},
                {"func_8005DC10", {0}}});
  call(kRoomInit);

  EXPECT_EQ(args_of("func_8002EA50", 0), std::vector<uint32_t>{0x80172000});
  EXPECT_EQ(args_of("func_8002EA50", 1), std::vector<uint32_t>{0xFFFFFF81});
  EXPECT_EQ(args_of("func_800371A0", 0), std::vector<uint32_t>{0x80103998 + 24});
  EXPECT_EQ(args_of("func_800371A0", 1), std::vector<uint32_t>{0x80103948 + 80});
  EXPECT_EQ(args_of("func_8005DC10"), std::vector<uint32_t>{0});
}

TEST_F(St1cRoomsTest, RankFollowsTheWorthOfTheItemsHandedOver) {
  const struct {
    uint32_t handed;
    std::array<uint8_t, 8> worth;
    uint32_t rank;
  } cases[] = {
      {0x00, {50, 50, 50, 50, 50, 50, 50, 50}, 0},
      {0x01, {9, 0, 0, 0, 0, 0, 0, 0}, 0},
      {0x81, {4, 0, 0, 0, 0, 0, 0, 6}, 1},  // 10
      {0x03, {20, 4, 0, 0, 0, 0, 0, 0}, 1},  // 24
      {0x06, {100, 20, 5, 0, 0, 0, 0, 0}, 2},  // 25; item 0 not handed over
      {0xFF, {5, 5, 5, 5, 5, 5, 5, 10}, 2},  // 45
      {0x30, {0, 0, 0, 0, 40, 6, 0, 0}, 3},  // 46
      {0x01, {255, 0, 0, 0, 0, 0, 0, 0}, 3},  // a worth byte is unsigned
  };
  for (const auto& c : cases) {
    hand_over(c.handed);
    for (uint32_t i = 0; i < 8; ++i) poke8(kWorth + i, c.worth[i]);
    expect_calls(rank_calls());
    EXPECT_EQ(call(kRank) & 0xFF, c.rank) << std::hex << c.handed;
  }
}

TEST_F(St1cRoomsTest, GroupSpawnRunsOncePerEntryAndTakesSlot0BackInEarlyPhases) {
  const struct {
    uint8_t phase;
    bool slot0_taken;
  } cases[] = {{7, true}, {0xFF, true}, {8, false}, {0x7F, false}};
  for (const auto& c : cases) {
    import_calls.clear();
    hand_over(0x01);
    poke8(kWorth, 10);  // rank 1
    poke8(kRoomEventByte, c.phase);
    poke32(kRoomStep, 0);
    std::vector<port_test::expected_call> calls = rank_calls();
    calls.push_back({"func_8001DF10", {0x80103C3C + 8}});
    if (c.slot0_taken) calls.push_back({"func_8001E20C", {0}});
    expect_calls(calls);
    expect_effect(kRoomWork, {{4, 1, 1}});
    call(kGroupSpawn, kRoomWork);
    expect_calls(rank_calls());  // the rank asked again, nothing spawned
    expect_effect(kRoomWork, {});
    call(kGroupSpawn, kRoomWork);
    EXPECT_EQ(args_of("func_8001DF10"), std::vector<uint32_t>{0x80103C3C + 8}) << int(c.phase);
    EXPECT_EQ(args_of("func_8001E20C"),
              c.slot0_taken ? std::vector<uint32_t>{0} : std::vector<uint32_t>{})
        << int(c.phase);
    EXPECT_EQ(peek8(kRoomStep), 1u);
  }
}

TEST_F(St1cRoomsTest, NoItemHandedOverMakesNoExhibit) {
  poke32(kRoomStep, 0);
  expect_calls(exhibit_calls(0x80103C5C, 0));
  expect_effect(kRoomWork, {{4, 1, 255}});
  call(kExhibitsSpawn, kRoomWork);
  EXPECT_EQ(args_of("func_8001DF10"), std::vector<uint32_t>{0x80103C5C});
  EXPECT_TRUE(calls_of("func_80031734").empty());
  EXPECT_EQ(peek8(kRoomStep), 255u);
}

TEST_F(St1cRoomsTest, EveryItemHandedOverGetsOneExhibitItemZeroFirst) {
  hand_over(0xFF);
  for (uint32_t i = 0; i < 8; ++i) poke8(kWorth + i, 10);  // 80: rank 3
  poke32(kRoomStep, 0);
  expect_calls(exhibit_calls(0x80103C5C + 24, 0xFF));
  expect_effect(kRoomWork, {{4, 1, 255}});
  expect_exhibits({0, 1, 2, 3, 4, 5, 6, 7});
  call(kExhibitsSpawn, kRoomWork);
  expect_calls(rank_calls());
  expect_effect(kRoomWork, {});
  call(kExhibitsSpawn, kRoomWork);  // the same entry: nothing more
  EXPECT_EQ(args_of("func_8001DF10"), std::vector<uint32_t>{0x80103C5C + 24});
  ASSERT_EQ(handed, 8u);
  for (uint32_t i = 0; i < 8; ++i) {
    const uint32_t w = kWork80 + 80 * i;
    EXPECT_EQ(peek8(w + 12), i);
    EXPECT_EQ(peek8(w + 2), 34u);
    EXPECT_EQ(peek8(w) & 1, 1u);
  }
}

TEST_F(St1cRoomsTest, AFullPoolLeavesTheLaterExhibitsOut) {
  hand_over(0x2D);  // items 0, 2, 3, 5
  free_works = 2;
  poke8(kWork80 + 160 + 2, 0xAA);  // where a third work would lie
  poke32(kRoomStep, 0);
  expect_calls(exhibit_calls(0x80103C5C, 0x2D));  // rank 0: no worth
  expect_effect(kRoomWork, {{4, 1, 255}});
  expect_exhibits({0, 2});  // the two works the pool had
  expect_effect(kWork80 + 160, {});
  call(kExhibitsSpawn, kRoomWork);
  EXPECT_EQ(calls_of("func_80031734").size(), 4u) << "every item asks the pool";
  EXPECT_EQ(peek8(kWork80 + 12), 0u);
  EXPECT_EQ(peek8(kWork80 + 80 + 12), 2u);
  EXPECT_EQ(peek8(kWork80 + 160 + 2), 0xAAu);
  EXPECT_EQ(peek8(kRoomStep), 255u);
}

}  // namespace st1c_rooms_test
