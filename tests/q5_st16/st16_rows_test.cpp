// Stage 16's own rows of the talking actors' face channel starters, the two
// figures' start-up, frame and release, the craft's frame, the room changes,
// the room-event clear, scene B's set-up and talking actor 2's cues: each run at
// its address on works and blocks filled with a pattern, with the calls it
// makes into the main executable read back by name, arguments and order.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st16_rows_test {

constexpr uint32_t kWork = 0x8009F108 + 960 * 4;  // a 960-byte pool slot
constexpr uint32_t kBlock = 0x801F2000;           // a face block
constexpr uint32_t kCut = 0x800C4C50, kSubCut = 0x800C4C51, kCutFrame = 0x800C4C58;
constexpr uint32_t kStateRoutine = 0x801E0100;  // a routine no module holds

class St16RowsTest : public port_test::StageLibraryTest {
 protected:
  St16RowsTest() : StageLibraryTest({&q5_st16::kModule}) {
    load(&q5_st16::kModule);
    record({"func_8002F9C4", "func_800322A8", "func_80032488", "func_80030150", "func_80032538",
            "func_800334C4", "func_80031824"});
    declare_work(kBlock, 24);  // the face block: its words and the channels' cell bytes
  }
  // The names and words of the recorded calls, in order: the first word,
  // and the second for the routines that take two or more.
  std::vector<std::string> trace() const {
    std::vector<std::string> out;
    for (const port_test::import_call& c : import_calls) {
      const bool two = c.name == "func_8002F9C4" || c.name == "func_800322A8" ||
                       c.name == "func_80030150";
      out.push_back(two ? line(c.name.c_str(), c.args[0], c.args[1]) : line(c.name.c_str(), c.args[0]));
    }
    return out;
  }
  static std::string line(const char* name, uint32_t a0) {
    char s[80];
    std::snprintf(s, sizeof s, "%s %08X", name, a0);
    return s;
  }
  static std::string line(const char* name, uint32_t a0, uint32_t a1) {
    char s[80];
    std::snprintf(s, sizeof s, "%s %08X %08X", name, a0, a1);
    return s;
  }
};

// Each starter resets its channel's cell (0), shown cell (255) and index
// and takes word n of its own script table; the other channel is left.
TEST_F(St16RowsTest, FaceChannelStartersTakeTheirOwnTables) {
  struct starter {
    uint32_t entry, table;
    bool channel_b;
  };
  const starter cases[] = {
      {0x801014A4, 0x80103B8C, false}, {0x801014CC, 0x80103B9C, true},
      {0x80101F34, 0x80103C3C, false}, {0x80101F5C, 0x80103C4C, true},
      {0x80101F84, 0x80103C44, false}, {0x80101FAC, 0x80103C54, true},
  };
  // Distinct words in every table (actor 2's hold two words each), so a
  // starter on another table shows.
  for (const starter& s : cases) put_words(s.table, {s.table ^ 0x00070001, s.table ^ 0x00070002});
  for (const starter& s : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << s.entry);
    fill_pattern(kBlock, 24);
    const uint32_t at = s.channel_b ? 15 : 12;
    expect_effect(kBlock, {{s.channel_b ? 8u : 4u, 4, s.table ^ 0x00070002},
                           {at, 1, 0},
                           {at + 1, 1, 255},
                           {at + 2, 1, 0}});
    call(s.entry, kWork, kBlock, 1);
    const uint32_t script = kBlock + (s.channel_b ? 8 : 4);
    const uint32_t other_script = kBlock + (s.channel_b ? 4 : 8);
    const uint32_t cell = kBlock + (s.channel_b ? 15 : 12);
    const uint32_t other_cell = kBlock + (s.channel_b ? 12 : 15);
    EXPECT_EQ(peek32(script), s.table ^ 0x00070002);
    EXPECT_EQ(peek8(cell), 0u);
    EXPECT_EQ(peek8(cell + 1), 255u);
    EXPECT_EQ(peek8(cell + 2), 0u);
    EXPECT_EQ(peek32(other_script), pattern_word_at(other_script - kBlock));
    EXPECT_EQ(peek8(other_cell), pattern_at(other_cell - kBlock));
    EXPECT_EQ(peek8(other_cell + 1), pattern_at(other_cell + 1 - kBlock));
    EXPECT_EQ(peek8(other_cell + 2), pattern_at(other_cell + 2 - kBlock));
    EXPECT_EQ(peek32(kBlock), pattern_word_at(0));
    EXPECT_EQ(peek32(kBlock + 20), pattern_word_at(20));
    EXPECT_TRUE(import_calls.empty());
  }
}

struct figure_rows {
  uint32_t init, free, main, states;
};
const figure_rows kFigures[] = {
    {0x8010163C, 0x80101770, 0x80101790, 0x80103BB8},
    {0x8010211C, 0x8010223C, 0x8010225C, 0x80103C64},
};

// The start-up clears the angles, sets the scale and colour, marks the
// figure active and drawn, moves to state 1 and applies the variant rule
// once: outside cut 1 variant 0 and animation 0; angle z ends at 180 even
// when the change happened inside (figure 2 changes on any frame of cut 1,
// sub-cut 1; figure 1 from its frame 8).
TEST_F(St16RowsTest, FigureStartUpAppliesTheVariantRule) {
  struct start_case {
    int figure;
    uint8_t cut, sub_cut;
    uint32_t frame;
    uint8_t variant, changed, anim;
  };
  const start_case cases[] = {
      {0, 0, 1, 8, 0, 0, 0}, {1, 2, 1, 0, 0, 0, 0}, {0, 1, 1, 8, 1, 1, 1}, {1, 1, 1, 3, 1, 1, 1},
  };
  for (const start_case& c : cases) {
    const figure_rows& f = kFigures[c.figure];
    SCOPED_TRACE(testing::Message() << "figure " << c.figure + 1 << " cut " << int(c.cut));
    fill_pattern(kWork, 960);
    poke8(kWork, 1);  // alive, as placed
    poke8(kWork + 8, 0);
    poke8(kWork + 9, 0);
    poke8(kCut, c.cut);
    poke8(kSubCut, c.sub_cut);
    poke32(kCutFrame, c.frame);
    import_calls.clear();
    expect_calls({{"func_8002F9C4", {kWork, kWork + 12}}, {"func_800322A8", {kWork, c.anim, 0}}});
    expect_effect(kWork, {{0, 1, 0x03},
                          {8, 1, 1},
                          {9, 1, c.changed},
                          {12, 1, c.variant},
                          {84, 4, 0},
                          {88, 2, 180},
                          {120, 4, 0},
                          {344, 4, 0x02000200},
                          {348, 4, 0x42100200}});
    call(f.init, kWork);
    EXPECT_EQ(peek32(kWork + 120), 0u);
    EXPECT_EQ(peek32(kWork + 84), 0u);
    EXPECT_EQ(peek16(kWork + 88), 180u);
    EXPECT_EQ(peek32(kWork + 344), 0x02000200u);
    EXPECT_EQ(peek32(kWork + 348), 0x42100200u);
    EXPECT_EQ(peek8(kWork), 0x03u);
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_EQ(peek8(kWork + 12), c.variant);
    EXPECT_EQ(peek8(kWork + 9), c.changed);
    EXPECT_EQ(trace(), (std::vector<std::string>{line("func_8002F9C4", kWork, kWork + 12),
                                                 line("func_800322A8", kWork, c.anim)}));
    EXPECT_EQ(calls_of("func_800322A8")[0].args[2], 0u);
  }
}

// The frame runs the state routine named by the table at +8, then the
// position, the animation tick and the matrices; the release frees the work.
TEST_F(St16RowsTest, FigureFrameAndRelease) {
  for (const figure_rows& f : kFigures) {
    SCOPED_TRACE(testing::Message() << std::hex << f.main);
    fill_pattern(kWork, 960);
    poke8(kWork + 8, 2);
    put_words(f.states, {0x801E0F00, 0x801E0F04, kStateRoutine});
    import_calls.clear();
    address_calls.clear();
    expect_calls({{kStateRoutine, {kWork}},
                  {"func_80030150", {kWork + 28, kWork + 20}},
                  {"func_80032538", {kWork}},
                  {"func_800334C4", {kWork}}});
    expect_effect(kWork, {});
    call(f.main, kWork);
    ASSERT_EQ(called(), std::vector<uint32_t>{kStateRoutine});
    EXPECT_EQ(address_calls[0].args[0], kWork);
    EXPECT_EQ(trace(), (std::vector<std::string>{line("func_80030150", kWork + 28, kWork + 20),
                                                 line("func_80032538", kWork),
                                                 line("func_800334C4", kWork)}));

    import_calls.clear();
    address_calls.clear();
    expect_calls({{"func_80031824", {kWork}}});
    expect_effect(kWork, {});
    call(f.free, kWork);
    EXPECT_EQ(args_of("func_80031824"), std::vector<uint32_t>{kWork});
    EXPECT_EQ(import_calls.size(), 1u);
    EXPECT_TRUE(address_calls.empty());
  }
}

// The craft's first frame sets it up (angles cleared, heading 2048, scale
// and colour, drawn, model bound, animation 0) and runs its behaviour
// routine by +9 and an animation tick; later frames only the last two.
TEST_F(St16RowsTest, CraftFrameSetsUpOnceAndRunsItsSubState) {
  constexpr uint32_t kBehaviours = 0x80103BC4;
  put_words(kBehaviours, {0x801E0F00, 0x801E0F04, 0x801E0F08, kStateRoutine});
  fill_pattern(kWork, 960);
  poke8(kWork, 1);  // alive, as placed
  poke8(kWork + 8, 0);
  poke8(kWork + 9, 3);
  expect_calls({{"func_8002F9C4", {kWork, 0}},
                {"func_800322A8", {kWork, 0, 0}},
                {kStateRoutine, {kWork}},
                {"func_80032488", {kWork}}});
  expect_effect(kWork, {{0, 1, 0x03},
                        {8, 1, 1},
                        {16, 4, 0},
                        {84, 2, 0},
                        {86, 2, 2048},
                        {88, 2, 0},
                        {120, 4, 0},
                        {344, 4, 0x02000200},
                        {348, 4, 0x42100200}});
  call(0x80101B88, kWork);
  EXPECT_EQ(peek32(kWork + 120), 0u);
  EXPECT_EQ(peek32(kWork + 16), 0u);
  EXPECT_EQ(peek16(kWork + 84), 0u);
  EXPECT_EQ(peek16(kWork + 86), 2048u);
  EXPECT_EQ(peek16(kWork + 88), 0u);
  EXPECT_EQ(peek32(kWork + 344), 0x02000200u);
  EXPECT_EQ(peek32(kWork + 348), 0x42100200u);
  EXPECT_EQ(peek8(kWork), 0x03u);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(called(), std::vector<uint32_t>{kStateRoutine});
  EXPECT_EQ(address_calls[0].args[0], kWork);
  EXPECT_EQ(trace(), (std::vector<std::string>{line("func_8002F9C4", kWork, 0),
                                               line("func_800322A8", kWork, 0),
                                               line("func_80032488", kWork)}));

  poke16(kWork + 86, 0x0C42);
  poke8(kWork + 9, 1);
  poke32(kBehaviours + 4, 0x801E0F44);
  import_calls.clear();
  address_calls.clear();
  expect_calls({{0x801E0F44u, {kWork}}, {"func_80032488", {kWork}}});
  expect_effect(kWork, {});
  call(0x80101B88, kWork);
  EXPECT_EQ(called(), std::vector<uint32_t>{0x801E0F44});
  EXPECT_EQ(peek16(kWork + 86), 0x0C42u);
  EXPECT_EQ(trace(), (std::vector<std::string>{line("func_80032488", kWork)}));
}

}  // namespace st16_rows_test

namespace st16_rows_test {

// Both room changes fill the change request the same way: an at-once
// change (255) to the room at (0, 0, 0) facing 0, stage and room entries
// taking the block, both fade bytes 0xFF; the target stage and the door
// words are left.
TEST_F(St16RowsTest, RoomChangesRequestTheRoomAtOnce) {
  constexpr uint32_t kReq = 0x800C3560;
  for (const uint32_t routine : {0x80100374u, 0x80100970u}) {
    for (const uint32_t room : {1u, 2u}) {
      SCOPED_TRACE(testing::Message() << std::hex << routine << " room " << room);
      for (uint32_t i = 0; i < 24; ++i) poke8(kReq + i, uint8_t(0x31 + i));
      std::vector<uint8_t> want = bytes(kReq, 24);
      for (uint32_t i : {0u, 1u, 2u, 3u, 4u, 5u, 10u, 11u, 13u}) want[i] = 0;
      want[12] = 255;
      want[15] = uint8_t(room);
      want[16] = want[17] = 0xFF;
      import_calls.clear();
      expect_effect(0x800C3558, 28, {{8, 4, 0}, {12, 2, 0}, {18, 2, 0}, {20, 1, 255}, {21, 1, 0}, {23, 1, room},
                                     {24, 2, 0xFFFF}});
      call(routine, room);
      EXPECT_EQ(bytes(kReq, 24), want);
      EXPECT_TRUE(import_calls.empty());
    }
  }
}

// The stage's room-event start clears the room event word; scene B's
// set-up names its cast table and script and spawns its three records.
TEST_F(St16RowsTest, RoomEventClearAndSceneBSetUp) {
  poke32(0x800989FC, 0x12345678);
  poke32(0x800989F8, 0x0BADF00D);
  expect_effect(0x800989FC, 4, {{0, 4, 0}});  // the room routine's step word
  call(0x80100270);
  EXPECT_EQ(peek32(0x800989FC), 0u);
  EXPECT_EQ(peek32(0x800989F8), 0x0BADF00Du);

  constexpr uint32_t kEv = 0x800C4C48;
  std::vector<uint32_t> spawned;
  answer_import("func_8001EAE8", [&spawned](const port_test::import_call& c) {
    spawned.push_back(c.args[0]);
    return 0x8009F108u + 960 * uint32_t(spawned.size());
  });
  fill_pattern(kEv, 168);
  poke32(0x800BC7F0, 0xA5A5A5A5);
  expect_calls({{"func_8001EAE8", {0x801038F8}}, {"func_8001EAE8", {0x8010390C}}, {"func_8001EAE8", {0x80103920}}});
  expect_effect(kEv, {{164, 4, 0x80103AD4}});
  expect_effect(0x800BC7F0, 4, {{0, 4, 0x80103934}});  // the event camera key-frame list
  const uint32_t result = call(0x80100BDC, kEv);
  EXPECT_EQ(peek32(0x800BC7F0), 0x80103934u);
  EXPECT_EQ(peek32(kEv + 164), 0x80103AD4u);
  EXPECT_EQ(spawned, (std::vector<uint32_t>{0x801038F8, 0x8010390C, 0x80103920}));
  EXPECT_EQ(result, 0x8009F108u + 960 * 3) << "that of the last spawn";
  EXPECT_EQ(peek32(kEv + 160), pattern_word_at(160));
}

}  // namespace st16_rows_test

namespace st16_rows_test {

// Talking actor 2 at its own row: the start-up on A1[0] and B1[0], then its
// cues by the counter of cut 1 (sub-cut 0: 120 B1[0]; 40 B1[1] and A1[1];
// sub-cut 1: 220 B1[0]; 170 B2[1] and A2[1]); the counter and the channel
// step only in cut 1.
TEST_F(St16RowsTest, Talker2CuesByTheCounterOfCut1) {
  constexpr uint32_t kTalker = 0x800C3580 + 1444 * 2, kBlock2 = kTalker + 1248;
  constexpr uint32_t kScripts = 0x80170000;  // scripts of zero bytes, 16 apart
  auto script = [](uint32_t n) { return kScripts + 16 * n; };
  fill(kScripts, 16 * 12, 0);  // stage data: every script shows cell 0
  put_words(0x80103C3C, {script(0), script(1)});  // A1
  put_words(0x80103C44, {script(2), script(3)});  // A2
  put_words(0x80103C4C, {script(4), script(5)});  // B1
  put_words(0x80103C54, {script(6), script(7)});  // B2
  put_words(0x80103C5C, {0x80101CE0});            // behaviour 0: the empty routine
  record({"func_8002D320", "func_8002D404"});

  fill_pattern(kTalker, 1444);
  poke32(kTalker + 136, 0x80180000);  // its bound model record
  poke8(kTalker + 8, 0);
  poke8(kTalker + 9, 0);
  poke8(0x800C4C50, 0);
  expect_calls({{"func_8002F9C4", {kTalker, 0}}, {0x80101CE0u, {kTalker}}});
  expect_effect(kTalker, merged({start_copies(bytes(kTalker, 1444)), {{8, 1, 1},
                          {120, 4, 0},
                          {172, 2, 0xFF00},
                          {344, 4, 0x02000200},
                          {348, 4, 0x42100200},
                          {1248, 4, 0},
                          {1252, 4, script(0)},
                          {1256, 4, script(4)},
                          {1260, 1, 0},
                          {1261, 1, 255},
                          {1262, 1, 0},
                          {1263, 1, 0},
                          {1264, 1, 255},
                          {1265, 1, 0}}}));
  call(0x80101D24, kTalker);
  EXPECT_EQ(peek8(kTalker + 8), 1u);
  EXPECT_EQ(peek16(kTalker + 172), 0xFF00u);
  EXPECT_EQ(peek32(kTalker + 120), 0u);
  EXPECT_EQ(peek32(kTalker + 344), 0x02000200u);
  EXPECT_EQ(peek32(kTalker + 348), 0x42100200u);
  EXPECT_EQ(peek32(kBlock2), 0u);
  EXPECT_EQ(peek32(kBlock2 + 4), script(0));
  EXPECT_EQ(peek32(kBlock2 + 8), script(4));
  EXPECT_EQ(args_of("func_8002F9C4", 1), std::vector<uint32_t>{0});
  EXPECT_TRUE(calls_of("func_8002D320").empty()) << "no step outside cut 1";

  struct cue_case {
    uint8_t cut, sub_cut;
    uint16_t count;
    uint32_t a, b;  // the scripts after the frame
    uint16_t next;
  };
  constexpr uint32_t kOldA = kScripts + 16 * 10, kOldB = kScripts + 16 * 11;
  const cue_case cases[] = {
      {1, 0, 120, kOldA, script(4), 121}, {1, 0, 40, script(1), script(5), 41},
      {1, 1, 220, kOldA, script(4), 221}, {1, 1, 170, script(3), script(7), 171},
      {1, 1, 120, kOldA, kOldB, 121},     {1, 0, 170, kOldA, kOldB, 171},
      {1, 2, 40, kOldA, kOldB, 41},       {0, 0, 40, kOldA, kOldB, 40},
  };
  for (const cue_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cut " << int(c.cut) << "." << int(c.sub_cut) << " count "
                                    << c.count);
    poke8(0x800C4C50, c.cut);
    poke8(0x800C4C51, c.sub_cut);
    poke16(kBlock2, c.count);
    put_words(kBlock2 + 4, {kOldA, kOldB});
    put_halves(kBlock2 + 12, {0x0505, 0x0505, 0x0505});
    import_calls.clear();
    // In cut 1 both channels step: a restarted one from index 0 to 1, the
    // other from 5 to 6; both show cell 0 over the shown 5 (offset 0).
    std::vector<port_test::expected_call> calls{{0x80101CE0u, {kTalker}}};
    // The frame first keeps the previous animation index: +173 = +172 (0).
    std::vector<field_value> fields{{173, 1, 0}, {1248, 2, c.next}, {1252, 4, c.a}, {1256, 4, c.b}};
    if (c.cut == 1) {
      for (uint32_t parts : {0x00110010u, 0x00130012u}) {
        calls.push_back({"func_8002D404", {0, 51, 55, 5}});
        calls.push_back({"func_8002D320", {0x80180000, parts, 0}});
      }
      fields.push_back({1260, 1, 0});
      fields.push_back({1261, 1, 0});
      fields.push_back({1262, 1, c.a == kOldA ? 6u : 1u});
      fields.push_back({1263, 1, 0});
      fields.push_back({1264, 1, 0});
      fields.push_back({1265, 1, c.b == kOldB ? 6u : 1u});
    }
    expect_calls(calls);
    expect_effect(kTalker, merged({start_copies(bytes(kTalker, 1444)), fields}));
    call(0x80101D24, kTalker);
    EXPECT_EQ(peek32(kBlock2 + 4), c.a);
    EXPECT_EQ(peek32(kBlock2 + 8), c.b);
    EXPECT_EQ(peek16(kBlock2), c.next);
    // The step applies the scripts' cell 0 over the shown cell 5 on both channels.
    EXPECT_EQ(calls_of("func_8002D320").size(), c.cut == 1 ? 2u : 0u);
  }
}

}  // namespace st16_rows_test

namespace st16_rows_test {

// The small rows: the dispatchers on their own tables, the state step and
// the empty routines, on a work whose every byte differs.
TEST_F(St16RowsTest, DispatchersStateStepAndEmptyRoutines) {
  struct dispatch_case {
    uint32_t routine, table, byte;
  };
  const dispatch_case dispatchers[] = {
      {0x80101264, 0x80103BAC, 9},  // talking actor 1's behaviours
      {0x80101CE8, 0x80103C5C, 9},  // talking actor 2's behaviours
      {0x80102D80, 0x80103F88, 8},  // the 224-byte state dispatcher
  };
  auto ramp = [this] {
    fill_pattern(kWork, 256);
  };
  for (const dispatch_case& c : dispatchers) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine);
    ramp();
    poke8(kWork + c.byte, 1);
    put_words(c.table, {0x801E0F00, kStateRoutine});
    const std::vector<uint8_t> before = bytes(kWork, 256);
    address_calls.clear();
    expect_calls({{kStateRoutine, {kWork}}});
    expect_effect(kWork, {});
    call(c.routine, kWork);
    ASSERT_EQ(called(), std::vector<uint32_t>{kStateRoutine});
    EXPECT_EQ(address_calls[0].args[0], kWork);
    EXPECT_EQ(bytes(kWork, 256), before);
  }
  for (const uint32_t empty :
       {0x80100320u, 0x80100A74u, 0x80100F60u, 0x801010CCu, 0x801017F4u, 0x801017FCu,
        0x80101CE0u, 0x801029E4u}) {
    SCOPED_TRACE(testing::Message() << std::hex << empty);
    ramp();
    std::vector<uint8_t> want = bytes(kWork, 256);
    if (empty == 0x801029E4) want[8] = uint8_t(want[8] + 1);  // the state step
    import_calls.clear();
    address_calls.clear();
    expect_calls({});
    expect_effect(kWork, empty == 0x801029E4 ? std::vector<field_value>{{8, 1, want[8]}}
                                             : std::vector<field_value>{});
    call(empty, kWork);
    EXPECT_EQ(bytes(kWork, 256), want);
    EXPECT_TRUE(import_calls.empty());
    EXPECT_TRUE(address_calls.empty());
  }
}

}  // namespace st16_rows_test
