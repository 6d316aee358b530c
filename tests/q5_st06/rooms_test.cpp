// The room start-up and room hook of stage 06: the room's records, the
// special weapon rule, the gate flags of the variant and of scenario flags
// 1 and 2, and the hook's switch to the scene-mode routine.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"

namespace rooms_test {

using st06_fixture::kRoomByte;
using st06_fixture::kRoomStep;
using st06_fixture::kRoomWork;
using st06_fixture::kVariantByte;

constexpr uint32_t kRoomInit = 0x8010051C;
constexpr uint32_t kRoomHook = 0x80100764;
constexpr uint32_t kKeepWeapon = 0x800B55FE;
constexpr uint32_t kGateList = 0x801226A4;
constexpr uint32_t kGateStates = 0x801226AC;
constexpr uint32_t kGrid = 0x1F800040;

class St06RoomsTest : public st06_fixture::St06Test {
 protected:
  St06RoomsTest() {
    record({"func_80022FD4", "func_8002EA50", "func_800371A0", "func_8005DC10"});
    // The room set-up's map grid record in the scratchpad, the room work's
    // word +4, the weapon rule byte and flag 511's byte.
    also_writes(0x1F800040, 20);
    also_writes(kRoomStep, 4);
    also_writes(0x800B55FE, 1);
    also_writes(kFlagBytes + 511 / 8, 1);
  }

  // The room start-up's stores for room r in variant v: the room's map
  // record into the grid block (the end bytes as 8-bit sums, the cell
  // records' table, the exit list), the weapon rule byte, and the room
  // routine's step word cleared.
  void expect_room_stores(int r, int v) {
    const uint32_t rec = 0x80164004 + 8 * uint32_t(r);
    const uint32_t ox = peek8(rec), oz = peek8(rec + 1), w = peek8(rec + 2), d = peek8(rec + 3);
    expect_effect(kGrid, 20, {{0, 1, ox}, {1, 1, oz}, {2, 1, (ox + w) & 0xFF},
                              {3, 1, (oz + d) & 0xFF}, {4, 2, w}, {6, 2, d},
                              {8, 4, peek32(rec + 4)}, {12, 4, 0x8015C000},
                              {16, 4, peek32(0x80122208 + 4 * uint32_t(r))}});
    expect_effect(kKeepWeapon, 1, {{0, 1, r == 2 && v == 0 ? 1u : 0u}});
    expect_effect(kRoomStep, 4, {{0, 4, 0}});
  }
  // Gate pair n: flag 2016 + n (open) and 1984 + n.
  std::vector<bool> gate(uint32_t n) { return {flag(2016 + n), flag(1984 + n)}; }

  // The room event set-up's calls in variant v: the spawn groups ended, the
  // variant's gate states, then in variant 0 flag 1's record, else flag 2's.
  std::vector<port_test::expected_call> event_init_calls(int v) {
    std::vector<port_test::expected_call> out = {
        {"func_8001DEE4"}, {"func_8001E4C4", {kGateList, uint32_t(int32_t(kGateStates) + 8 * v)}}};
    if (v != 0) return out;
    out.push_back({"Sce_flag_test", {1}});
    if (flag(1)) {
      out.push_back({"func_8001E4C4", {kGateList, 0x80122714}});
      return out;
    }
    out.push_back({"Sce_flag_test", {2}});
    if (flag(2)) out.push_back({"func_8001E4C4", {kGateList, 0x8012270C}});
    return out;
  }
  // The room start-up's calls for room r in variant v, with the words of the
  // room's records: its background list, its placements with the change
  // request's signed flag byte, its light record and environment, no area
  // map, then the event set-up.
  std::vector<port_test::expected_call> room_init_calls(int r, int v) {
    std::vector<port_test::expected_call> out = {
        {"func_80022FD4", {peek32(0x80121EE4 + 4 * r)}},
        {"func_8002EA50", {peek32(0x801220A0 + 4 * r), uint32_t(int32_t(int8_t(peek8(0x800C356D))))}},
        {"func_800371A0", {0x80122310 + 8 * peek32(0x801224F0 + 4 * r), 0x80122220u + 40 * r}},
        {"func_8005DC10", {0}}};
    for (const auto& c : event_init_calls(v)) out.push_back(c);
    return out;
  }
};

TEST_F(St06RoomsTest, RoomStartUpInstallsTheRoomsRecordsInOrder) {
  // Room 3: a grid at (250, 200) of 10 x 60 cells; the end bytes wrap.
  poke8(kRoomByte, 3);
  poke8(kVariantByte, 1);
  poke32(0x80121EE4 + 12, 0x80170000);  // background list
  put_words(0x80164004 + 24, {0x3C0AC8FA, 0x80171000});
  poke32(0x801220A0 + 12, 0x80172000);  // placements
  poke32(0x80122208 + 12, 0x80173000);  // exits
  poke32(0x801224F0 + 12, 5);           // light record 5
  poke8(0x800C356D, 0xFF);              // the change request's flag byte, signed
  fill_pattern(kGrid, 20);  // what the last room left
  poke32(kRoomStep, 0xFFFFFFFF);
  expect_calls({{"func_80022FD4", {0x80170000}},
                {"func_8002EA50", {0x80172000, 0xFFFFFFFF}},
                {"func_800371A0", {0x80122310 + 40, 0x80122220 + 120}},
                {"func_8005DC10", {0}},
                {"func_8001DEE4"},
                {"func_8001E4C4", {kGateList, kGateStates + 8}}});
  expect_room_stores(3, 1);
  call(kRoomInit);

  EXPECT_EQ(args_of("func_80022FD4"), std::vector<uint32_t>{0x80170000});
  EXPECT_EQ(bytes(kGrid, 4), (std::vector<uint8_t>{250, 200, 4, 4}));
  EXPECT_EQ(peek16(kGrid + 4), 10u);
  EXPECT_EQ(peek16(kGrid + 6), 60u);
  EXPECT_EQ(words(kGrid + 8, 3), (std::vector<uint32_t>{0x80171000, 0x8015C000, 0x80173000}));
  EXPECT_EQ(args_of("func_8002EA50", 0), std::vector<uint32_t>{0x80172000});
  EXPECT_EQ(args_of("func_8002EA50", 1), std::vector<uint32_t>{0xFFFFFFFF});
  EXPECT_EQ(args_of("func_800371A0", 0), std::vector<uint32_t>{0x80122310 + 40});
  EXPECT_EQ(args_of("func_800371A0", 1), std::vector<uint32_t>{0x80122220 + 120});
  EXPECT_EQ(args_of("func_8005DC10"), std::vector<uint32_t>{0});
  EXPECT_EQ(import_order({"func_80022FD4", "func_8002EA50", "func_800371A0", "func_8005DC10",
                          "func_8001DEE4", "func_8001E4C4"}),
            (std::vector<std::string>{"func_80022FD4", "func_8002EA50", "func_800371A0", "func_8005DC10",
                                      "func_8001DEE4", "func_8001E4C4"}));
  EXPECT_EQ(args_of("func_8001E4C4", 1), std::vector<uint32_t>{kGateStates + 8});
  EXPECT_EQ(peek32(kRoomStep), 0u) << "the room routine's step starts at 0";
}

TEST_F(St06RoomsTest, OnlyRoom2OfTheOrdinaryVariantKeepsTheSpecialWeapon) {
  const struct {
    int room, variant;
    uint32_t keep;
  } cases[] = {{2, 0, 1}, {2, 1, 0}, {2, -1, 0}, {3, 0, 0}, {0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "room " << c.room << " variant " << c.variant);
    poke8(kRoomByte, uint32_t(c.room));
    poke8(kVariantByte, uint32_t(c.variant));
    poke8(kKeepWeapon, 0x55);
    expect_calls(room_init_calls(c.room, c.variant));
    expect_room_stores(c.room, c.variant);
    call(kRoomInit);
    EXPECT_EQ(peek8(kKeepWeapon), c.keep);
  }
}

// The gate list 4, 7, 9, 0, 12: the 0 ends it. Variant 0's states: 4 open
// with its second flag, 7 left alone (255), 9 shut.
TEST_F(St06RoomsTest, GateStatesOfTheVariantThenOfFlag1OrFlag2) {
  const struct {
    const char* what;
    int variant;
    bool flag1, flag2;
    std::vector<bool> g4, g7, g9;
  } cases[] = {
      {"variant 0 alone", 0, false, false, {true, true}, {true, false}, {false, false}},
      {"flag 2: its record follows", 0, false, true, {true, false}, {true, false}, {false, false}},
      {"flags 1 and 2: only flag 1's record", 0, true, true, {false, false}, {true, false}, {true, true}},
      {"variant 1 ignores the flags", 1, true, true, {false, false}, {false, false}, {true, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    put_words(kGateList, {0x00090704, 0x0000000C});
    put_words(kGateStates, {0x0000FF03, 0});           // variant 0
    put_words(kGateStates + 8, {0x000100FF, 0});       // variant 1: 7 shut, 9 open
    put_words(0x8012270C, {0x00FFFF01, 0});            // flag 2: 4 open alone
    put_words(0x80122714, {0x0003FF00, 0});            // flag 1: 4 shut, 9 open with its second
    set_flag(2016 + 12, false);
    for (uint32_t n : {4u, 7u, 9u}) {
      set_flag(2016 + n, n == 7);
      set_flag(1984 + n, false);
    }
    set_flag(1, c.flag1);
    set_flag(2, c.flag2);
    poke8(kVariantByte, uint32_t(c.variant));
    expect_calls(event_init_calls(c.variant));
    call(0x801006B8);
    EXPECT_EQ(gate(4), c.g4);
    EXPECT_EQ(gate(7), c.g7);
    EXPECT_EQ(gate(9), c.g9);
    EXPECT_FALSE(flag(2016 + 12)) << "past the list's 0";
    EXPECT_EQ(calls_of("func_8001DEE4").size(), 1u);
  }
}

TEST_F(St06RoomsTest, HookRunsTheRoomRoutineThenTheSceneRoutineOnceFlag511IsSet) {
  constexpr uint32_t kRoutine = 0x801E0100, kSceneRoutine = 0x801E0200, kSceneTable = 0x801E1000;
  poke8(kRoomByte, 4);
  poke8(kVariantByte, 0xFE);  // -2: the word before the table
  poke32(0x80122650 + 16, kRoutine);
  poke32(0x80122610 - 8, kSceneTable);
  poke32(kSceneTable + 16, kSceneRoutine);
  const struct {
    const char* what;
    bool before, routine_sets;
    std::vector<uint32_t> calls;
  } cases[] = {
      {"room routine only", false, false, {kRoutine}},
      {"the routine sets 511: both in the same frame", false, true, {kRoutine, kSceneRoutine}},
      {"scene mode", true, false, {kSceneRoutine}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    address_calls.clear();
    set_flag(511, c.before);
    const bool sets = c.routine_sets;
    by_address = [this, sets](const port_test::address_call& a) {
      if (a.address == kRoutine && sets) set_flag(511);
      return 0u;
    };
    // Flag 511 tested before the room routine and again after it.
    std::vector<port_test::expected_call> calls = {{"Sce_flag_test", {511}}};
    if (!c.before) calls.push_back({kRoutine, {kRoomWork}});
    calls.push_back({"Sce_flag_test", {511}});
    if (c.before || c.routine_sets) calls.push_back({kSceneRoutine, {kRoomWork}});
    expect_calls(calls);
    if (c.routine_sets) expect_flags({511});  // by the room routine's stand-in
    call(kRoomHook);
    EXPECT_EQ(called(), c.calls);
    for (const port_test::address_call& a : address_calls) EXPECT_EQ(a.args[0], kRoomWork);
  }
}

}  // namespace rooms_test
