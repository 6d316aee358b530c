// Stage 1E's room start-up and room hook on the stage's own per-room tables
// (a synthetic image loaded, the tables seeded at their addresses).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st1e_room_test {

constexpr uint32_t kRoomInit = 0x8010011C;
constexpr uint32_t kRoomStepClear = 0x8010028C;
constexpr uint32_t kRoomHook = 0x8010029C;

constexpr uint32_t kBackgrounds = 0x80104190;
constexpr uint32_t kPlacements = 0x80104238;
constexpr uint32_t kExits = 0x8010426C;
constexpr uint32_t kEnvironments = 0x80104288;
constexpr uint32_t kLights = 0x801043A0;
constexpr uint32_t kLightIndex = 0x801043B8;
constexpr uint32_t kRoutineTables = 0x8010440C;
constexpr uint32_t kRoomMapRecs = 0x80164004;

constexpr uint32_t kRoomByte = port_test::kStageRoomByte;
constexpr uint32_t kSelector = port_test::kStageRoomEventByte;
constexpr uint32_t kRequestFlag = 0x800C356D;
constexpr uint32_t kWeaponAllowed = 0x800B55FE;
constexpr uint32_t kRoomWork = port_test::kStageRoomWork;
constexpr uint32_t kGrid = 0x1F800040;

class St1eRoomTest : public port_test::StageLibraryTest {
 protected:
  St1eRoomTest() : StageLibraryTest({&q5_st1e::kModule}) {
    load(&q5_st1e::kModule);
    for (const char* name : {"func_80022FD4", "func_8002EA50", "func_800371A0", "func_8005DC10"})
      answer_import(name, [](const port_test::import_call&) { return 0u; });
  }
  // The first `n` words of the one recorded call of the named import.
  std::vector<uint32_t> first_call_args(const char* name, size_t n) {
    const std::vector<port_test::import_call> calls = calls_of(name);
    EXPECT_EQ(calls.size(), 1u) << name;
    if (calls.empty()) return {};
    return std::vector<uint32_t>(calls[0].args.w, calls[0].args.w + n);
  }
};

// Room 5 takes the sixth entry of every per-room table; the grid's end bytes
// are 8-bit sums (250 + 10 = 4); the placements get the request's signed
// flag byte; no minimap number; the room routines start again.
TEST_F(St1eRoomTest, RoomFiveTakesTheSixthEntryOfEveryTable) {
  poke8(kRoomByte, 5);
  poke8(kRequestFlag, 0xFF);
  poke8(kWeaponAllowed, 1);
  poke32(kRoomWork + 4, 0x01020304);
  for (uint32_t r = 0; r < 7; ++r) {
    poke32(kBackgrounds + 4 * r, 0x80190000 + r);
    poke32(kPlacements + 4 * r, 0x80191000 + r);
    poke32(kExits + 4 * r, 0x80192000 + r);
    poke32(kLightIndex + 4 * r, r + 1);
  }
  put_words(kRoomMapRecs + 8 * 5, {0x0C0A14FA, 0x80170000});  // x0 250, z0 20, width 10, depth 12
  // The background, the placements with the request's flag byte, the light
  // (index 6) and environment records, no minimap.
  expect_calls({{"func_80022FD4", {0x80190005}},
                {"func_8002EA50", {0x80191005, 0xFFFFFFFF}},
                {"func_800371A0", {kLights + 8 * 6, kEnvironments + 200}},
                {"func_8005DC10", {0}}});
  // The grid block of the room's record (the ends as 8-bit sums: 250 + 10
  // wraps to 4), the map-cell table and the room's exits; no special
  // weapons; the room routines' step word cleared.
  expect_effect(kGrid, 20, {{0, 1, 250}, {1, 1, 20}, {2, 1, 4}, {3, 1, 32}, {4, 2, 10}, {6, 2, 12},
                            {8, 4, 0x80170000}, {12, 4, 0x8015C000}, {16, 4, 0x80192005}});
  expect_effect(kWeaponAllowed, 1, {{0, 1, 0}});
  expect_effect(kRoomWork, 12, {{4, 4, 0}});
  call(kRoomInit);
  EXPECT_EQ(first_call_args("func_80022FD4", 1), std::vector<uint32_t>{0x80190005});
  EXPECT_EQ(peek16(kGrid + 4), 10u);
  EXPECT_EQ(peek16(kGrid + 6), 12u);
  EXPECT_EQ(words(kGrid, 1), std::vector<uint32_t>{0x200414FA}) << "x0 250, z0 20, ends 4 and 32";
  EXPECT_EQ(peek8(kGrid), 250u);
  EXPECT_EQ(peek8(kGrid + 2), 4u);
  EXPECT_EQ(peek32(kGrid + 8), 0x80170000u);
  EXPECT_EQ(peek32(kGrid + 12), 0x8015C000u);
  EXPECT_EQ(peek32(kGrid + 16), 0x80192005u);
  EXPECT_EQ(peek8(kWeaponAllowed), 0u);
  EXPECT_EQ(first_call_args("func_8002EA50", 2), (std::vector<uint32_t>{0x80191005, 0xFFFFFFFF}));
  EXPECT_EQ(first_call_args("func_800371A0", 2), (std::vector<uint32_t>{kLights + 8 * 6, kEnvironments + 200}));
  EXPECT_EQ(first_call_args("func_8005DC10", 1), std::vector<uint32_t>{0});
  EXPECT_EQ(peek32(kRoomWork + 4), 0u);
}

// The hook runs the routine of the selector byte's table for the room
// (both signed) with the room routines' block, and hands back its result;
// the step clear clears the block's step word.
TEST_F(St1eRoomTest, TheHookRunsTheRoomRoutineOfTheSelectorAndTheRoom) {
  constexpr uint32_t kTable = 0x801E1000, kRoutine = 0x801E2000;
  poke8(kSelector, 0xFF);  // -1: the word before the tables
  poke32(kRoutineTables - 4, kTable);
  poke8(kRoomByte, 5);
  poke32(kTable + 20, kRoutine);
  by_address = [](const port_test::address_call& c) { return c.address == kRoutine ? 77u : 0u; };
  expect_calls({{kRoutine, {kRoomWork}}});
  EXPECT_EQ(call(kRoomHook), 77u);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, kRoutine);
  EXPECT_EQ(address_calls[0].args.w[0], kRoomWork);

  poke32(kRoomWork + 4, 0xFFFFFFFF);
  poke32(kRoomWork, 0x11111111);
  expect_calls({});
  expect_effect(kRoomWork, 12, {{4, 4, 0}});
  call(kRoomStepClear);
  EXPECT_EQ(words(kRoomWork, 2), (std::vector<uint32_t>{0x11111111, 0}));
}

}  // namespace st1e_room_test
