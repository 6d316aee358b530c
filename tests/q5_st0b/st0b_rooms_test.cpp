// The lake stage's start-up and rooms: the class tables, the room's records
// in order with the signed room byte, the weapon and warp bytes, the room
// routines' events 33/38, 35 and 39 by their flags, and a new visit
// starting them again.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st0b/st0b_fixture.h"

namespace st0b_rooms_test {

using st0b_fixture::kRoomByte;
using st0b_fixture::kRoomPhaseByte;
using st0b_fixture::kRoomStep;
using st0b_fixture::kRoomStep2;
using st0b_fixture::kRoomWork;

constexpr uint32_t kTableSet = 0x8010037C;
constexpr uint32_t kRoomInit = 0x801003E4;
constexpr uint32_t kEventReset = 0x80100570;
constexpr uint32_t kRoomHook = 0x80100598;
constexpr uint32_t kEvents33And38 = 0x801005EC;
constexpr uint32_t kEvent35 = 0x8010069C;
constexpr uint32_t kEvent39 = 0x801006F0;
constexpr uint32_t kPartTrigger = 0x801007BC;
constexpr uint32_t kWeaponPermission = 0x800B55FE;
constexpr uint32_t kGrid = 0x1F800040;

class St0bRoomsTest : public st0b_fixture::St0bTest {
 protected:
  St0bRoomsTest() {
    // The start-up's six class-table words and the room set-up's grid
    // block and exit list word of the scratchpad, the special-weapon byte,
    // the room routines' step words and the warp's return point.
    also_writes(0x1F800058, 24);
    also_writes(0x1F800040, 20);
    also_writes(0x800B55FE, 1);
    also_writes(st0b_fixture::kRoomStep, 4);
    also_writes(0x800C1B89, 2);
    record({"func_80022FD4", "func_8002EA50", "func_800371A0", "func_8005DC10", "func_8001DEE4",
            "func_8001DDE4", "func_8001DF10"});
  }
  using calls = std::vector<port_test::expected_call>;
  static port_test::expected_call tested(uint32_t n) { return {"Sce_flag_test", {n}}; }
  static port_test::expected_call event(uint32_t n) { return {"func_8001DDE4", {n}}; }
  static port_test::expected_call group(uint32_t g) { return {"func_8001DF10", {g}}; }
  // A room routine's frame: its calls and its step byte after (+4, or +5
  // for the second routine's).
  void step(uint32_t routine, calls made, uint32_t after, uint32_t offset = 4) {
    expect_calls(std::move(made));
    expect_effect(kRoomWork, {{offset, 1, after}});
    call(routine, kRoomWork);
  }
  // The room set-up's whole effect on what it writes beside the calls, from
  // the room's map record and exit list word as the case seeded them (room
  // r signed): the scratchpad's origin x, z, the 8-bit ends, width and depth
  // as halfwords, the cell grid, the map cell table 0x8015C000 and the exit
  // list; the weapon byte 1; the warp's return point 8, 0 when a warp is
  // allowed (0x800C1B88 not 0), else untouched; the room routines' state
  // word cleared.
  void expect_room_built() {
    const int32_t r = int8_t(peek8(kRoomByte));
    const uint32_t rec = 0x80164004 + 8 * r;
    const uint32_t ox = peek8(rec), oz = peek8(rec + 1), w = peek8(rec + 2), d = peek8(rec + 3);
    expect_effect(kGrid, 20,
                  {{0, 1, ox},
                   {1, 1, oz},
                   {2, 1, (ox + w) & 0xFF},
                   {3, 1, (oz + d) & 0xFF},
                   {4, 2, w},
                   {6, 2, d},
                   {8, 4, peek32(rec + 4)},
                   {12, 4, 0x8015C000},
                   {16, 4, peek32(0x801195EC + 4 * r)}});
    expect_effect(kWeaponPermission, 1, {{0, 1, 1}});
    if (peek8(0x800C1B88) != 0)
      expect_effect(0x800C1B89, 2, {{0, 2, 8}});
    else
      expect_effect(0x800C1B89, 2, {});
    expect_effect(kRoomStep, 4, {{0, 4, 0}});
  }
  // The room set-up's calls: background, placements, the room's exits and
  // lights, the light colour, the event groups cleared.
  static calls room_init(port_test::expected_word background, port_test::expected_word placements,
                         port_test::expected_word lights, port_test::expected_word exits) {
    return {{"func_80022FD4", {background}},
            {"func_8002EA50", {placements}},
            {"func_800371A0", {lights, exits}},
            {"func_8005DC10"},
            {"func_8001DEE4"}};
  }
};

TEST_F(St0bRoomsTest, StartUpPublishesTheSixClassTables) {
  fill_pattern(0x1F800058, 24);
  expect_calls({});
  expect_effect(0x1F800058, 24,
                {{0, 4, 0x801190DC},
                 {4, 4, 0x801191A8},
                 {8, 4, 0x801191DC},
                 {12, 4, 0x80119260},
                 {16, 4, 0x801192C8},
                 {20, 4, 0x801192FC}});
  call(kTableSet);
  EXPECT_EQ(words(0x1F800058, 6), (std::vector<uint32_t>{0x801190DC, 0x801191A8, 0x801191DC,
                                                         0x80119260, 0x801192C8, 0x801192FC}));
}

TEST_F(St0bRoomsTest, RoomSetUpInstallsTheRoomsRecordsInOrder) {
  // Room 2: a grid at (250, 200) of 10 x 60 cells; the end bytes wrap.
  poke8(kRoomByte, 2);
  poke32(0x80119354 + 8, 0x80170000);  // background list
  put_words(0x80164004 + 16, {0x3C0AC8FA, 0x80171000});
  poke32(0x80119554 + 8, 0x80172000);  // placements
  poke32(0x801195EC + 8, 0x80173000);  // exits
  poke32(0x80119774 + 8, 5);           // light colour 5
  poke8(0x800C356D, 0xFF);             // the change request's byte, signed
  poke8(kWeaponPermission, 0);
  poke8(0x800C1B88, 0);
  put_words(0x800C1B88, {0x00070300});  // warp not allowed: stage 3, room 7 kept
  fill_pattern(kGrid, 20);
  poke32(kRoomStep, 0xFFFFFFFF);
  expect_calls(room_init(0x80170000, 0x80172000, 0x8011974C + 40, 0x8011960C + 80));
  expect_effect(kGrid, 20,
                {{0, 1, 250},
                 {1, 1, 200},
                 {2, 1, 4},
                 {3, 1, 4},
                 {4, 2, 10},
                 {6, 2, 60},
                 {8, 4, 0x80171000},
                 {12, 4, 0x8015C000},
                 {16, 4, 0x80173000}});
  expect_effect(kWeaponPermission, 1, {{0, 1, 1}});
  expect_effect(0x800C1B89, 2, {});  // no warp allowed: the point is kept
  expect_effect(kRoomStep, 4, {{0, 4, 0}});
  call(kRoomInit);

  EXPECT_EQ(args_of("func_80022FD4"), std::vector<uint32_t>{0x80170000});
  EXPECT_EQ(bytes(kGrid, 4), (std::vector<uint8_t>{250, 200, 4, 4}));
  EXPECT_EQ(peek16(kGrid + 4), 10u);
  EXPECT_EQ(peek16(kGrid + 6), 60u);
  EXPECT_EQ(words(kGrid + 8, 3), (std::vector<uint32_t>{0x80171000, 0x8015C000, 0x80173000}));
  EXPECT_EQ(peek8(kWeaponPermission), 1u);
  EXPECT_EQ(bytes(0x800C1B88, 3), (std::vector<uint8_t>{0, 3, 7}));
  EXPECT_EQ(args_of("func_8002EA50", 0), std::vector<uint32_t>{0x80172000});
  EXPECT_EQ(args_of("func_8002EA50", 1), std::vector<uint32_t>{0xFFFFFFFF});
  EXPECT_EQ(args_of("func_800371A0", 0), std::vector<uint32_t>{0x8011974C + 40});
  EXPECT_EQ(args_of("func_800371A0", 1), std::vector<uint32_t>{0x8011960C + 80});
  EXPECT_EQ(args_of("func_8005DC10"), std::vector<uint32_t>{0});
  EXPECT_EQ(import_order({"func_80022FD4", "func_8002EA50", "func_800371A0", "func_8005DC10",
                          "func_8001DEE4"}),
            (std::vector<std::string>{"func_80022FD4", "func_8002EA50", "func_800371A0",
                                      "func_8005DC10", "func_8001DEE4"}));
  EXPECT_EQ(peek32(kRoomStep), 0u) << "the room routines start from state 0";
}

TEST_F(St0bRoomsTest, AnAllowedWarpPointsAtStage8Room0) {
  poke8(kRoomByte, 0);
  put_words(0x800C1B88, {0x00070301});
  fill_pattern(kGrid, 20);
  expect_calls(room_init(port_test::any_word, port_test::any_word, 0x8011974C, 0x8011960C));
  expect_room_built();
  call(kRoomInit);
  EXPECT_EQ(bytes(0x800C1B88, 3), (std::vector<uint8_t>{1, 8, 0}));
}

TEST_F(St0bRoomsTest, TheRoomByteIsSigned) {
  poke8(kRoomByte, 0xFF);  // room -1 reads the words before each table
  poke32(0x80119354 - 4, 0x80170400);
  poke32(0x80119554 - 4, 0x80172400);
  poke32(0x801195EC - 4, 0x80173400);
  poke32(0x80119774 - 4, 2);
  put_words(0x80164004 - 8, {0x0C0B0A09, 0x80174400});  // room -1's map record
  fill_pattern(kGrid, 20);
  expect_calls(room_init(0x80170400, 0x80172400, 0x8011974C + 16, 0x8011960C - 40));
  expect_room_built();
  call(kRoomInit);
  EXPECT_EQ(args_of("func_80022FD4"), std::vector<uint32_t>{0x80170400});
  EXPECT_EQ(args_of("func_8002EA50", 0), std::vector<uint32_t>{0x80172400});
  EXPECT_EQ(peek32(kGrid + 16), 0x80173400u);
  EXPECT_EQ(args_of("func_800371A0", 0), std::vector<uint32_t>{0x8011974C + 16});
  EXPECT_EQ(args_of("func_800371A0", 1), std::vector<uint32_t>{0x8011960C - 40});
}

TEST_F(St0bRoomsTest, EventResetClearsTheGroupsAndTheStateWord) {
  poke32(kRoomStep, 0x01020304);
  expect_calls({{"func_8001DEE4"}});
  expect_effect(kRoomStep, 4, {{0, 4, 0}});
  call(kEventReset);
  EXPECT_EQ(calls_of("func_8001DEE4").size(), 1u);
  EXPECT_EQ(peek32(kRoomStep), 0u);
}

TEST_F(St0bRoomsTest, HookRunsTheRoutineOfThePhaseAndRoom) {
  poke8(kRoomPhaseByte, 1);
  poke8(kRoomByte, 3);
  poke32(0x80119814 + 4, 0x80170000);
  poke32(0x80170000 + 12, kEvent35);
  set_flag(29);
  expect_calls({{kEvent35, {kRoomWork}}});
  expect_effect(kRoomWork, {{5, 1, 0xFF}});  // the handler's own state byte
  call(kRoomHook);
  EXPECT_EQ(args_of("func_8001DDE4"), std::vector<uint32_t>{35});
  EXPECT_EQ(peek8(kRoomStep2), 0xFFu);
}

// Flag 28 chooses the event; each starts once a visit.
TEST_F(St0bRoomsTest, Events33And38FollowFlag28) {
  const struct {
    bool f28, f27, f31;
    uint32_t state_after_first;
    std::vector<uint32_t> events;  // over four calls
  } cases[] = {
      {false, true, true, 1, {33}},
      {false, false, true, 1, {}},
      {true, true, true, 2, {38}},
      {true, true, false, 2, {}},
  };
  for (const auto& c : cases) {
    import_calls.clear();
    poke32(kRoomStep, 0);
    set_flag(28, c.f28);
    set_flag(27, c.f27);
    set_flag(31, c.f31);
    step(kEvents33And38, {tested(28)}, c.state_after_first);
    EXPECT_EQ(peek8(kRoomStep), c.state_after_first);
    EXPECT_TRUE(calls_of("func_8001DDE4").empty()) << "the first call only chooses";
    // Flag 27 starts event 33, flag 31 event 38; once started, nothing.
    const uint32_t waits_for = c.f28 ? 31 : 27, starts = c.f28 ? 38 : 33;
    if (c.events.empty()) {
      for (int i = 0; i < 3; ++i) step(kEvents33And38, {tested(waits_for)}, c.state_after_first);
    } else {
      step(kEvents33And38, {tested(waits_for), event(starts)}, 0xFF);
      for (int i = 0; i < 2; ++i) step(kEvents33And38, {}, 0xFF);
    }
    EXPECT_EQ(args_of("func_8001DDE4"), c.events) << c.f28 << c.f27 << c.f31;
    EXPECT_EQ(peek8(kRoomStep), c.events.empty() ? c.state_after_first : 0xFFu);
  }
}

TEST_F(St0bRoomsTest, Event35StartsOnceFlag29IsSet) {
  poke32(kRoomStep, 0);
  step(kEvent35, {tested(29)}, 0, 5);
  EXPECT_TRUE(calls_of("func_8001DDE4").empty());
  set_flag(29);
  step(kEvent35, {tested(29), event(35)}, 0xFF, 5);
  step(kEvent35, {}, 0xFF, 5);
  EXPECT_EQ(args_of("func_8001DDE4"), std::vector<uint32_t>{35});
  EXPECT_EQ(peek8(kRoomStep2), 0xFFu);
  EXPECT_EQ(peek8(kRoomStep), 0u) << "byte +4 is another routine's";
}

TEST_F(St0bRoomsTest, Event39SpawnsTheGroupsByFlagsAndStartsOnlyBeforeTheCrossing) {
  const struct {
    bool f39, f84, f41_first, f41_later;
    std::vector<uint32_t> groups, events;
    uint32_t state;
  } cases[] = {
      {true, true, true, true, {0x80119890}, {}, 0xFF},
      {true, false, false, true, {0x80119898}, {}, 0xFF},
      {false, false, false, true, {0x80119890}, {39}, 0xFF},
      {false, false, false, false, {0x80119890}, {}, 1},
      {false, false, true, true, {0x80119890}, {}, 0xFF},  // flag 41 already set: no event
  };
  for (const auto& c : cases) {
    import_calls.clear();
    poke32(kRoomStep, 0);
    set_flag(39, c.f39);
    set_flag(84, c.f84);
    set_flag(41, c.f41_first);
    // Flag 39 spawns by flag 84's group and ends; else the first group,
    // and event 39 waits for flag 41 unless it is set already.
    if (c.f39) {
      step(kEvent39, {tested(39), tested(84), group(c.groups[0])}, 0xFF);
    } else {
      step(kEvent39, {tested(39), group(c.groups[0]), tested(41)}, c.f41_first ? 0xFF : 1);
    }
    set_flag(41, c.f41_later);
    if (peek8(kRoomStep) == 1) {
      if (c.events.empty()) {
        step(kEvent39, {tested(41)}, 1);
        step(kEvent39, {tested(41)}, 1);
      } else {
        step(kEvent39, {tested(41), event(39)}, 0xFF);
        step(kEvent39, {}, 0xFF);
      }
    } else {
      step(kEvent39, {}, 0xFF);
      step(kEvent39, {}, 0xFF);
    }
    EXPECT_EQ(args_of("func_8001DF10"), c.groups);
    EXPECT_EQ(args_of("func_8001DDE4"), c.events);
    EXPECT_EQ(peek8(kRoomStep), c.state);
  }
}

// A new visit clears the state, so an event whose flag still holds starts
// again; the map-part group spawns once a visit.
TEST_F(St0bRoomsTest, ReenteringTheRoomStartsItsEventsAgain) {
  poke8(kRoomByte, 0);
  set_flag(28, false);
  set_flag(27);
  for (int visit = 0; visit < 2; ++visit) {
    expect_calls(room_init(port_test::any_word, port_test::any_word, 0x8011974C, 0x8011960C));
    expect_room_built();
    call(kRoomInit);
    step(kEvents33And38, {tested(28)}, 1);
    step(kEvents33And38, {tested(27), event(33)}, 0xFF);
    step(kEvents33And38, {}, 0xFF);
  }
  EXPECT_EQ(args_of("func_8001DDE4"), (std::vector<uint32_t>{33, 33}));
  import_calls.clear();
  for (int visit = 0; visit < 2; ++visit) {
    expect_calls(room_init(port_test::any_word, port_test::any_word, 0x8011974C, 0x8011960C));
    expect_room_built();
    call(kRoomInit);
    step(kPartTrigger, {group(0x80119890)}, 0xFF);
    step(kPartTrigger, {}, 0xFF);
  }
  EXPECT_EQ(args_of("func_8001DF10"), (std::vector<uint32_t>{0x80119890, 0x80119890}));
}

}  // namespace st0b_rooms_test
