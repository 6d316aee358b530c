// Downtown's room control: the room start-up's records and room rules, the
// room event set-up, the exit watch, the event-start table and the
// room-entry routines.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st08/st08_fixture.h"

namespace st08_rooms_test {

using st08_fixture::kPhaseByte;
using st08_fixture::kRoomByte;
using st08_fixture::kRoomStep;
using st08_fixture::kRoomWork;

// These addresses, down to kEnterPlain, are the routines the tests run through call(). The
// constants after them are the data those routines read or write.
constexpr uint32_t kRoomInit = 0x80100384;
constexpr uint32_t kEventInit = 0x80100578;
constexpr uint32_t kFlagWait = 0x80100690;
constexpr uint32_t kStepClose = 0x80100708;
constexpr uint32_t kExitWatch = 0x80100788;
constexpr uint32_t kTableStart = 0x801008D8;
constexpr uint32_t kTableStart2 = 0x80100984;
constexpr uint32_t kFlag559 = 0x80101228;
constexpr uint32_t kEvent85Setup = 0x80101280;
constexpr uint32_t kCastSetup = 0x80101360;
constexpr uint32_t kEnterPlain = 0x80101404;
constexpr uint32_t kGrid = 0x1F800040;
// The request block is 28 bytes long. Its offset 21 is 0x800C356D, the entry byte that the room
// start-up loads.
constexpr uint32_t kReq = 0x800C3558;
constexpr uint32_t kWeaponInUse = 0x800B5320;
constexpr uint32_t kPermission = 0x800B55FE;
constexpr uint32_t kOutfitBits = 0x800B531B;
// Each word holds a flag number in its low half and an event number in its high half, and a low
// half of 0xFFFF ends the list. 0x001E0258 is flag 0x258 = 600 with event 0x1E = 30.
constexpr uint32_t kEventStarts = 0x8011297C;

class St08RoomsTest : public st08_fixture::St08Test {
 protected:
  St08RoomsTest() {
    // The room start-up's grid block and exit list word of the scratchpad,
    // the player's weapon bytes and special-weapon byte, the room routines'
    // step word; the exit watch's travel-point switch and change request.
    also_writes(0x1F800040, 20);
    also_writes(0x800B5320, 2);
    also_writes(0x800B55FE, 1);
    also_writes(st08_fixture::kRoomStep, 4);
    also_writes(0x800C1B88, 1);
    also_writes(0x800C3558, 28);
    // The tests read the arguments of these calls back through args_of, calls_of and import_order.
    // Each looks at what import_calls has gathered so far, so a loop that checks one case at a
    // time has to clear import_calls first.
    record({"func_80022FD4", "func_8002EA50", "func_800371A0", "func_8005DC10", "func_8001DEE4",
            "func_8001E4C4", "func_8001E460", "func_8003AC9C", "func_8001DDE4", "func_8001DF10",
            "func_8001EB98", "func_8001E3F0", "func_80031734"});
    // The fixed result lets the room 0 cases follow the value onward: func_8003AC9C must receive
    // this same 0x80175000 as its first argument.
    answer_import("func_80048C60", [](const port_test::import_call&) { return 0x80175000u; });
    // With every flag a routine reads starting off, a test turns on just the ones its case needs.
    // 600 and 601 belong to the event-start table seeded below.
    clear_flags({55, 85, 511, 512, 549, 557, 558, 559, 563, 564, 795, 1540, 1541, 1542, 1543,
                 2022, 600, 601});
    put_words(kEventStarts, {0x001E0258, 0x001F0259, 0x0000FFFF});  // 600 -> 30, 601 -> 31
    // Step 0 stands for the first frame of a visit. Tests of later frames either call the routine
    // once before or poke the step themselves.
    poke8(kRoomStep, 0);
  }

  using calls = std::vector<port_test::expected_call>;
  // The room event set-up's calls: the spawn groups cleared, the exit flags
  // 1540 and 1541 off, the phase's record, pair 4 cleared after flag 55.
  static calls event_init_calls(int phase, bool f55) {
    // Phase records are 8 bytes apart, so phase 3 gives 0x80113130 + 24. Phase -1 gives
    // 0x80113128, the same address as the first argument.
    calls c{{"func_8001DEE4"},
            {"Sce_flag_off", {1540}},
            {"Sce_flag_off", {1541}},
            {"func_8001E4C4", {0x80113128, uint32_t(0x80113130 + 8 * phase)}},
            {"Sce_flag_test", {55}}};
    // The test of flag 55 is expected either way; its answer decides whether this last call
    // follows.
    if (f55) c.push_back({"func_8001E460", {4, 0, 0}});
    return c;
  }
  // The room start-up's calls for room r (words of its tables as seeded),
  // with room 0's flag 795 and, past phase 4, its cell swap.
  static calls room_init_calls(uint32_t r, int phase, uint32_t background, uint32_t placements,
                               uint32_t light) {
    // The order matters, since the list is compared call by call: background first, then room 0's
    // extras, then placements and light. Light records are 8 bytes and room records 40, so room 2
    // with light 5 expects 0x801128E4 + 40 and 0x801127F4 + 80. The phase is compared as a signed
    // number, so phase -1 does not reach the cell swap.
    calls c{{"func_80022FD4", {background}}};
    if (r == 0) {
      c.push_back({"Sce_flag_on", {795}});
      if (phase > 4)
        c.insert(c.end(), {{"func_80048C60", {0x80112974}}, {"func_8003AC9C", {0x80175000, 0x93300}}});
    }
    // The second word is the entry byte 0x800C356D as the routine loads it.
    c.insert(c.end(), {{"func_8002EA50", {placements, port_test::any_word}},
                       {"func_800371A0", {0x801128E4 + 8 * light, 0x801127F4 + 40 * r}},
                       {"func_8005DC10", {0}}});
    // The room start-up ends with the whole event set-up. Flag 55 is passed as off because the
    // constructor cleared it and the start-up tests leave it so.
    const calls e = event_init_calls(phase, false);
    c.insert(c.end(), e.begin(), e.end());
    return c;
  }
  // Flag 1543 follows bit 1 of the outfit bits, every frame of the watch.
  calls outfit_call() {
    // The outfit byte is read when this list is built, so a test must poke kOutfitBits before it
    // calls this.
    return {{peek8(kOutfitBits) & 2 ? "Sce_flag_on" : "Sce_flag_off", {1543}}};
  }
  // The first list is taken by value, so a caller can extend a shared list such as walk and still
  // use it unchanged for the next frame.
  static calls with(calls a, const calls& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  // The change request to (stage, room) at (x, y, z): request 2, facing 0,
  // fades 2 and 10.
  static std::vector<field_value> request_fields(uint32_t stage, uint32_t room, uint32_t x,
                                                 uint32_t y, uint32_t z) {
    // Each entry is offset, width in bytes and value. The last one, 0x0A02 at offset 24, holds
    // fade 2 in its low byte and fade 10 in its high byte.
    return {{8, 2, x},  {10, 2, y},    {12, 2, z},    {18, 2, 0},     {20, 1, 2},
            {21, 1, 0}, {22, 1, stage}, {23, 1, room}, {24, 2, 0x0A02}};
  }
  // The request block's request, stage, room and target x, y, z.
  std::vector<uint32_t> request() {
    // The six values come in the same order as the req lists in the exit watch cases, so the two
    // compare directly.
    return {peek8(kReq + 20), peek8(kReq + 22), peek8(kReq + 23), peek16(kReq + 8),
            peek16(kReq + 10), peek16(kReq + 12)};
  }
};

TEST_F(St08RoomsTest, RoomStartUpInstallsTheRoomsRecordsInOrder) {
  // The tables hold one word per room, so room 2 is at offset 8 in each. The map records are two
  // words per room, which puts room 2 at offset 16.
  poke8(kRoomByte, 2);
  poke8(kPhaseByte, 3);
  poke32(0x80112434 + 8, 0x80170000);  // background list
  // The first word is read as bytes from the low end: 0xFA = 250 and 0xC8 = 200 are the origin,
  // 0x0A = 10 and 0x3C = 60 the size. The far corner is kept in bytes, so 250 + 10 = 260 and 200 +
  // 60 = 260 both become 4.
  put_words(0x80164004 + 16, {0x3C0AC8FA, 0x80171000});
  poke32(0x8011262C + 8, 0x80172000);  // placements
  poke32(0x801127DC + 8, 0x80173000);  // exits
  poke32(0x8011295C + 8, 5);           // light record 5
  poke8(0x800C356D, 0xFF);
  // All four bytes start non-zero, so clearing just the low byte of the step would fail the
  // word-wide check at the end.
  poke32(kRoomStep, 0xFFFFFFFF);
  expect_calls(room_init_calls(2, 3, 0x80170000, 0x80172000, 5));
  expect_effect(kRoomWork, 12, {{4, 4, 0}});
  // Room 2's map: origin (250, 200), 10 by 60 cells (the far corner wraps
  // to 4, 4), its cell grid, the cell data and the exit list.
  expect_effect(kGrid, 20, {{0, 1, 250}, {1, 1, 200}, {2, 1, 4}, {3, 1, 4}, {4, 2, 10},
                            {6, 2, 60}, {8, 4, 0x80171000}, {12, 4, 0x8015C000},
                            {16, 4, 0x80173000}});
  call(kRoomInit);

  EXPECT_EQ(args_of("func_80022FD4"), std::vector<uint32_t>{0x80170000});
  EXPECT_EQ(bytes(kGrid, 4), (std::vector<uint8_t>{250, 200, 4, 4}));
  EXPECT_EQ(peek16(kGrid + 4), 10u);
  EXPECT_EQ(peek16(kGrid + 6), 60u);
  EXPECT_EQ(words(kGrid + 8, 3), (std::vector<uint32_t>{0x80171000, 0x8015C000, 0x80173000}));
  EXPECT_EQ(args_of("func_8002EA50", 0), std::vector<uint32_t>{0x80172000});
  // Record 5 of 8 bytes each lies 40 bytes into the light table.
  EXPECT_EQ(args_of("func_800371A0", 0), std::vector<uint32_t>{0x801128E4 + 40});
  EXPECT_EQ(args_of("func_800371A0", 1), std::vector<uint32_t>{0x801127F4 + 80});
  EXPECT_EQ(args_of("func_8005DC10"), std::vector<uint32_t>{0});
  EXPECT_EQ(import_order({"func_80022FD4", "func_8002EA50", "func_800371A0", "func_8005DC10",
                          "func_8001DEE4", "func_8001E4C4"}),
            (std::vector<std::string>{"func_80022FD4", "func_8002EA50", "func_800371A0",
                                      "func_8005DC10", "func_8001DEE4", "func_8001E4C4"}));
  EXPECT_EQ(args_of("func_8001E4C4", 0), std::vector<uint32_t>{0x80113128});
  EXPECT_EQ(args_of("func_8001E4C4", 1), std::vector<uint32_t>{0x80113130 + 24});
  EXPECT_EQ(peek32(kRoomStep), 0u) << "the room routines' step starts at 0";
}

// Room 4 holds the special weapon; rooms 0-3 and 5 take it away; room 0
// sets flag 795 and from phase 5 on swaps the cell under 0x80112974 for
// 0x93300, once per load.
TEST_F(St08RoomsTest, RoomRulesForTheWeaponFlag795AndRoom0sCell) {
  // 0xAAAA and 0xAA are the values poked before each run, so they mean left as it was: room 6
  // changes neither, and the rooms that lose the weapon change the permission byte alone. Room 4's
  // 0x0100 is a low byte of 0 and a high byte of 1. Phases 4 and 5 in room 0 sit on either side of
  // the swap's limit.
  const struct {
    int room, phase;
    uint32_t in_use, permission;
    bool flag795;
    size_t swaps;
  } cases[] = {
      {4, 5, 0x0100, 255, false, 0}, {1, 5, 0xAAAA, 0, false, 0}, {5, 9, 0xAAAA, 0, false, 0},
      {0, 4, 0xAAAA, 0, true, 0},    {0, 5, 0xAAAA, 0, true, 1},  {0, -1, 0xAAAA, 0, true, 0},
      {6, 5, 0xAAAA, 0xAA, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "room " << c.room << " phase " << c.phase);
    // Calls and flag 795 are reset for each case; otherwise the swap count and the flag check
    // would carry over from the case before.
    import_calls.clear();
    set_flag(795, false);
    poke8(kRoomByte, uint32_t(c.room));
    poke8(kPhaseByte, uint32_t(c.phase));
    poke16(kWeaponInUse, 0xAAAA);
    poke8(kPermission, 0xAA);
    // For room 4 the map word is 0x0403180E: origin (14, 24), 3 wide and 4 high, which gives the
    // far corner (17, 28). Origin, cell data and exit word all vary with the room, so reading
    // another room's record would show.
    const uint32_t r = uint32_t(c.room);
    // The room's map record and exit word, the grid block full of a pattern.
    put_words(0x80164004 + 8 * r, {0x04030000u + ((20 + r) << 8) + 10 + r, 0x80171000 + 0x100 * r});
    poke32(0x801127DC + 4 * r, 0x80173000 + r);
    // The effect expected below names all 20 bytes of the block, so a byte the routine failed to
    // write would still hold the pattern.
    fill_pattern(kGrid, 20);
    poke32(kRoomStep, 0x01020304);
    // The background, placement and light words are not seeded here. They are read from the room
    // tables as they stand, before the routine runs.
    expect_calls(room_init_calls(r, c.phase, peek32(0x80112434 + 4 * r), peek32(0x8011262C + 4 * r),
                                 peek32(0x8011295C + 4 * r)));
    // Origin (10 + r, 20 + r), 3 by 4 cells, the grid and exit words.
    expect_effect(kGrid, 20, {{0, 1, 10 + r}, {1, 1, 20 + r}, {2, 1, 13 + r}, {3, 1, 24 + r},
                              {4, 2, 3}, {6, 2, 4}, {8, 4, 0x80171000 + 0x100 * r},
                              {12, 4, 0x8015C000}, {16, 4, 0x80173000 + r}});
    // An unchanged weapon halfword is expected as no write at all, hence the empty list.
    expect_effect(kWeaponInUse, 2, c.in_use == 0xAAAA ? std::vector<field_value>{}
                                                      : std::vector<field_value>{{0, 2, c.in_use}});
    expect_effect(kPermission, 1, {{0, 1, c.permission}});
    expect_effect(kRoomWork, 12, {{4, 4, 0}});
    call(kRoomInit);
    EXPECT_EQ(peek16(kWeaponInUse), c.in_use);
    EXPECT_EQ(peek8(kPermission), c.permission);
    EXPECT_EQ(flag(795), c.flag795);
    // A wrong count ends the test here, before the arguments of a swap that may not have happened
    // are looked at.
    ASSERT_EQ(calls_of("func_8003AC9C").size(), c.swaps);
    if (c.swaps) {
      EXPECT_EQ(args_of("func_80048C60"), std::vector<uint32_t>{0x80112974});
      EXPECT_EQ(args_of("func_8003AC9C", 0), std::vector<uint32_t>{0x80175000});
      EXPECT_EQ(args_of("func_8003AC9C", 1), std::vector<uint32_t>{0x93300});
    }
  }
}

TEST_F(St08RoomsTest, EventSetUpClearsTheExitFlagsAndPair4OnlyAfterFlag55) {
  for (bool f55 : {false, true}) {
    SCOPED_TRACE(f55);
    import_calls.clear();
    // All three exit flags start on, so the checks can tell the two that are cleared from 1542,
    // which must survive.
    set_flag(1540);
    set_flag(1541);
    set_flag(1542);
    set_flag(55, f55);
    poke8(kPhaseByte, 0xFF);  // -1: the record before the table
    poke32(kRoomStep, 0x01020304);
    expect_calls(event_init_calls(-1, f55));
    expect_effect(kRoomWork, 12, {{4, 4, 0}});
    call(kEventInit);
    EXPECT_FALSE(flag(1540));
    EXPECT_FALSE(flag(1541));
    EXPECT_TRUE(flag(1542)) << "the stage 05 exit's flag stays";
    EXPECT_EQ(args_of("func_8001E4C4", 1), std::vector<uint32_t>{0x80113130 - 8});
    EXPECT_EQ(calls_of("func_8001DEE4").size(), 1u);
    // args_of gives one entry per call, so the empty list also proves that pair 4 was not cleared.
    EXPECT_EQ(args_of("func_8001E460"), f55 ? std::vector<uint32_t>{4} : std::vector<uint32_t>{});
    EXPECT_EQ(peek32(kRoomStep), 0u);
  }
}

TEST_F(St08RoomsTest, ExitWatchSpawnsItsGroupThenRequestsTheFirstFlaggedExit) {
  // On step 0 the watch spawns its group and moves to step 1, and that is all: no exit flag is
  // read and flag 1543 is not updated until the next frame.
  expect_calls({{"func_8001DF10", {0x80112F78}}});
  expect_effect(kRoomWork, {{4, 1, 1}});
  call(kExitWatch, kRoomWork);
  EXPECT_EQ(args_of("func_8001DF10"), std::vector<uint32_t>{0x80112F78});
  EXPECT_EQ(peek8(kRoomStep), 1u);

  // req lists request, stage, room, x, y and z. The stage 05 exit is the one that also sets flag
  // 512 and clears the byte at 0x800C1B88. Its y of 0xFFFF is -1 in 16 bits. The values made of EE
  // are the fill, meaning no request was written.
  const struct {
    const char* what;
    bool f1540, f1541, f1542;
    std::vector<uint32_t> req;
    bool f512;
    uint32_t warp;
  } cases[] = {
      {"1540 and 1542: only room 03", true, false, true, {2, 8, 3, 0, 0, 0}, false, 0xAA},
      {"1541: room 04", false, true, false, {2, 8, 4, 0, 0, 0}, false, 0xAA},
      {"1542: stage 05", false, false, true, {2, 5, 0, 1062, 0xFFFF, 9119}, true, 0},
      {"none", false, false, false, {0xEE, 0xEE, 0xEE, 0xEEEE, 0xEEEE, 0xEEEE}, false, 0xAA},
  };
  // The step is still 1 from the call above, so each case runs as a later frame of the same visit.
  // import_calls is left uncleared, so that the count at the end covers all of these frames.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fill(kReq, 28, 0xEE);
    poke8(0x800C1B88, 0xAA);
    set_flag(512, false);
    set_flag(1540, c.f1540);
    set_flag(1541, c.f1541);
    set_flag(1542, c.f1542);
    // The flags in order up to the first set; then 1540 and 1541 off.
    calls tests{{"Sce_flag_test", {1540}}};
    // Reading stops at the first flag that is set, which is why 1540 wins over 1542 in the first
    // case.
    if (!c.f1540) tests.push_back({"Sce_flag_test", {1541}});
    if (!c.f1540 && !c.f1541) tests.push_back({"Sce_flag_test", {1542}});
    if (c.f512) tests.push_back({"Sce_flag_on", {512}});
    // 1540 and 1541 are turned off even when no exit was taken. 1542 gets no such call.
    expect_calls(with(with(tests, {{"Sce_flag_off", {1540}}, {"Sce_flag_off", {1541}}}),
                      outfit_call()));
    expect_effect(kRoomWork, {});
    if (c.req[0] == 2)
      expect_effect(kReq, 28, request_fields(c.req[1], c.req[2], c.req[3], c.req[4], c.req[5]));
    else
      expect_effect(kReq, 28, {});
    expect_effect(0x800C1B88, 1, {{0, 1, c.warp}});
    call(kExitWatch, kRoomWork);
    EXPECT_EQ(request(), c.req);
    EXPECT_FALSE(flag(1540));
    EXPECT_FALSE(flag(1541));
    EXPECT_EQ(flag(512), c.f512);
    EXPECT_EQ(peek8(0x800C1B88), c.warp);
    if (c.req[0] == 2) {
      EXPECT_EQ(peek16(kReq + 24), 0x0A02u) << "fades 2 and 10";
    }
  }
  EXPECT_EQ(calls_of("func_8001DF10").size(), 1u) << "the group is spawned once";
}

// Text window 0 open: no exit and the flags stay, but 1543 still follows
// bit 1 of the outfit bits.
TEST_F(St08RoomsTest, OpenWindowBlocksExitsButFlag1543FollowsBit1) {
  // Starting on step 1 skips the frame that spawns the group, which would not reach the exit or
  // outfit checks.
  poke8(kRoomStep, 1);
  window(true);
  // 0xFD has every bit but bit 1, and 0x03 has a neighbour set as well, so the flag has to follow
  // bit 1 and not the byte as a whole.
  const struct {
    uint32_t bits;
    bool f1543;
  } cases[] = {{0x02, true}, {0xFD, false}, {0x03, true}, {0x00, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bits);
    fill(kReq, 28, 0xEE);
    set_flag(1540);
    poke8(kOutfitBits, c.bits);
    expect_calls(outfit_call());
    expect_effect(kRoomWork, {});
    expect_effect(kReq, 28, {});
    call(kExitWatch, kRoomWork);
    EXPECT_EQ(peek8(kReq + 20), 0xEEu);
    EXPECT_TRUE(flag(1540));
    EXPECT_EQ(flag(1543), c.f1543);
  }
  // Flag 1540 is still on from the loop, so the held exit is requested on the first frame after
  // the window closes. The outfit bits are 0 from the last case, so 1543 is turned off in that
  // frame.
  window(false);
  expect_calls(with({{"Sce_flag_test", {1540}}, {"Sce_flag_off", {1540}}, {"Sce_flag_off", {1541}}},
                    outfit_call()));
  expect_effect(kRoomWork, {});
  expect_effect(kReq, 28, request_fields(8, 3, 0, 0, 0));
  call(kExitWatch, kRoomWork);
  EXPECT_EQ(request(), (std::vector<uint32_t>{2, 8, 3, 0, 0, 0}));
}

// The first flagged record's event starts every frame; without one, event
// 81 starts on the first frame only, also when the game refused it.
TEST_F(St08RoomsTest, EventTableStartsFlaggedEventsAndEvent81OncePerVisit) {
  // With neither flag set, both records are read before the 0xFFFF word ends the walk.
  const calls walk{{"Sce_flag_test", {600}}, {"Sce_flag_test", {601}}};
  expect_calls(with(walk, {{"func_8001DDE4", {81}}}));
  expect_effect(kRoomWork, {{4, 1, 255}});
  call(kTableStart, kRoomWork);
  // On step 255 the table is still walked each frame, but event 81 is not started again.
  expect_calls(walk);
  expect_effect(kRoomWork, {});
  call(kTableStart, kRoomWork);
  EXPECT_EQ(args_of("func_8001DDE4"), std::vector<uint32_t>{81});
  EXPECT_EQ(peek8(kRoomStep), 255u);

  import_calls.clear();
  // The step is still 255 here, and event 31 starts all the same: the step holds back event 81,
  // not the table's own events.
  set_flag(601);
  expect_calls(with(walk, {{"func_8001DDE4", {31}}}));
  expect_effect(kRoomWork, {});
  call(kTableStart, kRoomWork);
  // With both flags on, the first record wins and 601 is not even read.
  set_flag(600);
  expect_calls({{"Sce_flag_test", {600}}, {"func_8001DDE4", {30}}});
  expect_effect(kRoomWork, {});
  call(kTableStart, kRoomWork);
  EXPECT_EQ(args_of("func_8001DDE4"), (std::vector<uint32_t>{31, 30}));

  // A new visit with a flag set: the table's event, and the step stays 0.
  import_calls.clear();
  poke8(kRoomStep, 0);
  expect_calls({{"Sce_flag_test", {600}}, {"func_8001DDE4", {30}}});
  expect_effect(kRoomWork, {});
  call(kTableStart, kRoomWork);
  EXPECT_EQ(args_of("func_8001DDE4"), std::vector<uint32_t>{30});
  EXPECT_EQ(peek8(kRoomStep), 0u);
}

TEST_F(St08RoomsTest, SecondEventTableMakesAClass51WorkOrMarksItsStepDoneWhenFull) {
  constexpr uint32_t kWork = 0x800BF118 + 80 * 5;  // the 80-byte pool's sixth slot
  const struct {
    uint32_t work;
  } cases[] = {{kWork}, {0}};
  // The second case makes the allocator return 0, as for a full pool.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.work);
    import_calls.clear();
    // The slot as its last work left it: free, its slot id.
    fill_pattern(kWork, 80);
    // These two bytes go in after the pattern fill, which would otherwise overwrite them. Byte 0
    // is 0 while the slot is free, and byte 1 is its slot id.
    poke8(kWork, 0);
    poke8(kWork + 1, 0xE5);
    // This copy is taken before the call, so the full-pool case can check that byte 2 still has
    // its old value.
    const std::vector<uint8_t> held = bytes(kWork, 80);
    const uint32_t w = c.work;
    // The slot is set up inside the allocator's answer, before the routine writes its own bytes
    // into it. The address is captured by value, since the answer stays in place for both calls
    // below.
    answer_import("func_80031734", [this, w](const port_test::import_call&) {
      if (w) as_allocated(w, false);
      return w;
    });
    poke8(kRoomStep, 0);
    const calls walk{{"Sce_flag_test", {600}}, {"Sce_flag_test", {601}}};
    expect_calls(with(walk, {{"func_80031734"}}));
    // The step becomes 255 whether or not a work was obtained, so a failed allocation is not tried
    // again: the second call walks the table and nothing more.
    expect_effect(kRoomWork, {{4, 1, 255}});
    // Beyond what the allocator hands over, the routine sets byte 0 to 1 and byte 2 to class 51.
    // With no slot there is no such effect to expect.
    if (w) expect_effect(kWork, merged({handed_small(), {{0, 1, 1}, {2, 1, 51}}}));
    call(kTableStart2, kRoomWork);
    expect_calls(walk);
    expect_effect(kRoomWork, {});
    call(kTableStart2, kRoomWork);
    EXPECT_EQ(calls_of("func_80031734").size(), 1u);
    EXPECT_TRUE(calls_of("func_8001DDE4").empty());
    EXPECT_EQ(peek8(kRoomStep), 255u);
    EXPECT_EQ(peek8(kWork + 2), c.work ? 51u : held[2]);
    EXPECT_EQ(peek8(kWork), c.work ? 1u : 0u);
    EXPECT_EQ(peek8(kWork + 1), 0xE5u) << "the slot id stays";
  }
}

TEST_F(St08RoomsTest, FlagWaitAndStepCloseCountTheirSteps) {
  // The step-close routine makes no calls; setting the step byte to 255 is all it does.
  expect_calls({});
  expect_effect(kRoomWork, {{4, 1, 255}});
  call(kStepClose, kRoomWork);
  EXPECT_EQ(peek8(kRoomStep), 255u);

  poke8(kRoomStep, 0);
  // The flag wait uses its first frame to move from step 0 to 1 without reading a flag.
  expect_calls({});
  expect_effect(kRoomWork, {{4, 1, 1}});
  call(kFlagWait, kRoomWork);
  EXPECT_EQ(peek8(kRoomStep), 1u);
  // With 549 and 55 both off, the wait stays on step 1 and reads them again next frame.
  expect_calls({{"Sce_flag_test", {549}}, {"Sce_flag_test", {55}}});
  expect_effect(kRoomWork, {});
  call(kFlagWait, kRoomWork);
  EXPECT_EQ(peek8(kRoomStep), 1u);
  EXPECT_TRUE(calls_of("func_8001E460").empty());
  // Flag 549 alone ends the wait: 55 is not read, pair 4 is cleared and the step goes to 255.
  set_flag(549);
  expect_calls({{"Sce_flag_test", {549}}, {"func_8001E460", {4, 0, 0}}});
  expect_effect(kRoomWork, {{4, 1, 255}});
  call(kFlagWait, kRoomWork);
  EXPECT_EQ(peek8(kRoomStep), 255u);
  EXPECT_EQ(args_of("func_8001E460"), std::vector<uint32_t>{4});
  EXPECT_EQ(args_of("func_8001E460", 1), std::vector<uint32_t>{0});
}

// Every entry routine sets flag 511; their work only on step 0.
TEST_F(St08RoomsTest, EntryRoutinesPlaceTheirCastOnTheFirstStepAndSet511) {
  const struct {
    const char* what;
    uint32_t entry;
    int phase;
    // These flags are turned on before the call. All others that the entry routines read start
    // off.
    std::vector<uint32_t> on;
    // These are the arguments expected for func_8001DDE4, func_8001EB98 and func_8001E3F0. In the
    // event 85 set-up, the event needs 557 on and 558 off, cast 0x80113190 needs 558 and 559, and
    // cast 0x801131A4 needs 85 on and 563 off. In the cast set-up, 563 must be on; 564 then
    // chooses between 0x801131B8 with brightness 11 and 0x801131CC without it, and two more casts
    // follow either one.
    std::vector<uint32_t> events, casts, brightness;
    std::vector<uint32_t> set_after, clear_after;
    calls made;  // every call, in order (the flags read up to the first that decides)
  } cases[] = {
      {"559 follows 558", kFlag559, 0, {558}, {}, {}, {}, {559, 511}, {},
       {{"Sce_flag_test", {558}}, {"Sce_flag_test", {559}}, {"Sce_flag_on", {559}},
        {"Sce_flag_on", {511}}}},
      {"559 already set", kFlag559, 0, {558, 559}, {}, {}, {}, {559, 511}, {},
       {{"Sce_flag_test", {558}}, {"Sce_flag_test", {559}}, {"Sce_flag_on", {511}}}},
      {"phase 7 clears 557: no event", kEvent85Setup, 7, {557}, {}, {}, {}, {2022, 511}, {557},
       {{"Sce_flag_off", {557}}, {"Sce_flag_test", {557}}, {"Sce_flag_test", {558}},
        {"Sce_flag_test", {85}}, {"Sce_flag_on", {2022}}, {"Sce_flag_on", {511}}}},
      {"phase 8: event 85", kEvent85Setup, 8, {557}, {85}, {}, {}, {557, 2022}, {},
       {{"Sce_flag_test", {557}}, {"Sce_flag_test", {558}}, {"func_8001DDE4", {85}},
        {"Sce_flag_test", {558}}, {"Sce_flag_test", {85}}, {"Sce_flag_on", {2022}},
        {"Sce_flag_on", {511}}}},
      {"558 and 559 cast, 85 cast",
       kEvent85Setup, 8, {557, 558, 559, 85}, {}, {0x80113190, 0x801131A4}, {}, {2022}, {},
       {{"Sce_flag_test", {557}}, {"Sce_flag_test", {558}}, {"Sce_flag_test", {558}},
        {"Sce_flag_test", {559}}, {"func_8001EB98", {0x80113190}}, {"Sce_flag_test", {85}},
        {"Sce_flag_test", {563}}, {"func_8001EB98", {0x801131A4}}, {"Sce_flag_on", {2022}},
        {"Sce_flag_on", {511}}}},
      {"85 with 563: none", kEvent85Setup, 8, {85, 563}, {}, {}, {}, {2022}, {},
       {{"Sce_flag_test", {557}}, {"Sce_flag_test", {558}}, {"Sce_flag_test", {85}},
        {"Sce_flag_test", {563}}, {"Sce_flag_on", {2022}}, {"Sce_flag_on", {511}}}},
      {"563 first visit", kCastSetup, 0, {563}, {}, {0x801131B8, 0x801131E0, 0x801131F4}, {11},
       {511}, {},
       {{"Sce_flag_test", {563}}, {"Sce_flag_test", {564}}, {"func_8001EB98", {0x801131B8}},
        {"func_8001E3F0", {11}}, {"func_8001EB98", {0x801131E0}},
        {"func_8001EB98", {0x801131F4}}, {"Sce_flag_on", {511}}}},
      {"563 and 564", kCastSetup, 0, {563, 564}, {}, {0x801131CC, 0x801131E0, 0x801131F4}, {},
       {511}, {},
       {{"Sce_flag_test", {563}}, {"Sce_flag_test", {564}}, {"func_8001EB98", {0x801131CC}},
        {"func_8001EB98", {0x801131E0}}, {"func_8001EB98", {0x801131F4}},
        {"Sce_flag_on", {511}}}},
      {"no 563", kCastSetup, 0, {}, {}, {}, {}, {511}, {},
       {{"Sce_flag_test", {563}}, {"Sce_flag_on", {511}}}},
      {"plain", kEnterPlain, 0, {}, {}, {}, {}, {511}, {}, {{"Sce_flag_on", {511}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    // The clearing comes before the case's own flags are set, or flags turned on by the previous
    // case, such as 559 or 2022, would change the path taken.
    clear_flags({85, 511, 557, 558, 559, 563, 564, 2022});
    for (uint32_t n : c.on) set_flag(n);
    poke8(kPhaseByte, uint32_t(c.phase));
    poke8(kRoomStep, 0);
    expect_calls(c.made);
    // An entry routine leaves the step at 0. It is flag 511, tested by the hook, that keeps it
    // from running again.
    expect_effect(kRoomWork, {});
    call(c.entry, kRoomWork);
    EXPECT_EQ(args_of("func_8001DDE4"), c.events);
    EXPECT_EQ(args_of("func_8001EB98"), c.casts);
    EXPECT_EQ(args_of("func_8001E3F0"), c.brightness);
    for (uint32_t n : c.set_after) EXPECT_TRUE(flag(n)) << n;
    for (uint32_t n : c.clear_after) EXPECT_FALSE(flag(n)) << n;
    EXPECT_TRUE(flag(511));
  }
  // Past step 0 only flag 511.
  for (uint32_t entry : {kFlag559, kEvent85Setup, kCastSetup}) {
    import_calls.clear();
    // 558 and 563 are on and 559 is off, so on step 0 flag 559's routine and the cast set-up would
    // have work to do, and the event 85 set-up would set 2022. On step 1 none of that may happen.
    clear_flags({511, 559, 2022});
    set_flag(558);
    set_flag(563);
    poke8(kRoomStep, 1);
    expect_calls({{"Sce_flag_on", {511}}});
    expect_effect(kRoomWork, {});
    call(entry, kRoomWork);
    EXPECT_TRUE(import_order({"func_8001DDE4", "func_8001EB98", "func_8001E3F0"}).empty());
    EXPECT_FALSE(flag(559));
    EXPECT_FALSE(flag(2022));
    EXPECT_TRUE(flag(511));
  }
}

// The hook runs the room's entry routine until flag 511, then (also in the
// frame that sets it) the phase's routine for the room.
TEST_F(St08RoomsTest, HookRunsTheEntryRoutineOnceThenThePhasesStepRoutine) {
  constexpr uint32_t kPhaseTable = 0x801E1000;
  // Room 3 selects the word at offset 12 of the entry table. Phase 2 selects the word at offset 8
  // of the phase table, which points to a second table, again indexed by room at offset 12.
  poke8(kRoomByte, 3);
  poke8(kPhaseByte, 2);
  poke32(0x80113110 + 12, kEnterPlain);
  poke32(0x801130D0 + 8, kPhaseTable);
  poke32(kPhaseTable + 12, kStepClose);
  // Flag 511 is tested twice. The second test comes after the entry routine has set it, which is
  // what lets the step routine run in the same frame.
  expect_calls({{"Sce_flag_test", {511}},
                {kEnterPlain, {kRoomWork}},
                {"Sce_flag_test", {511}},
                {kStepClose, {kRoomWork}}});
  // The 255 comes from the step-close routine, since the plain entry does not touch the step.
  expect_effect(kRoomWork, 12, {{4, 1, 255}});
  expect_flags({511});  // the plain entry's
  call(0x801005F0);
  EXPECT_TRUE(flag(511));
  EXPECT_EQ(peek8(kRoomStep), 255u) << "the step routine ran in the same frame";
}

}  // namespace st08_rooms_test
