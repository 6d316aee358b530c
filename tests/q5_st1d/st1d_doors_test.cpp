// Stage 1D's doors: the lock delay and the room's door flag, the shut
// message told once, the exit door's fade and room request, the opening,
// and the dimming by the player's heading.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st1d/st1d_fixture.h"

namespace st1d_doors_test {

constexpr uint32_t kDoorObj = 0x8011174C, kInit = 0x80111830, kWait = 0x801118E0;
constexpr uint32_t kOpen = 0x80111AF0, kExit = 0x80111C1C, kCellObj = 0x80111300;
constexpr uint32_t kSpawnCells = 0x801113A4, kSpawnDoors = 0x80111D78;
constexpr uint32_t kWork = 0x800BF118;  // slot 0 of the 80-byte pool
constexpr uint32_t kRoom = 0x800C1B61;
constexpr uint32_t kMask960 = 0x800987E8, kMask1444 = 0x80098B20;
constexpr uint32_t kTalkTarget = 0x800B5334, kAction = 0x800B526D, kHeading = 0x800B5206;
constexpr uint32_t kReq = 0x800C3558;

class St1dDoorsTest : public st1d_fixture::St1dTest {
 protected:
  St1dDoorsTest() {
    // The doors take the player's talk target, hold the player through its
    // action byte, fill the change request, swap the data words of the
    // door cells (1, 5, 7), count the cell-model pairs and keep the model id
    // under examination in the stage data.
    also_writes(kTalkTarget, 4);
    also_writes(kAction, 1);
    also_writes(kReq, 28);
    for (uint32_t cell : {1u, 5u, 7u}) also_writes(0x8015C000 + 12 * cell + 8, 4);
    also_writes(0x800C1B8E, 1);
    also_writes(0x8011A758, 4);
    record({"MojiTaskExec2", "Sound_call2", "Sound_key_off_voice", "func_80017C30", "RotMatrixY",
            "func_80042314", "func_80031A4C"});
    placed_door();
    poke8(kRoom, 1);
    poke32(kMask960, 0);
    poke32(kMask1444, 0);
    poke32(kTalkTarget, 0);
    poke8(kAction, 0);
  }
  // The door over what its slot held (the pattern), as the allocator hands
  // it out (state 0) and its placement leaves it: flags 1, its slot id,
  // subtype 0, at (-1500, -260, 2300).
  void placed_door() {
    fill_pattern(kWork, 80);
    as_allocated(kWork, false);
    poke8(kWork, 1);
    poke8(kWork + 1, 0xE0);
    put_svector(kWork + 56, -1500, -260, 2300);
  }
  uint32_t state() { return peek8(kWork + 8); }
  void expect_talk_taken() { expect_effect(kTalkTarget, 4, {{0, 4, 0}}); }
  // A model work stood on a cell: its class and subtype, flags 5, the pair
  // number (+13) and quarter turn (+12), the place, the identity matrix
  // (the turn is recorded), the cell, its model and the data word.
  static std::vector<field_value> placed(uint32_t class_half, uint32_t pair, uint32_t turn,
                                         int32_t x, int32_t y, int32_t z, uint32_t cell,
                                         uint32_t model, uint32_t data) {
    return {{0, 1, 5},   {2, 2, class_half}, {12, 1, turn}, {13, 1, pair},
            {24, 2, 4096}, {26, 2, 0},       {28, 2, 0},    {30, 2, 0},
            {32, 2, 4096}, {34, 2, 0},       {36, 2, 0},    {38, 2, 0},
            {40, 2, 4096}, {44, 4, model},   {48, 4, data}, {56, 2, uint32_t(x) & 0xFFFF},
            {58, 2, uint32_t(y) & 0xFFFF},   {60, 2, uint32_t(z) & 0xFFFF}, {68, 4, cell}};
  }
  // The set-up of a door whose room's door flag is `door_flag` (0 past room
  // 5): shown, state 7, its state table word, and for subtype 0 the lock
  // delay.
  void init(uint32_t door_flag, uint32_t delay) {
    expect_calls({{"Sce_flag_test", {door_flag}}});
    expect_effect(kWork, {{0, 1, uint32_t(peek8(kWork) | 2)}, {8, 1, 7}, {14, 1, delay},
                          {16, 4, 0x80115294}});
    call(kInit, kWork);
  }
};

TEST_F(St1dDoorsTest, TheLockDelayDependsOnTheRoomsDoorFlag) {
  const struct {
    uint32_t room, flag;
    bool set;
    uint32_t delay;
  } cases[] = {{0, 102, true, 0}, {1, 103, false, 10}, {5, 104, true, 0},
               {6, 0, true, 0},   {6, 0, false, 10},   {7, 102, true, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.room << " " << c.flag << " " << c.set);
    for (uint32_t n : {0u, 102u, 103u, 104u}) set_flag(n, false);
    set_flag(c.flag, c.set);
    placed_door();
    poke8(kRoom, c.room);
    init(c.room <= 5 ? c.flag : 0, c.delay);
    EXPECT_EQ(peek8(kWork + 14), c.delay);
    EXPECT_EQ(state(), 7u);
    EXPECT_EQ(peek32(kWork + 16), 0x80115294u);
    EXPECT_EQ(peek8(kWork + 0) & 2, 2u);
  }
}

TEST_F(St1dDoorsTest, ASetFlagOpensOnTheFirstWaitingFrameDespiteActors) {
  set_flag(103);
  poke32(kMask960, 0x80000000);
  init(103, 0);
  expect_calls({{"Sce_flag_test", {103}},
                {"Sound_call2", {261, kWork + 56}},
                {"Sce_flag_on", {103}}});
  expect_effect(kWork, {{11, 1, 16}, {8, 1, 3}});
  call(kWait, kWork);
  EXPECT_EQ(state(), 3u);
  EXPECT_EQ(peek8(kWork + 11), 16u);
  EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{261});
  EXPECT_FALSE(flag(1559)) << "the pools were not empty";
}

TEST_F(St1dDoorsTest, EmptyPoolsCountTenLockFramesThenOpenAndMarkTheRoom) {
  const struct {
    uint32_t room, door_flag;
    bool empty_flag;
  } cases[] = {{0, 102, true}, {2, 104, true}, {4, 103, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.room);
    for (uint32_t n : {102u, 103u, 104u, 1558u, 1559u, 1560u, 1561u, 1562u}) set_flag(n, false);
    placed_door();
    poke8(kRoom, c.room);
    init(c.door_flag, 10);
    for (uint32_t i = 0; i < 10; ++i) {
      expect_calls({});
      expect_effect(kWork, {{14, 1, 9 - i}});
      call(kWait, kWork);
    }
    EXPECT_EQ(state(), 7u);
    EXPECT_EQ(peek8(kWork + 14), 0u);
    EXPECT_FALSE(flag(1558 + c.room));
    std::vector<port_test::expected_call> calls;
    if (c.empty_flag) calls.push_back({"Sce_flag_on", {1558 + c.room}});
    calls.push_back({"Sound_call2", {261, kWork + 56}});
    calls.push_back({"Sce_flag_on", {c.door_flag}});
    expect_calls(calls);
    expect_effect(kWork, {{11, 1, 16}, {8, 1, 3}});
    call(kWait, kWork);
    EXPECT_EQ(state(), 3u);
    EXPECT_TRUE(flag(c.door_flag));
    EXPECT_EQ(flag(1558 + c.room), c.empty_flag);
  }
}

TEST_F(St1dDoorsTest, TheShutMessageIsToldOnce) {
  poke32(kMask1444, 1);
  init(103, 10);
  poke8(kWork + 14, 0);
  for (int i = 0; i < 2; ++i) {
    poke32(kTalkTarget, kWork);
    if (i == 0)
      expect_calls({{"Sce_flag_test", {103}},
                    {"Sce_flag_test", {101}},
                    {"MojiTaskExec2", {0, 2}},
                    {"Sce_flag_on", {101}}});
    else
      expect_calls({{"Sce_flag_test", {103}}, {"Sce_flag_test", {101}}});
    expect_effect(kWork, {});
    expect_talk_taken();
    call(kWait, kWork);
    EXPECT_EQ(peek32(kTalkTarget), 0u);
    EXPECT_EQ(state(), 7u);
  }
  EXPECT_EQ(args_of("MojiTaskExec2", 0), std::vector<uint32_t>{0});
  EXPECT_EQ(args_of("MojiTaskExec2", 1), std::vector<uint32_t>{2});
  EXPECT_TRUE(flag(101));
}

TEST_F(St1dDoorsTest, AnExitDoorFadesOutUnlessThePlayerIsHeld) {
  const struct {
    uint32_t action;
    bool leaves;
  } cases[] = {{0x00, true}, {0x40, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    import_calls.clear();
    set_flag(95, false);
    placed_door();
    poke8(kWork + 3, 2);
    poke8(kWork + 8, 7);
    poke8(kAction, c.action);
    poke32(kTalkTarget, kWork);
    // Room 1 with both pools empty: its flag 1559 first.
    expect_talk_taken();
    if (c.leaves) {
      expect_calls({{"Sce_flag_on", {1559}}, {"func_80017C30", {10}}, {"Sce_flag_on", {95}}});
      expect_effect(kWork, {{8, 2, 6}});
      expect_effect(kAction, 1, {{0, 1, 0x40}});  // the player held
    } else {
      expect_calls({{"Sce_flag_on", {1559}}});
      expect_effect(kWork, {});
    }
    call(kWait, kWork);
    EXPECT_EQ(peek32(kTalkTarget), 0u);
    EXPECT_EQ(args_of("func_80017C30"), c.leaves ? std::vector<uint32_t>{10} : std::vector<uint32_t>{});
    EXPECT_EQ(flag(95), c.leaves);
    EXPECT_EQ(peek16(kWork + 8), c.leaves ? 6u : 7u);
    EXPECT_EQ(peek8(kAction), 0x40u);
  }
}

TEST_F(St1dDoorsTest, TheExitAsksForTheRoomsTargetAndAnswers3) {
  poke8(kRoom, 2);
  const uint32_t e = 0x80115258 + 20;
  put_halves(e, {1000, -200, 3000, 1024});
  poke8(e + 8, 4);
  fill(kReq, 26, 0);
  poke8(kWork + 8, 6);
  expect_calls({});
  expect_effect(kWork, {{9, 1, 1}});
  // The request: stage 0x1D, room 2's exit place, facing and target room,
  // the fades 2 after and none before.
  expect_effect(kReq, 28, {{8, 2, 1000}, {10, 2, uint32_t(-200) & 0xFFFF}, {12, 2, 3000},
                           {18, 2, 1024}, {20, 1, 1}, {21, 1, 0}, {22, 1, 29}, {23, 1, 4},
                           {24, 2, 0xFF02}});
  call(kExit, kWork);
  EXPECT_EQ(peek8(kReq + 20), 1u);
  EXPECT_EQ(peek8(kReq + 22), 29u);
  EXPECT_EQ(peek_s16(kReq + 8), 1000);
  EXPECT_EQ(peek_s16(kReq + 10), -200);
  EXPECT_EQ(peek_s16(kReq + 12), 3000);
  EXPECT_EQ(peek_s16(kReq + 18), 1024);
  EXPECT_EQ(peek8(kReq + 23), 4u);
  EXPECT_EQ(peek8(kReq + 21), 0u);
  EXPECT_EQ(bytes(kReq + 24, 2), (std::vector<uint8_t>{2, 0xFF}));
  EXPECT_EQ(peek8(kWork + 9), 1u);
  expect_calls({});
  expect_effect(kWork, {});
  call(kExit, kWork);
  EXPECT_EQ(peek8(kReq + 20), 1u) << "waits for the stage mode's 2";
  poke8(kReq + 20, 2);
  expect_calls({{"func_80042314", {0x800B51B0}}});
  expect_effect(kWork, {{8, 1, 2}});
  expect_effect(kReq, 28, {{20, 1, 3}});
  call(kExit, kWork);
  EXPECT_EQ(peek8(kReq + 20), 3u);
  EXPECT_EQ(args_of("func_80042314"), std::vector<uint32_t>{0x800B51B0});
  EXPECT_EQ(state(), 2u);
}

TEST_F(St1dDoorsTest, OpeningNarrowsTheLeafIn16FramesThenShowsTheOpenModel) {
  poke8(kWork + 8, 3);
  poke8(kWork + 0, 7);
  poke8(kWork + 11, 16);
  poke32(kWork + 68, 5);
  poke32(kWork + 48, 0x80170000);
  poke32(0x8015C000 + 12 * 5 + 8, 0x80160000);
  std::vector<int32_t> widths;
  // The turn is recorded: it turns a scaled matrix, whose side of the
  // product the library does not fix; the case checks the matrix handed to it.
  for (uint32_t i = 0; i < 16; ++i) {
    const uint32_t counter = 16 - i;
    std::vector<port_test::expected_call> calls{{"RotMatrixY", {0, kWork + 24}}};
    std::vector<field_value> fields{{24, 2, counter * 256}, {26, 2, 0}, {28, 2, 0},
                                    {30, 2, 0},             {32, 2, 4096}, {34, 2, 0},
                                    {36, 2, 0},             {38, 2, 0},    {40, 2, 4096},
                                    {11, 1, counter - 1}};
    if (counter == 1) {
      calls.push_back({"Sound_key_off_voice", {16}});
      fields.insert(fields.end(), {{8, 1, 4}, {0, 1, 5}});
      expect_effect(0x8015C000 + 12 * 5 + 8, 4, {{0, 4, 0x80170000}});  // the cell's open model
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(kOpen, kWork);
    widths.push_back(peek_s16(kWork + 24));
    if (i < 15) {
      EXPECT_EQ(peek32(0x8015C000 + 12 * 5 + 8), 0x80160000u);
    }
  }
  EXPECT_EQ(widths.front(), 4096);
  EXPECT_EQ(widths.back(), 256);
  EXPECT_EQ(peek32(0x8015C000 + 12 * 5 + 8), 0x80170000u);
  EXPECT_EQ(state(), 4u);
  EXPECT_EQ(peek8(kWork + 0) & 2, 0u);
  EXPECT_EQ(args_of("Sound_key_off_voice"), std::vector<uint32_t>{16});
}

// An open door holds until the exit flag 95 is set, then moves on a state;
// closing puts its shut model (+44) back on its cell (+68) and leaves it in
// state 2.
TEST_F(St1dDoorsTest, AnOpenDoorHoldsForTheExitFlagAndClosesOntoItsCell) {
  constexpr uint32_t kHold = 0x80111BA8, kClose = 0x80111BEC;
  const struct {
    bool exit_used;
    uint32_t state_after;
  } holds[] = {{false, 5}, {true, 6}};
  for (const auto& c : holds) {
    SCOPED_TRACE(c.exit_used);
    placed_door();
    set_flag(95, c.exit_used);
    poke8(kWork + 8, 5);
    expect_calls({{"Sce_flag_test", {95}}});
    expect_effect(kWork, c.exit_used ? std::vector<field_value>{{8, 1, 6}}
                                     : std::vector<field_value>{});
    const std::vector<uint8_t> held = bytes(kWork, 80);
    call(kHold, kWork);
    EXPECT_EQ(state(), c.state_after);
    for (uint32_t i = 0; i < 80; ++i)
      if (i != 8) { EXPECT_EQ(peek8(kWork + i), held[i]) << "door byte +" << i; }
  }

  placed_door();
  poke8(kWork + 8, 6);
  poke32(kWork + 68, 7);
  poke32(kWork + 44, 0x80171230);
  poke32(kWork + 48, 0x80174560);
  for (uint32_t cell : {6u, 7u, 8u}) poke32(0x8015C000 + 12 * cell + 8, 0x80160000 + cell);
  expect_calls({});
  expect_effect(kWork, {{8, 1, 2}});
  expect_effect(0x8015C000 + 12 * 7 + 8, 4, {{0, 4, 0x80171230}});  // the shut model back
  call(kClose, kWork);
  EXPECT_EQ(state(), 2u);
  EXPECT_EQ(peek32(0x8015C000 + 12 * 7 + 8), 0x80171230u);
  EXPECT_EQ(peek32(0x8015C000 + 12 * 6 + 8), 0x80160006u);
  EXPECT_EQ(peek32(0x8015C000 + 12 * 8 + 8), 0x80160008u);
  EXPECT_EQ(peek32(kWork + 44), 0x80171230u);
  EXPECT_EQ(peek32(kWork + 48), 0x80174560u);
}

TEST_F(St1dDoorsTest, DoorsAndModelsDimWhileThePlayerFacesThem) {
  by_address = [](const port_test::address_call&) { return 0u; };
  put_words(0x80115000, {0x801E0100});
  const struct {
    uint32_t entry;
    int32_t quarter;
    uint32_t heading;
    bool dim;
  } cases[] = {
      {kDoorObj, 0, 939, true},   {kDoorObj, 0, 940, false}, {kDoorObj, 0, 3156, false},
      {kDoorObj, 0, 3157, true},  {kDoorObj, 1, 84, false},  {kDoorObj, 1, 85, true},
      {kDoorObj, 1, 1963, true},  {kDoorObj, 1, 1964, false}, {kCellObj, 1, 0, true},
      {kCellObj, 2, 2048, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.quarter << " " << c.heading);
    placed_door();
    poke8(kWork, 0x81);  // other flag bits stay
    poke8(kWork + 12, uint32_t(c.quarter));
    poke16(kHeading, c.heading);
    const uint32_t colour = c.dim ? 0x02404040u : 0x00808080u;
    if (c.entry == kCellObj) {
      expect_calls({});
      expect_effect(kWork, {{8, 1, 1}, {0, 1, 0x83}, {64, 4, colour}});
    } else {
      expect_calls({{0x801E0100u, {kWork}}});
      expect_effect(kWork, {{64, 4, colour}});
    }
    call(c.entry, kWork);
    EXPECT_EQ(peek32(kWork + 64), c.dim ? 0x02404040u : 0x00808080u);
    if (c.entry == kCellObj) {
      // A model's first frame shows it (state 0 -> 1).
      EXPECT_EQ(peek8(kWork + 8), 1u);
      EXPECT_EQ(peek8(kWork), 0x83u);
    }
  }
}

// A listed model on a cell gets its pair; a work the pool cannot give is
// skipped, and the pair still counts.
TEST_F(St1dDoorsTest, ACellModelPairStandsOnEachMatchingCell) {
  record({"func_8002F9C4"});
  int allocations = 0;
  answer_import("func_80031734", [&](const port_test::import_call&) {
    if (++allocations != 1) return 0u;
    as_allocated(kWork, false);  // as the allocator hands it out
    return kWork;
  });
  answer_import("func_8003AC24", [](const port_test::import_call&) { return 0x80180000u; });
  poke16(0x800C1B60, 0x011D);
  put_words(0x80114FD0, {0x00000C1D, 0x80170000, 0x000000FF});  // stage 0x1D room 12: not ours
  put_words(0x80114FD8, {0x0000011D, 0x80170000, 0x000000FF});
  put_words(0x80114FE0, {0x000000FF});
  put_words(0x1F800040, {0x01020000, 0x00000002, 0x80171000});  // 2 x 1 cells from (0, 0)
  put_halves(0x80171000, {0, 3});
  put_halves(0x8015C000 + 36, {100, 200, 300, 0});
  poke32(0x8015C000 + 44, 0x80172000);
  poke32(0x80172000, 0x55);
  put_words(0x80170000, {0x99, 0x55});
  put_halves(0x80170008, {10, 20, 30});
  poke8(0x8017000E, 0x21);
  poke8(0x8017000F, 0x30);
  poke32(0x80170010, 0);
  put_halves(0x80114FF0 + 4, {5, 7});
  poke8(0x800C1B8E, 4);
  // The pair from bytes 0x21 (subtype 2, a quarter turn) and 0x30: the
  // second work is refused.
  expect_calls({{"func_80031734"},
                {"func_8002F9C4", {kWork, kWork + 3}},
                {"RotMatrixY", {0x400, kWork + 24}},
                {"func_8003AC24", {0x99}},
                {"func_80031734"}});
  // The first work of pair 4: subtype 2, a quarter turn, on cell 3 at
  // (100, 200, 300) moved by (10, 20, 30) and the turn's (5, 7); the count
  // up by the pair.
  expect_effect(kWork, merged({{{2, 2, 0}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0}},
                               placed(0x0234, 4, 1, 115, 220, 337, 3, 0x80172000, 0x80180000)}));
  expect_effect(0x800C1B8E, 1, {{0, 1, 5}});
  call(kSpawnCells, kWork + 80);
  EXPECT_EQ(allocations, 2);
  EXPECT_EQ(peek8(0x800C1B8E), 5u);
  EXPECT_EQ(bytes(kWork, 4), (std::vector<uint8_t>{5, 0xE0, 52, 2}));
  EXPECT_EQ(peek8(kWork + 12), 1u);
  EXPECT_EQ(peek8(kWork + 13), 4u);
  EXPECT_EQ(peek_s16(kWork + 56), 115);
  EXPECT_EQ(peek_s16(kWork + 58), 220);
  EXPECT_EQ(peek_s16(kWork + 60), 337);
  EXPECT_EQ(peek32(kWork + 68), 3u);
  EXPECT_EQ(peek32(kWork + 44), 0x80172000u);
  EXPECT_EQ(peek32(kWork + 48), 0x80180000u);
  EXPECT_EQ(args_of("func_8003AC24"), std::vector<uint32_t>{0x99});
}

// The spawners of the cell models (subtype 255) and of the doors (subtype
// 1): in a room the lists do not name (stage 0x1D, room 9) they place
// nothing and only free themselves into the 80-byte pool.
TEST_F(St1dDoorsTest, TheSpawnersInARoomNotListedOnlyFreeThemselves) {
  poke16(0x800C1B60, 0x091D);
  put_words(0x80114FD0, {0x00000C1D, 0x80170000, 0x000000FF});
  put_words(0x80115220, {0x0000011D, 0x80170000, 0x000000FF});
  for (const auto& [routine, subtype] : {std::pair{kCellObj, 0xFFu}, std::pair{kDoorObj, 1u}}) {
    SCOPED_TRACE(subtype);
    placed_door();
    poke8(kWork + 3, subtype);
    const std::vector<uint8_t> held = bytes(kWork, 80);
    expect_calls({{"func_80031A4C", {kWork}}});
    call(routine, kWork);
    EXPECT_TRUE(writes_only(kWork, held, {}));
  }
}

// A door pair stands on the first cell with its open or closed model; an
// open model is swapped for the closed one, and the second door sees the
// second record's models. A pair placed is not placed again.
TEST_F(St1dDoorsTest, DoorPairsTakeTheirFirstCellAndSwapAnOpenModel) {
  record({"func_8002F9C4"});
  std::vector<uint32_t> works{0x800BF118, 0x800BF168, 0x800BF1B8, 0x800BF208};
  size_t next = 0;
  answer_import("func_80031734", [&](const port_test::import_call&) {
    const uint32_t w = next < works.size() ? works[next++] : 0u;
    if (w) as_allocated(w, false);  // as the allocator hands it out
    return w;
  });
  answer_import("func_8003AC24", [](const port_test::import_call& c) { return 0x80180000u + c.args[0]; });
  poke16(0x800C1B60, 0x021D);
  put_words(0x80115220, {0x0000021D, 0x80170000, 0x000000FF});
  put_words(0x1F800040, {0x01030000, 0x00000003, 0x80171000});  // 3 x 1 cells from (0, 0)
  put_halves(0x80171000, {1, 2, 3});
  for (uint32_t cell : {1u, 2u, 3u}) {
    put_halves(0x8015C000 + 12 * cell, {int(100 * cell), 50, 7, 0});
    poke32(0x8015C000 + 12 * cell + 8, 0x80172000 + 16 * cell);
  }
  poke32(0x80172000 + 16, 0xA0);  // cell 1: R0's open model, swapped
  poke32(0x80172000 + 32, 0xA0);  // cell 2: the same again, pair A already placed
  poke32(0x80172000 + 48, 0xB1);  // cell 3: R1's closed model
  // R0, R1, R2, R3: open id, closed id, dx, -, dz, quarter, model subtype.
  const uint32_t ids[4][2] = {{0xA0, 0xA1}, {0xB0, 0xB1}, {0xC0, 0xC1}, {0xD0, 0xD1}};
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t r = 0x80170000 + 16 * i;
    put_words(r, {ids[i][0], ids[i][1]});
    put_halves(r + 8, {int(i + 1), 0, int(10 * (i + 1))});
    poke8(r + 14, i);
    poke8(r + 15, 0x10 + i);
  }
  set_flag(95);
  // Cell 1: R0's open model swapped for its closed one, R0's door, then the
  // swap to R2's closed model and R2's door; cell 3: R1's and R3's doors.
  std::vector<port_test::expected_call> calls{{"Sce_flag_off", {95}}, {"func_8003AC24", {0xA1}}};
  const struct {
    uint32_t work, turn, open, swap;
  } doors[] = {{works[0], 0, 0xA0, 0xC1}, {works[1], 2, 0xC0, 0}, {works[2], 1, 0xB0, 0},
               {works[3], 3, 0xD0, 0}};
  for (const auto& d : doors) {
    calls.push_back({"func_80031734"});
    calls.push_back({"func_8002F9C4", {d.work, d.work + 13}});
    calls.push_back({"RotMatrixY", {d.turn * 1024, d.work + 24}});
    calls.push_back({"func_8003AC24", {d.open}});
    if (d.swap) calls.push_back({"func_8003AC24", {d.swap}});
  }
  expect_calls(calls);
  // The doors as the allocator hands them out: pair A on cell 1 (100, 50, 7)
  // with its models swapped, pair B on cell 3 (300, 50, 7) as it stands.
  const auto door = [&](uint32_t i, uint32_t half, uint32_t r, int32_t cx, uint32_t cell, uint32_t model) {
    expect_effect(works[i], merged({{{2, 2, 0}, {4, 4, 0x00030000}, {8, 4, 0}, {12, 4, 0}, {16, 4, 0}},
                                    placed(half, 0x10 + r, r, cx + int32_t(r + 1), 50, 7 + 10 * int32_t(r + 1),
                                           cell, model, 0x80180000 + ids[r][0])}));
  };
  door(0, 0x0035, 0, 100, 1, 0x801800A1);
  door(1, 0x0235, 2, 100, 1, 0x801800C1);
  door(2, 0x0035, 1, 300, 3, 0x80172030);
  door(3, 0x0235, 3, 300, 3, 0x80172030);
  expect_effect(0x8015C000 + 12 + 8, 4, {{0, 4, 0x801800C1}});  // cell 1's model swapped twice
  expect_effect(0x8011A758, 4, {{0, 4, 0xB1}});                 // the last cell's id
  call(kSpawnDoors, kWork + 400);
  EXPECT_FALSE(flag(95));
  ASSERT_EQ(next, 4u);
  // Pair A on cell 1: R0 then R2 after the swap.
  EXPECT_EQ(bytes(works[0], 4), (std::vector<uint8_t>{5, 0xE0, 53, 0}));  // +1: the slot id
  EXPECT_EQ(peek8(works[0] + 13), 0x10u);
  EXPECT_EQ(peek32(works[0] + 44), 0x80180000u + 0xA1) << "the cell's model once swapped";
  EXPECT_EQ(peek32(works[0] + 48), 0x80180000u + 0xA0);
  EXPECT_EQ(peek_s16(works[0] + 56), 101);
  EXPECT_EQ(peek_s16(works[0] + 60), 17);
  EXPECT_EQ(bytes(works[1], 4), (std::vector<uint8_t>{5, 225, 53, 2}));  // +1: the slot id
  EXPECT_EQ(peek8(works[1] + 12), 2u);
  EXPECT_EQ(peek32(works[1] + 44), 0x80180000u + 0xC1);
  EXPECT_EQ(peek32(works[1] + 48), 0x80180000u + 0xC0);
  EXPECT_EQ(peek32(0x8015C000 + 12 + 8), 0x80180000u + 0xC1);
  // Pair B on cell 3, without a swap.
  EXPECT_EQ(peek32(works[2] + 68), 3u);
  EXPECT_EQ(peek32(works[2] + 44), 0x80172000u + 48);
  EXPECT_EQ(peek32(works[3] + 48), 0x80180000u + 0xD0);
  EXPECT_EQ(peek32(0x8015C000 + 24 + 8), 0x80172000u + 32) << "cell 2 untouched";
}

}  // namespace st1d_doors_test
