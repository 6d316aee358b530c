// The forest's room start-up (the data byte and weapon by room variant),
// its room hook turning to the flag-511 routine in the same frame, its
// one-shot triggers, and the opening scene: the skip, the answer, the
// 241-frame ride and a full pool.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st0c/st0c_fixture.h"

namespace rooms_scene_test {

using port_test::any_word;

using st0c_fixture::kEventState;
using st0c_fixture::kRoomByte;
using st0c_fixture::kRoomEventByte;
using st0c_fixture::kRoomStep;
using st0c_fixture::kRoomWork;

constexpr uint32_t kRoomInit = 0x80100C18;
constexpr uint32_t kRoomHook = 0x80100E34;
constexpr uint32_t kCastSpawnOnce = 0x801012D4;
constexpr uint32_t kEvent30Trigger = 0x80101000;
constexpr uint32_t kGroupTriggerA = 0x801010DC;
constexpr uint32_t kEventDispatch = 0x8010012C;
constexpr uint32_t kScene = 0x80100168;
constexpr uint32_t kSceneReturn = 0x801008FC;
constexpr uint32_t kSceneSkip = 0x80100A40;
constexpr uint32_t kVariantData = 0x8010C47E;
constexpr uint32_t kWeaponPermission = 0x800B55FE;
constexpr uint32_t kRouteActorWord = 0x801129A0;
constexpr uint32_t kMojiMask = 0x80098A58;
constexpr uint32_t kPlayer = 0x800B51B0;

class St0cRoomsTest : public st0c_fixture::St0cTest {
 protected:
  St0cRoomsTest() {
    record({"func_80022FD4", "func_8002EA50", "func_800371A0", "func_8005DC10", "func_8001DEE4",
            "func_8001E4C4", "func_8001DF10", "func_8003786C", "func_8001DDE4", "func_8001EB98",
            "func_8001E6C0", "func_8001EC0C", "func_8001F070", "Obj_work_flag_change",
            "MojiTaskExec2", "func_80039820", "func_8003A264", "Sound_call2", "func_8001F158",
            "func_80053AA4", "func_80042314", "func_80017C30"});
  }
};

TEST_F(St0cRoomsTest, TheVariantRewritesTheDataByteAndAllowsTheWeapon) {
  const struct {
    uint8_t variant;
    bool flag26;
    uint8_t data, weapon;
  } cases[] = {{0, false, 0x55, 0}, {0, true, 0x55, 1}, {1, false, 3, 1},   {6, false, 3, 1},
               {7, false, 27, 1},   {0x7F, false, 27, 1}, {0x80, false, 3, 1}, {0xFF, false, 3, 1}};
  // The room set-up writes the room grid block and the exit list word of
  // the scratchpad, the module's variant data byte, the player's weapon
  // permission byte and clears the room hooks' one-shot word.
  also_writes(0x1F800040, 20);
  also_writes(kVariantData, 1);
  also_writes(kWeaponPermission, 1);
  also_writes(kRoomStep, 4);
  // Room 0's map record and exit list word.
  put_words(0x80164004, {0x1EFA140A, 0x80170000});  // origin (10, 20), 250 x 30 cells
  poke32(0x8010C4D8, 0x80193000);
  for (const auto& c : cases) {
    poke8(kRoomByte, 0);
    poke8(kRoomEventByte, c.variant);
    set_flag(26, c.flag26);
    poke8(kVariantData, 0x55);
    poke8(kWeaponPermission, 0x77);
    poke32(kRoomStep, 0xFFFFFFFF);
    // The room's models, placements (request flag signed), environment, no
    // minimap, the event set-up and the variant's flag record (signed).
    const int32_t e = int8_t(c.variant);
    std::vector<port_test::expected_call> calls = {{"func_80022FD4", {peek32(0x8010C3A4)}}};
    if (e == 0) calls.push_back({"Sce_flag_test", {26}});
    for (const port_test::expected_call& k : std::vector<port_test::expected_call>{
             {"func_8002EA50", {peek32(0x8010C468), uint32_t(int8_t(peek8(0x800C356D)))}},
             {"func_800371A0", {0x8010C588 + 8 * peek32(0x8010C788), 0x8010C4E8}},
             {"func_8005DC10", {0}},
             {"func_8001DEE4"},
             {"func_8001E4C4", {0x8010CB98, uint32_t(0x8010CBA0 + 8 * e)}}})
      calls.push_back(k);
    expect_calls(calls);
    // The grid block (the origin plus the size as bytes: 10 + 250 is 4),
    // the cell grid, the map-cell table and the exit list; the data byte,
    // the weapon byte and the one-shot word.
    expect_effect(0x1F800040, 20, {{0, 1, 10}, {1, 1, 20}, {2, 1, 4}, {3, 1, 50}, {4, 2, 250}, {6, 2, 30},
                                   {8, 4, 0x80170000}, {12, 4, 0x8015C000}, {16, 4, 0x80193000}});
    expect_effect(kVariantData, 1, {{0, 1, c.data}});
    expect_effect(kWeaponPermission, 1, {{0, 1, c.weapon}});
    expect_effect(kRoomStep, 4, {{0, 4, 0}});
    call(kRoomInit);
    EXPECT_EQ(peek8(kVariantData), c.data) << int(c.variant);
    EXPECT_EQ(peek8(kWeaponPermission), c.weapon) << int(c.variant);
    EXPECT_EQ(peek32(kRoomStep), 0u) << "re-entry re-arms the one-shots";
  }
  // The flag records are those of the variant (signed), after the flag list.
  EXPECT_EQ(args_of("func_8001E4C4", 0).back(), 0x8010CB98u);
  EXPECT_EQ(args_of("func_8001E4C4", 1).back(), 0x8010CBA0u - 8u);
}

TEST_F(St0cRoomsTest, AFlag511SetByTheRoomRoutineRunsTheFlag511RoutineThatFrame) {
  poke8(kRoomByte, 2);
  poke8(kRoomEventByte, 1);
  poke32(0x8010C888 + 8, kCastSpawnOnce);
  poke32(0x8010C848 + 4, 0x80180000);
  poke32(0x80180000 + 8, 0x80190000);
  set_flag(539);
  set_flag(554, false);
  set_flag(511, false);
  poke8(kRoomStep, 0);
  address_calls.clear();
  // The spawn routine, reached by its room's entry, sets flag 511: bit 0x01
  // of flag byte 63.
  constexpr uint32_t kFlag511Byte = kFlagBytes + 511 / 8;
  expect_effect(kFlag511Byte, 1, {{0, 1, peek8(kFlag511Byte) | 0x01}});
  // Room 2's routine (which sets flag 511), then the flag-511 routine.
  expect_calls({{"Sce_flag_test", {511}}, {kCastSpawnOnce, {kRoomWork}}, {"Sce_flag_test", {511}},
                {0x80190000u, {kRoomWork}}});
  call(kRoomHook);
  EXPECT_TRUE(flag(511));
  EXPECT_EQ(args_of("func_8001EB98"), std::vector<uint32_t>{0x8010D874});
  EXPECT_EQ(called(), std::vector<uint32_t>{0x80190000}) << "the flag-511 routine, same frame";
  // With flag 554 set nothing is spawned, the flag is still set.
  set_flag(554);
  set_flag(511, false);
  expect_effect(kFlag511Byte, 1, {{0, 1, peek8(kFlag511Byte) | 0x01}});
  expect_calls({{"Sce_flag_test", {511}}, {kCastSpawnOnce, {kRoomWork}}, {"Sce_flag_test", {511}},
                {0x80190000u, {kRoomWork}}});
  call(kRoomHook);
  EXPECT_TRUE(flag(511));
  EXPECT_EQ(calls_of("func_8001EB98").size(), 1u);
}

TEST_F(St0cRoomsTest, OneShotsFireOncePerVisitAndEvent30WaitsForFlag48) {
  poke8(kRoomStep, 0);
  const std::vector<port_test::expected_call> group = {{"func_8001DF10", {0x8010CB48}}, {"func_8003786C", {413}}};
  expect_calls(group);
  expect_effect(kRoomWork, {{4, 1, 255}});
  call(kGroupTriggerA, kRoomWork);
  expect_calls({});
  expect_effect(kRoomWork, {});
  call(kGroupTriggerA, kRoomWork);
  EXPECT_EQ(args_of("func_8001DF10"), std::vector<uint32_t>{0x8010CB48});
  EXPECT_EQ(args_of("func_8003786C"), std::vector<uint32_t>{413});
  poke8(kRoomStep, 0);  // the next visit
  expect_calls(group);
  expect_effect(kRoomWork, {{4, 1, 255}});
  call(kGroupTriggerA, kRoomWork);
  EXPECT_EQ(calls_of("func_8001DF10").size(), 2u);

  // Flag 48 already set: no event, cell 413 opened and record 4 applied in
  // the next frame.
  const size_t cells = calls_of("func_8003786C").size();
  set_flag(48);
  poke8(kRoomStep, 0);
  expect_calls({{"Sce_flag_test", {48}}});
  expect_effect(kRoomWork, {{4, 1, 1}});
  call(kEvent30Trigger, kRoomWork);
  EXPECT_TRUE(calls_of("func_8001DDE4").empty());
  EXPECT_EQ(peek8(kRoomStep), 1u);
  expect_calls({{"Sce_flag_test", {48}}, {"func_8003786C", {413}}, {"func_8001E4C4", {0x8010CB98, 0x8010CBC0}}});
  expect_effect(kRoomWork, {{4, 1, 255}});
  call(kEvent30Trigger, kRoomWork);
  EXPECT_EQ(calls_of("func_8003786C").size(), cells + 1);
  EXPECT_EQ(args_of("func_8001E4C4", 1).back(), 0x8010CBC0u);
  EXPECT_EQ(peek8(kRoomStep), 255u);
  // Flag 48 clear: event 30 starts, then the trigger waits.
  set_flag(48, false);
  poke8(kRoomStep, 0);
  expect_calls({{"Sce_flag_test", {48}}, {"func_8001DDE4", {30}}});
  expect_effect(kRoomWork, {{4, 1, 1}});
  call(kEvent30Trigger, kRoomWork);
  expect_calls({{"Sce_flag_test", {48}}});
  expect_effect(kRoomWork, {});
  call(kEvent30Trigger, kRoomWork);
  EXPECT_EQ(args_of("func_8001DDE4"), std::vector<uint32_t>{30});
  EXPECT_EQ(peek8(kRoomStep), 1u);
}

class St0cSceneTest : public St0cRoomsTest {
 protected:
  static constexpr uint32_t kActor = 0x80180000;
  St0cSceneTest() {
    // The main-module state the scene writes: the camera path and mode, the
    // player, the scripted held buttons, the change request and the travel
    // point's stage and room; and the module's route actor word. The route
    // actor and the works it allocates are the allocators' answers.
    also_writes(0x800BC7F0, 4);
    also_writes(0x800A395C, 1);
    also_writes(kPlayer, st0c_fixture::kPlayerWorkBytes);
    also_writes(0x800C0F96, 2);
    also_writes(0x800C3558, 28);
    also_writes(0x800C1B89, 2);
    also_writes(kRouteActorWord, 4);
    also_writes(kActor, 268);
    for (uint32_t k = 0; k < 8; ++k) declare_work(0x80180C00u + 0x400u * (k + 1), 960);
    answer_import("func_80042238", [](const port_test::import_call&) { return 1u; });
    answer_import("func_80031518", [this](const port_test::import_call&) { return actor_; });
    answer_import("func_80031418", [this](const port_test::import_call&) {
      return 0x80180C00u + 0x400u * uint32_t(calls_of("func_80031418").size());  // counts this call
    });
    answer_import("func_8001DE84", [this](const port_test::import_call&) { return skip_; });
    // The event table's routine 0, 1, 2.
    put_words(0x8010BE80, {kScene, kSceneReturn, kSceneSkip});
    // The route scene's step-by-step cases state each step's calls and whole
    // effects; these cases follow the dispatcher through the scene.
    effects_not_stated("the route scene's step-by-step cases state the scene's effects");
  }
  void frame_at(uint8_t step, uint8_t routine = 0) {
    poke8(kEventState + 4, routine);
    poke8(kEventState + 5, step);
    dispatch();
  }
  // One frame of the event dispatcher: it calls the routine of the table
  // entry its routine byte names, with the event record.
  void dispatch() {
    expect_calls({{peek32(0x8010BE80 + 4 * peek8(kEventState + 4)), {kEventState}}});
    call(kEventDispatch, kEventState);
  }
  uint32_t actor_ = kActor;
  uint32_t skip_ = 0;
};

TEST_F(St0cSceneTest, TheSkipIsHonouredOnlyOnceTheStepHasReached2) {
  skip_ = 1;
  frame_at(0);
  EXPECT_EQ(peek8(kEventState + 4), 0u);
  EXPECT_EQ(peek8(kEventState + 5), 1u) << "step 0 goes on to 1, no skip";
  EXPECT_TRUE(calls_of("func_80053AA4").empty());
  dispatch();  // step 1 runs, reaches 2, the skip is taken
  EXPECT_EQ(peek16(kEventState + 4), 2u) << "routine 2, step 0";
  EXPECT_EQ(args_of("Sound_call2"), std::vector<uint32_t>{392});
  poke8(kEventState, 1);
  dispatch();  // the skip routine
  EXPECT_EQ(peek8(kEventState), 0u);
  EXPECT_EQ(peek8(kActor + 9), 3u);
  EXPECT_EQ(peek8(kActor + 236), 2u);
  EXPECT_EQ(int16_t(peek16(kActor + 68)), 320);
  EXPECT_EQ(int16_t(peek16(kActor + 86)), 91);
  EXPECT_EQ(int16_t(peek16(kActor + 24)), 5275);
  EXPECT_EQ(int16_t(peek16(kPlayer + 20)), -6284);
  EXPECT_EQ(peek32(kPlayer + 1072), uint32_t(6336) << 16);
}

TEST_F(St0cSceneTest, TheAnswerChoosesTheRideOrTheReturn) {
  poke32(kMojiMask, 1);  // window closed, answer 1
  frame_at(4);
  EXPECT_EQ(peek8(kEventState + 4), 1u);
  EXPECT_EQ(peek8(kEventState + 5), 0u);
  poke32(kMojiMask, 0);  // answer 0
  poke16(kPlayer + 20, uint16_t(-100));
  frame_at(4);
  EXPECT_EQ(peek8(kEventState + 5), 5u);
  EXPECT_EQ(peek8(kPlayer + 8), 3u);
  EXPECT_EQ(peek8(kPlayer + 9), 1u);
  EXPECT_EQ(peek8(kPlayer + 189) & 0x10, 0x10);
  EXPECT_EQ(peek32(kPlayer + 1064), uint32_t(-100) << 16);
  // While window 0 stays open the scene waits.
  poke32(kMojiMask, 0x08000000);
  frame_at(4);
  EXPECT_EQ(peek8(kEventState + 5), 4u);
}

TEST_F(St0cSceneTest, TheReturnRequestsStage03Room01AndEndsOnceTaken) {
  poke32(kMojiMask, 0);
  frame_at(0, 1);
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{10});
  dispatch();
  EXPECT_EQ(peek8(0x800C356C), 1u);
  EXPECT_EQ(peek8(0x800C356E), 3u);
  EXPECT_EQ(peek8(0x800C356F), 1u);
  EXPECT_EQ(int16_t(peek16(0x800C3560)), -3232);
  EXPECT_EQ(int16_t(peek16(0x800C356A)), 3072);
  EXPECT_EQ(bytes(0x800C3570, 2), (std::vector<uint8_t>{2, 255}));
  EXPECT_EQ(bytes(0x800C1B89, 2), (std::vector<uint8_t>{3, 1}));
  poke8(kEventState, 1);
  dispatch();  // request still 1
  EXPECT_EQ(peek8(kEventState), 1u);
  poke8(0x800C356C, 2);
  poke16(0x80098A72, 0);
  dispatch();
  EXPECT_EQ(peek8(0x800C356C), 3u);
  EXPECT_EQ(peek8(kEventState), 0u);
}

TEST_F(St0cSceneTest, Step10Lasts241Frames) {
  poke32(kRouteActorWord, kActor);
  poke32(kMojiMask, 0);
  poke8(kEventState + 6, 240);
  frame_at(10);
  for (int i = 1; i < 240; ++i) dispatch();
  EXPECT_EQ(peek8(kEventState + 5), 10u);
  dispatch();
  EXPECT_EQ(peek8(kEventState + 5), 11u);
  poke8(kEventState, 1);
  dispatch();
  EXPECT_EQ(peek8(kEventState), 0u);
  EXPECT_EQ(args_of("Obj_work_flag_change", 1), std::vector<uint32_t>{2});
}

TEST_F(St0cSceneTest, TheRouteActorStartsHeldWithItsFourLinks) {
  poke8(0x8010BF18 + 12, 0x10);  // the first link's record: x 16
  poke8(0x8010BF18 + 7, 3);      // heading 48
  frame_at(0);
  EXPECT_EQ(peek32(kRouteActorWord), kActor);
  EXPECT_EQ(peek16(kActor + 2), 17u);
  EXPECT_EQ(peek32(kActor + 12), 1u);
  EXPECT_EQ(int16_t(peek16(kActor + 20)), -6911);
  EXPECT_EQ(peek32(kActor + 36), uint32_t(8671) << 16);
  EXPECT_EQ(words(kActor + 204, 4),
            (std::vector<uint32_t>{0x80181000, 0x80181400, 0x80181800, 0x80181C00}));
  EXPECT_EQ(peek16(0x80181000 + 20), 16u);
  EXPECT_EQ(peek16(0x80181000 + 86), 48u);
  EXPECT_EQ(calls_of("func_80031418").size(), 8u);
  EXPECT_EQ(peek8(kEventState + 5), 1u);
}

TEST_F(St0cSceneTest, AFullPoolLeavesTheRouteActorOut) {
  actor_ = 0;
  fill(0x80000000, 0x400, 0xA5);  // the null page: a guard for stores through no work
  frame_at(0);
  EXPECT_EQ(peek32(kRouteActorWord), 0u);
  EXPECT_EQ(calls_of("func_80031418").size(), 4u) << "only the four free-standing works";
  poke32(kMojiMask, 0);
  poke16(kPlayer + 24, 7000);
  frame_at(7);
  frame_at(9);
  poke8(kEventState, 1);
  // With no actor the skip only releases the player and sets the second
  // 268-byte pool running again.
  expect_calls({{"func_80042314", {kPlayer}}, {"Obj_work_flag_change", {8, 2}}});
  call(kSceneSkip, kEventState);
  EXPECT_EQ(peek8(kEventState), 0u);
  EXPECT_EQ(bytes(0x80000000, 0x400), std::vector<uint8_t>(0x400, 0xA5)) << "nothing at address 0";
}

// The exit scene on this stage: a skip only while no fade runs, the
// request block following the player while a room switch is pending, and
// the change to stage 0E room 00.
TEST_F(St0cRoomsTest, TheExitSceneSkipsOnlyWithoutAFadeAndLeavesForStage0E) {
  constexpr uint32_t kExitScene = 0x801019A8;
  answer_import("func_8001DE84", [](const port_test::import_call&) { return 1u; });
  record({"func_8001D494"});
  put_words(0x80170000, {0x00010001, 0x80190000});  // the script's record
  put_words(0x8010CE3C, {0x80190010, 0x80190010, 0x80190010, 0x80190010});
  poke32(kEventState + 164, 0x80170000);
  poke8(kEventState, 1);
  poke8(kEventState + 4, 4);
  poke16(0x80098A72, 1);  // a fade runs
  // The exit scene holds and shows the player and fills the change request.
  also_writes(kPlayer, st0c_fixture::kPlayerWorkBytes);
  also_writes(0x800C3558, 28);
  // No room switch pending yet; the player's scripted and 16.16 positions.
  poke8(0x800C356C, 0);
  put_words(kPlayer + 1064, {uint32_t(50) << 16, uint32_t(-1) << 16, uint32_t(60) << 16});
  put_words(kPlayer + 28, {uint32_t(7) << 16, uint32_t(8) << 16, uint32_t(9) << 16});
  fill_pattern(kPlayer + 20, 6);
  // The position sync rounds both into their whole units.
  const auto rounded = [](int x, int y, int z) {
    return std::vector<field_value>{{1080, 2, uint16_t(x)}, {1082, 2, uint16_t(y)}, {1084, 2, uint16_t(z)},
                                    {20, 2, 7}, {22, 2, 8}, {24, 2, 9}};
  };
  // Each frame: the script's step routine, the player's placement sync,
  // the request block's position copies, the camera path and the timers.
  const std::vector<port_test::expected_call> frame = {
      {0x80190000u, {kEventState}}, {0x80190010u, {kPlayer}},
      {"func_80030150", {kPlayer + 1064, kPlayer + 1080}}, {"func_80030150", {kPlayer + 28, kPlayer + 20}},
      {"func_8001EC0C"}, {"func_8001F070"}};
  expect_calls(frame);
  expect_effect(kEventState, {});
  expect_effect(kPlayer, rounded(50, -1, 60));
  expect_effect(0x800C3558, 28, {});
  call(kExitScene, kEventState);
  EXPECT_TRUE(calls_of("func_80017C30").empty());
  EXPECT_EQ(peek8(kEventState + 4), 4u);
  // A room switch pending: the block follows the player.
  poke8(0x800C356C, 255);
  put_words(kPlayer + 1064, {uint32_t(100) << 16, uint32_t(-2) << 16, uint32_t(300) << 16});
  poke16(kPlayer + 1090, 512);
  expect_calls(frame);
  expect_effect(kEventState, {});
  expect_effect(kPlayer, rounded(100, -2, 300));
  expect_effect(0x800C3558, 28, {{8, 2, 100}, {10, 2, uint16_t(-2)}, {12, 2, 300}, {18, 2, 512}});
  call(kExitScene, kEventState);
  EXPECT_EQ(int16_t(peek16(0x800C3560)), 100);
  EXPECT_EQ(int16_t(peek16(0x800C3562)), -2);
  EXPECT_EQ(int16_t(peek16(0x800C3564)), 300);
  EXPECT_EQ(int16_t(peek16(0x800C356A)), 512);
  // No fade: the skip fades out, and with no fade or music fade left the
  // change to stage 0E room 00 is asked for.
  poke16(0x80098A72, 0);
  poke8(0x80098788, 0);
  std::vector<port_test::expected_call> last = {{"func_8001DE84"}, {"func_80017C30", {10}}};
  last.insert(last.end(), frame.begin(), frame.end());
  last.push_back({"func_8001D494", {0, 1, 0}});
  last.push_back({"func_80042314", {kPlayer}});
  expect_calls(last);
  expect_effect(kEventState, {{0, 1, 0}, {4, 1, 5}});  // the event ends past its last step
  // The player shown; the change to stage 0E room 00 at (-3179, -385, 2816)
  // facing 1024, fades 2 and 255.
  std::vector<field_value> shown = rounded(100, -2, 300);
  shown.push_back({0, 1, peek8(kPlayer) | 1});
  expect_effect(kPlayer, shown);
  expect_effect(0x800C3558, 28, {{8, 2, uint16_t(-3179)}, {10, 2, uint16_t(-385)}, {12, 2, 2816}, {18, 2, 1024},
                                 {20, 1, 2}, {21, 1, 0}, {22, 1, 0x0E}, {23, 1, 0}, {24, 1, 2}, {25, 1, 255}});
  call(kExitScene, kEventState);
  EXPECT_EQ(args_of("func_80017C30"), std::vector<uint32_t>{10});
  EXPECT_EQ(bytes(0x800C356C, 4), (std::vector<uint8_t>{2, 0, 0x0E, 0}));
  EXPECT_EQ(int16_t(peek16(0x800C3560)), -3179);
  EXPECT_EQ(int16_t(peek16(0x800C3562)), -385);
  EXPECT_EQ(int16_t(peek16(0x800C3564)), 2816);
  EXPECT_EQ(int16_t(peek16(0x800C356A)), 1024);
  EXPECT_EQ(bytes(0x800C3570, 2), (std::vector<uint8_t>{2, 255}));
  EXPECT_EQ(peek8(kEventState), 0u);
}

}  // namespace rooms_scene_test
