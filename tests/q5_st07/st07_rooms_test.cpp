// Stage 07's start-up and room control: the module's entries, the class
// tables, the room set-up, the two room routines that start events, the
// sequence event's handler and the room change.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st07_rooms_test {

constexpr uint32_t kTableSet = 0x80100048;
constexpr uint32_t kRoomInit = 0x801000B0;
constexpr uint32_t kEvent10Start = 0x80100270;
constexpr uint32_t kEventStart = 0x801002CC;
constexpr uint32_t kSequenceHandler = 0x80100330;
constexpr uint32_t kNop = 0x80100CCC;
constexpr uint32_t kRoomChange = 0x80100CD4;

constexpr uint32_t kRoomWork = port_test::kStageRoomWork;
constexpr uint32_t kStep = port_test::kStageRoomStep;
constexpr uint32_t kRoom = port_test::kStageRoomByte;
constexpr uint32_t kPhase = port_test::kStageRoomEventByte;
constexpr uint32_t kStartFlags = 0x800C1B92;
constexpr uint32_t kRequest = 0x800C3558;
constexpr uint32_t kEventState = port_test::kStageEventState;

class St07RoomsTest : public port_test::StageLibraryTest {
 protected:
  St07RoomsTest() : StageLibraryTest({&q5_st07::kModule}) {
    load(&q5_st07::kModule);
    for (const char* name : {"func_8001DDE4", "func_80022FD4", "func_8002EA50", "func_800371A0",
                             "func_8005DC10"})
      answer_import(name, [this, name](const port_test::import_call& c) {
        std::string e = name;
        for (int i = 0; i < 2; ++i) e += " " + std::to_string(c.args[i]);  // unused words read 0
        log.push_back(e);
        return 0u;
      });
    // The entry's six class table words in the scratchpad; the room set-up's
    // map grid record (0x1F800040 to 0x1F800053) and the room work's word
    // +4; the room change's request from x (+8) to the fade-in type (+25).
    also_writes(0x1F800058, 24);
    also_writes(0x1F800040, 20);
    also_writes(port_test::kStageRoomStep, 4);
    also_writes(kRequest + 8, 18);
  }
  std::vector<std::string> log;
};

// Every entry lies in the code range, once; the Part's own entries are all
// there.
TEST_F(St07RoomsTest, ModuleEntriesLieInItsCodeRangeOnceEach) {
  const port::fn_entry* rows = q5_st07::kModule.table.sorted();
  std::set<uint32_t> seen;
  for (size_t i = 0; i < q5_st07::kModule.table.size(); ++i) {
    EXPECT_GE(rows[i].address, 0x80100000u);
    EXPECT_LT(rows[i].address, 0x8010522Cu);
    EXPECT_TRUE(seen.insert(rows[i].address).second) << std::hex << rows[i].address;
  }
  for (uint32_t a : {kTableSet, kRoomInit, 0x8010020Cu, 0x8010021Cu, kEvent10Start, kEventStart,
                     kSequenceHandler, kNop, kRoomChange, 0x80100D38u, 0x80101678u})
    EXPECT_EQ(seen.count(a), 1u) << std::hex << a;
}

TEST_F(St07RoomsTest, TheEntryPublishesTheSixClassTables) {
  fill(0x1F800058, 24, 0xEE);
  expect_effect(0x1F800058, 24, {{0, 4, 0x801054D4}, {4, 4, 0x80105584}, {8, 4, 0x801055B4},
                                 {12, 4, 0x801055B8}, {16, 4, 0x801055F0}, {20, 4, 0x80105604}});
  call(kTableSet);
  EXPECT_EQ(words(0x1F800058, 6), (std::vector<uint32_t>{0x801054D4, 0x80105584, 0x801055B4,
                                                         0x801055B8, 0x801055F0, 0x80105604}));
}

// Room 2's set-up: models, grid (8-bit end sums), the per-room word, the
// placements with the signed request flag, the environment pair, no
// minimap; the step word cleared and the weapon byte left alone.
TEST_F(St07RoomsTest, TheRoomSetUpBuildsTheRoomFromItsTables) {
  poke8(kRoom, 2);
  put_words(0x80164004 + 16, {0x0830F0C0u, 0x80170000u});  // x 0xC0, z 0xF0, width 0x30, depth 8
  poke32(0x80105658 + 8, 0x80171000);
  poke32(0x80105728 + 8, 0x80172000);
  poke32(0x80105760 + 8, 0x80173000);
  poke32(0x80105B00 + 8, 3);
  poke8(0x800C356D, 0xFE);
  poke32(kStep, 0xFFFFFFFF);
  expect_calls({{"func_80022FD4", {0x80171000}},
                {"func_8002EA50", {0x80172000, 0xFFFFFFFE}},
                {"func_800371A0", {0x801058C0 + 24, 0x80105780 + 80}},
                {"func_8005DC10", {0}}});
  // The grid block (8-bit end sums), the cell grid, the map cell table and
  // the per-room word; the step word cleared.
  expect_effect(0x1F800040, 20, {{0, 1, 0xC0}, {1, 1, 0xF0}, {2, 1, 0xF0}, {3, 1, 0xF8}, {4, 2, 0x30},
                                 {6, 2, 8}, {8, 4, 0x80170000}, {12, 4, 0x8015C000}, {16, 4, 0x80173000}});
  expect_effect(kStep, 4, {{0, 4, 0}});
  call(kRoomInit);
  EXPECT_EQ(log, (std::vector<std::string>{
                     "func_80022FD4 " + std::to_string(0x80171000u) + " 0",
                     "func_8002EA50 " + std::to_string(0x80172000u) + " " + std::to_string(0xFFFFFFFEu),
                     "func_800371A0 " + std::to_string(0x801058C0u + 24) + " " +
                         std::to_string(0x80105780u + 80),
                     "func_8005DC10 0 0"}));
  EXPECT_EQ(bytes(0x1F800040, 4), (std::vector<uint8_t>{0xC0, 0xF0, 0xF0, 0xF8}));
  EXPECT_EQ(peek16(0x1F800044), 0x30u);
  EXPECT_EQ(peek16(0x1F800046), 8u);
  EXPECT_EQ(words(0x1F800048, 3), (std::vector<uint32_t>{0x80170000, 0x8015C000, 0x80173000}));
  EXPECT_EQ(peek32(kStep), 0u);
}

struct start_case {
  const char* what;
  uint8_t flags, phase, step;
  std::vector<uint32_t> started;
  uint8_t step_after;
};

std::vector<uint32_t> started(const std::vector<port_test::import_call>& calls) {
  std::vector<uint32_t> out;
  for (const port_test::import_call& c : calls) out.push_back(c.args[0]);
  return out;
}

// Event 10 waits for bit 7 of the start flags, keeping step 0 meanwhile;
// the other routine starts 36 in phase 6 and 22 in any other phase.
TEST_F(St07RoomsTest, TheRoomRoutinesStartTheirEventOncePerVisit) {
  struct routine_case {
    uint32_t entry;
    start_case c;
  };
  const routine_case cases[] = {
      {kEvent10Start, {"bit 7 clear: waits at step 0", 0x7F, 0, 0, {}, 0}},
      {kEvent10Start, {"bit 7 set: event 10", 0x80, 0, 0, {10}, 1}},
      {kEvent10Start, {"bit 7 set, already started", 0xFF, 0, 1, {}, 1}},
      {kEventStart, {"phase 6", 0, 6, 0, {36}, 1}},
      {kEventStart, {"phase 0", 0, 0, 0, {22}, 1}},
      {kEventStart, {"phase 7", 0, 7, 0, {22}, 1}},
      {kEventStart, {"phase -1", 0, 0xFF, 0, {22}, 1}},
      {kEventStart, {"phase 6, already started", 0, 6, 1, {}, 1}},
  };
  for (const routine_case& rc : cases) {
    SCOPED_TRACE(rc.c.what);
    import_calls.clear();
    poke8(kStartFlags, rc.c.flags);
    poke8(kPhase, rc.c.phase);
    poke8(kStep, rc.c.step);
    std::vector<port_test::expected_call> calls;
    for (uint32_t e : rc.c.started) calls.push_back({"func_8001DDE4", {e}});
    expect_calls(calls);
    expect_effect(kRoomWork, rc.c.step_after != rc.c.step
                                 ? std::vector<port_test::GameTest::field_value>{{4, 1, rc.c.step_after}}
                                 : std::vector<port_test::GameTest::field_value>{});
    call(rc.entry, kRoomWork);
    EXPECT_EQ(started(calls_of("func_8001DDE4")), rc.c.started);
    EXPECT_EQ(peek8(kStep), rc.c.step_after);
  }
}

// A start the main module refuses (the player's life below 0) still moves
// the step on: the next frames of the visit do not try again.
TEST_F(St07RoomsTest, ARefusedStartIsNotRetriedInTheVisit) {
  poke8(kStartFlags, 0x80);
  poke8(kStep, 0);
  for (uint32_t entry : {kEvent10Start, kEventStart}) {
    import_calls.clear();
    poke8(kStep, 0);
    for (int frame = 0; frame < 3; ++frame) {
      // The start once (event 10 for its routine, 22 in phase 0 for the
      // other), then nothing.
      expect_calls(frame == 0 ? std::vector<port_test::expected_call>{{"func_8001DDE4",
                                                                      {entry == kEvent10Start ? 10u : 22u}}}
                              : std::vector<port_test::expected_call>{});
      expect_effect(kRoomWork, frame == 0 ? std::vector<port_test::GameTest::field_value>{{4, 1, 1}}
                                          : std::vector<port_test::GameTest::field_value>{});
      call(entry, kRoomWork);
    }
    EXPECT_EQ(calls_of("func_8001DDE4").size(), 1u);
    EXPECT_EQ(peek8(kStep), 1u);
  }
}

// The handler runs the routine the event state's routine byte selects,
// with the event state.
TEST_F(St07RoomsTest, TheSequenceHandlerRunsTheRoutineOfItsStep) {
  put_words(0x80105B80, {0x80160000, 0x80160004, 0x80160008});
  poke8(kEventState + 4, 1);
  expect_calls({{0x80160004, {kEventState}}});
  call(kSequenceHandler, kEventState);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, 0x80160004u);
  EXPECT_EQ(address_calls[0].args[0], kEventState);
}

// Request 255 for room 5 of stage 7, at the origin, facing 0, both fades
// 255, whatever the block held; the passage words are left alone.
TEST_F(St07RoomsTest, TheRoomChangeAsksForAnImmediateChangeWithoutFades) {
  for (uint8_t old : {0x00, 0xEE}) {
    fill(kRequest, 28, old);
    // From x (+8): the place and facing 0, request 255, stage 7 room 5,
    // both fades 0xFF.
    expect_effect(kRequest + 8, 18, {{0, 4, 0}, {4, 2, 0}, {10, 2, 0}, {12, 1, 255}, {13, 1, 0},
                                     {14, 1, 7}, {15, 1, 5}, {16, 2, 0xFFFF}});
    call(kRoomChange, 5u);
    EXPECT_EQ(bytes(kRequest, 28),
              (std::vector<uint8_t>{old, old, old, old, old, old, old, old,  // passage
                                    0, 0, 0, 0, 0, 0, old, old,              // x, y, z
                                    old, old, 0, 0,                          // facing
                                    255, 0, 7, 5, 255, 255, old, old}));
  }
  call(kNop);
  EXPECT_TRUE(import_calls.empty());
}

}  // namespace st07_rooms_test
