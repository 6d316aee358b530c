// Stage 1B's room start-up, stage routine and room routines: the travel
// point and special weapons by room and variant, the 8-bit grid ends, the
// flag pairs, the entry and per-frame routines in one frame, the event 84
// flags, the four phases, the two phase entries, events 72 and 73 behind
// text window 0, and the one-shot spawn triggers and empty routines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st1b/st1b_fixture.h"

namespace st1b_rooms_test {

using st1b_fixture::kRoomByte;
using st1b_fixture::kRoomEventByte;
using st1b_fixture::kRoomStep;
using st1b_fixture::kRoomWork;
using st1b_fixture::St1bTest;

constexpr uint32_t kWarp = 0x800C1B88;  // switch, stage, room, +0x7B
constexpr uint32_t kWeaponsAllowed = 0x800B55FE, kWeaponSelected = 0x800B55FF;
constexpr uint32_t kLoads = 0x800C1B72;

class St1bRoomsTest : public St1bTest {
 protected:
  St1bRoomsTest() {
    record({"func_80022FD4", "func_8002EA50", "func_800371A0", "func_8005DC10", "func_8001DEE4",
            "func_8001E4C4", "func_8001DF10", "func_8001DDE4", "func_8001EB98", "func_80017C30",
            "func_8001E20C"});
  }
  void room_at(int8_t room, int8_t variant) {
    poke8(kRoomByte, uint8_t(room));
    poke8(kRoomEventByte, uint8_t(variant));
  }
  // The room start-up in room r and variant v, the room's tables seeded:
  // background, placement, exits and light record 2, its map record
  // (origin 250, 20; 10 x 30 cells); the request's flag byte 0. Its stores
  // in the grid block (the ends as 8-bit sums: 250 + 10 wraps to 4), the
  // map-cell table and the exits; the room routines' step word cleared.
  void room_init(int8_t r, int8_t v) {
    poke32(0x8010C8C4 + 4 * r, 0x80170000 + r);
    poke32(0x8010CB18 + 4 * r, 0x80172000 + r);
    poke32(0x8010CD7C + 4 * r, 0x80174000 + r);
    poke32(0x8010D108 + 4 * r, 2);
    put_words(0x80164004 + 8 * r, {250 | 20 << 8 | 10 << 16 | 30u << 24, 0x80170000});
    poke8(0x800C356D, 0);
    expect_effect(0x1F800040, 20, {{0, 1, 250}, {1, 1, 20}, {2, 1, 4}, {3, 1, 50}, {4, 2, 10}, {6, 2, 30},
                                   {8, 4, 0x80170000}, {12, 4, 0x8015C000}, {16, 4, 0x80174000u + r}});
    expect_calls({{"func_80022FD4", {0x80170000u + r}},
                  {"func_8002EA50", {0x80172000u + r, 0}},
                  {"func_800371A0", {0x8010CF08 + 16, 0x8010CDA0u + 40 * r}},
                  {"func_8005DC10", {0}},
                  {"func_8001DEE4"},
                  {"func_8001E4C4", {0x8010DAA0, 0x8010DAA8u + 8 * v}}});
    expect_effect(kRoomWork, {{4, 4, 0}});
    call(0x80100818);
  }
  // A frame of a room routine (the events 72 and 73 unless named), its calls
  // and its whole effect on the room work.
  void frame(std::vector<port_test::expected_call> calls, std::vector<field_value> effect,
             uint32_t routine = 0x80100B84) {
    expect_calls(calls);
    expect_effect(kRoomWork, effect);
    call(routine, kRoomWork);
  }
  void flags(std::initializer_list<uint32_t> on, std::initializer_list<uint32_t> off) {
    for (uint32_t n : on) set_flag(n, true);
    for (uint32_t n : off) set_flag(n, false);
  }
};

// Room 1 records the travel point; rooms 0 and 2 allow special weapons;
// rooms from 3 forbid them; variant 11 forbids them everywhere and clears
// the weapon selected and the travel-point switch.
TEST_F(St1bRoomsTest, TravelPointAndWeaponsByRoomAndVariant) {
  struct {
    int8_t room, variant;
    uint8_t allowed, selected;
    std::vector<int> warp;  // -1: the byte kept
  } cases[] = {
      {1, 0, 1, 7, {-1, 0x1B, 1, 0}},    {0, 0, 1, 7, {-1, -1, -1, -1}},
      {2, 3, 1, 7, {-1, -1, -1, -1}},    {3, 0, 0, 7, {-1, -1, -1, -1}},
      {8, 0, 0, 7, {-1, -1, -1, -1}},    {1, 11, 0, 0, {0, -1, -1, 0}},
      {0, 11, 0, 0, {0, -1, -1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.room) << " " << int(c.variant));
    room_at(c.room, c.variant);
    fill_pattern(kWarp, 4);  // the travel point as an earlier room left it
    poke8(kWeaponsAllowed, 5);
    poke8(kWeaponSelected, 7);
    poke32(0x800989FC, 0xFFFFFFFF);
    // The travel point's switch, stage and room and the lift byte; the
    // weapon permission and the weapon out.
    std::vector<field_value> warp;
    std::vector<uint8_t> warp_after;
    for (uint32_t i = 0; i < 4; ++i) {
      warp_after.push_back(c.warp[i] < 0 ? pattern_at(i) : uint8_t(c.warp[i]));
      if (c.warp[i] >= 0) warp.push_back({i, 1, uint32_t(c.warp[i])});
    }
    expect_effect(kWarp, 4, warp);
    expect_effect(kWeaponsAllowed, 2, {{0, 1, c.allowed}, {1, 1, c.selected}});
    room_init(c.room, c.variant);
    EXPECT_EQ(bytes(kWarp, 4), warp_after);
    EXPECT_EQ(peek8(kWeaponsAllowed), c.allowed);
    EXPECT_EQ(peek8(kWeaponSelected), c.selected);
    EXPECT_EQ(peek32(0x800989FC), 0u);
  }
}

// The grid's end bytes are 8-bit sums; the flag pairs take the variant's
// settings; no minimap.
TEST_F(St1bRoomsTest, TheRoomStartUpSetsTheGridAndTheFlagPairs) {
  room_at(2, 3);
  poke8(kWeaponsAllowed, 0);
  expect_effect(kWeaponsAllowed, 2, {{0, 1, 1}});  // room 2 allows special weapons
  room_init(2, 3);
  EXPECT_EQ(peek8(0x1F800040), 250u);
  EXPECT_EQ(peek8(0x1F800042), 4u);
  EXPECT_EQ(peek8(0x1F800043), 50u);
  EXPECT_EQ(peek16(0x1F800044), 10u);
  EXPECT_EQ(peek32(0x1F800048), 0x80170000u);
  EXPECT_EQ(peek32(0x1F80004C), 0x8015C000u);
  EXPECT_EQ(args_of("func_8001E4C4", 0), std::vector<uint32_t>{0x8010DAA0});
  EXPECT_EQ(args_of("func_8001E4C4", 1), std::vector<uint32_t>{0x8010DAA8 + 8 * 3});
  EXPECT_EQ(args_of("func_8005DC10"), std::vector<uint32_t>{0});
  EXPECT_EQ(import_order({"func_8002EA50", "func_8001DEE4"}),
            (std::vector<std::string>{"func_8002EA50", "func_8001DEE4"}));
}

// The frame that sets flag 511 runs the per-frame routine too; variant 11
// runs no entry routine.
TEST_F(St1bRoomsTest, EntryAndPerFrameRoutineRunInOneFrame) {
  constexpr uint32_t kEntry = 0x8010155C;  // Room_entry_done
  for (int8_t variant : {0, 11}) {
    SCOPED_TRACE(int(variant));
    address_calls.clear();
    room_at(4, variant);
    set_flag(511, false);
    poke32(0x8010D950 + 4 * 4, variant == 11 ? 0x801E4000 : kEntry);
    poke32(0x8010D204 + 4 * variant, 0x801E5000);
    poke32(0x801E5000 + 4 * 4, 0x801E5100);
    // Flag 511 tested again once the entry has run (or has been skipped).
    if (variant == 11)
      expect_calls({{"Sce_flag_test", {511}}, {"Sce_flag_on", {511}}, {"Sce_flag_test", {511}},
                    {0x801E5100u, {kRoomWork}}});
    else
      expect_calls({{"Sce_flag_test", {511}}, {kEntry, {kRoomWork}}, {"Sce_flag_test", {511}},
                    {0x801E5100u, {kRoomWork}}});
    // Flag 511's byte (its low bit), set by the entry or by the hook.
    expect_effect(kFlagBytes + 511 / 8, 1, {{0, 1, peek8(kFlagBytes + 511 / 8) | 0x01u}});
    call(0x80100A6C);
    EXPECT_TRUE(flag(511));
    EXPECT_EQ(called(), std::vector<uint32_t>{0x801E5100});
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].args[0], kRoomWork);
  }
}

// Flag 565 turns on the first flags of pairs 2, 3, 4 and 8 and nothing else.
TEST_F(St1bRoomsTest, Flag565TurnsOnThePairFlagsOnly) {
  for (uint32_t entry : {0x80101250u, 0x80101340u, 0x801013A0u}) {
    SCOPED_TRACE(entry);
    import_calls.clear();
    flags({565, 556, 557}, {558, 2018, 2019, 2020, 2024, 511});
    poke8(kRoomStep, 0);
    expect_calls({{"Sce_flag_test", {565}},
                  {"Sce_flag_on", {2018}},
                  {"Sce_flag_on", {2019}},
                  {"Sce_flag_on", {2020}},
                  {"Sce_flag_on", {2024}},
                  {"Sce_flag_on", {511}}});
    expect_effect(kRoomWork, {});
    call(entry, kRoomWork);
    for (uint32_t n : {2018u, 2019u, 2020u, 2024u, 511u}) EXPECT_TRUE(flag(n)) << n;
    EXPECT_EQ(calls_of("func_8001DDE4").size(), 0u);
    EXPECT_EQ(calls_of("func_8001EB98").size(), 0u);
  }
}

// Event 84 with 556 and 557 set and 558 clear; the record with 557 clear.
TEST_F(St1bRoomsTest, TheEvent84FlagsChooseEventOrRecord) {
  struct {
    bool f556, f557, f558;
    std::vector<uint32_t> events, records;
    uint8_t step;
  } cases[] = {
      {true, true, false, {84}, {}, 255},   {true, false, false, {}, {0x8010D974}, 0},
      {false, true, false, {}, {}, 0},      {true, true, true, {}, {}, 0},
      {false, false, false, {}, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.f556 << c.f557 << c.f558);
    import_calls.clear();
    set_flag(565, false);
    set_flag(556, c.f556);
    set_flag(557, c.f557);
    set_flag(558, c.f558);
    set_flag(511, false);
    poke8(kRoomStep, 0);
    // Flag 565 clear: flags 557 and 556 read, 558 only with 556 set.
    std::vector<port_test::expected_call> calls{
        {"Sce_flag_test", {565}}, {"Sce_flag_test", {557}}, {"Sce_flag_test", {556}}};
    if (c.f556) calls.push_back({"Sce_flag_test", {558}});
    for (uint32_t e : c.events) calls.push_back({"func_8001DDE4", {e}});
    for (uint32_t r : c.records) calls.push_back({"func_8001EB98", {r}});
    calls.push_back({"Sce_flag_on", {511}});
    expect_calls(calls);
    expect_effect(kRoomWork, c.step ? std::vector<field_value>{{4, 1, c.step}}
                                    : std::vector<field_value>{});
    call(0x80101250, kRoomWork);
    EXPECT_EQ(args_of("func_8001DDE4"), c.events);
    EXPECT_EQ(args_of("func_8001EB98"), c.records);
    EXPECT_EQ(peek8(kRoomStep), c.step);
    EXPECT_TRUE(flag(511));
  }
}

// Phase 0 at 10 loads stays; at 11 it spawns phase 0's records and moves
// to phase 1 with the count reset; phase 3 stays; room 8 reads its own
// counts and records.
TEST_F(St1bRoomsTest, ThePhasesMoveOnByTheStageLoads) {
  for (uint32_t p = 0; p < 4; ++p) {
    poke8(0x8010DB08 + p, uint8_t(p + 1));
    poke8(0x8010DB0C + p, uint8_t(4 - p));
  }
  struct {
    int8_t room;
    bool low, high;
    uint16_t loads;
    bool low_after, high_after;
    uint16_t loads_after;
    size_t spawns;
    uint32_t first;
  } cases[] = {
      {0, false, false, 10, false, false, 10, 1, 0x8010D99C},
      {0, false, false, 11, true, false, 0, 1, 0x8010D99C},
      {3, true, false, 21, false, true, 0, 2, 0x8010D99C},
      {3, false, true, 31, true, true, 0, 3, 0x8010D99C},
      {3, true, true, 500, true, true, 500, 4, 0x8010D99C},
      {8, false, false, 3, false, false, 3, 4, 0x8010DA3C},
      {8, true, true, 3, true, true, 3, 1, 0x8010DA3C},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.room) << " " << c.low << c.high << " " << c.loads);
    import_calls.clear();
    room_at(c.room, 0);
    set_flag(570, c.low);
    set_flag(571, c.high);
    poke16(kLoads, c.loads);
    std::vector<port_test::expected_call> calls{{"Sce_flag_test", {571}},
                                                {"Sce_flag_test", {570}}};
    if (c.low_after != c.low || c.high_after != c.high) {
      calls.push_back({c.low_after ? "Sce_flag_on" : "Sce_flag_off", {570}});
      calls.push_back({c.high_after ? "Sce_flag_on" : "Sce_flag_off", {571}});
    }
    for (size_t i = 0; i < c.spawns; ++i)
      calls.push_back({"func_8001EB98", {c.first + 20 * uint32_t(i)}});
    expect_calls(calls);
    // An advance resets the stage-load count.
    expect_effect(kLoads, 2, c.loads_after != c.loads ? std::vector<field_value>{{0, 2, 0}}
                                                      : std::vector<field_value>{});
    call(0x8010157C);
    EXPECT_EQ(flag(570), c.low_after);
    EXPECT_EQ(flag(571), c.high_after);
    EXPECT_EQ(peek16(kLoads), c.loads_after);
    const std::vector<uint32_t> spawned = args_of("func_8001EB98");
    ASSERT_EQ(spawned.size(), c.spawns);
    EXPECT_EQ(spawned[0], c.first);
    EXPECT_EQ(spawned.back(), c.first + 20 * uint32_t(c.spawns - 1));
  }
}

// Event 72, then its group and the one fade 2; event 73 waits for flag 78
// and for text window 0 to close.
TEST_F(St1bRoomsTest, Events72And73TakeTurnsBehindWindow0) {
  flags({}, {77, 78, 112});
  poke8(kRoomStep, 0);
  frame({{"Sce_flag_test", {77}}, {"Sce_flag_on", {77}}, {"func_8001DDE4", {72}}}, {});
  EXPECT_EQ(args_of("func_8001DDE4"), std::vector<uint32_t>{72});
  EXPECT_EQ(peek8(kRoomStep), 0u);
  frame({{"Sce_flag_test", {77}},
         {"func_8001DF10", {0x8010D940}},
         {"Sce_flag_test", {112}},
         {"Sce_flag_on", {112}},
         {"func_80017C30", {2}}},
        {{4, 1, 1}});
  EXPECT_EQ(args_of("func_8001DF10"), std::vector<uint32_t>{0x8010D940});
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{2});
  EXPECT_EQ(peek8(kRoomStep), 1u);
  frame({{"Sce_flag_test", {78}}}, {});
  set_flag(78);
  poke32(0x80098A58, 0x08000000);
  frame({{"Sce_flag_test", {78}}}, {});
  EXPECT_EQ(args_of("func_8001DDE4"), std::vector<uint32_t>{72});
  poke32(0x80098A58, 0);
  frame({{"Sce_flag_test", {78}}, {"func_8001DDE4", {73}}}, {{4, 1, 255}});
  EXPECT_EQ(args_of("func_8001DDE4"), (std::vector<uint32_t>{72, 73}));
  EXPECT_EQ(peek8(kRoomStep), 255u);

  // The second visit: the group again, no second fade.
  import_calls.clear();
  poke8(kRoomStep, 0);
  frame({{"Sce_flag_test", {77}}, {"func_8001DF10", {0x8010D940}}, {"Sce_flag_test", {112}}},
        {{4, 1, 1}});
  EXPECT_EQ(args_of("func_8001DF10"), std::vector<uint32_t>{0x8010D940});
  EXPECT_EQ(calls_of("func_80017C30").size(), 0u);
}

// QUIRK kept: event 86's routine is done on its first call even when the
// event is not due; the group form spawns its group instead.
TEST_F(St1bRoomsTest, Event86RoutinesAreDoneOnTheirFirstCall) {
  struct {
    uint32_t entry;
    bool due;
    std::vector<uint32_t> events, groups;
  } cases[] = {
      {0x80100CFC, false, {}, {}},
      {0x80100CFC, true, {86}, {}},
      {0x80100E64, false, {}, {0x8010D920}},
      {0x80100E64, true, {86}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry << " " << c.due);
    import_calls.clear();
    set_flag(33, c.due);
    set_flag(51, false);
    poke8(kRoomStep, 0);
    std::vector<port_test::expected_call> calls{{"Sce_flag_test", {51}}, {"Sce_flag_test", {33}}};
    for (uint32_t e : c.events) calls.insert(calls.end(), {{"func_8001DDE4", {e}}, {"Sce_flag_on", {51}}});
    for (uint32_t g : c.groups) calls.push_back({"func_8001DF10", {g}});
    frame(calls, {{4, 1, 255}}, c.entry);
    EXPECT_EQ(args_of("func_8001DDE4"), c.events);
    EXPECT_EQ(args_of("func_8001DF10"), c.groups);
    EXPECT_EQ(flag(51), c.due);
    EXPECT_EQ(peek8(kRoomStep), 255u);
    set_flag(33, true);
    frame({}, {}, c.entry);
    EXPECT_EQ(args_of("func_8001DDE4"), c.events);
  }
}

// Flag 111 keeps the spawn-group slots; without it slots 0 to 2 end.
TEST_F(St1bRoomsTest, TheGroupReplaceEndsSlotsUnlessFlag111) {
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    import_calls.clear();
    set_flag(111, keep);
    poke8(kRoomStep, 0);
    std::vector<port_test::expected_call> calls{{"func_8001DF10", {0x8010D948}},
                                                {"Sce_flag_test", {111}}};
    if (!keep)
      calls.insert(calls.end(), {{"func_8001E20C", {0}}, {"func_8001E20C", {1}}, {"func_8001E20C", {2}}});
    frame(calls, {{4, 1, 1}}, 0x80100C68);
    EXPECT_EQ(args_of("func_8001DF10"), std::vector<uint32_t>{0x8010D948});
    const std::vector<uint32_t> ended = keep ? std::vector<uint32_t>{} : std::vector<uint32_t>{0, 1, 2};
    EXPECT_EQ(args_of("func_8001E20C"), ended);
    EXPECT_EQ(peek8(kRoomStep), 1u);
  }
}

// The first phase entry places the phase objects once flag 569 is on, then
// the record of flag 42 once (585 on, state 255: it then returns before it
// marks the entry done) or else the start record of flag 568. The second
// clears flag 557 while flag 42's record is due, or places the phase
// objects. Both run only at state 0, and both mark the entry done.
TEST_F(St1bRoomsTest, ThePhaseEntriesPlaceTheirRecordsByTheFlags) {
  constexpr uint32_t kA = 0x80101400, kB = 0x801014E4;
  constexpr uint32_t kObj0 = 0x8010D99C, kObj1 = 0x8010D9B0;
  const struct {
    const char* what;
    uint32_t routine, state;
    std::vector<uint32_t> on;
    std::vector<uint32_t> records;
    uint32_t state_after;
    std::vector<uint32_t> on_after;  // among 42, 557, 568, 569, 585, 511
  } cases[] = {
      {"a: done before", kA, 255, {42, 569}, {}, 255, {42, 569}},
      {"a: objects, then flag 42's record", kA, 0, {42, 569, 568},
       {kObj0, kObj1, 0x8010DA8C}, 255, {42, 569, 568, 585, 511}},
      {"a: flag 42's record without the objects", kA, 0, {42}, {0x8010DA8C}, 255,
       {42, 585, 511}},
      {"a: the start record", kA, 0, {568}, {0x8010D988}, 0, {568, 569, 511}},
      {"a: the start record, flag 42's placed", kA, 0, {42, 585, 568}, {0x8010D988}, 0,
       {42, 585, 568, 569, 511}},
      {"a: objects only", kA, 0, {42, 585, 568, 569}, {kObj0, kObj1}, 0,
       {42, 585, 568, 569, 511}},
      {"a: nothing due", kA, 0, {}, {}, 0, {511}},
      {"a: a later state", kA, 1, {42, 568, 569}, {}, 1, {42, 568, 569, 511}},
      {"b: flag 42's record due", kB, 0, {42, 557, 569}, {}, 0, {42, 569, 511}},
      {"b: objects", kB, 0, {42, 585, 557, 569}, {kObj0, kObj1}, 0, {42, 585, 557, 569, 511}},
      {"b: nothing due", kB, 0, {557}, {}, 0, {557, 511}},
      {"b: a later state", kB, 7, {42, 557, 569}, {}, 7, {42, 557, 569, 511}},
  };
  const uint32_t watched[] = {42, 557, 568, 569, 585, 511};
  poke8(0x8010DB08, 2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    room_at(3, 0);
    flags({}, {42, 557, 568, 569, 585, 511, 570, 571});
    for (uint32_t n : c.on) set_flag(n);
    poke16(kLoads, 5);
    poke8(kRoomStep, c.state);
    // The calls by the flags as the routine tests them; the phase objects
    // (phase 0, five loads: no advance) are its two records.
    const auto on = [&](uint32_t n) { return std::find(c.on.begin(), c.on.end(), n) != c.on.end(); };
    std::vector<port_test::expected_call> calls;
    const auto test = [&](uint32_t n) {
      calls.push_back({"Sce_flag_test", {n}});
      return on(n);
    };
    const auto objects = [&] {
      calls.insert(calls.end(), {{"Sce_flag_test", {571}}, {"Sce_flag_test", {570}},
                                 {"func_8001EB98", {kObj0}}, {"func_8001EB98", {kObj1}}});
    };
    if (c.state == 0 && c.routine == kA) {
      if (test(569)) objects();
      if (test(42) && !test(585)) {
        calls.insert(calls.end(), {{"func_8001EB98", {0x8010DA8C}}, {"Sce_flag_on", {585}}});
      } else if (test(568) && !test(569)) {
        calls.insert(calls.end(), {{"Sce_flag_on", {569}}, {"func_8001EB98", {0x8010D988}}});
      }
    } else if (c.state == 0) {
      if (test(42) && !test(585))
        calls.push_back({"Sce_flag_off", {557}});
      else if (test(569))
        objects();
    }
    if (c.state != 255) calls.push_back({"Sce_flag_on", {511}});
    expect_calls(calls);
    expect_effect(kRoomWork, c.state_after != c.state
                                 ? std::vector<field_value>{{4, 1, c.state_after}}
                                 : std::vector<field_value>{});
    call(c.routine, kRoomWork);
    EXPECT_EQ(args_of("func_8001EB98"), c.records);
    EXPECT_EQ(peek8(kRoomStep), c.state_after);
    for (uint32_t n : watched) {
      const bool expected = std::find(c.on_after.begin(), c.on_after.end(), n) != c.on_after.end();
      EXPECT_EQ(flag(n), expected) << "flag " << n;
    }
    EXPECT_EQ(peek16(kLoads), 5u);
  }
}

// The one-shot spawn triggers spawn their descriptor at state 0 and mark
// themselves done (255, or 1 for the fourth form); the fifth form only marks
// itself done; the empty routines change nothing.
TEST_F(St1bRoomsTest, TheOneShotTriggersSpawnTheirDescriptorOnceAndTheEmptyRoutinesNothing) {
  const struct {
    uint32_t routine, descriptor, done;
  } rows[] = {
      {0x80100B30, 0x8010D938, 1},   {0x80100D78, 0x8010D8C0, 255}, {0x80100DC4, 0x8010D8E0, 255},
      {0x80100E10, 0x8010D900, 255}, {0x80100EE8, 0x8010D928, 255}, {0x80100F3C, 0x8010D8C8, 255},
      {0x80100F88, 0x8010D8E8, 255}, {0x80100FD4, 0x8010D908, 255}, {0x80101020, 0x8010D8D0, 255},
      {0x8010106C, 0x8010D8F0, 255}, {0x801010B8, 0x8010D910, 255}, {0x80101104, 0, 255},
      {0x80101120, 0x8010D928, 255}, {0x8010116C, 0x8010D8D8, 255}, {0x801011B8, 0x8010D8F8, 255},
      {0x80101204, 0x8010D918, 255},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << r.routine);
    for (uint32_t state : {0u, 1u, 255u}) {
      poke8(kRoomStep, state);
      import_calls.clear();
      if (state == 0) {
        if (r.descriptor)
          expect_calls({{"func_8001DF10", {r.descriptor}}});
        else
          expect_calls({});
        expect_effect(kRoomWork, {{4, 1, r.done}});
      } else {
        expect_calls({});
        expect_effect(kRoomWork, {});
      }
      call(r.routine, kRoomWork);
      const std::vector<uint32_t> spawned = args_of("func_8001DF10");
      if (state == 0) {
        EXPECT_EQ(spawned, r.descriptor ? std::vector<uint32_t>{r.descriptor}
                                        : std::vector<uint32_t>{});
        EXPECT_EQ(peek8(kRoomStep), r.done);
      } else {
        EXPECT_TRUE(spawned.empty()) << "state " << state;
        EXPECT_EQ(peek8(kRoomStep), state);
      }
    }
  }
  for (uint32_t nop : {0x8010021Cu, 0x80100224u, 0x80100CE4u, 0x80100CECu, 0x80100CF4u,
                       0x80100D68u, 0x80100D70u, 0x80100E5Cu, 0x80100F34u}) {
    SCOPED_TRACE(testing::Message() << std::hex << nop);
    fill_pattern(kRoomWork, 8);
    const std::vector<uint8_t> before = bytes(kRoomWork, 8);
    import_calls.clear();
    address_calls.clear();
    EXPECT_EQ(call(nop, kRoomWork), 0u);
    EXPECT_EQ(bytes(kRoomWork, 8), before);
    EXPECT_TRUE(import_calls.empty());
    EXPECT_TRUE(address_calls.empty());
  }
}

}  // namespace st1b_rooms_test
