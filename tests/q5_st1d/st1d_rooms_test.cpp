// Stage 1D's rooms: the room start-up's records, and the clear watches of
// rooms 0 to 2 that hold flag pair 0 on until the room is cleared.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st1d/st1d_fixture.h"

namespace st1d_rooms_test {

using st1d_fixture::kRoomByte;
using st1d_fixture::kRoomStep;
using st1d_fixture::kRoomWork;

constexpr uint32_t kRoomInit = 0x801002F8;
constexpr uint32_t kGrid = 0x1F800040;

// The start-up test seeds the room byte and the per-room tables, then makes one call and checks
// the installed records. The watch tests instead carry kRoomStep from call to call: 0 is the
// start, 1 is waiting with the pair on, 255 is done. A test must therefore set the step itself
// before its first call.
class St1dRoomsTest : public st1d_fixture::St1dTest {
 protected:
  St1dRoomsTest() {
    // The room start-up's grid block and exit list word of the scratchpad,
    // the special-weapon byte and the room routines' step word.
    also_writes(0x1F800040, 20);
    also_writes(0x800B55FE, 1);
    also_writes(st1d_fixture::kRoomStep, 4);
    record({"func_80022FD4", "func_8002EA50", "func_800371A0", "func_8005DC10", "func_8001E460"});
  }
};

TEST_F(St1dRoomsTest, RoomStartUpInstallsTheRoomsRecordsAndAllowsWeapons) {
  poke8(kRoomByte, 1);
  // Room 1's record lies 8 bytes in, so records are 8 bytes each. The first word is read from its
  // low byte up: 0x05 = 5, 0xC8 = 200, 0xFA = 250, 0x40 = 64. The second word is the cell grid's
  // address.
  put_words(0x80164004 + 8, {0x40FAC805, 0x80171000});  // origin (5, 200), 250 x 64
  poke32(0x80114474 + 4, 0x80170000);  // background models
  poke32(0x80114798 + 4, 0x80172000);  // placements
  poke32(0x80114858 + 4, 0x80173000);  // exits
  poke32(0x801149E0 + 4, 2);           // light record 2
  // A byte of 0xFF must reach func_8002EA50 as 0xFFFFFFFF; a zero-extending read would pass 0xFF
  // and fail.
  poke8(0x800C356D, 0xFF);
  // This byte and the step word start at values other than the expected 1 and 0, so a store left
  // out shows up.
  poke8(0x800B55FE, 0);
  poke32(kRoomStep, 0xFFFFFFFF);
  expect_calls({{"func_80022FD4", {0x80170000}},
                {"func_8002EA50", {0x80172000, 0xFFFFFFFF}},
                {"func_800371A0", {0x80114960 + 16, 0x80114870 + 40}},
                {"func_8005DC10", {0}}});
  expect_effect(kRoomWork, {{4, 4, 0}});
  // The grid block: origin (5, 200), its far corner in bytes (200 + 64
  // wraps to 8), the size in halfwords, the cell grid, the map cell table
  // and the room's exits; special weapons allowed.
  expect_effect(kGrid, 20, {{0, 1, 5}, {1, 1, 200}, {2, 1, 255}, {3, 1, 8}, {4, 2, 250}, {6, 2, 64},
                            {8, 4, 0x80171000}, {12, 4, 0x8015C000}, {16, 4, 0x80173000}});
  expect_effect(0x800B55FE, 1, {{0, 1, 1}});
  call(kRoomInit);

  EXPECT_EQ(args_of("func_80022FD4"), std::vector<uint32_t>{0x80170000});
  // 5 + 250 just fits; 200 + 64 wraps to 8 while the halfwords keep 250 and 64.
  EXPECT_EQ(bytes(kGrid, 4), (std::vector<uint8_t>{5, 200, 255, 8}));
  EXPECT_EQ(peek16(kGrid + 4), 250u);
  EXPECT_EQ(peek16(kGrid + 6), 64u);
  EXPECT_EQ(words(kGrid + 8, 3), (std::vector<uint32_t>{0x80171000, 0x8015C000, 0x80173000}));
  EXPECT_EQ(peek8(0x800B55FE), 1u) << "special weapons allowed";
  EXPECT_EQ(args_of("func_8002EA50", 0), std::vector<uint32_t>{0x80172000});
  EXPECT_EQ(args_of("func_8002EA50", 1), std::vector<uint32_t>{0xFFFFFFFF}) << "read signed";
  EXPECT_EQ(args_of("func_800371A0", 0), std::vector<uint32_t>{0x80114960 + 16});
  EXPECT_EQ(args_of("func_800371A0", 1), std::vector<uint32_t>{0x80114870 + 40});
  EXPECT_EQ(args_of("func_8005DC10"), std::vector<uint32_t>{0});
  // The argument checks above look at each routine separately; this one pins the order among the
  // four.
  EXPECT_EQ(import_order({"func_80022FD4", "func_8002EA50", "func_800371A0", "func_8005DC10"}),
            (std::vector<std::string>{"func_80022FD4", "func_8002EA50", "func_800371A0",
                                      "func_8005DC10"}));
  // All four bytes were 0xFF, so clearing the low byte alone would leave 0xFFFFFF00 and fail.
  EXPECT_EQ(peek32(kRoomStep), 0u);
}

// One room's watch: the first call tests done_flag, and later calls at step 1 test cleared_flag.
struct watch_case {
  uint32_t entry;
  uint32_t done_flag;
  uint32_t cleared_flag;
};
constexpr watch_case kWatches[] = {
    {0x801004C4, 102, 1558},
    {0x80100554, 103, 1559},
    {0x801005E4, 104, 1560},
};

// With the done flag set, one call takes the step from 0 to 255 and never asks for the cleared
// flag.
TEST_F(St1dRoomsTest, ARoomDoneBeforeGoesStraightToDoneWithoutThePair) {
  for (const watch_case& c : kWatches) {
    import_calls.clear();
    poke32(kRoomStep, 0);
    set_flag(c.done_flag);
    expect_calls({{"Sce_flag_test", {c.done_flag}}});
    // The watch stores the step as a single byte at +4 of the room work, the byte kRoomStep names,
    // whereas the start-up clears the whole word.
    expect_effect(kRoomWork, {{4, 1, 255}});
    call(c.entry, kRoomWork);
    EXPECT_EQ(peek8(kRoomStep), 255u) << c.entry;
    EXPECT_TRUE(calls_of("func_8001E460").empty()) << c.entry;
    // Lowered again so that the flag does not carry over into the next watch's case.
    set_flag(c.done_flag, false);
  }
}

// Even with the cleared flag already up, the first call only tests the done flag and turns the
// pair on. The second call sees the cleared flag and turns it off, so the pair is on between two
// calls.
TEST_F(St1dRoomsTest, ClearedAtStartTurnsThePairOnThenOff) {
  for (const watch_case& c : kWatches) {
    import_calls.clear();
    poke32(kRoomStep, 0);
    set_flag(c.cleared_flag);
    expect_calls({{"Sce_flag_test", {c.done_flag}}, {"func_8001E460", {0, 1, 0}}});
    expect_effect(kRoomWork, {{4, 1, 1}});
    call(c.entry, kRoomWork);
    EXPECT_EQ(peek8(kRoomStep), 1u) << c.entry;
    expect_calls({{"Sce_flag_test", {c.cleared_flag}}, {"func_8001E460", {0, 0, 0}}});
    expect_effect(kRoomWork, {{4, 1, 255}});
    call(c.entry, kRoomWork);
    EXPECT_EQ(peek8(kRoomStep), 255u) << c.entry;
    expect_calls({});
    expect_effect(kRoomWork, {});
    call(c.entry, kRoomWork);  // done: nothing more
    // import_calls is emptied once per watch, so these lists cover all three calls: arguments (0,
    // 1, 0), then (0, 0, 0), and nothing from the third.
    EXPECT_EQ(args_of("func_8001E460", 0), (std::vector<uint32_t>{0, 0})) << c.entry;
    EXPECT_EQ(args_of("func_8001E460", 1), (std::vector<uint32_t>{1, 0})) << c.entry;
    EXPECT_EQ(args_of("func_8001E460", 2), (std::vector<uint32_t>{0, 0})) << c.entry;
    set_flag(c.cleared_flag, false);
  }
}

TEST_F(St1dRoomsTest, ThePairStaysOnWhileTheRoomIsNotCleared) {
  poke32(kRoomStep, 0);
  // Room 1's two flags are up while room 0's watch runs; a watch that used the wrong room's
  // numbers would finish early or skip the pair.
  set_flag(1559);  // another room's flag
  set_flag(103);   // another room's done flag
  expect_calls({{"Sce_flag_test", {102}}, {"func_8001E460", {0, 1, 0}}});
  expect_effect(kRoomWork, {{4, 1, 1}});
  call(0x801004C4, kRoomWork);
  // Waiting repeats only the flag test: the step stays 1 and the pair is not turned on a second
  // time.
  expect_calls({{"Sce_flag_test", {1558}}});
  expect_effect(kRoomWork, {});
  call(0x801004C4, kRoomWork);
  EXPECT_EQ(peek8(kRoomStep), 1u);
  EXPECT_EQ(args_of("func_8001E460", 1), std::vector<uint32_t>{1});
}

TEST_F(St1dRoomsTest, TheTablesEmptyRoutinesChangeNothing) {
  for (uint32_t a : {0x80100674u, 0x8010067Cu, 0x80100684u}) {
    // A nonzero marker in all four bytes, so that a store of 0, 1 or 255 to the step would be
    // seen.
    poke32(kRoomStep, 0x12345678);
    call(a, kRoomWork);
    EXPECT_EQ(peek32(kRoomStep), 0x12345678u) << std::hex << a;
    EXPECT_TRUE(import_calls.empty()) << std::hex << a;
    EXPECT_TRUE(address_calls.empty()) << std::hex << a;
  }
}

}  // namespace st1d_rooms_test
