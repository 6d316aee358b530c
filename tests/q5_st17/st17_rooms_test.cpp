// Stage 17's head: the room set-up's records in order with the 8-bit grid
// ends and the weapon byte, the event chain's four events on their flags,
// the empty routines, the model actor and the behaviour dispatcher.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st17/st17_fixture.h"

namespace st17_rooms_test {

using st17_fixture::kRoomByte;
using st17_fixture::kRoomStep;
using st17_fixture::kRoomWork;

constexpr uint32_t kRoomInit = 0x8010059C;
constexpr uint32_t kEventChain = 0x80100778;
constexpr uint32_t kWeaponByte = 0x800B55FE;
constexpr uint32_t kGrid = 0x1F800040;

class St17RoomsTest : public st17_fixture::St17Test {
 protected:
  St17RoomsTest() {
    record({"func_80022FD4", "func_8002EA50", "func_800371A0", "func_8005DC10", "func_8001DDE4"});
    also_writes(0x1F800040, 20);  // the map grid, its cell tables and word 0x1F800050
    also_writes(kWeaponByte, 1);  // the player's weapon-allow byte
  }
};

TEST_F(St17RoomsTest, RoomSetUpInstallsTheRoomsRecordsInOrder) {
  // Room 2: a grid at (200, 30) of 100 x 40 cells; the far-x end wraps to 44.
  poke8(kRoomByte, 2);
  poke32(0x8011ABB8 + 8, 0x80170000);  // background list
  put_words(0x80164004 + 16, {0x28641EC8, 0x80171000});
  poke32(0x8011AD1C + 8, 0x80172000);  // placements
  poke32(0x8011AD44 + 8, 0x80173000);  // scratchpad word
  poke32(0x8011AE74 + 8, 3);           // light record 3
  poke8(0x800C356D, 0xFE);             // the change request's byte, signed
  poke8(kWeaponByte, 0x80);
  fill(kGrid, 20, 0xAA);
  expect_calls({{"func_80022FD4", {0x80170000}},
                {"func_8002EA50", {0x80172000, 0xFFFFFFFE}},
                {"func_800371A0", {0x8011AE0C, 0x8011ADA4}},
                {"func_8005DC10", {0}}});
  // The grid: origin (200, 30), far ends (44, 70) in 8 bits, 100 x 40
  // cells, the room's cell grid, the map cell table and the room's word;
  // the weapon-allow byte 1.
  expect_effect(kGrid, 20, {{0, 1, 200}, {1, 1, 30}, {2, 1, 44}, {3, 1, 70}, {4, 2, 100}, {6, 2, 40},
                            {8, 4, 0x80171000}, {12, 4, 0x8015C000}, {16, 4, 0x80173000}});
  expect_effect(kWeaponByte, 1, {{0, 1, 1}});
  call(kRoomInit);

  EXPECT_EQ(args_of("func_80022FD4"), std::vector<uint32_t>{0x80170000});
  EXPECT_EQ(bytes(kGrid, 4), (std::vector<uint8_t>{200, 30, 44, 70}));
  EXPECT_EQ(peek16(kGrid + 4), 100u);
  EXPECT_EQ(peek16(kGrid + 6), 40u);
  EXPECT_EQ(words(kGrid + 8, 3), (std::vector<uint32_t>{0x80171000, 0x8015C000, 0x80173000}));
  EXPECT_EQ(peek8(kWeaponByte), 1u) << "the loader gives the equipped weapon back";
  EXPECT_EQ(args_of("func_8002EA50", 0), std::vector<uint32_t>{0x80172000});
  EXPECT_EQ(args_of("func_8002EA50", 1), std::vector<uint32_t>{0xFFFFFFFE});
  EXPECT_EQ(args_of("func_800371A0", 0), std::vector<uint32_t>{0x8011ADF4 + 24});
  EXPECT_EQ(args_of("func_800371A0", 1), std::vector<uint32_t>{0x8011AD54 + 80});
  EXPECT_EQ(args_of("func_8005DC10"), std::vector<uint32_t>{0});
  EXPECT_EQ(import_order({"func_80022FD4", "func_8002EA50", "func_800371A0", "func_8005DC10"}),
            (std::vector<std::string>{"func_80022FD4", "func_8002EA50", "func_800371A0",
                                      "func_8005DC10"}));
  EXPECT_TRUE(calls_of("func_8001DDE4").empty()) << "the set-up starts no event";
}

// Each row: the step byte, the flags set, the event started (0: none) and
// the step byte after.
TEST_F(St17RoomsTest, EventChainStartsEachEventOnceItsFlagIsSet) {
  const struct {
    uint32_t step;
    std::vector<uint32_t> flags;
    uint32_t event, step_after;
  } cases[] = {
      {0, {}, 52, 1},
      {1, {}, 0, 1},
      {1, {1541}, 53, 2},
      {2, {1541}, 0, 2},
      {2, {1542}, 54, 3},
      {3, {1543}, 55, 4},
      {3, {1541, 1542}, 0, 3},
      {4, {1541, 1542, 1543}, 0, 4},
      {200, {1541, 1542, 1543}, 0, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << c.step);
    for (uint32_t n : {1541u, 1542u, 1543u}) set_flag(n, false);
    for (uint32_t n : c.flags) set_flag(n);
    import_calls.clear();
    poke32(kRoomWork, 0x11223344);
    poke8(kRoomStep, c.step);
    // Steps 1 to 3 test flag 1540 + step; step 0 starts its event at once.
    std::vector<port_test::expected_call> calls;
    if (c.step >= 1 && c.step <= 3) calls.push_back({"Sce_flag_test", {1540 + c.step}});
    if (c.event) calls.push_back({"func_8001DDE4", {c.event}});
    expect_calls(calls);
    expect_effect(kRoomWork, {{4, 1, c.step_after}});
    call(kEventChain, kRoomWork);
    EXPECT_EQ(args_of("func_8001DDE4"),
              c.event ? std::vector<uint32_t>{c.event} : std::vector<uint32_t>{});
    EXPECT_EQ(peek8(kRoomStep), c.step_after);
    EXPECT_EQ(peek32(kRoomWork), 0x11223344u);
  }
}

TEST_F(St17RoomsTest, EmptyRoutinesChangeNothingAndSubStatesRunTheirRoutine) {
  fill_pattern(kRoomWork, 12);  // what the room's record held
  const std::vector<uint8_t> before = bytes(kRoomWork, 12);
  for (uint32_t a : {0x80100704u, 0x80100760u, 0x80100768u, 0x80100770u}) call(a, kRoomWork);
  EXPECT_EQ(bytes(kRoomWork, 12), before);
  EXPECT_TRUE(address_calls.empty());

  constexpr uint32_t kWork = 0x80140000;
  poke8(kWork + 9, 3);
  poke32(0x8011AEE4 + 12, 0x80105000);
  expect_calls({{0x80105000u, {kWork}}});
  call(0x8010093C, kWork);
  EXPECT_EQ(called(), std::vector<uint32_t>{0x80105000});
}

// The model actor: the first frame binds the model and starts animation 0
// with the default scale and colour; later frames advance it.
TEST_F(St17RoomsTest, ModelActorSetsUpOnceThenAnimates) {
  record({"func_8002F9C4", "func_800322A8", "func_80032488"});
  constexpr uint32_t kWork = 0x80140000;
  declare_work(kWork, 960);  // the actor, a 960-byte work outside the pools
  fill_pattern(kWork, 960);
  poke8(kWork + 8, 0);
  expect_calls({{"func_8002F9C4", {kWork, 0}}, {"func_800322A8", {kWork, 0, 0}}});
  // Every frame first keeps the place (+20..+43 at +44..+67), the angles
  // (+84 at +92) and the frame byte (+172 at +173).
  std::vector<field_value> first = {{0, 1, peek8(kWork) | 2u}, {8, 1, 1},          {120, 4, 0},
                                    {172, 2, 0xFF00},          {344, 4, 0x02000200}, {348, 4, 0x42100200}};
  for (uint32_t i = 0; i < 24; ++i) first.push_back({44 + i, 1, peek8(kWork + 20 + i)});
  for (uint32_t i = 0; i < 8; ++i) first.push_back({92 + i, 1, peek8(kWork + 84 + i)});
  expect_effect(kWork, first);
  call(0x80100828, kWork);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(peek8(kWork) & 2, 2u);
  EXPECT_EQ(args_of("func_8002F9C4", 1), std::vector<uint32_t>{0});
  EXPECT_EQ(args_of("func_800322A8", 1), std::vector<uint32_t>{0});
  EXPECT_EQ(bytes(kWork + 344, 8), (std::vector<uint8_t>{0, 2, 0, 2, 0, 2, 0x10, 0x42}));
  EXPECT_EQ(peek16(kWork + 172), 0xFF00u);
  expect_calls({{"func_80032488", {kWork}}});
  expect_effect(kWork, {{173, 1, 0x00}});
  call(0x80100828, kWork);
  EXPECT_EQ(args_of("func_80032488"), std::vector<uint32_t>{kWork});
  EXPECT_EQ(calls_of("func_8002F9C4").size(), 1u);
}

}  // namespace st17_rooms_test
