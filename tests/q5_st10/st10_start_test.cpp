// Stage 10's room start-up: the story pairs by the stage-load counter, room
// 0's rebuilt part, the weapon byte, the map grid and the room-event start;
// the room hook handing over in the frame flag 511 is set; event 99's room
// routine on first and later visits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st10/st10_fixture.h"

namespace st10_start_test {

using st10_fixture::kRoomByte;
using st10_fixture::kRoomEventByte;
using st10_fixture::kRoomStep;
using st10_fixture::kRoomWork;

constexpr uint32_t kRoomInit = 0x80100354;
constexpr uint32_t kWeaponByte = 0x800B55FE;
constexpr uint32_t kLoadCounter = 0x800C1B72;
constexpr uint32_t kBlock = 0x8010F5D4, kBlock536 = 0x8010F5EC, kBlock539 = 0x8010F604;

class St10StartTest : public st10_fixture::St10Test {
 protected:
  St10StartTest() {
    // The room set-up writes the room hooks' step word, the weapon byte, the
    // stage's 24-byte story block, and the scratchpad's room grid block
    // (0x1F800040..0x1F80004F) and exit list word 0x1F800050.
    also_writes(kRoomStep, 4);
    also_writes(kWeaponByte, 1);
    also_writes(kBlock, 24);
    also_writes(0x1F800040, 20);
    record({"func_80022FD4", "func_8002EA50", "func_800371A0", "func_8005DC10", "func_8001DEE4",
            "func_8001E4C4", "func_8003AC9C", "func_8001DF10", "func_8001DDE4"});
    answer_import("func_80048C60", [](const port_test::import_call&) { return 0x1234u; });
    for (uint32_t i = 0; i < 24; i += 4) {
      poke32(kBlock + i, 0xAAAAAAAA);
      poke32(kBlock536 + i, 0x53600000 + i);
      poke32(kBlock539 + i, 0x53900000 + i);
    }
    for (uint32_t room = 0; room < 6; ++room) {
      const uint32_t rec = 0x80164004 + 8 * room;
      poke8(rec + 0, 200);  // origin x
      poke8(rec + 1, 10);   // origin z
      poke8(rec + 2, 100);  // width: origin + width wraps to 44
      poke8(rec + 3, 20);
      poke32(rec + 4, 0x80170000 + room);
      poke32(0x8010F394 + 4 * room, 0x80180000 + room);  // backgrounds
      poke32(0x8010F58C + 4 * room, 0x80190000 + room);  // placements
      poke32(0x8010F754 + 4 * room, 0x801A0000 + room);  // exits
      poke32(0x8010F8F4 + 4 * room, room + 1);           // light index
    }
  }
  // The room set-up's stores: the grid block of the room's record (origin
  // 200, 10; 100 x 20 cells; the sums kept in 8 bits), the map-cell table
  // and the room's exits; the weapon byte; the story block, copied from
  // `first` onward (0: kept); the room hooks' step word cleared.
  void expect_room_init(uint32_t room, uint32_t weapon, uint32_t first) {
    expect_effect(0x1F800040, 20, {{0, 1, 200}, {1, 1, 10}, {2, 1, 44}, {3, 1, 30}, {4, 2, 100}, {6, 2, 20},
                                   {8, 4, 0x80170000 + room}, {12, 4, 0x8015C000}, {16, 4, 0x801A0000 + room}});
    expect_effect(kWeaponByte, 1, {{0, 1, weapon}});
    std::vector<field_value> block;
    if (first != 0)
      for (uint32_t i = 0; i < 24; i += 4) block.push_back({i, 4, first + i});
    expect_effect(kBlock, 24, block);
    expect_effect(kRoomStep, 4, {{0, 4, 0}});
  }
  // The room set-up's calls after the story state: the placements with the
  // request byte 0xFE, the light and environment records, no area map, the
  // room-event start's group clear and flag pairs for the event byte.
  static std::vector<port_test::expected_call> room_end_calls(uint32_t room, uint32_t event) {
    return {{"func_8002EA50", {0x80190000 + room, 0xFFFFFFFE}},
            {"func_800371A0", {0x8010F85C + 8 * (room + 1), 0x8010F76C + 40 * room}},
            {"func_8005DC10", {0}},
            {"func_8001DEE4"},
            {"func_8001E4C4", {0x80110094, 0x8011009C + 8 * event}}};
  }
};

TEST_F(St10StartTest, StoryPairsBlockWeaponByRoomFlagsAndLoadCounter) {
  enum block { kNone, k536, k539 };
  const struct {
    int room;
    bool f536, f539;
    uint16_t loads;
    bool after536, after539;
    block copied;
    uint8_t weapon;
  } cases[] = {
      // 535 and 538 are set in every case: from the 11th load they move on.
      {0, false, false, 10, false, false, kNone, 1},
      {0, false, false, 11, true, true, k539, 1},
      {0, true, false, 10, true, false, k536, 1},
      {0, true, false, 11, true, true, k539, 1},
      {0, false, true, 10, false, true, k539, 1},
      {0, false, true, 11, true, true, k539, 1},
      {0, true, true, 10, true, true, k539, 1},
      {0, true, true, 11, true, true, k539, 1},
      {3, false, false, 10, false, false, kNone, 0},
      {3, false, false, 11, true, true, kNone, 0},
      {3, true, false, 10, true, false, kNone, 0},
      {3, false, true, 11, true, true, kNone, 0},
      {3, true, true, 10, true, true, kNone, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "room " << c.room << " 536 " << c.f536 << " 539 " << c.f539
                                    << " loads " << c.loads);
    import_calls.clear();
    poke8(0x800C356D, 0xFE);
    poke8(kRoomEventByte, 0);
    for (uint32_t i = 0; i < 24; i += 4) poke32(kBlock + i, 0xAAAAAAAA);
    poke8(kRoomByte, uint8_t(c.room));
    poke16(kLoadCounter, c.loads);
    poke8(kWeaponByte, 7);
    set_flag(535);
    set_flag(538);
    set_flag(536, c.f536);
    set_flag(539, c.f539);
    poke32(kRoomStep, 0xFFFFFFFF);
    // The background, the second pair (539 clear: 538, and the counter),
    // the first pair likewise, room 0's story state (539, else 536) and its
    // block's map cell, the placements, environment, area map and the
    // room-event start.
    std::vector<port_test::expected_call> calls = {{"func_80022FD4", {0x80180000u + c.room}}};
    const auto pair = [&calls](uint32_t from, uint32_t to, bool to_set, bool set_after) {
      calls.push_back({"Sce_flag_test", {to}});
      if (to_set) return;
      calls.push_back({"Sce_flag_test", {from}});
      if (set_after) calls.push_back({"Sce_flag_on", {to}});
    };
    pair(538, 539, c.f539, c.after539);
    pair(535, 536, c.f536, c.after536);
    if (c.room == 0) {
      calls.push_back({"Sce_flag_test", {539}});
      if (!c.after539) calls.push_back({"Sce_flag_test", {536}});
      if (c.copied != kNone) {
        calls.push_back({"func_80048C60", {0x8010F90C}});
        calls.push_back({"func_8003AC9C", {0x1234, c.copied == k539 ? 0x180300u : 0x180200u}});
      }
    }
    for (const port_test::expected_call& e : room_end_calls(c.room, 0)) calls.push_back(e);
    expect_calls(calls);
    expect_room_init(uint32_t(c.room), c.weapon,
                     c.copied == k539 ? 0x53900000 : c.copied == k536 ? 0x53600000 : 0);
    call(kRoomInit);
    EXPECT_EQ(flag(536), c.after536);
    EXPECT_EQ(flag(539), c.after539);
    EXPECT_EQ(peek8(kWeaponByte), c.weapon);
    const uint32_t first = c.copied == k539 ? 0x53900000 : c.copied == k536 ? 0x53600000 : 0;
    for (uint32_t i = 0; i < 24; i += 4)
      EXPECT_EQ(peek32(kBlock + i), c.copied == kNone ? 0xAAAAAAAAu : first + i);
    const std::vector<uint32_t> cell_entries =
        c.copied == k539 ? std::vector<uint32_t>{0x180300}
        : c.copied == k536 ? std::vector<uint32_t>{0x180200}
                           : std::vector<uint32_t>{};
    EXPECT_EQ(args_of("func_8003AC9C", 1), cell_entries);
    if (!cell_entries.empty()) {
      EXPECT_EQ(args_of("func_8003AC9C", 0), std::vector<uint32_t>{0x1234});
      EXPECT_EQ(args_of("func_80048C60"), std::vector<uint32_t>{0x8010F90C});
    }
    EXPECT_EQ(peek32(kRoomStep), 0u);
  }
}

TEST_F(St10StartTest, RoomSetUpInOrderWithGridExitsPlacementEnvironment) {
  poke8(kRoomByte, 2);
  poke8(0x800C356D, 0xFE);
  poke8(kRoomEventByte, 3);
  std::vector<port_test::expected_call> calls = {{"func_80022FD4", {0x80180002}},
                                                 {"Sce_flag_test", {539}},
                                                 {"Sce_flag_test", {538}},
                                                 {"Sce_flag_test", {536}},
                                                 {"Sce_flag_test", {535}}};
  for (const port_test::expected_call& e : room_end_calls(2, 3)) calls.push_back(e);
  expect_calls(calls);
  expect_room_init(2, 0, 0);  // no weapons outside room 0
  call(kRoomInit);
  EXPECT_EQ(args_of("func_80022FD4"), std::vector<uint32_t>{0x80180002});
  EXPECT_EQ(peek8(0x1F800040), 200u);
  EXPECT_EQ(peek8(0x1F800041), 10u);
  EXPECT_EQ(peek8(0x1F800042), 44u);  // 200 + 100 kept in 8 bits
  EXPECT_EQ(peek8(0x1F800043), 30u);
  EXPECT_EQ(peek16(0x1F800044), 100u);
  EXPECT_EQ(peek16(0x1F800046), 20u);
  EXPECT_EQ(peek32(0x1F800048), 0x80170002u);
  EXPECT_EQ(peek32(0x1F80004C), 0x8015C000u);
  EXPECT_EQ(peek32(0x1F800050), 0x801A0002u);
  EXPECT_EQ(args_of("func_8002EA50", 0), std::vector<uint32_t>{0x80190002});
  EXPECT_EQ(args_of("func_8002EA50", 1), std::vector<uint32_t>{0xFFFFFFFE});
  EXPECT_EQ(args_of("func_800371A0", 0), std::vector<uint32_t>{0x8010F85C + 8 * 3});
  EXPECT_EQ(args_of("func_800371A0", 1), std::vector<uint32_t>{0x8010F76C + 40 * 2});
  EXPECT_EQ(args_of("func_8005DC10"), std::vector<uint32_t>{0});
  EXPECT_EQ(args_of("func_8001E4C4", 0), std::vector<uint32_t>{0x80110094});
  EXPECT_EQ(args_of("func_8001E4C4", 1), std::vector<uint32_t>{0x8011009C + 8 * 3});
  EXPECT_EQ(import_order({"func_80022FD4", "func_8002EA50", "func_800371A0", "func_8005DC10",
                          "func_8001DEE4", "func_8001E4C4"}),
            (std::vector<std::string>{"func_80022FD4", "func_8002EA50", "func_800371A0",
                                      "func_8005DC10", "func_8001DEE4", "func_8001E4C4"}));
}

TEST_F(St10StartTest, RoomEventStartReadsTheEventByteSigned) {
  poke8(kRoomEventByte, 0xFF);
  poke32(kRoomStep, 0x01020304);
  expect_calls({{"func_8001DEE4"}, {"func_8001E4C4", {0x80110094, 0x8011009C - 8}}});
  expect_effect(kRoomStep, 4, {{0, 4, 0}});
  call(0x801006B0);
  EXPECT_EQ(peek32(kRoomStep), 0u);
  EXPECT_EQ(args_of("func_8001E4C4", 1), std::vector<uint32_t>{0x8011009C - 8});
}

TEST_F(St10StartTest, HookRunsTheEventRoutineInTheFrameTheRoomRoutineSets511) {
  // Room 1's routine is the empty routine the first time, then one-shot
  // spawner 0x80100894; the event table of event 2 names 0x801008E8 for room 1.
  poke8(kRoomByte, 1);
  poke8(kRoomEventByte, 2);
  poke32(0x8010FA44 + 4, 0x80100838);
  poke32(0x8010FA04 + 8, 0x80120000);
  poke32(0x80120000 + 4, 0x801008E8);
  set_flag(511, false);
  // Flag 511 clear: the room routine; still clear after it: no more.
  expect_calls({{"Sce_flag_test", {511}}, {0x80100838u, {kRoomWork}}, {"Sce_flag_test", {511}}});
  call(0x801006FC);
  EXPECT_TRUE(calls_of("func_8001DF10").empty());
  // A room routine that sets flag 511: the event routine follows at once.
  poke32(0x8010FA44 + 4, 0x80100B94);
  poke32(kRoomStep, 0);
  // The room routine, reached by its room's entry, sets flag 511 (bit 0x01
  // of flag byte 63); the event routine's one-shot spawn its step 1.
  expect_effect(kFlagBytes + 63, 1, {{0, 1, peek8(kFlagBytes + 63) | 0x01u}});
  expect_effect(kRoomStep, 4, {{0, 1, 1}});
  expect_calls({{"Sce_flag_test", {511}},
                {0x80100B94u, {kRoomWork}},
                {"Sce_flag_test", {511}},
                {0x801008E8u, {kRoomWork}}});
  call(0x801006FC);
  EXPECT_TRUE(flag(511));
  EXPECT_EQ(args_of("func_8001DF10"), std::vector<uint32_t>{0x80110054});
  EXPECT_EQ(peek8(kRoomStep), 1u);
}

TEST_F(St10StartTest, Event99FirstVisitStartsTheEventLaterVisitsPlaceTheActor) {
  const uint32_t actor = 0x8009CF88;  // 268-byte pool, slot 0
  const struct {
    bool seen;
    uint32_t spawned;
    bool event;
    uint8_t run_flags_after;
  } cases[] = {
      {false, actor, true, 0xFF},  // first visit: event 99, flag 72 set
      {true, actor, false, 0xDF},  // later visit: the actor loses bit 0x20
      {true, 0, false, 0xFF},      // no free work: nothing changed, still steps
  };
  for (const auto& c : cases) {
    import_calls.clear();
    set_flag(72, c.seen);
    poke8(actor + 6, 0xFF);
    poke8(kRoomStep, 0);
    answer_import("func_8001EAE8", [&c](const port_test::import_call&) { return c.spawned; });
    std::vector<port_test::expected_call> calls = {{"func_8001DF10", {0x8011004C}},
                                                   {"Sce_flag_test", {72}}};
    if (c.seen)
      calls.push_back({"func_8001EAE8", {0x801101B4}});
    else {
      calls.push_back({"func_8001DDE4", {99}});
      calls.push_back({"Sce_flag_on", {72}});
    }
    expect_calls(calls);
    expect_effect(kRoomWork, {{4, 1, 1}});
    if (c.seen && c.spawned != 0) expect_effect(actor, {{6, 1, c.run_flags_after}});  // kept to the room
    call(0x8010079C, kRoomWork);
    EXPECT_EQ(args_of("func_8001DF10"), std::vector<uint32_t>{0x8011004C});
    EXPECT_EQ(args_of("func_8001DDE4"), c.event ? std::vector<uint32_t>{99} : std::vector<uint32_t>{});
    EXPECT_EQ(args_of("func_8001EAE8"),
              c.seen ? std::vector<uint32_t>{0x801101B4} : std::vector<uint32_t>{});
    EXPECT_TRUE(flag(72));
    EXPECT_EQ(peek8(actor + 6), c.run_flags_after);
    EXPECT_EQ(peek8(kRoomStep), 1u);
  }
  // A room step already past 0: nothing at all.
  import_calls.clear();
  expect_calls({});
  expect_effect(kRoomWork, {});
  call(0x8010079C, kRoomWork);
  EXPECT_TRUE(import_calls.empty() || calls_of("func_8001DF10").empty());
  EXPECT_EQ(peek8(kRoomStep), 1u);
}

TEST_F(St10StartTest, DataSegmentHoldsEffectBytesColoursAndFlagTextureSquares) {
  const uint8_t head[] = {32, 32, 8, 8, 8, 2, 0, 0};
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(peek8(0x808A0000 + i), head[i]) << i;
  EXPECT_EQ(peek32(0x808A0008), 0x2E000080u);
  EXPECT_EQ(peek32(0x808A000C), 0x2E008000u);
  EXPECT_EQ(peek32(0x808A0010), 0x2E008080u);
  // Word s of each row: the four cells of subtype s tile one 48 x 48 square.
  const struct {
    uint32_t subtype, u0, v0;
  } squares[] = {{0, 208, 160}, {1, 208, 208}, {2, 160, 144}, {3, 208, 112}};
  for (const auto& sq : squares) {
    uint32_t umin = 255, umax = 0, vmin = 255, vmax = 0;
    for (uint32_t row = 0; row < 8; ++row)
      for (uint32_t pair = 0; pair < 2; ++pair) {
        const uint32_t a = 0x808A0014 + 16 * row + 4 * sq.subtype + 2 * pair;
        umin = std::min(umin, peek8(a)), umax = std::max(umax, peek8(a));
        vmin = std::min(vmin, peek8(a + 1)), vmax = std::max(vmax, peek8(a + 1));
      }
    EXPECT_EQ(umin, sq.u0) << sq.subtype;
    EXPECT_EQ(umax, sq.u0 + 47) << sq.subtype;
    EXPECT_EQ(vmin, sq.v0) << sq.subtype;
    EXPECT_EQ(vmax, sq.v0 + 47) << sq.subtype;
  }
  EXPECT_EQ(peek32(0x808A0014 + 8), 0xA7A0A7B7u);
  EXPECT_EQ(peek32(0x808A0084 + 12), 0x9FFF9FE8u);
}

}  // namespace st10_start_test
