// Cue-driven texture-cell channels: cues taken on their exact timeline
// frame, timed, held and looping script records, and each set's grid,
// parts and variables; every set of q5_st07, q5_st15, q5_st18 and q5_st1b
// through its sync, its two cell entries and its step.
#include <gtest/gtest.h>

#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace cast_uv_channels_test {

constexpr uint32_t kWork = 0x800C3580;
constexpr uint32_t kModel = 0x801E6000;
constexpr uint32_t kScript = 0x801E4000;
constexpr uint32_t kCuesA = 0x801E4200;
constexpr uint32_t kCuesB = 0x801E4300;
constexpr uint32_t kEndCue = 0x801E4400;
constexpr uint32_t kHeld = 0x801E4500;  // a held cell 0
constexpr uint32_t kCuts = 0x800C4C50;
constexpr uint32_t kFrame = 0x800C4C64;

// One set's variables as a copy addresses them.
struct channel {
  uint32_t script, counter, cue, table, parts;
};
// A set: its module, its sync, its channels and its grid (cell width and
// height, columns).
struct set {
  const port::module_def* module;
  uint32_t sync;
  channel a, b;
  uint32_t w, h, columns;
};

const set kSt07Set1{&q5_st07::kModule, 0x80103318,
                    {0x80108C10, 0x80108C14, 0x80108C20, 0x80106720, 0x0010000F},
                    {0x80108C18, 0x80108C1C, 0x80108C24, 0x801067F4, 0x00120011},
                    51, 55, 5};
const set kSt1bSet1{&q5_st1b::kModule, 0x801089A4,
                    {0x80113E94, 0x80113E98, 0x80113EA4, 0x8010E864, 0x00110010},
                    {0x80113E9C, 0x80113EA0, 0x80113EA8, 0x8010E870, 0x00130012},
                    42, 51, 6};
const set kSt15Set{&q5_st15::kModule, 0x80100EA8,
                   {0x801084F4, 0x801084F8, 0x80108504, 0x80102BFC, 0x0010000F},
                   {0x801084FC, 0x80108500, 0x80108508, 0x80102C20, 0x00120011},
                   51, 55, 5};

struct step_rec {
  uint8_t cell;
  int16_t duration;
};
struct cue_rec {
  uint8_t cut0, cut1;
  uint16_t frame, script;
};

class CastUvChannelsTest : public port_test::StageLibraryTest {
 protected:
  CastUvChannelsTest()
      : StageLibraryTest({&q5_st07::kModule, &q5_st15::kModule, &q5_st18::kModule,
                          &q5_st1b::kModule, &q5_st1e::kModule}) {
    answer_import("func_8002D320", [](const port_test::import_call&) { return 0u; });
    poke32(kWork + 136, kModel);
    poke8(kEndCue, 255);
  }

  static std::vector<port_test::expected_call> cell_calls(
      const set& s, const std::vector<std::vector<uint32_t>>& shown) {
    std::vector<port_test::expected_call> v;
    for (const auto& e : shown) {
      v.push_back({"func_8002D404", {e[1], s.w, s.h, s.columns}});
      v.push_back({"func_8002D320", {kModel, e[0], e[2]}});
    }
    return v;
  }
  // A channel's variables its set's routines keep: the script record word,
  // the frame count halfword and the cue word.
  void writes_channel(const channel& c) {
    also_writes(c.script, 4);
    also_writes(c.counter, 2);
    also_writes(c.cue, 4);
  }
  // A channel's variables as the next call leaves them: its script record,
  // its count and its next cue.
  void expect_channel(const channel& c, uint32_t script, uint32_t counter, uint32_t cue) {
    expect_effect(c.script, 4, {{0, 4, script}});
    expect_effect(c.counter, 2, {{0, 2, counter}});
    expect_effect(c.cue, 4, {{0, 4, cue}});
  }
  void put_script(uint32_t at, std::initializer_list<step_rec> recs) {
    for (const step_rec& r : recs) {
      poke8(at, r.cell);
      poke16(at + 2, uint16_t(r.duration));
      at += 4;
    }
  }
  void put_cues(uint32_t at, std::initializer_list<cue_rec> cues) {
    for (const cue_rec& c : cues) {
      poke8(at, c.cut0);
      poke8(at + 1, c.cut1);
      poke16(at + 2, c.frame);
      poke16(at + 4, c.script);
      at += 6;
    }
    poke8(at, 255);
  }
  // Loads the set's overlay, both channels on a held record; channel A's cues at kCuesA with script 0 of
  // its table at kScript, channel B's list empty.
  void start(const set& s, std::initializer_list<cue_rec> cues) {
    load(s.module);
    writes_channel(s.a);
    writes_channel(s.b);
    put_cues(kCuesA, cues);
    poke32(s.a.cue, kCuesA);
    poke32(s.b.cue, kEndCue);
    poke32(s.a.table, kScript);
    poke32(s.a.script, kHeld);
    poke32(s.b.script, kHeld);
  }
  // One frame of the timeline: cut (cut0, cut1) at `frame`, then the sync;
  // returns the offsets given to the model's parts in that frame.
  // `shown` are the cells the frame applies, each {parts, cell, offset}:
  // the cell's offset in the set's grid, then the parts moved to it.
  std::vector<std::vector<uint32_t>> frame(const set& s, uint8_t cut0, uint8_t cut1,
                                           uint32_t frame,
                                           std::vector<std::vector<uint32_t>> shown = {}) {
    import_calls.clear();
    expect_calls(cell_calls(s, shown));
    poke8(kCuts, cut0);
    poke8(kCuts + 1, cut1);
    poke32(kFrame, frame);
    call(s.sync, kWork);
    std::vector<std::vector<uint32_t>> out;
    for (const port_test::import_call& c : calls_of("func_8002D320")) {
      EXPECT_EQ(c.args[0], kModel);
      out.push_back({c.args[1], c.args[2]});
    }
    return out;
  }
};

using edits = std::vector<std::vector<uint32_t>>;

// A timed record followed by a held one: the first cell in the cue's frame
// (counted by that frame), the next one frame later, then nothing more.
TEST_F(CastUvChannelsTest, ACueStartsItsScriptAndATimedRecordGivesWay) {
  start(kSt07Set1, {{2, 0, 40, 0}});
  put_script(kScript, {{3, 2}, {4, 0}});
  EXPECT_EQ(frame(kSt07Set1, 2, 0, 39), edits{});
  // 51 x 55, 5 columns: cell 3 at u 153, cell 4 at u 204. The cue's frame
  // starts the script and counts its first frame; the next gives way.
  expect_channel(kSt07Set1.a, kScript, 1, kCuesA + 6);
  EXPECT_EQ(frame(kSt07Set1, 2, 0, 40, {{0x0010000F, 3, 0x00990099}}), (edits{{0x0010000F, 0x00990099}}));
  EXPECT_EQ(peek32(kSt07Set1.a.cue), kCuesA + 6);
  expect_channel(kSt07Set1.a, kScript + 4, 0, kCuesA + 6);
  EXPECT_EQ(frame(kSt07Set1, 2, 0, 41, {{0x0010000F, 4, 0x00CC00CC}}), (edits{{0x0010000F, 0x00CC00CC}}));
  EXPECT_EQ(peek32(kSt07Set1.a.script), kScript + 4);
  EXPECT_EQ(frame(kSt07Set1, 2, 0, 42), edits{});
  EXPECT_EQ(frame(kSt07Set1, 2, 0, 43), edits{});
}

// [1 for 1, 2 for 1, jump back 2] on a 42 x 51 grid of 6 columns: cell 1 is
// applied and replaced in the cue's frame, then the jump record's own cell,
// cell 1, cell 2, the jump record's cell again.
TEST_F(CastUvChannelsTest, ANegativeDurationLoopsBack) {
  start(kSt1bSet1, {{2, 0, 10, 0}});
  put_script(kScript, {{1, 1}, {2, 1}, {5, -2}});
  const uint32_t cell1 = 0x002A002A, cell2 = 0x00540054, cell5 = 0x00D200D2;
  // Each frame leaves the channel on the record it shows, its count 0.
  expect_channel(kSt1bSet1.a, kScript + 4, 0, kCuesA + 6);
  EXPECT_EQ(frame(kSt1bSet1, 2, 0, 10, {{0x00110010, 1, cell1}, {0x00110010, 2, cell2}}),
            (edits{{0x00110010, cell1}, {0x00110010, cell2}}));
  const uint32_t shown[] = {cell5, cell1, cell2, cell5, cell1};
  const uint32_t cells[] = {5, 1, 2, 5, 1};
  const uint32_t records[] = {2, 0, 1, 2, 0};
  for (uint32_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    expect_channel(kSt1bSet1.a, kScript + 4 * records[i], 0, kCuesA + 6);
    EXPECT_EQ(frame(kSt1bSet1, 2, 0, 11 + i, {{0x00110010, cells[i], shown[i]}}),
              (edits{{0x00110010, shown[i]}}));
  }
}

// A cue is taken only on its exact cut and frame: one passed over, or in
// another cut, keeps the channel's list waiting, later cues included; of
// two cues due in one frame the second waits for a frame that never comes.
TEST_F(CastUvChannelsTest, ACueIsTakenOnlyOnItsExactFrame) {
  struct {
    std::initializer_list<cue_rec> cues;
    std::vector<std::vector<uint8_t>> timeline;  // cut0, cut1, frame
    uint32_t taken;
  } cases[] = {
      {{{2, 0, 30, 0}, {2, 0, 32, 0}}, {{2, 0, 29}, {2, 0, 31}, {2, 0, 32}, {2, 0, 33}}, 0},
      {{{2, 0, 30, 0}}, {{2, 1, 30}, {3, 0, 30}, {0, 2, 30}}, 0},
      {{{2, 0, 30, 0}, {2, 0, 30, 0}}, {{2, 0, 30}, {2, 0, 31}, {2, 0, 32}}, 1},
      {{{2, 0, 30, 0}, {2, 0, 31, 0}}, {{2, 0, 30}, {2, 0, 31}}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.taken);
    start(kSt15Set, c.cues);
    put_script(kScript, {{6, 0}});
    size_t applied = 0;
    // Cell 6 of the 51 x 55 grid of 5 columns: u 51, v 55. Only the
    // frame of a taken cue shows it.
    uint32_t taken = 0;
    for (const auto& t : c.timeline) {
      const bool takes = taken < c.taken && t[0] == 2 && t[1] == 0 &&
                         t[2] == (c.taken == 2 && taken == 1 ? 31u : 30u);
      const std::vector<std::vector<uint32_t>> shown =
          takes ? std::vector<std::vector<uint32_t>>{{0x0010000F, 6, 0x37333733}}
                : std::vector<std::vector<uint32_t>>{};
      taken += takes;
      // A taken cue starts script 0 (held) and moves the list on.
      if (takes) expect_channel(kSt15Set.a, kScript, 0, kCuesA + 6 * taken);
      applied += frame(kSt15Set, t[0], t[1], t[2], shown).size();
    }
    EXPECT_EQ(applied, c.taken);
    EXPECT_EQ(peek32(kSt15Set.a.cue), kCuesA + 6 * c.taken);
  }
}

// Channel B plays its own cues from its own table on its own parts, after
// channel A in the same frame.
TEST_F(CastUvChannelsTest, ChannelBUsesItsOwnListTableAndParts) {
  start(kSt07Set1, {{1, 0, 5, 0}});
  put_cues(kCuesB, {{1, 0, 5, 1}});
  poke32(kSt07Set1.b.cue, kCuesB);
  poke32(kSt07Set1.b.table + 4, kScript + 64);
  put_script(kScript, {{0, 0}});
  put_script(kScript + 64, {{13, 0}});
  // 51 x 55, 5 columns: cell 13 at u 153, v 110. Each channel on its own
  // script, its list moved on.
  expect_channel(kSt07Set1.a, kScript, 0, kCuesA + 6);
  expect_channel(kSt07Set1.b, kScript + 64, 0, kCuesB + 6);
  EXPECT_EQ(frame(kSt07Set1, 1, 0, 5, {{0x0010000F, 0, 0}, {0x00120011, 13, 0x6E996E99}}),
            (edits{{0x0010000F, 0}, {0x00120011, 0x6E996E99}}));
  EXPECT_EQ(peek32(kSt07Set1.b.script), kScript + 64);
  EXPECT_EQ(peek32(kSt07Set1.b.cue), kCuesB + 6);
}

// Each cell set copy shows its channel's current cell in its set's grid and
// restarts the channel's count.
TEST_F(CastUvChannelsTest, EachCellSetCopyUsesItsSetsGridAndParts) {
  struct {
    const port::module_def* module;
    uint32_t entry, script, counter, parts, offset;
    uint32_t w, h, columns;
  } cases[] = {
      {&q5_st07::kModule, 0x80103138, 0x80108C10, 0x80108C14, 0x0010000F, 0x37663766, 51, 55, 5},
      {&q5_st07::kModule, 0x80103C10, 0x80108C30, 0x80108C34, 0x00130012, 0x402A402A, 42, 64, 6},
      {&q5_st1b::kModule, 0x801087C4, 0x80113E94, 0x80113E98, 0x00110010, 0x332A332A, 42, 51, 6},
      {&q5_st1b::kModule, 0x8010947C, 0x80113EB4, 0x80113EB8, 0x00130012, 0x37663766, 51, 55, 5},
      {&q5_st1e::kModule, 0x80101F54, 0x801098E8, 0x801098EC, 0x00110010, 0x332A332A, 42, 51, 6},
      {&q5_st1e::kModule, 0x80101FB0, 0x801098F0, 0x801098F4, 0x00130012, 0x332A332A, 42, 51, 6},
      {&q5_st1e::kModule, 0x80102760, 0x80109900, 0x80109904, 0x00110010, 0x37663766, 51, 55, 5},
      {&q5_st1e::kModule, 0x801027BC, 0x80109908, 0x8010990C, 0x00130012, 0x37663766, 51, 55, 5},
  };
  put_script(kScript, {{7, 3}});
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry);
    load(c.module);
    import_calls.clear();
    poke32(c.script, kScript);
    poke16(c.counter, 2);
    also_writes(c.counter, 2);  // the channel's count restarts
    expect_effect(c.counter, 2, {{0, 2, 0}});
    expect_calls({{"func_8002D404", {7, c.w, c.h, c.columns}},
                  {"func_8002D320", {kModel, c.parts, c.offset}}});
    call(c.entry, kWork);
    ASSERT_EQ(calls_of("func_8002D320").size(), 1u);
    EXPECT_EQ(calls_of("func_8002D320")[0].args[1], c.parts);
    EXPECT_EQ(calls_of("func_8002D320")[0].args[2], c.offset);
    EXPECT_EQ(peek16(c.counter), 0u);
  }
}

// The step copies of q5_st07's, q5_st1b's and q5_st1e's sets count their
// own channels: a 2-frame record gives way on the second step.
TEST_F(CastUvChannelsTest, TheStepCopiesCountTheirOwnSets) {
  struct {
    const port::module_def* module;
    uint32_t step, script_a, counter_a, script_b;
    uint32_t w, h, columns, parts, cell2;  // the set's grid, channel A's parts, cell 2
  } cases[] = {
      {&q5_st07::kModule, 0x80103C6C, 0x80108C28, 0x80108C2C, 0x80108C30, 42, 64, 6, 0x00110010, 0x00540054},
      {&q5_st1b::kModule, 0x801094D8, 0x80113EAC, 0x80113EB0, 0x80113EB4, 51, 55, 5, 0x00110010, 0x00660066},
      {&q5_st1b::kModule, 0x8010887C, 0x80113E94, 0x80113E98, 0x80113E9C, 42, 51, 6, 0x00110010, 0x00540054},
      {&q5_st07::kModule, 0x801031F0, 0x80108C10, 0x80108C14, 0x80108C18, 51, 55, 5, 0x0010000F, 0x00660066},
      {&q5_st1e::kModule, 0x8010200C, 0x801098E8, 0x801098EC, 0x801098F0, 42, 51, 6, 0x00110010, 0x00540054},
      {&q5_st1e::kModule, 0x80102818, 0x80109900, 0x80109904, 0x80109908, 51, 55, 5, 0x00110010, 0x00660066},
  };
  put_script(kScript, {{1, 2}, {2, 0}});
  put_script(kScript + 64, {{9, 0}});
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.step);
    load(c.module);
    import_calls.clear();
    poke32(c.script_a, kScript);
    poke16(c.counter_a, 0);
    poke32(c.script_b, kScript + 64);
    // Both channels' script words and counts (each count follows its word).
    for (uint32_t script : {c.script_a, c.script_b}) {
      also_writes(script, 4);
      also_writes(script + 4, 2);
    }
    expect_calls({});
    expect_effect(c.counter_a, 2, {{0, 2, 1}});  // channel B's record holds
    call(c.step, kWork);
    EXPECT_EQ(peek16(c.counter_a), 1u);
    EXPECT_EQ(calls_of("func_8002D320").size(), 0u);
    expect_calls({{"func_8002D404", {2, c.w, c.h, c.columns}},
                  {"func_8002D320", {kModel, c.parts, c.cell2}}});
    expect_effect(c.script_a, 4, {{0, 4, kScript + 4}});
    expect_effect(c.counter_a, 2, {{0, 2, 0}});
    call(c.step, kWork);
    EXPECT_EQ(peek32(c.script_a), kScript + 4);
    EXPECT_EQ(peek16(c.counter_a), 0u);
    EXPECT_EQ(calls_of("func_8002D320").size(), 1u);
  }
}

// Every set of every stage: its sync, both cell entries and its step, with
// the cells 7 and 8 of its grid.
TEST_F(CastUvChannelsTest, EverySetPlaysBothChannelsThroughEachOfItsEntries) {
  struct set_row {
    const char* name;
    set s;
    uint32_t cell_a, cell_b, step;
    uint32_t cell7, cell8;
  };
  const set_row rows[] = {
      {"st07 set 1", kSt07Set1, 0x80103138, 0x80103194, 0x801031F0, 0x37663766, 0x37993799},
      {"st07 set 2",
       {&q5_st07::kModule, 0x80103D94,
        {0x80108C28, 0x80108C2C, 0x80108C38, 0x80106A38, 0x00110010},
        {0x80108C30, 0x80108C34, 0x80108C3C, 0x80106AC8, 0x00130012}, 42, 64, 6},
       0x80103BB4, 0x80103C10, 0x80103C6C, 0x402A402A, 0x40544054},
      {"st15 actor A", kSt15Set, 0x80100CC8, 0x80100D24, 0x80100D80, 0x37663766, 0x37993799},
      {"st15 actor B",
       {&q5_st15::kModule, 0x801013DC,
        {0x8010850C, 0x80108510, 0x8010851C, 0x80102DD0, 0x00110010},
        {0x80108514, 0x80108518, 0x80108520, 0x80102DD0, 0x00130012}, 42, 64, 6},
       0x801011FC, 0x80101258, 0x801012B4, 0x402A402A, 0x40544054},
      {"st18 glow",
       {&q5_st18::kModule, 0x801009A0,
        {0x801078B4, 0x801078B8, 0x801078C4, 0x80102348, 0x00110010},
        {0x801078BC, 0x801078C0, 0x801078C8, 0x80102378, 0x00130012}, 42, 51, 6},
       0x801007C0, 0x8010081C, 0x80100878, 0x332A332A, 0x33543354},
      {"st18 second",
       {&q5_st18::kModule, 0x801014FC,
        {0x801078CC, 0x801078D0, 0x801078DC, 0x80102618, 0x00110010},
        {0x801078D4, 0x801078D8, 0x801078E0, 0x8010264C, 0x00130012}, 51, 55, 5},
       0x8010131C, 0x80101378, 0x801013D4, 0x37663766, 0x37993799},
      {"st1b set 1", kSt1bSet1, 0x801087C4, 0x80108820, 0x8010887C, 0x332A332A, 0x33543354},
      {"st1b set 2",
       {&q5_st1b::kModule, 0x80109600,
        {0x80113EAC, 0x80113EB0, 0x80113EBC, 0x8010E990, 0x00110010},
        {0x80113EB4, 0x80113EB8, 0x80113EC0, 0x8010E9A0, 0x00130012}, 51, 55, 5},
       0x80109420, 0x8010947C, 0x801094D8, 0x37663766, 0x37993799},
  };
  for (const set_row& r : rows) {
    SCOPED_TRACE(r.name);
    start(r.s, {{1, 0, 5, 0}});
    put_cues(kCuesB, {{1, 0, 5, 1}});
    poke32(r.s.b.cue, kCuesB);
    poke32(r.s.b.table + 4, kScript + 64);
    put_script(kScript, {{7, 0}});
    put_script(kScript + 64, {{8, 0}});
    expect_channel(r.s.a, kScript, 0, kCuesA + 6);
    expect_channel(r.s.b, kScript + 64, 0, kCuesB + 6);
    EXPECT_EQ(frame(r.s, 1, 0, 5, {{r.s.a.parts, 7, r.cell7}, {r.s.b.parts, 8, r.cell8}}),
              (edits{{r.s.a.parts, r.cell7}, {r.s.b.parts, r.cell8}}));
    EXPECT_EQ(peek32(r.s.a.cue), kCuesA + 6);
    EXPECT_EQ(peek32(r.s.b.cue), kCuesB + 6);

    import_calls.clear();
    poke16(r.s.a.counter, 3);
    poke16(r.s.b.counter, 4);
    expect_calls(cell_calls(r.s, {{r.s.a.parts, 7, r.cell7}}));
    expect_effect(r.s.a.counter, 2, {{0, 2, 0}});
    call(r.cell_a, kWork);
    expect_calls(cell_calls(r.s, {{r.s.b.parts, 8, r.cell8}}));
    expect_effect(r.s.b.counter, 2, {{0, 2, 0}});
    call(r.cell_b, kWork);
    const auto shown = calls_of("func_8002D320");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ((std::vector<uint32_t>{shown[0].args[0], shown[0].args[1], shown[0].args[2]}),
              (std::vector<uint32_t>{kModel, r.s.a.parts, r.cell7}));
    EXPECT_EQ((std::vector<uint32_t>{shown[1].args[0], shown[1].args[1], shown[1].args[2]}),
              (std::vector<uint32_t>{kModel, r.s.b.parts, r.cell8}));
    EXPECT_EQ(peek16(r.s.a.counter), 0u);
    EXPECT_EQ(peek16(r.s.b.counter), 0u);

    // The step: a 2-frame record gives way to cell 7 on the second step.
    put_script(kScript + 128, {{1, 2}, {7, 0}});
    poke32(r.s.a.script, kScript + 128);
    import_calls.clear();
    expect_calls({});
    expect_effect(r.s.a.counter, 2, {{0, 2, 1}});  // channel B's record holds
    call(r.step, kWork);
    EXPECT_EQ(peek16(r.s.a.counter), 1u);
    EXPECT_TRUE(calls_of("func_8002D320").empty());
    expect_calls(cell_calls(r.s, {{r.s.a.parts, 7, r.cell7}}));
    expect_effect(r.s.a.script, 4, {{0, 4, kScript + 132}});
    expect_effect(r.s.a.counter, 2, {{0, 2, 0}});
    call(r.step, kWork);
    EXPECT_EQ(peek32(r.s.a.script), kScript + 132);
    EXPECT_EQ(peek16(r.s.a.counter), 0u);
    ASSERT_EQ(calls_of("func_8002D320").size(), 1u);
    EXPECT_EQ(calls_of("func_8002D320")[0].args[1], r.s.a.parts);
    EXPECT_EQ(calls_of("func_8002D320")[0].args[2], r.cell7);
  }
}

}  // namespace cast_uv_channels_test
