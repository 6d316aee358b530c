// The town and field stages' framework, each copy run at its console
// address in its overlay (synthetic images loaded): the room start-ups, the
// room hooks, the one-shot room routines and their marker, the room event
// set-ups, the event director's fade wait, the scene set-up, the town
// objects' state set-up and held frame, the grid movers' group spawner and
// the map-cell patch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace stage_framework_test {

namespace {

constexpr uint32_t kRoomWork = port_test::kStageRoomWork;
constexpr uint32_t kMarker = port_test::kStageRoomStep;
constexpr uint32_t kStageByte = 0x800C1B60;
constexpr uint32_t kRoomByte = port_test::kStageRoomByte;
constexpr uint32_t kEventByte = port_test::kStageRoomEventByte;
constexpr uint32_t kGrid = 0x1F800040;
constexpr uint32_t kWeaponPermission = 0x800B55FE;
constexpr uint32_t kRequestFlag = 0x800C356D;
constexpr uint32_t kFadeRunning = 0x80098A72;

// Routines the tables name: stage-window addresses that no loaded overlay
// holds, so the calls are recorded and answered.
constexpr uint32_t kRoutine = 0x801E0100;
constexpr uint32_t kOtherRoutine = 0x801E0200;
constexpr uint32_t kRoutineList = 0x801E1000;
// A director (an event work) and an object work.
constexpr uint32_t kDirector = 0x800A2D08;
constexpr uint32_t kWork = 0x8009FC48;

class StageFrameworkTest : public port_test::StageLibraryTest {
 protected:
  StageFrameworkTest()
      : StageLibraryTest({&q5_st01::kModule, &q5_st02::kModule, &q5_st04::kModule,
                     &q5_st05::kModule, &q5_st08::kModule, &q5_st0a::kModule, &q5_st0c::kModule,
                     &q5_st0f::kModule, &q5_st10::kModule, &q5_st12::kModule, &q5_st15::kModule,
                     &q5_st1b::kModule, &q5_st1c::kModule, &q5_st0b::kModule, &q5_st0d::kModule}) {}



  // Answers the named imports with 0, each call noted in `order` by name.
  void note(std::initializer_list<const char*> names) {
    for (const char* n : names)
      answer_import(n, [this](const port_test::import_call& c) {
        order.push_back(c.name);
        return 0u;
      });
  }
  std::vector<std::string> order;
};

// ---- room start-ups ------------------------------------------------------------

// Room 2 of a grid at (250, 10) of 10 x 4 cells: the origin plus the width
// wraps to 4. The town form leaves the weapon permission; the field form
// allows the special weapon and ends with its copy's event set-up (q5_st0a's
// clears the marker and sets the map parts of progress byte 3).
TEST_F(StageFrameworkTest, TheRoomStartUpsSetTheGridAndTheRoomsRecords) {
  struct {
    const port::module_def* module;
    uint32_t entry;
    uint32_t backgrounds, placements, exits, light_index, lights, environments;
    uint32_t weapons_after;
    uint32_t marker_after;
    std::vector<std::string> order;
  } cases[] = {
      {&q5_st01::kModule, 0x80100098, 0x80100D5C, 0x80100D88, 0x80100DA4, 0x80100EF8, 0x80100E20,
       0x80100DA8, 0xF6, 0x22222222,
       {"func_80022FD4", "func_8002EA50", "func_800371A0", "func_8005DC10"}},
      {&q5_st02::kModule, 0x801000B0, 0x801068E0, 0x80106940, 0x80106968, 0x80106C18, 0x80106A18,
       0x80106978, 0xF6, 0x22222222,
       {"func_80022FD4", "func_8002EA50", "func_800371A0", "func_8005DC10"}},
      {&q5_st0a::kModule, 0x8010037C, 0x8011499C, 0x801149C8, 0x80114A14, 0x80114AD8, 0x80114A40,
       0x80114A18, 1, 0,
       {"func_80022FD4", "func_8002EA50", "func_800371A0", "func_8005DC10", "func_8001DEE4",
        "func_8001E4C4"}},
  };
  note({"func_80022FD4", "func_8002EA50", "func_800371A0", "func_8005DC10", "func_8001DEE4",
        "func_8001E4C4"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.module->name);
    order.clear();
    import_calls.clear();
    address_calls.clear();
    load(c.module);
    poke8(kRoomByte, 2);
    poke8(kEventByte, 3);
    poke32(c.backgrounds + 8, 0x80150000);
    poke32(c.placements + 8, 0x80150100);
    poke32(c.exits + 8, 0x80150200);
    poke32(c.light_index + 8, 5);
    put_words(0x80164004 + 16, {0x040A0AFA, 0x80158000});  // x0 250, z0 10, width 10, depth 4
    poke8(kRequestFlag, 0xFF);  // read as signed
    poke8(kWeaponPermission, 0xF6);
    poke32(kMarker, 0x22222222);
    fill(kGrid, 20, 0xEE);
    auto g = guard({{kGrid, 20}, {kWeaponPermission, 1}});
    // The room's grid record in the scratchpad and the weapon permission byte.
    also_writes(kGrid, 20);
    also_writes(kWeaponPermission, 1);
    // The background, the placements with the request flag, the lighting,
    // the minimap; the field form then runs its event set-up by address.
    std::vector<port_test::expected_call> calls = {
        {"func_80022FD4", {0x80150000}},
        {"func_8002EA50", {0x80150100, 0xFFFFFFFF}},
        {"func_800371A0", {c.lights + 8 * 5, c.environments + 40 * 2}},
        {"func_8005DC10", {0}}};
    if (c.order.size() > 4) calls.push_back({0x801004E4u, {}});
    expect_calls(calls);
    // The grid record: the origin, the 8-bit far edges (250 + 10 wraps to
    // 4, 10 + 4), the sizes, the room's cell grid, the cell table and the
    // room's exits.
    expect_effect(kGrid, 20, {{0, 1, 250}, {1, 1, 10}, {2, 1, 4}, {3, 1, 14}, {4, 2, 10}, {6, 2, 4},
                              {8, 4, 0x80158000}, {12, 4, 0x8015C000}, {16, 4, 0x80150200}});
    expect_effect(kWeaponPermission, 1, {{0, 1, c.weapons_after}});
    if (c.order.size() > 4) expect_effect(kMarker, 4, {{0, 4, 0}});  // the event set-up's
    EXPECT_EQ(call(c.entry), 0u);
    EXPECT_EQ(bytes(kGrid, 4), (std::vector<uint8_t>{250, 10, 4, 14}));
    EXPECT_EQ(peek16(kGrid + 4), 10u);
    EXPECT_EQ(peek16(kGrid + 6), 4u);
    EXPECT_EQ(words(kGrid + 8, 3), (std::vector<uint32_t>{0x80158000, 0x8015C000, 0x80150200}));
    EXPECT_EQ(peek8(kWeaponPermission), c.weapons_after);
    EXPECT_EQ(peek32(kMarker), c.marker_after) << "the start-up leaves the marker to the event set-up";
    EXPECT_TRUE(g.intact());
    EXPECT_EQ(order, c.order);
    ASSERT_EQ(import_calls.size(), c.order.size());
    EXPECT_EQ(import_calls[0].args[0], 0x80150000u);
    EXPECT_EQ(import_calls[1].args[0], 0x80150100u);
    EXPECT_EQ(import_calls[1].args[1], 0xFFFFFFFFu);
    EXPECT_EQ(import_calls[2].args[0], c.lights + 8 * 5);
    EXPECT_EQ(import_calls[2].args[1], c.environments + 40 * 2);
    EXPECT_EQ(import_calls[3].args[0], 0u);
    if (c.order.size() > 4) {
      EXPECT_EQ(import_calls[5].args[0], 0x80114EE8u);
      EXPECT_EQ(import_calls[5].args[1], 0x80114EF0u + 8 * 3);
    }
  }
  EXPECT_TRUE(called().empty());
}

// ---- room hooks and the one-shot marker -----------------------------------------

// Event 1, room 2: the room's own routine is word 2 of its table, the
// event's routine word 2 of the list that word 1 of the event table names.
TEST_F(StageFrameworkTest, TheRoomHooksRunTheRoomsRoutineUntilTheEventThenTheEvents) {
  struct {
    const char* what;
    const port::module_def* module;
    uint32_t entry;
    uint32_t room_table;  // 0: the hook without one
    uint32_t event_table;
    bool started_before;
    bool room_routine_starts;
    std::vector<uint32_t> calls;
    uint32_t result;
  } cases[] = {
      {"511 clear, the room routine sets it", &q5_st04::kModule, 0x801004F4, 0x8010AF2C,
       0x8010AEEC, false, true, {kRoutine, kOtherRoutine}, 0},
      {"511 clear, the room routine waits", &q5_st04::kModule, 0x801004F4, 0x8010AF2C, 0x8010AEEC,
       false, false, {kRoutine}, 0},
      {"511 set", &q5_st04::kModule, 0x801004F4, 0x8010AF2C, 0x8010AEEC, true, false,
       {kOtherRoutine}, 0},
      {"the event hook, 511 clear", &q5_st1c::kModule, 0x801001E0, 0, 0x80103C84, false, false,
       {kOtherRoutine}, 0x5EED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    address_calls.clear();
    load(c.module);
    poke8(kRoomByte, 2);
    poke8(kEventByte, 1);
    if (c.room_table) poke32(c.room_table + 8, kRoutine);
    poke32(c.event_table + 4, kRoutineList);
    poke32(kRoutineList + 8, kOtherRoutine);
    set_flag(511, c.started_before);
    const bool starts = c.room_routine_starts;
    also_writes(kFlagBytes + 511 / 8, 1);  // the room routine's stand-in sets flag 511
    by_address = [this, starts](const port_test::address_call& a) {
      if (a.address == kRoutine && starts) set_flag(511, true);
      return a.address == kOtherRoutine ? 0x5EEDu : 0u;
    };
    // Flag 511 before the room's routine and after it; the event hook
    // tests none.
    std::vector<port_test::expected_call> calls;
    if (c.room_table) {
      calls.push_back({"Sce_flag_test", {511}});
      if (!c.started_before) calls.push_back({kRoutine, {kRoomWork}});
      calls.push_back({"Sce_flag_test", {511}});
    }
    if (!c.room_table || c.started_before || c.room_routine_starts)
      calls.push_back({kOtherRoutine, {kRoomWork}});
    expect_calls(calls);
    if (starts) expect_effect(kFlagBytes + 511 / 8, 1, {{0, 1, peek8(kFlagBytes + 511 / 8) | 0x01u}});
    EXPECT_EQ(call(c.entry), c.result);
    EXPECT_EQ(called(), c.calls);
    for (const port_test::address_call& a : address_calls) EXPECT_EQ(a.args[0], kRoomWork);
  }
}

TEST_F(StageFrameworkTest, EachOneShotRoutineActsOnlyWhileTheMarkerIsClear) {
  struct {
    const char* what;
    const port::module_def* module;
    uint32_t entry;
    uint32_t group;  // 0: marks only
    uint32_t marker_after;
  } cases[] = {
      {"trigger 2", &q5_st0f::kModule, 0x8010035C, 0x80105848, 0xFF},
      {"trigger 4", &q5_st12::kModule, 0x80100468, 0x80108798, 1},
      {"trigger 5", &q5_st04::kModule, 0x80100AE0, 0, 0xFF},
      {"trigger 3", &q5_st10::kModule, 0x80100840, 0x8011005C, 1},
      {"trigger 6", &q5_st08::kModule, 0x80100708, 0, 0xFF},
  };
  answer_import("func_8001DF10", [](const port_test::import_call&) { return 0u; });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    load(c.module);
    for (uint32_t before : {0u, 1u, 0xFFu, 0x80u}) {
      SCOPED_TRACE(testing::Message() << "marker " << before);
      import_calls.clear();
      put_words(kRoomWork, {0x11111111, 0x33333300 | before});
      const bool acts = before == 0;
      expect_calls(acts && c.group ? std::vector<port_test::expected_call>{{"func_8001DF10", {c.group}}}
                                   : std::vector<port_test::expected_call>{});
      expect_effect(kRoomWork, acts ? std::vector<field_value>{{4, 1, c.marker_after}}
                                    : std::vector<field_value>{});
      EXPECT_EQ(call(c.entry, kRoomWork), 0u);
      EXPECT_EQ(peek8(kMarker), acts ? c.marker_after : before);
      EXPECT_EQ(words(kRoomWork, 2), (std::vector<uint32_t>{0x11111111, 0x33333300 | peek8(kMarker)}));
      ASSERT_EQ(import_calls.size(), acts && c.group ? 1u : 0u);
      if (!import_calls.empty()) {
        EXPECT_EQ(import_calls[0].name, "func_8001DF10");
        EXPECT_EQ(import_calls[0].args[0], c.group);
      }
    }
  }
}

// Flags 3, 5, 7 and 9 of the room's list under the event's modes 1, 3, 0
// and 255: 2016 + n and 1984 + n set, cleared or left; then the marker is
// cleared, so the one-shot routines act again.
TEST_F(StageFrameworkTest, TheRoomEventSetUpsSetTheFlagPairsAndRearmTheMarker) {
  struct {
    const port::module_def* module;
    uint32_t entry;
    uint32_t flag_list, modes;
  } cases[] = {
      {&q5_st0f::kModule, 0x80100210, 0x801058F8, 0x80105900},
      {&q5_st0c::kModule, 0x80100DE8, 0x8010CB98, 0x8010CBA0},
      {&q5_st0d::kModule, 0x80100358, 0x8010C7D8, 0x8010C7E0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.module->name);
    load(c.module);
    poke8(kEventByte, 1);
    put_words(c.flag_list, {0x09070503, 0});
    put_words(c.modes, {0x01010101, 0x01010101, 0xFF000301, 0});
    for (uint32_t n : {3u, 5u, 7u, 9u}) {
      set_flag(2016 + n, n != 5);
      set_flag(1984 + n, n == 3 || n == 7 || n == 9);
    }
    put_words(kRoomWork, {0x11111111, 0x000000FF});
    also_writes(kMarker, 4);  // the set-up rearms the room routines' marker
    // The flag pairs of the room's list by the modes of event 1.
    expect_calls({{"func_8001DEE4"}, {"func_8001E4C4", {c.flag_list, c.modes + 8}}});
    expect_effect(kMarker, 4, {{0, 4, 0}});
    EXPECT_EQ(call(c.entry), 0u);
    EXPECT_TRUE(flag(2019));
    EXPECT_FALSE(flag(1987)) << "mode 1: 2016 + n on, 1984 + n off";
    EXPECT_TRUE(flag(2021));
    EXPECT_TRUE(flag(1989)) << "mode 3: both on";
    EXPECT_FALSE(flag(2023));
    EXPECT_FALSE(flag(1991)) << "mode 0: both off";
    EXPECT_TRUE(flag(2025));
    EXPECT_TRUE(flag(1993)) << "mode 255: both as they were";
    EXPECT_EQ(words(kRoomWork, 2), (std::vector<uint32_t>{0x11111111, 0}));
  }
}

// ---- event directors -------------------------------------------------------------

TEST_F(StageFrameworkTest, TheFadeWaitStepsCameraAndTimersAndMovesOnWithoutAFade) {
  struct {
    uint32_t state;
    uint32_t fade;
    std::vector<uint32_t> calls;
    uint32_t routine_after;
  } cases[] = {
      {2, 0, {kRoutine}, 6},
      {2, 0xFFFF, {kRoutine}, 5},
      {255, 0, {}, 6},
      {255, 1, {}, 5},
  };
  // Stage 08's copy and stage 0B's (its third scene's state 2).
  const struct {
    const port::module_def* module;
    uint32_t entry;
  } copies[] = {{&q5_st08::kModule, 0x80102158}, {&q5_st0b::kModule, 0x801024DC}};
  note({"func_8001EC0C", "func_8001F070"});
  for (const auto& cp : copies)
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << cp.module->name << " state " << c.state << " fade " << c.fade);
    order.clear();
    address_calls.clear();
    load(cp.module);
    poke8(kDirector + 4, 5);
    poke8(kDirector + 8, c.state);
    poke32(kDirector + 164, kRoutineList);
    put_words(kRoutineList, {0, kRoutine});
    poke16(kFadeRunning, c.fade);
    std::vector<port_test::expected_call> calls;
    for (uint32_t routine : c.calls) calls.push_back({routine, {kDirector}});
    calls.push_back({"func_8001EC0C"});
    calls.push_back({"func_8001F070"});
    expect_calls(calls);
    expect_effect(kDirector, {{4, 1, c.routine_after}});
    EXPECT_EQ(call(cp.entry, kDirector), 0u);
    EXPECT_EQ(called(), c.calls);
    EXPECT_EQ(peek8(kDirector + 4), c.routine_after);
    EXPECT_EQ(order, (std::vector<std::string>{"func_8001EC0C", "func_8001F070"}));
  }
}

TEST_F(StageFrameworkTest, TheSceneSetUpPlacesTheCameraStartsTheScriptAndSpawnsSevenRecords) {
  struct {
    const port::module_def* module;
    uint32_t entry;
    uint32_t script, camera, records;
  } cases[] = {
      {&q5_st15::kModule, 0x80100A84, 0x80102A78, 0x801027B8, 0x80102A00},
      {&q5_st1b::kModule, 0x80101C00, 0x8010DD68, 0x8010DB10, 0x8010DCF0},
  };
  note({"func_8001E6C0", "func_8001F20C"});
  answer_import("func_8001EAE8", [this](const port_test::import_call& c) {
    order.push_back("func_8001EAE8");
    return c.args[0] + 1;
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.module->name);
    order.clear();
    import_calls.clear();
    load(c.module);
    std::vector<port_test::expected_call> calls = {{"func_8001E6C0", {0, 0, 0}},
                                                   {"func_8001F20C", {c.script, c.camera}}};
    for (uint32_t i = 0; i < 7; ++i) calls.push_back({"func_8001EAE8", {c.records + 20 * i}});
    expect_calls(calls);
    EXPECT_EQ(call(c.entry), c.records + 6 * 20 + 1) << "the last spawn's result";
    EXPECT_EQ(order, (std::vector<std::string>{"func_8001E6C0", "func_8001F20C", "func_8001EAE8",
                                               "func_8001EAE8", "func_8001EAE8", "func_8001EAE8",
                                               "func_8001EAE8", "func_8001EAE8", "func_8001EAE8"}));
    ASSERT_EQ(import_calls.size(), 9u);
    EXPECT_EQ(import_calls[0].args[0], 0u);
    EXPECT_EQ(import_calls[0].args[1], 0u);
    EXPECT_EQ(import_calls[0].args[2], 0u);
    EXPECT_EQ(import_calls[1].args[0], c.script);
    EXPECT_EQ(import_calls[1].args[1], c.camera);
    for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(import_calls[2 + i].args[0], c.records + 20 * i);
    EXPECT_EQ(c.records + 6 * 20, c.script) << "the seventh record begins at the script";
  }
}

// ---- town objects -----------------------------------------------------------------

TEST_F(StageFrameworkTest, StateSetOneMovesTheWorkToStateOneOnly) {
  load(&q5_st04::kModule);
  put_words(kWork + 8, {0x04030200});
  expect_calls({});
  expect_effect(kWork, {{8, 1, 1}});
  EXPECT_EQ(call(0x80109FDC, kWork), 0u);
  EXPECT_EQ(peek32(kWork + 8), 0x04030201u);
}

// Byte +13 holds the position copy and the animation; the behaviour runs
// either way.
TEST_F(StageFrameworkTest, TheMoveAnimFrameRoundsAndAnimatesOnlyWhileNotHeld) {
  note({"func_80030150", "func_80032488"});
  for (uint32_t hold : {0u, 1u, 0x80u}) {
    SCOPED_TRACE(testing::Message() << "+13 = " << hold);
    order.clear();
    address_calls.clear();
    load(&q5_st02::kModule);
    poke8(kWork + 9, 2);
    poke8(kWork + 13, hold);
    poke32(0x80107720 + 8, kRoutine);
    std::vector<port_test::expected_call> calls = {{kRoutine, {kWork}}};
    if (!hold) {
      calls.push_back({"func_80030150", {kWork + 28, kWork + 20}});
      calls.push_back({"func_80032488", {kWork}});
    }
    expect_calls(calls);
    expect_effect(kWork, {});
    call(0x801032B8, kWork);
    EXPECT_EQ(called(), std::vector<uint32_t>{kRoutine});
    EXPECT_EQ(order, hold ? std::vector<std::string>{}
                          : (std::vector<std::string>{"func_80030150", "func_80032488"}));
    if (!hold) {
      EXPECT_EQ(import_calls[0].args[0], kWork + 28);
      EXPECT_EQ(import_calls[0].args[1], kWork + 20);
    }
  }
}

// ---- the grid movers' group spawner ------------------------------------------------

constexpr uint32_t kGroupWork = 0x800BF118 + 80 * 3;  // 80-byte pool, slot 3
constexpr uint32_t kWork80Mask = 0x800989CC;
constexpr uint32_t kWork80Pending = 0x80098A4C;
constexpr uint32_t kWork268 = 0x8009CF88;
constexpr uint32_t kWork268Mask = 0x800987CC;
constexpr uint32_t kGroupRows = 0x801376EC;
constexpr uint32_t kMemberList = 0x80137FC8;

class GridGroupTest : public StageFrameworkTest {
 protected:
  GridGroupTest() {
    load(&q5_st05::kModule);
    poke32(kWork80Mask, 0x10000000);  // the group work's slot
    as_allocated(kGroupWork, false);
    also_writes(kMemberList, 64);  // the group's member list, sixteen words
    for (uint32_t g = 0; g < 11; ++g) put_words(kGroupRows + 8 * g, {0xAAAA0000 | (1 + g % 3), 0});
  }
  // Member i of group g as the 268-byte allocator hands it out (the
  // halfword +2 and the words +8..+19, +116 and +120 cleared, run flags 3
  // in +6) and the spawner fills it: flags 5, class 4, the group number
  // +12 and the member number +13.
  static std::vector<field_value> member(uint32_t g, uint32_t i) {
    return {{0, 1, 5},  {2, 1, 4},  {3, 1, 0},  {4, 4, 0x00030000}, {8, 4, 0}, {12, 1, g},
            {13, 1, i}, {14, 2, 0}, {16, 4, 0}, {116, 4, 0},        {120, 4, 0}};
  }
};

TEST_F(GridGroupTest, TheGroupFollowsTheStageAndEventAndOnlyRoomZeroHasOne) {
  struct {
    uint32_t stage, event, room;
    uint32_t group;  // 255: none, the work released
  } cases[] = {
      {0x05, 0, 0, 0},    {0x05, 1, 0, 1},    {0x05, 0x80, 0, 2}, {0x05, 7, 0, 2},
      {0x05, 8, 0, 3},    {0x06, 0, 0, 4},    {0x06, 0xFF, 0, 5}, {0x06, 6, 0, 6},
      {0x06, 7, 0, 6},    {0x06, 8, 0, 7},    {0x08, 7, 0, 8},    {0x08, 8, 0, 9},
      {0x19, 0x80, 0, 10}, {0x02, 0, 0, 255}, {0x05, 0, 1, 255},  {0x19, 0, 0xFF, 255},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "stage " << c.stage << " event " << c.event << " room "
                                    << c.room);
    poke32(kWork268Mask, 0);
    poke32(kWork80Pending, 0);
    // A new group work as its pool hands it out over what the slot held
    // (the kit's pattern); the member list as the last group left it.
    fill_pattern(kGroupWork, 80);
    as_allocated(kGroupWork, false);
    poke8(kGroupWork, 1);
    fill_pattern(kMemberList, 16 * 4);
    poke8(kStageByte, c.stage);
    poke8(kEventByte, c.event);
    poke8(kRoomByte, c.room);
    if (c.group == 255) {
      // No group: the number 255 and the work released (its byte +0).
      expect_calls({{"func_80031A4C", {kGroupWork}}});
      expect_effect(kGroupWork, {{0, 1, 0}, {3, 1, 255}});
    } else {
      // One member taken from the 268-byte pool per row count, their slot
      // numbers from +20, the group number +3 and the running state.
      const uint32_t members = 1 + c.group % 3;
      std::vector<field_value> fields{{3, 1, c.group}, {8, 1, 1}};
      for (uint32_t i = 0; i < members; ++i) fields.push_back({20 + i, 1, i});
      expect_calls(std::vector<port_test::expected_call>(members, {"func_80031518"}));
      expect_effect(kGroupWork, fields);
      // The members in slots 0 up and their addresses in the list.
      std::vector<field_value> list;
      for (uint32_t i = 0; i < members; ++i) {
        expect_effect(kWork268 + 268 * i, member(c.group, i));
        list.push_back({4 * i, 4, kWork268 + 268 * i});
      }
      expect_effect(kMemberList, 64, list);
    }
    EXPECT_EQ(call(0x80129ACC, kGroupWork), 0u);
    EXPECT_EQ(peek8(kGroupWork + 3), c.group);
    if (c.group == 255) {
      EXPECT_EQ(peek8(kGroupWork), 0u) << "released";
      EXPECT_EQ(peek32(kWork80Pending), 0x10000000u);
      EXPECT_EQ(peek8(kGroupWork + 8), 0u);
      EXPECT_EQ(peek32(kWork268Mask), 0u) << "no member";
      continue;
    }
    const uint32_t count = 1 + c.group % 3;
    EXPECT_EQ(peek8(kGroupWork + 8), 1u) << "on to the running state";
    EXPECT_EQ(peek32(kWork80Pending), 0u);
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t member = kWork268 + 268 * i;
      EXPECT_EQ(peek8(kGroupWork + 20 + i), i);
      EXPECT_EQ(peek32(kMemberList + 4 * i), member);
      EXPECT_EQ(peek8(member + 0), 5u);
      EXPECT_EQ(peek8(member + 2), 4u);
      EXPECT_EQ(peek8(member + 12), c.group);
      EXPECT_EQ(peek8(member + 13), i);
    }
    // Past the last member the slot bytes and the list are left as they
    // were.
    EXPECT_EQ(peek8(kGroupWork + 20 + count), uint32_t(pattern_at(20 + count)));
    EXPECT_EQ(peek32(kMemberList + 4 * count), pattern_word_at(4 * count));
  }
}

TEST_F(GridGroupTest, AMemberTheFullPoolCannotGiveIsMarkedMissing) {
  poke8(kStageByte, 0x05);
  poke8(kEventByte, 3);
  poke8(kRoomByte, 0);
  put_words(kGroupRows + 8 * 2, {4, 0});
  poke32(kWork268Mask, ~((0x80000000u >> 5) | (0x80000000u >> 20)));  // slots 5 and 20 free
  fill(kGroupWork + 20, 4, 0x11);
  put_words(kMemberList, {0x8009D000, 0x8009D000, 0x8009D000, 0x8009D000});
  // Group 2's four members asked of the pool, two given: their slots, the
  // missing ones 0xFF; the group number and the running state.
  expect_calls(std::vector<port_test::expected_call>(4, {"func_80031518"}));
  expect_effect(kGroupWork, {{3, 1, 2}, {8, 1, 1}, {20, 1, 5}, {21, 1, 20}, {22, 1, 0xFF},
                             {23, 1, 0xFF}});
  expect_effect(kWork268 + 268 * 5, member(2, 0));
  expect_effect(kWork268 + 268 * 20, member(2, 1));
  expect_effect(kMemberList, 64, {{0, 4, kWork268 + 268 * 5}, {4, 4, kWork268 + 268 * 20}, {8, 4, 0},
                                  {12, 4, 0}});
  EXPECT_EQ(call(0x80129ACC, kGroupWork), 0u);
  EXPECT_EQ(bytes(kGroupWork + 20, 4), (std::vector<uint8_t>{5, 20, 0xFF, 0xFF}));
  EXPECT_EQ(words(kMemberList, 4),
            (std::vector<uint32_t>{kWork268 + 268 * 5, kWork268 + 268 * 20, 0, 0}));
  EXPECT_EQ(peek8(kWork268 + 268 * 20 + 13), 1u);
  EXPECT_EQ(peek8(kGroupWork + 8), 1u);
}

// ---- the map-cell patch -----------------------------------------------------------

// The point (-256, 0, 6912) lies in square (63, 77); a grid from (60, 70)
// of 10 x 10 squares holds cell 5 there, a grid from (0, 0) does not reach
// it, so cell 0 is patched.
TEST_F(StageFrameworkTest, TheCellPatchRelinksTheCellUnderItsPointOrCellZeroOutsideTheGrid) {
  constexpr uint32_t kSquares = 0x80158000;
  constexpr uint32_t kCells = 0x8015C000;
  constexpr uint32_t kDataDir = 0x8013A000;
  struct {
    uint32_t x0, z0;
    uint32_t cell;
  } cases[] = {{60, 70, 5}, {0, 0, 0}, {64, 70, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "origin " << c.x0 << ", " << c.z0);
    load(&q5_st05::kModule);
    put_words(kGrid, {0x0000 | c.z0 << 8 | c.x0, 0x000A000A, kSquares, kCells, 0});
    fill(kSquares, 200, 0);
    poke16(kSquares + 2 * (3 + 10 * 7), 5);
    put_words(kDataDir, {0x80100001, 0x80151000, 0x80100000, 0x80155000, 0, 0});
    for (uint32_t n = 0; n < 6; ++n) poke32(kCells + 12 * n + 8, 0x1000 + n);
    // The cell under the point (asked on the routine's frame), then the
    // relink of that cell to the data of key 0x80100000.
    expect_calls({{"func_80048C60", {port_test::any_word}}, {"func_8003AC9C", {c.cell, 0x80100000}}});
    EXPECT_EQ(call(0x80107DB4), 0x1000 + c.cell);
    for (uint32_t n = 0; n < 6; ++n)
      EXPECT_EQ(peek32(kCells + 12 * n + 8), n == c.cell ? 0x80155000u : 0x1000 + n);
  }
}

}  // namespace

}  // namespace stage_framework_test
