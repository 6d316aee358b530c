// q5_st09's start-up: the room set-up of rooms 0 to 2 with their data
// patches, the room-entry marks, the rotating-tile rooms' hook and the
// scene camera's frame step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st09_start_test {

constexpr uint32_t kRoomInit = 0x80100398;
constexpr uint32_t kRoomEventInit = 0x801005F4;
constexpr uint32_t kRotTileHook = 0x8010071C;
constexpr uint32_t kCutStep = 0x80100AF8;

constexpr uint32_t kMapRecs = 0x80164004;
constexpr uint32_t kPlacements = 0x8011D488;
constexpr uint32_t kSecondWords = 0x8011DAAC;
constexpr uint32_t kLightIndex = 0x8011DC90;
constexpr uint32_t kLights = 0x8011DC38;
constexpr uint32_t kEnvironments = 0x8011DAD0;
constexpr uint32_t kMinimaps = 0x8011BBB4;
constexpr uint32_t kPatch[3] = {0x8011D4B2, 0x8011D542, 0x8011D67B};

constexpr uint32_t kRoomByte = 0x800C1B61;
constexpr uint32_t kProgressByte = 0x800C1B62;
constexpr uint32_t kRequestFlag = 0x800C356D;
constexpr uint32_t kGrid = 0x1F800040;
constexpr uint32_t kWeaponByte = 0x800B55FE;
constexpr uint32_t kRoomWork = 0x800989F8;

class St09StartTest : public port_test::StageLibraryTest {
 protected:
  St09StartTest() : StageLibraryTest({&q5_st09::kModule}) {
    load(&q5_st09::kModule);
    // The patch bytes as the placement sees them.
    answer_import("func_8002EA50", [this](const port_test::import_call&) {
      for (uint32_t p : kPatch) patches_at_spawn.push_back(peek8(p));
      return 0u;
    });
    for (const char* quiet : {"func_800371A0", "func_8005DC10", "func_8001DDE4", "func_8001EC0C",
                              "func_8001F070"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
  }
  std::vector<std::string> names_but_flag_tests() const {
    std::vector<std::string> out;
    for (const port_test::import_call& c : import_calls)
      if (c.name != std::string("Sce_flag_test")) out.push_back(c.name);
    return out;
  }
  std::vector<uint32_t> patches_at_spawn;
};

struct room_case {
  const char* what;
  uint32_t room, progress;
  bool flag6, flag44;
  uint32_t patch;  // the room's byte before the placement
};

// Every room's grid, exit word, placements (request flag signed), light
// and environment, minimap (0: none), special weapons allowed; rooms 0 to 2
// patch their byte first, by progress (signed) or flags 6 and 44.
TEST_F(St09StartTest, EachRoomSetsUpItsGridPatchObjectsAndMarks) {
  const room_case cases[] = {
      {"room 0 early", 0, 6, false, false, 3},   {"room 0 at 7", 0, 7, false, false, 27},
      {"room 0 at 0x80: negative", 0, 0x80, false, false, 3},
      {"room 1 early", 1, 0, false, false, 3},   {"room 1 at 7", 1, 7, false, false, 27},
      {"room 1 at 0xFF: negative", 1, 0xFF, false, false, 3},
      {"room 2 open", 2, 9, true, false, 1},     {"room 2 closed", 2, 9, true, true, 0},
      {"room 2 without flag 6", 2, 9, false, true, 0},
      {"room 2 neither flag", 2, 9, false, false, 0},
      {"room 3: no patch", 3, 9, true, false, 0xAA},
  };
  for (uint32_t r = 0; r < 4; ++r) {
    poke8(kMapRecs + 8 * r, 10 + r);
    poke8(kMapRecs + 8 * r + 1, 20);
    poke8(kMapRecs + 8 * r + 2, 250 - r);
    poke8(kMapRecs + 8 * r + 3, 30);
    poke32(kMapRecs + 8 * r + 4, 0x80170000 + 0x100 * r);
    poke32(kPlacements + 4 * r, 0x80191000 + r);
    poke32(kSecondWords + 4 * r, 0x80192000 + r);
    poke32(kLightIndex + 4 * r, r + 2);
    poke32(kMinimaps + 4 * r, r == 1 ? 0 : 0x40 + r);
  }
  poke8(kRequestFlag, 0xFF);
  for (const room_case& c : cases) {
    SCOPED_TRACE(c.what);
    import_calls.clear();
    patches_at_spawn.clear();
    for (uint32_t p : kPatch) poke8(p, 0xAA);
    poke8(kRoomByte, c.room);
    poke8(kProgressByte, c.progress);
    set_flag(6, c.flag6);
    set_flag(44, c.flag44);
    set_flag(22, false);
    fill_pattern(kGrid, 24);
    poke8(kWeaponByte, 7);
    poke32(kRoomWork + 4, 0xFFFFFFFF);
    // The room set-up writes the grid block and exit list word of the
    // scratchpad, the room's patch byte, the special-weapon byte and clears
    // the room hooks' step word.
    also_writes(kGrid, 20);
    for (uint32_t p : kPatch) also_writes(p, 1);
    also_writes(kWeaponByte, 1);
    also_writes(kRoomWork + 4, 4);

    // Room 2 asks flag 6, and flag 44 only when 6 is set.
    std::vector<port_test::expected_call> calls;
    if (c.room == 2) {
      calls.push_back({"Sce_flag_test", {6}});
      if (c.flag6) calls.push_back({"Sce_flag_test", {44}});
    }
    calls.push_back({"func_8002EA50", {0x80191000 + c.room, 0xFFFFFFFF}});
    calls.push_back({"func_800371A0", {kLights + 8 * (c.room + 2), kEnvironments + 40 * c.room}});
    calls.push_back({"func_8005DC10", {c.room == 1 ? 0u : 0x40 + c.room}});
    calls.push_back({"Sce_flag_on", {22}});
    expect_calls(calls);
    // The grid block: the origin, the origin plus the size as bytes (10 + r
    // + 250 - r is 4 as a byte), the sizes, the cell grid, the map-cell
    // table and the room's second word; the patch byte of rooms 0 to 2, the
    // special-weapon byte and the room routine's step word cleared.
    expect_effect(kGrid, 20, {{0, 1, 10 + c.room}, {1, 1, 20}, {2, 1, 4}, {3, 1, 50},
                              {4, 2, 250 - c.room}, {6, 2, 30}, {8, 4, 0x80170000 + 0x100 * c.room},
                              {12, 4, 0x8015C000}, {16, 4, 0x80192000 + c.room}});
    if (c.room < 3) expect_effect(kPatch[c.room], 1, {{0, 1, c.patch}});
    expect_effect(kWeaponByte, 1, {{0, 1, 1}});
    expect_effect(kRoomWork + 4, 4, {{0, 4, 0}});
    EXPECT_EQ(call(kRoomInit), 0u);
    EXPECT_EQ(bytes(kGrid, 4), (std::vector<uint8_t>{uint8_t(10 + c.room), 20, uint8_t(4), 50}))
        << "x0 + width as a byte";
    EXPECT_EQ(peek16(kGrid + 4), 250 - c.room);
    EXPECT_EQ(peek16(kGrid + 6), 30u);
    EXPECT_EQ(words(kGrid + 8, 3),
              (std::vector<uint32_t>{0x80170000 + 0x100 * c.room, 0x8015C000, 0x80192000 + c.room}));
    ASSERT_EQ(patches_at_spawn.size(), 3u);
    for (uint32_t p = 0; p < 3; ++p)
      EXPECT_EQ(patches_at_spawn[p], p == c.room ? c.patch : 0xAAu) << "byte of room " << p;
    EXPECT_EQ(peek8(kWeaponByte), 1u);
    EXPECT_TRUE(flag(22));
    EXPECT_EQ(peek32(kRoomWork + 4), 0u);

    ASSERT_EQ(calls_of("func_8002EA50").size(), 1u);
    EXPECT_EQ(calls_of("func_8002EA50")[0].args[0], 0x80191000 + c.room);
    EXPECT_EQ(calls_of("func_8002EA50")[0].args[1], 0xFFFFFFFFu) << "the flag byte signed";
    ASSERT_EQ(calls_of("func_800371A0").size(), 1u);
    EXPECT_EQ(calls_of("func_800371A0")[0].args[0], kLights + 8 * (c.room + 2));
    EXPECT_EQ(calls_of("func_800371A0")[0].args[1], kEnvironments + 40 * c.room);
    ASSERT_EQ(calls_of("func_8005DC10").size(), 1u);
    EXPECT_EQ(calls_of("func_8005DC10")[0].args[0], c.room == 1 ? 0u : 0x40 + c.room);
    EXPECT_EQ(names_but_flag_tests(), (std::vector<std::string>{"func_8002EA50", "func_800371A0", "func_8005DC10",
                                                 "Sce_flag_on"}));
  }
}

// The room-entry marks alone: flag 22 and a finished room routine's step
// (255) back to 0, nothing else.
TEST_F(St09StartTest, TheEventInitOnlyMarksTheRoomEntered) {
  poke32(kRoomWork, 0x11223344);
  poke32(kRoomWork + 4, 0x000000FF);
  poke32(kRoomWork + 8, 0x55667788);
  also_writes(kRoomWork + 4, 4);  // the room routine's step word, compared below
  expect_calls({{"Sce_flag_on", {22}}});
  expect_effect(kRoomWork + 4, 4, {{0, 4, 0}});
  EXPECT_EQ(call(kRoomEventInit), 0u);
  EXPECT_TRUE(flag(22));
  EXPECT_EQ(words(kRoomWork, 3), (std::vector<uint32_t>{0x11223344, 0, 0x55667788}));
  EXPECT_EQ(names_but_flag_tests(), std::vector<std::string>{"Sce_flag_on"});
}

// While flag 1968 is set every frame of the hook asks for event 0; without
// it nothing happens.
TEST_F(St09StartTest, TheRotatingTileHookRequestsEventZeroWhileLocked) {
  poke32(kRoomWork + 4, 0x01020304);
  for (int frame = 0; frame < 3; ++frame) {
    expect_calls({{"Sce_flag_test", {1968}}});
    expect_effect(kRoomWork, {});
    call(kRotTileHook, kRoomWork);
  }
  EXPECT_TRUE(calls_of("func_8001DDE4").empty());
  set_flag(1968, true);
  for (int frame = 0; frame < 3; ++frame) {
    expect_calls({{"Sce_flag_test", {1968}}, {"func_8001DDE4", {0}}});
    expect_effect(kRoomWork, {});
    call(kRotTileHook, kRoomWork);
  }
  ASSERT_EQ(calls_of("func_8001DDE4").size(), 3u);
  for (const port_test::import_call& c : calls_of("func_8001DDE4")) EXPECT_EQ(c.args[0], 0u);
}

// The camera path's frame, then the timers.
TEST_F(St09StartTest, TheCutStepPlaysThePathThenTheTimers) {
  expect_calls({{"func_8001EC0C"}, {"func_8001F070"}});
  EXPECT_EQ(call(kCutStep), 0u);
  EXPECT_EQ(names_but_flag_tests(), (std::vector<std::string>{"func_8001EC0C", "func_8001F070"}));
}

}  // namespace st09_start_test
