// The harbour's room start-up and room routines (the exit wait, event 34
// once, the map-part swap by kind and flag 18, the flag pair record 255)
// and its scene directors (skips, the repeat column, the change kinds,
// empty cast slots).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st0d/st0d_fixture.h"

namespace rooms_directors_test {

using st0d_fixture::kEventState;
using st0d_fixture::kRoomByte;
using st0d_fixture::kRoomEventByte;
using st0d_fixture::kRoomStep;
using st0d_fixture::kRoomWork;

constexpr uint32_t kRoomInit = 0x801001EC;
constexpr uint32_t kExitWait = 0x801005B8;
constexpr uint32_t kEventWait = 0x8010072C;
constexpr uint32_t kSpawnFlags = 0x80100454;
constexpr uint32_t kSwap = 0x80100BA4;
constexpr uint32_t kChangeKind = 0x80101548;
constexpr uint32_t kDirectorA = 0x80100DB4;
constexpr uint32_t kDirectorB = 0x80101608;
constexpr uint32_t kCutCastPlace = 0x8010134C;
constexpr uint32_t kCutWarp = 0x80101118;
constexpr uint32_t kMojiMask = 0x80098A58;
constexpr uint32_t kRequest = 0x800C356C;
constexpr uint32_t kStageChangeReq = 0x800C3558;
constexpr uint32_t kStageChangeReqBytes = 26;
constexpr uint32_t kCellTable = 0x1F80004C;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kCamera = 0x800BC740;
constexpr uint32_t kSwapWork = 0x8009CF88 + 6 * 268;  // slot 6 of the 268-byte pool

class St0dRoomsTest : public st0d_fixture::St0dTest {
 protected:
  St0dRoomsTest() {
    record({"func_80022FD4", "func_8002EA50", "func_800371A0", "func_8005DC10", "func_8001DEE4",
            "func_8001E4C4", "func_8001DF10", "func_8001DDE4", "func_8003AC9C", "func_8001E390",
            "func_8001EAE8", "func_8001E6C0", "func_8001EC0C", "func_8001F070", "func_8001D854",
            "func_8001D58C", "Obj_work_flag_change", "func_8003697C", "func_8001D494",
            "func_80042314", "func_80039820", "func_8001D974", "func_80017C30", "func_8001F1DC",
            "Cd_read_comb", "func_80031824", "func_800318D8"});
    answer_import("func_80048C60", [](const port_test::import_call&) { return 7u; });
    answer_import("func_80031518", [this](const port_test::import_call&) { return pool_; });
    answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
    answer_import("func_8001DE84", [this](const port_test::import_call&) { return skip_; });
    answer_import("func_8001D878", [](const port_test::import_call&) { return 0x20u; });
  }
  // The swap object of kinds 2 and 3 as the swap fills its work: in use,
  // class 18 subtype 3, +12 0, +13 its mode, at (1792, -1, -1194) in both
  // forms, its angles 0.
  static std::vector<field_value> swap_object(uint32_t mode) {
    return {{0, 1, 1}, {2, 1, 18}, {3, 1, 3}, {12, 1, 0}, {13, 1, mode},
            {20, 2, 1792}, {22, 2, uint16_t(-1)}, {24, 2, uint16_t(-1194)},
            {28, 4, 1792u << 16}, {32, 4, uint32_t(-1) << 16}, {36, 4, uint32_t(-1194) << 16},
            {84, 2, 0}, {86, 2, 0}, {88, 2, 0}};
  }
  // A change request as the stage-change routines fill it: the request,
  // stage 0x0D, the room, the target and facing, flag 0, the fades.
  static std::vector<field_value> request(uint32_t req, uint32_t room, int x, int y, int z,
                                          uint32_t arrival, uint32_t departure) {
    return {{8, 2, uint16_t(x)}, {10, 2, uint16_t(y)}, {12, 2, uint16_t(z)}, {18, 2, 0},
            {20, 1, req}, {21, 1, 0}, {22, 1, 0x0D}, {23, 1, room}, {24, 1, arrival}, {25, 1, departure}};
  }
  uint32_t pool_ = kSwapWork;
  uint32_t skip_ = 0;
};

TEST_F(St0dRoomsTest, RoomStartUpPutsTheWeaponAwayAndAppliesTheVariantsFlagRecord) {
  poke8(kRoomByte, 1);
  poke8(kRoomEventByte, 0xFE);  // signed: record -2
  poke8(0x800B55FE, 1);
  poke32(kRoomStep, 0xFFFFFFFF);
  // The start-up clears the room step word and the player's drawn weapon,
  // and points the map at the room's cell table.
  also_writes(kRoomStep, 4);
  also_writes(0x800B55FE, 1);
  also_writes(kCellTable, 4);
  // Room 1's entries of the stage's tables: background models, placement
  // list (with the arriving request's flag byte), light record and colours;
  // then the variant's flag record, -2.
  expect_calls({{"func_80022FD4", {peek32(0x8010BFA4 + 4)}},
                {"func_8002EA50", {peek32(0x8010C0D4 + 4), uint32_t(int32_t(int8_t(peek8(0x800C356D))))}},
                {"func_800371A0", {0x8010C2E4 + 8 * peek32(0x8010C2F4 + 4), 0x8010C1F4u + 40}},
                {"func_8005DC10", {0u}},
                {"func_8001DEE4"},
                {"func_8001E4C4", {0x8010C7D8u, 0x8010C7E0u - 16}}});
  expect_effect(kRoomStep, 4, {{0, 4, 0}});
  expect_effect(0x800B55FE, 1, {{0, 1, 0}});
  expect_effect(kCellTable, 4, {{0, 4, 0x8015C000}});
  call(kRoomInit);
  EXPECT_EQ(peek8(0x800B55FE), 0u);
  EXPECT_EQ(peek32(kRoomStep), 0u);
  EXPECT_EQ(args_of("func_8001E4C4", 0), std::vector<uint32_t>{0x8010C7D8});
  EXPECT_EQ(args_of("func_8001E4C4", 1), std::vector<uint32_t>{0x8010C7E0 - 16});
}

TEST_F(St0dRoomsTest, TheExitWaitsForFlag1542AndTheClosedWindow) {
  also_writes(kStageChangeReq, kStageChangeReqBytes);
  poke16(kRoomStep, 0);
  // Step byte A is the hook record's +4. The swap's point lies on the
  // stack; the map cell under it is the 7 this fixture answers.
  expect_calls({{"func_8001DF10", {0x8010C780u}},
                {"func_80048C60", {port_test::any_word}},
                {"func_8003AC9C", {7u, 0x1100u}}});
  expect_effect(kRoomWork, {{4, 1, 1}});
  call(kExitWait, kRoomWork);
  EXPECT_EQ(args_of("func_8001DF10"), std::vector<uint32_t>{0x8010C780});
  EXPECT_EQ(args_of("func_8003AC9C", 1), std::vector<uint32_t>{0x1100});
  set_flag(1542);
  poke32(kMojiMask, 0x08000000);
  expect_calls({});
  expect_effect(kRoomWork, {});
  call(kExitWait, kRoomWork);
  EXPECT_EQ(peek8(kRoomStep), 1u);
  EXPECT_TRUE(flag(1542));
  poke32(kMojiMask, 0);
  expect_calls({{"Sce_flag_test", {1542u}}, {"Sce_flag_off", {1542u}}});
  expect_effect(kRoomWork, {{4, 1, 2}});
  // A change of kind 2 to room 4 at the origin, fades 2 and 10.
  expect_effect(kStageChangeReq, kStageChangeReqBytes, request(2, 4, 0, 0, 0, 2, 10));
  call(kExitWait, kRoomWork);
  EXPECT_FALSE(flag(1542));
  EXPECT_EQ(peek8(kRoomStep), 2u);
  EXPECT_EQ(bytes(kRequest, 4), (std::vector<uint8_t>{2, 0, 0x0D, 4}));
  EXPECT_EQ(bytes(0x800C3570, 2), (std::vector<uint8_t>{2, 10}));
}

TEST_F(St0dRoomsTest, Event34StartsOncePerVisit) {
  poke16(kRoomStep, 0);
  // The swap of kind 2 tests flag 18 for its byte +13; the model id 0x1200.
  expect_calls({{"func_8001DF10", {0x8010C788u}},
                {"func_80031518"},
                {"Sce_flag_test", {18u}},
                {"func_80048C60", {port_test::any_word}},
                {"func_8003AC9C", {7u, 0x1200u}}});
  expect_effect(kRoomWork, {{4, 1, 1}});
  as_allocated(kSwapWork, true);  // as the allocator hands the slot out
  expect_effect(kSwapWork, swap_object(1));  // kind 2 with flag 18 clear
  call(kEventWait, kRoomWork);
  expect_calls({{"Sce_flag_test", {1541u}}});
  expect_effect(kRoomWork, {});
  call(kEventWait, kRoomWork);
  EXPECT_TRUE(calls_of("func_8001DDE4").empty());
  set_flag(1541);
  expect_calls({{"Sce_flag_test", {1541u}}, {"func_8001DDE4", {34u}}});
  expect_effect(kRoomWork, {{4, 1, 255}});
  call(kEventWait, kRoomWork);
  expect_calls({});
  expect_effect(kRoomWork, {});
  call(kEventWait, kRoomWork);
  EXPECT_EQ(args_of("func_8001DDE4"), std::vector<uint32_t>{34});
  EXPECT_EQ(peek8(kRoomStep), 255u);
}

TEST_F(St0dRoomsTest, TheSwapObjectByKindAndFlag18) {
  const struct {
    uint32_t kind;
    bool flag18;
    bool object;
    uint8_t mode;
    uint32_t model;
  } cases[] = {{0, false, false, 0, 0x1100}, {1, false, false, 0, 0x1100},
               {2, false, true, 1, 0x1200},  {2, true, true, 0, 0x1200},
               {3, false, true, 2, 0x1200}};
  for (const auto& c : cases) {
    // The slot as the pool holds it free (the pattern, flags 0, its slot id
    // 102), and as the allocator hands it out to an object.
    fill_pattern(kSwapWork, 268);
    poke8(kSwapWork, 0);
    poke8(kSwapWork + 1, 102);
    if (c.object) as_allocated(kSwapWork, true);
    set_flag(18, c.flag18);
    // Kinds 2 and 3 take a 268-byte work, kind 2 tests flag 18 for its +13;
    // the point lies on the stack, the cell under it is this fixture's 7.
    std::vector<port_test::expected_call> made;
    if (c.object) made.push_back({"func_80031518"});
    if (c.kind == 2) made.push_back({"Sce_flag_test", {18u}});
    made.push_back({"func_80048C60", {port_test::any_word}});
    made.push_back({"func_8003AC9C", {7u, c.model}});
    expect_calls(made);
    if (c.object) expect_effect(kSwapWork, swap_object(c.mode));
    call(kSwap, c.kind);
    EXPECT_EQ(args_of("func_8003AC9C", 0).back(), 7u);
    EXPECT_EQ(args_of("func_8003AC9C", 1).back(), c.model) << c.kind;
    if (c.object) {
      EXPECT_EQ(bytes(kSwapWork, 4), (std::vector<uint8_t>{1, 102, 18, 3})) << c.kind;
      EXPECT_EQ(peek8(kSwapWork + 13), c.mode) << c.kind;
      EXPECT_EQ(int16_t(peek16(kSwapWork + 24)), -1194);
      EXPECT_EQ(peek32(kSwapWork + 28), uint32_t(1792) << 16);
    } else {
      EXPECT_EQ(peek8(kSwapWork), 0u) << c.kind;
      EXPECT_EQ(peek8(kSwapWork + 2), pattern_at(2)) << c.kind;
    }
  }
  // A full pool: no object, the swapped model all the same.
  pool_ = 0;
  expect_calls({{"func_80031518"}, {"func_80048C60", {port_test::any_word}}, {"func_8003AC9C", {7u, 0x1200u}}});
  call(kSwap, 3);
  EXPECT_EQ(args_of("func_8003AC9C", 1).back(), 0x1200u);
}

TEST_F(St0dRoomsTest, SpawnFlagsSetsOnlyThePairsTheProgressAllows) {
  set_flag(49);
  set_flag(50, false);
  set_flag(2017, false);
  set_flag(2019, false);
  poke16(kRoomStep, 0);
  // Step byte B is the hook record's +5.
  expect_calls({{"func_8001DF10", {0x8010C778u}}, {"Sce_flag_test", {49u}}, {"Sce_flag_test", {50u}},
                {"Sce_flag_on", {2019u}}});
  expect_effect(kRoomWork, {{5, 1, 1}});
  call(kSpawnFlags, kRoomWork);
  expect_calls({});
  expect_effect(kRoomWork, {});
  call(kSpawnFlags, kRoomWork);
  EXPECT_FALSE(flag(2017));
  EXPECT_TRUE(flag(2019));
  EXPECT_EQ(peek8(kRoomStep + 1), 1u);
  EXPECT_EQ(calls_of("func_8001DF10").size(), 1u);
}

TEST_F(St0dRoomsTest, ChangeKindsGiveTheirRequestAndFadesKind3KeepsThem) {
  const struct {
    uint32_t kind;
    uint8_t request, arrival, departure;
  } cases[] = {{0, 255, 255, 255}, {1, 1, 2, 8}, {2, 1, 2, 10}, {3, 0x11, 0x22, 0x33}};
  also_writes(kStageChangeReq, kStageChangeReqBytes);
  for (const auto& c : cases) {
    fill_pattern(kRequest - 0x14, 0x14);  // the request's words as an earlier change left them
    poke8(kRequest, 0x11);
    poke8(0x800C3570, 0x22);
    poke8(0x800C3571, 0x33);
    // Kind 3 keeps the request and fades it found.
    expect_effect(kStageChangeReq, kStageChangeReqBytes,
                  request(c.request, 0, 1800, -129, -40, c.arrival, c.departure));
    call(kChangeKind, c.kind, 0);
    EXPECT_EQ(bytes(kRequest, 4), (std::vector<uint8_t>{c.request, 0, 0x0D, 0})) << c.kind;
    EXPECT_EQ(bytes(0x800C3570, 2), (std::vector<uint8_t>{c.arrival, c.departure})) << c.kind;
    EXPECT_EQ(int16_t(peek16(0x800C3560)), 1800);
    EXPECT_EQ(int16_t(peek16(0x800C3562)), -129);
    EXPECT_EQ(int16_t(peek16(0x800C3564)), -40);
  }
}

TEST_F(St0dRoomsTest, DirectorASkipIsRefusedWhileBlockedAndThenRequestsFade8) {
  put_words(0x8010C840, {0x80100DF0, 0x80100F00, 0x80101034});
  put_words(0x80170000, {0x00000001, 0x80100000 + 0x1110});  // a record naming the empty cue
  poke8(kEventState + 4, 1);
  poke8(kEventState + 5, 1);
  poke8(kEventState + 8, 1);
  poke32(kEventState + 164, 0x80170000);
  poke8(kEventState + 10, 0x80);  // a fade-out cue blocks the skip
  skip_ = 1;
  // The event routine calls its state's routine (play, then close).
  expect_calls({{0x80100F00u, {kEventState}}});
  expect_effect(kEventState, 168, {});
  call(kDirectorA, kEventState);
  EXPECT_EQ(peek8(kEventState + 4), 1u);
  EXPECT_EQ(peek8(kRequest), 0u);
  poke8(kEventState + 10, 0);
  expect_calls({{0x80100F00u, {kEventState}}});
  expect_effect(kEventState, 168, {{4, 1, 2}, {5, 1, 0}, {10, 1, 1}});  // skipped: on to close
  // The skip's request of kind 1 to room 0, departure fade 8.
  expect_effect(kStageChangeReq, kStageChangeReqBytes, request(1, 0, 1800, -129, -40, 2, 8));
  call(kDirectorA, kEventState);
  EXPECT_EQ(peek8(kEventState + 4), 2u);
  EXPECT_EQ(peek8(kEventState + 10), 1u);
  EXPECT_EQ(peek8(kRequest), 1u);
  EXPECT_EQ(peek8(0x800C3571), 8u);
  // The close waits for the game loop's 2, then lets the change go.
  poke8(kEventState, 1);
  expect_calls({{0x80101034u, {kEventState}}});
  expect_effect(kEventState, 168, {{5, 1, 1}});
  call(kDirectorA, kEventState);
  expect_calls({{0x80101034u, {kEventState}}});
  expect_effect(kEventState, 168, {});
  call(kDirectorA, kEventState);
  EXPECT_EQ(peek8(kEventState), 1u);
  poke8(kRequest, 2);
  poke8(0x800A395C, 3);
  expect_calls({{0x80101034u, {kEventState}}});
  expect_effect(kEventState, 168, {{0, 1, 0}, {5, 1, 2}});
  // The handshake taken (request 3), the camera behind the player.
  expect_effect(kStageChangeReq, kStageChangeReqBytes, {{20, 1, 3}});
  expect_effect(0x800A395C, 1, {{0, 1, 1}});
  call(kDirectorA, kEventState);
  EXPECT_EQ(peek8(kRequest), 3u);
  EXPECT_EQ(peek8(kEventState), 0u);
}

TEST_F(St0dRoomsTest, DirectorBOnARepeatTakesTheRepeatColumn) {
  put_words(0x8010CF54, {0x80101644, 0x801019B4, 0x80101A60});
  const struct {
    bool seen;
    uint32_t camera, file;
    size_t spawns, combs;
  } cases[] = {{false, 0x8010D000, 0x20000014, 3, 1}, {true, 0x8010D278, 0x20000015, 1, 0}};
  for (const auto& c : cases) {
    import_calls.clear();
    set_flag(18, c.seen);
    poke8(kEventState + 4, 0);
    poke8(kEventState + 5, 2);
    poke32(kEventState + 36, 0x80181000);
    poke16(0x80098A72, 0);
    answer_import("Cd_read_sync2", [](const port_test::import_call&) { return 0u; });
    // Each frame the event routine calls state 0's routine, the start.
    expect_calls({{0x80101644u, {kEventState}}});
    expect_effect(kEventState, 168, {{5, 1, 3}, {10, 1, 0x80}, {11, 1, c.seen ? 1u : 0u}});
    // Flag 18 set on the first showing (bit 0x20 of flag byte 2), flag
    // 1540 cleared (bit 0x08 of byte 192); the immediate change to room 5.
    expect_effect(kFlagBytes + 2, 1, {{0, 1, peek8(kFlagBytes + 2) | 0x20u}});
    expect_effect(kFlagBytes + 192, 1, {{0, 1, peek8(kFlagBytes + 192) & ~0x08u}});
    expect_effect(kStageChangeReq, kStageChangeReqBytes, request(255, 5, 1792, -604, -1194, 255, 255));
    call(kDirectorB, kEventState);  // step 2
    expect_calls({{0x80101644u, {kEventState}}});
    expect_effect(kEventState, 168, {{5, 1, 4}, {12, 4, 0}, {164, 4, 0x8010D04C}});
    // On board: carried (3, 1) at the carrier's place (1792, -604, -1194),
    // not turned, linked to cast slot 0's work; the scene's camera path.
    expect_effect(kPlayer, 1524, {{8, 1, 3}, {9, 1, 1}, {116, 1, 0}, {118, 1, 1},
                                  {189, 1, peek8(kPlayer + 189) | 0x10u}, {192, 4, 0x80181000},
                                  {1064, 4, 1792u << 16}, {1068, 4, uint32_t(-604) << 16},
                                  {1072, 4, uint32_t(-1194) << 16}, {1080, 2, 1792},
                                  {1082, 2, uint16_t(-604)}, {1084, 2, uint16_t(-1194)},
                                  {1088, 2, 0}, {1090, 2, 0}, {1092, 2, 0}, {1096, 1, 0}});
    expect_effect(0x800BC7F0, 4, {{0, 4, c.camera}});
    call(kDirectorB, kEventState);  // step 3: on board
    EXPECT_EQ(peek32(0x800BC7F0), c.camera);
    EXPECT_EQ(peek32(0x800B51B0 + 192), 0x80181000u);
    EXPECT_EQ(peek8(0x800B51B0 + 118), 1u);
    expect_calls({{0x80101644u, {kEventState}}});
    expect_effect(kEventState, 168, {{5, 1, 5}});
    call(kDirectorB, kEventState);  // step 4: the ride's file
    EXPECT_EQ(args_of("func_8001D58C"), std::vector<uint32_t>{c.file});
    EXPECT_EQ(calls_of("func_8001EAE8").size(), c.spawns);
    EXPECT_EQ(calls_of("Cd_read_comb").size(), c.combs);
    EXPECT_EQ(peek8(kEventState + 11), c.seen ? 1u : 0u);
    EXPECT_TRUE(flag(18));
    EXPECT_EQ(bytes(kRequest, 4), (std::vector<uint8_t>{255, 0, 0x0D, 5}));
  }
}

TEST_F(St0dRoomsTest, EmptyCastSlotsAreSkipped) {
  fill(0x80000000, 0x100, 0x5A);  // the null page: a guard for stores through empty slots
  put_words(kEventState + 36, {0, 0, 0, 0, 0});
  poke32(kEventState + 16, 0);
  also_writes(kStageChangeReq, kStageChangeReqBytes);
  call(kCutCastPlace, kEventState);
  // The immediate change to room 2 at (1800, -129, -40).
  expect_effect(kStageChangeReq, kStageChangeReqBytes, request(255, 2, 1800, -129, -40, 255, 255));
  call(kCutWarp, kEventState);
  EXPECT_EQ(bytes(0x80000000, 0x100), std::vector<uint8_t>(0x100, 0x5A));
  EXPECT_TRUE(calls_of("func_800318D8").empty());
  EXPECT_EQ(bytes(kRequest, 4), (std::vector<uint8_t>{255, 0, 0x0D, 2}));
  // A filled slot is placed.
  declare_work(0x80182000, 268);
  also_writes_works_listed(kEventState + 36, 5);  // the event's cast slots
  poke32(kEventState + 36, 0x80182000);
  // Slot 0 at (48, -477, -290) facing 1251.
  expect_effect(0x80182000, {{20, 2, 48}, {22, 2, uint16_t(-477)}, {24, 2, uint16_t(-290)},
                             {28, 4, 48u << 16}, {32, 4, uint32_t(-477) << 16}, {36, 4, uint32_t(-290) << 16},
                             {86, 2, 1251}});
  call(kCutCastPlace, kEventState);
  EXPECT_EQ(int16_t(peek16(0x80182000 + 22)), -477);
  EXPECT_EQ(peek16(0x80182000 + 86), 1251u);
}

TEST_F(St0dRoomsTest, TheArrivalHoldsFadesPlacesThePlayerAndSetsTheCamera) {
  answer_import("func_80031418", [](const port_test::import_call&) { return 0x80183000u; });
  // The arrival places the player (state bytes, position, facing) and the
  // camera's eye and target, and fills the work it is handed.
  declare_work(0x80183000, 268);
  also_writes(kPlayer + 8, 2);
  also_writes(kPlayer + 189, 1);
  also_writes(kPlayer + 1066, 28);
  also_writes(kCamera, 0x3C);
  poke16(kRoomStep, 0);
  poke16(0x80098A72, 0);
  // Step byte A is the hook record's +4.
  expect_calls({{"func_80042238", {0x800B51B0u}}, {"func_80017C30", {9u}}});
  expect_effect(kRoomWork, {{4, 1, 1}});
  call(0x80101F14, kRoomWork);
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{9});
  poke16(0x80098A72, 1);
  expect_calls({});
  expect_effect(kRoomWork, {});
  call(0x80101F14, kRoomWork);
  EXPECT_EQ(peek8(kRoomStep), 1u) << "the fade runs";
  poke16(0x80098A72, 0);
  expect_calls({{"func_80031418"}, {"func_8001E6C0", {0u, 0u, 0u}}, {"func_80017C30", {1u}}});
  expect_effect(kRoomWork, {{4, 1, 2}});
  // The class-85 work in use; the player carried at (-415, -129, -237)
  // facing 1024; the event camera's eye and point.
  expect_effect(0x80183000, {{0, 1, 1}, {2, 1, 85}});
  expect_effect(kPlayer, 1524, {{8, 1, 3}, {9, 1, 1}, {189, 1, peek8(kPlayer + 189) | 0x10u},
                                {1064, 4, uint32_t(-415) << 16}, {1068, 4, uint32_t(-129) << 16},
                                {1072, 4, uint32_t(-237) << 16}, {1080, 2, uint16_t(-415)},
                                {1082, 2, uint16_t(-129)}, {1084, 2, uint16_t(-237)},
                                {1088, 2, 0}, {1090, 2, 1024}, {1092, 2, 0}, {1096, 1, 0}});
  expect_effect(kCamera, 0x3C, {{0, 4, uint32_t(-415) << 16}, {4, 4, uint32_t(-279) << 16},
                                {8, 4, uint32_t(-237) << 16}, {48, 4, 3072u << 16}, {52, 4, 336u << 16},
                                {56, 4, 512u << 16}});
  call(0x80101F14, kRoomWork);
  EXPECT_EQ(bytes(0x80183000, 3), (std::vector<uint8_t>{1, 0, 85}));
  EXPECT_EQ(words(0x800BC740, 3), (std::vector<uint32_t>{uint32_t(-415) << 16, uint32_t(-279) << 16,
                                                          uint32_t(-237) << 16}));
  EXPECT_EQ(words(0x800BC770, 3),
            (std::vector<uint32_t>{uint32_t(3072) << 16, uint32_t(336) << 16, uint32_t(512) << 16}));
  EXPECT_EQ(bytes(0x800B51B8, 2), (std::vector<uint8_t>{3, 1}));
  EXPECT_EQ(int16_t(peek16(0x800B51B0 + 1082)), -129);
  EXPECT_EQ(int16_t(peek16(0x800B51B0 + 1090)), 1024);
  EXPECT_EQ(args_of("func_80017C30"), (std::vector<uint32_t>{9, 1}));
  EXPECT_EQ(peek8(kRoomStep), 2u);
}

// The arrival's waits and its end: step 0 waits while the player cannot be
// held, step 2 while the second fade runs and then moves to step 3; steps 3
// and above do nothing. Each frame writes nothing of the room block but its
// step byte, and calls only what it waits on.
TEST_F(St0dRoomsTest, TheArrivalWaitsForTheHoldAndTheFadeThenRests) {
  answer_import("func_80042238", [](const port_test::import_call&) { return 0u; });  // not yet
  const struct {
    uint8_t step;
    uint16_t fade;
    uint8_t step_after;
    std::vector<port_test::expected_call> calls;
  } cases[] = {
      {0, 0, 0, {{"func_80042238", {0x800B51B0u}}}},
      {2, 1, 2, {}},
      {2, 0, 3, {}},
      {3, 0, 3, {}},
      {200, 0, 200, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.step) * 10 + c.fade);
    on_both_patterns([&] {
      fill_pattern(kRoomWork, 16);
      poke8(kRoomStep, c.step);
      poke16(0x80098A72, c.fade);
      const std::vector<uint8_t> before = bytes(kRoomWork, 16);
      expect_calls(c.calls);
      call(0x80101F14, kRoomWork);
      EXPECT_TRUE(writes_only(kRoomWork, before, {{4, 1, c.step_after}}));
    });
  }
}

// The exit wait past its request (step 2 and above) does nothing, even with
// its flag set again and no window open.
TEST_F(St0dRoomsTest, TheExitWaitDoesNothingAfterItsRequest) {
  for (uint8_t step : {2, 3, 255}) {
    SCOPED_TRACE(int(step));
    set_flag(1542);
    poke32(kMojiMask, 0);
    fill_pattern(kRequest, 4);
    expect_unchanged(
        kRoomWork, 16, [&] { poke8(kRoomStep, step); }, {}, [&] { call(kExitWait, kRoomWork); });
    EXPECT_TRUE(flag(1542));
    EXPECT_TRUE(pattern_except(kRequest, 4, {}));
  }
}

}  // namespace rooms_directors_test
