// Stage 0B's face-channel cast at its console addresses: the pair start and
// the channel steps on halfword scripts, the members' set-ups by the cut,
// their key frames on the record's frame counter, cast 4's still faces and
// its once-only third set-up.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st0b_face_cast_test {

constexpr uint32_t kWork = 0x800C3580;  // a 1444-byte work (slot 0 of its pool)
constexpr uint32_t kBlock = kWork + 1248;
constexpr uint32_t kModel = 0x800A8000;
constexpr uint32_t kEvent = port_test::kStageEventState;
// Scripts in the overlay's data window.
constexpr uint32_t kScriptArea = 0x8011F000;

class St0bFaceCastTest : public port_test::StageLibraryTest {
 protected:
  St0bFaceCastTest() : StageLibraryTest({&q5_st0b::kModule}) {
    load(&q5_st0b::kModule);
    for (const char* quiet : {"func_8002F9C4", "func_8002F9EC", "func_800322A8", "func_80032488",
                              "func_8002D320"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    // The cell's packed offset: the cell number times 0x101.
    answer_import("func_8002D404",
                  [](const port_test::import_call& c) { return c.args[0] * 0x101u; });
    spawned();
    // The event state as earlier events left it: the cases seed the cut,
    // sub-cut and record frame; cast 4's channels run (byte +7 clear).
    fill_pattern(kEvent, port_test::kStageEventStateBytes);
    poke8(kEvent + 7, 0);
  }
  // The member as its spawn leaves it in a 1444-byte slot an earlier work
  // used: the allocator's cleared +4..+19 (state 0, sub-state 0, the
  // parameter word's hold byte 0) over what the slot held, placed off the
  // origin, its model bound.
  void spawned() {
    fill_pattern(kWork, 1444);
    poke8(kWork + 1, 64);
    as_allocated(kWork, true);
    put_svector(kWork + 20, kSpawnX, kSpawnY, kSpawnZ);
    poke32(kWork + 136, kModel);
  }
  static constexpr int16_t kSpawnX = -70, kSpawnY = 35, kSpawnZ = 90;
  // Script tables A and B whose pair p is the script at kScriptArea +
  // 0x40 p (A) and + 0x800 + 0x40 p (B), each holding cells 10 p + i.
  void seed_scripts(uint32_t table_a, uint32_t table_b, uint32_t pairs) {
    for (uint32_t p = 0; p < pairs; ++p) {
      poke32(table_a + 4 * p, kScriptA(p));
      poke32(table_b + 4 * p, kScriptA(p) + 0x800);
      for (uint32_t i = 0; i < 8; ++i) {
        poke16(kScriptA(p) + 2 * i, 10 * p + i);
        poke16(kScriptA(p) + 0x800 + 2 * i, 100 + 10 * p + i);
      }
    }
  }
  static uint32_t kScriptA(uint32_t p) { return kScriptArea + 0x40 * p; }
  void put_script(uint32_t at, std::vector<uint16_t> entries) {
    for (size_t i = 0; i < entries.size(); ++i) poke16(at + 2 * uint32_t(i), entries[i]);
  }
  void cue(uint32_t cut, uint32_t sub_cut, int32_t frame) {
    poke8(kEvent + 8, cut);
    poke8(kEvent + 9, sub_cut);
    poke32(kEvent + 16, uint32_t(frame));
  }
  std::vector<uint32_t> poses() const {
    std::vector<uint32_t> out;
    for (const auto& c : calls_of("func_800322A8")) out.push_back(c.args[1]);
    return out;
  }
  // A channel step at `entry` by the channels' rules: for channel A, then
  // B (current cell, shown cell, index at +0/+2/+4 and +6/+8/+10 of the
  // block, scripts at +12 and +16), look one entry ahead (0x3FFF keeps the
  // index, 0x7FFF restarts it), and rebuild the channel's parts on the
  // member's grid when the cell shown changes.
  void channel_step(uint32_t entry, uint32_t part_a, uint32_t part_b, uint32_t columns, uint32_t rows,
                    uint32_t per_row) {
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> fields;
    const uint32_t parts[] = {part_a, part_b};
    for (uint32_t ch = 0; ch < 2; ++ch) {
      const uint32_t at = kBlock + 6 * ch, script = peek32(kBlock + 12 + 4 * ch);
      uint32_t index = peek16(at + 4);
      const uint32_t ahead = peek16(script + 2 * (index + 1));
      if (ahead == 0x7FFF)
        index = 0;
      else if (ahead != 0x3FFF)
        ++index;
      const uint32_t cell = peek16(script + 2 * index);
      if (cell != peek16(at + 2)) {
        calls.push_back({"func_8002D404", {cell, columns, rows, per_row}});
        calls.push_back({"func_8002D320", {kModel, parts[ch], cell * 0x101}});
      }
      fields.push_back({1248 + 6 * ch, 2, cell});
      fields.push_back({1250 + 6 * ch, 2, cell});
      fields.push_back({1252 + 6 * ch, 2, index});
    }
    expect_calls(calls);
    expect_effect(kWork, fields);
    call(entry, kWork, kBlock);
  }
  // A pair start: both channels at cell 0, shown -1, index 0; the pair's
  // two scripts.
  void pair_start(uint32_t entry, uint32_t p, uint32_t script_a, uint32_t script_b) {
    expect_calls({});
    expect_effect(kWork, {{1248, 4, 0xFFFF0000}, {1252, 4, 0}, {1256, 4, 0x0000FFFF}, {1260, 4, script_a},
                          {1264, 4, script_b}});
    call(entry, kWork, kBlock, p);
  }
  // The block as a start of pair p of a member's tables seeded by
  // seed_scripts leaves it.
  static std::vector<field_value> started(int32_t p) {
    if (p < 0) return {};
    return {{1248, 4, 0xFFFF0000}, {1252, 4, 0}, {1256, 4, 0x0000FFFF}, {1260, 4, kScriptA(uint32_t(p))},
            {1264, 4, kScriptA(uint32_t(p)) + 0x800}};
  }
  int16_t cell_a() { return int16_t(peek16(kBlock + 0)); }
  uint32_t rebuilds() const { return uint32_t(calls_of("func_8002D320").size()); }
};

// Each member's pair start on its own tables (the work argument unread):
// both cells and indexes cleared, nothing shown, the pair's two scripts.
TEST_F(St0bFaceCastTest, EachMembersStartTakesItsOwnTables) {
  const struct {
    uint32_t entry, table_a, table_b, pairs;
  } starts[] = {{0x80102D90, 0x8011A520, 0x8011A548, 10},
                {0x801033C8, 0x8011A6E4, 0x8011A720, 15},
                {0x80103BC8, 0x8011A8D0, 0x8011A904, 13},
                {0x80104404, 0x8011AA90, 0x8011AAC0, 12}};
  for (const auto& st : starts) {
    SCOPED_TRACE(testing::Message() << std::hex << st.entry);
    seed_scripts(st.table_a, st.table_b, st.pairs);
    const uint32_t after = peek32(kBlock + 20);
    expect_calls({});
    // The two channels' halfwords as a start leaves them (0, -1, 0 and
    // 0, -1, 0), the pair's two scripts; the word after them kept.
    expect_effect(kWork, {{1248, 4, 0xFFFF0000}, {1252, 4, 0}, {1256, 4, 0x0000FFFF},
                          {1260, 4, kScriptA(st.pairs - 1)}, {1264, 4, kScriptA(st.pairs - 1) + 0x800}});
    call(st.entry, 0x80123456, kBlock, st.pairs - 1);
    EXPECT_EQ(words(kBlock, 3), (std::vector<uint32_t>{0xFFFF0000, 0x00000000, 0x0000FFFF}));
    EXPECT_EQ(peek32(kBlock + 12), kScriptA(st.pairs - 1));
    EXPECT_EQ(peek32(kBlock + 16), kScriptA(st.pairs - 1) + 0x800);
    EXPECT_EQ(peek32(kBlock + 20), after);
  }
}

// Cast 3's pair start (0x80103BC8, tables 0x8011A8D0 / 0x8011A904) and
// its 42 x 64 step (0x80103C10).
TEST_F(St0bFaceCastTest, AStartThenAStepShowsEntryOneOfEachScript) {
  seed_scripts(0x8011A8D0, 0x8011A904, 13);
  pair_start(0x80103BC8, 12, kScriptA(12), kScriptA(12) + 0x800);
  EXPECT_EQ(peek32(kBlock + 12), kScriptA(12));
  EXPECT_EQ(peek32(kBlock + 16), kScriptA(12) + 0x800);
  EXPECT_EQ(int16_t(peek16(kBlock + 2)), -1);
  channel_step(0x80103C10, 0x00110010, 0x00130012, 42, 64, 6);
  EXPECT_EQ(cell_a(), 121);
  EXPECT_EQ(int16_t(peek16(kBlock + 6)), 221);
  const auto rebuilt = calls_of("func_8002D320");
  ASSERT_EQ(rebuilt.size(), 2u);
  EXPECT_EQ(rebuilt[0].args[0], kModel);
  EXPECT_EQ(rebuilt[0].args[1], 0x00110010u);
  EXPECT_EQ(rebuilt[0].args[2], 121u * 0x101u);
  EXPECT_EQ(rebuilt[1].args[1], 0x00130012u);
  const auto grid = calls_of("func_8002D404");
  ASSERT_FALSE(grid.empty());
  EXPECT_EQ(grid[0].args[1], 42u);
  EXPECT_EQ(grid[0].args[2], 64u);
  EXPECT_EQ(grid[0].args[3], 6u);
}

// Cast 2's 51 x 55 step (0x80103410): parts 15/16 and 17/18, 5 columns.
TEST_F(St0bFaceCastTest, CastTwosStepRebuildsItsOwnPartsOnItsGrid) {
  seed_scripts(0x8011A6E4, 0x8011A720, 15);
  pair_start(0x801033C8, 2, kScriptA(2), kScriptA(2) + 0x800);
  channel_step(0x80103410, 0x0010000F, 0x00120011, 51, 55, 5);
  EXPECT_EQ(cell_a(), 21);
  const auto rebuilt = calls_of("func_8002D320");
  ASSERT_EQ(rebuilt.size(), 2u);
  EXPECT_EQ(rebuilt[0].args[1], 0x0010000Fu);
  EXPECT_EQ(rebuilt[1].args[1], 0x00120011u);
  EXPECT_EQ(calls_of("func_8002D404")[0].args[1], 51u);
  EXPECT_EQ(calls_of("func_8002D404")[0].args[2], 55u);
  EXPECT_EQ(calls_of("func_8002D404")[0].args[3], 5u);
}

TEST_F(St0bFaceCastTest, MarkersHoldOrRestartAndAKeptCellIsRebuiltOnce) {
  struct marker_case {
    std::vector<uint16_t> script;
    std::vector<int16_t> shown;  // channel A's cell after each step
    uint32_t rebuilds_of_a;
  };
  const marker_case cases[] = {
      {{7, 0x3FFF}, {7, 7, 7}, 1},
      {{3, 4, 0x7FFF}, {4, 3, 4, 3}, 4},
      {{5, 6, 6, 6, 0x3FFF}, {6, 6, 6, 6}, 1},
  };
  for (const marker_case& c : cases) {
    SCOPED_TRACE(c.shown.size());
    import_calls.clear();
    put_script(kScriptArea, c.script);
    put_script(kScriptArea + 0x100, {9, 0x3FFF});
    poke32(0x8011A8D0, kScriptArea);
    poke32(0x8011A904, kScriptArea + 0x100);
    pair_start(0x80103BC8, 0, kScriptArea, kScriptArea + 0x100);
    std::vector<int16_t> shown;
    for (size_t i = 0; i < c.shown.size(); ++i) {
      channel_step(0x80103C10, 0x00110010, 0x00130012, 42, 64, 6);
      shown.push_back(cell_a());
    }
    EXPECT_EQ(shown, c.shown);
    uint32_t a = 0;
    for (const auto& r : calls_of("func_8002D320")) a += r.args[1] == 0x00110010u;
    EXPECT_EQ(a, c.rebuilds_of_a);
  }
}

struct setup_case {
  uint32_t entry;
  uint32_t cut;
  std::vector<int16_t> place;  // x, y, z; the spawn's (-70, 35, 90) where the set-up keeps it
  uint32_t pose;
  uint32_t script_a;           // the pair's script A
  uint32_t next;
  uint32_t ticks;
};

TEST_F(St0bFaceCastTest, SetUpsPickThePoseOfTheCutAndFreezeIt) {
  const setup_case cases[] = {
      {0x8010295C, 0, {-70, 35, 90}, 8, kScriptA(3), 1, 0},
      {0x8010295C, 3, {260, 20, 210}, 10, kScriptA(4), 3, 0},
      {0x8010295C, 5, {260, 20, 210}, 11, kScriptA(7), 4, 0},
      {0x801035D0, 0, {-70, 35, 90}, 8, kScriptA(1), 1, 0},
      {0x801035D0, 3, {255, 0, 400}, 12, kScriptA(6), 5, 1},
      {0x801035D0, 5, {255, 0, 400}, 13, kScriptA(8), 6, 1},
      {0x80102F98, 9, {-70, 35, 90}, 1, kScriptA(0), 1, 0},
      {0x801030BC, 9, {-70, 35, 90}, 2, kScriptA(11), 3, 0},
      {0x80103DE0, 9, {-70, 35, 90}, 1, kScriptA(0), 1, 0},
      {0x80103FC4, 9, {-70, 35, 90}, 3, 0, 4, 0},  // cast 4's second: no pair
  };
  for (const setup_case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry << " cut " << c.cut);
    spawned();
    seed_scripts(0x8011A520, 0x8011A548, 10);
    seed_scripts(0x8011A6E4, 0x8011A720, 15);
    seed_scripts(0x8011A8D0, 0x8011A904, 13);
    seed_scripts(0x8011AA90, 0x8011AAC0, 12);
    import_calls.clear();
    cue(c.cut, 0, 0);
    std::vector<port_test::expected_call> calls = {
        {"func_8002F9C4", {kWork, c.entry == 0x8010295C ? kWork + 3 : 0u}}, {"func_800322A8", {kWork, c.pose}}};
    if (c.ticks) calls.push_back({"func_80032488", {kWork}});
    expect_calls(calls);
    // Drawn, the look, the place, the next state at step 0, frozen, and
    // the pair started (its two scripts) when there is one.
    std::vector<field_value> fields = {{0, 1, peek8(kWork) | 2u}, {9, 1, c.next}, {10, 1, 0}, {13, 1, 1},
                                       {20, 2, uint16_t(c.place[0])}, {22, 2, uint16_t(c.place[1])},
                                       {24, 2, uint16_t(c.place[2])}, {344, 4, 0x02000200},
                                       {348, 4, 0x42100200}};
    if (c.script_a) {
      for (field_value f : std::vector<field_value>{{1248, 4, 0xFFFF0000}, {1252, 4, 0}, {1256, 4, 0x0000FFFF},
                                                    {1260, 4, c.script_a}, {1264, 4, c.script_a + 0x800}})
        fields.push_back(f);
    }
    expect_effect(kWork, fields);
    const uint32_t script = peek32(kBlock + 12);  // what the block held
    call(c.entry, kWork);
    expect_svector(kWork + 20, c.place[0], c.place[1], c.place[2]);
    EXPECT_EQ(poses(), std::vector<uint32_t>{c.pose});
    EXPECT_EQ(peek32(kBlock + 12), c.script_a ? c.script_a : script);
    EXPECT_EQ(peek8(kWork + 9), c.next);
    EXPECT_EQ(peek8(kWork + 13), 1u) << "frozen";
    EXPECT_EQ(peek8(kWork + 10), 0u);
    EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));
    EXPECT_EQ(peek8(kWork) & 2, 2u);
    EXPECT_EQ(calls_of("func_80032488").size(), c.ticks);
    ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
    EXPECT_TRUE(calls_of("func_8002F9EC").empty()) << "no second model";
    // Cast 1 binds by its subtype byte; the others without one.
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], c.entry == 0x8010295C ? kWork + 3 : 0u);
  }
}

// QUIRK kept: a set-up in a cut it has no pose for stays the state and
// raises the hold again each frame.
TEST_F(St0bFaceCastTest, ASetUpInAnotherCutStaysAndRaisesTheHoldEachFrame) {
  for (const uint32_t entry : {0x8010295Cu, 0x801035D0u}) {
    spawned();
    import_calls.clear();
    cue(2, 0, 0);
    for (uint32_t hold = 1; hold <= 2; ++hold) {
      // Drawn and bound again, the look, the step cleared, the hold raised.
      expect_calls({{"func_8002F9C4", {kWork, entry == 0x8010295C ? kWork + 3 : 0u}}});
      expect_effect(kWork, {{0, 1, peek8(kWork) | 2u}, {10, 1, 0}, {13, 1, hold}, {344, 4, 0x02000200},
                            {348, 4, 0x42100200}});
      call(entry, kWork);
    }
    EXPECT_EQ(peek8(kWork + 9), 0u);
    EXPECT_EQ(peek8(kWork + 13), 2u);
    EXPECT_TRUE(poses().empty());
  }
}

struct key_case {
  uint32_t entry;       // the state routine
  uint32_t sub_cut;
  int32_t frame;
  uint32_t hold_before;
  uint32_t hold_after;
  int32_t pair;         // the pair started by the frame's key, -1 none
};

TEST_F(St0bFaceCastTest, StatesActOnTheirKeyFramesOnly) {
  const key_case cases[] = {
      // Cast 1 state 3: frame 1 restarts pair 4 and releases the pose.
      {0x80102BDC, 0, 1, 1, 0, 4},
      {0x80102BDC, 0, 2, 1, 1, -1},
      // Cast 1 state 4 keys only in sub-cut 1.
      {0x80102CB4, 1, 32, 0, 0, 8},
      {0x80102CB4, 0, 32, 0, 0, -1},
      // Cast 2 state 5: 285 then 300.
      {0x80103240, 0, 285, 0, 0, 5},
      {0x80103240, 0, 300, 0, 0, 8},
      // Cast 3 state 6 in sub-cut 0: hold at 57, pair 9 and release at 270.
      {0x80103A1C, 0, 57, 0, 1, -1},
      {0x80103A1C, 0, 270, 1, 0, 9},
      {0x80103A1C, 1, 270, 1, 1, -1},
      // Cast 4 state 1.
      {0x80103E68, 0, 260, 0, 0, 2},
      // The other states' last keys; cast 3 state 3 has none.
      {0x80102B30, 0, 145, 0, 0, 5},
      {0x80103020, 0, 65, 0, 0, 0},
      {0x80103144, 0, 192, 0, 0, 11},
      {0x80103724, 0, 30, 0, 0, 0},
      {0x801037AC, 0, 35, 0, 0, 1},
      {0x80103858, 0, 30, 0, 0, -1},
      {0x8010395C, 0, 128, 0, 0, 6},
      {0x80103F3C, 0, 40, 0, 0, 2},
      {0x8010403C, 0, 195, 0, 0, 4},
      {0x801040E8, 0, 40, 0, 0, 7},
      {0x801041A8, 0, 75, 0, 0, 10},
      {0x80104254, 0, 220, 0, 0, 10},
      {0x80104254, 0, 219, 0, 0, -1},
      // A key that only starts a pair leaves a raised hold alone.
      {0x80103240, 0, 285, 2, 2, 5},
      {0x80103E68, 0, 260, 2, 2, 2},
  };
  for (const key_case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry << std::dec << " frame " << c.frame);
    spawned();
    seed_scripts(0x8011A520, 0x8011A548, 10);
    seed_scripts(0x8011A6E4, 0x8011A720, 15);
    seed_scripts(0x8011A8D0, 0x8011A904, 13);
    seed_scripts(0x8011AA90, 0x8011AAC0, 12);
    poke8(kWork + 10, 1);  // entered before
    poke8(kWork + 13, c.hold_before);
    poke32(kBlock + 12, 0);
    cue(0, c.sub_cut, c.frame);
    expect_calls({});
    std::vector<field_value> fields = started(c.pair);
    fields.push_back({13, 1, c.hold_after});
    expect_effect(kWork, fields);
    call(c.entry, kWork);
    EXPECT_EQ(peek8(kWork + 13), c.hold_after);
    EXPECT_EQ(peek32(kBlock + 12), c.pair < 0 ? 0u : kScriptA(uint32_t(c.pair)));
  }
}

// A state's entry: its pose, its pair, the release where it has one, the
// sub-state counted; a frame that is no key then changes nothing.
TEST_F(St0bFaceCastTest, AStateEntryStartsPoseAndPairAndReleasesWhereItSays) {
  struct entry_case {
    uint32_t entry;
    uint32_t pose;
    int32_t pair;
    uint32_t hold_after;
  };
  const entry_case cases[] = {
      {0x80102AA8, 8, 3, 1},    // cast 1 state 1 keeps the hold
      {0x80103240, 3, 5, 0},    // cast 2 state 5 releases
      {0x801038C0, 11, -1, 1},  // cast 3 state 4: no pair
      {0x801042DC, 7, 9, 0},    // cast 4 state 8 releases
      {0x80102B30, 9, 1, 1},
      {0x80103020, 1, -1, 1},
      {0x80103144, 2, 2, 1},
      {0x80103724, 8, 1, 1},
      {0x801037AC, 9, 1, 1},
      {0x80103858, 10, 3, 1},
      {0x8010395C, 12, 6, 1},
      {0x80103F3C, 2, 3, 1},
      {0x8010403C, 3, 4, 0},
      {0x801040E8, 4, 7, 0},
      {0x801041A8, 5, 8, 0},
      {0x80104254, 6, 9, 0},
  };
  for (const entry_case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry);
    spawned();
    seed_scripts(0x8011A520, 0x8011A548, 10);
    seed_scripts(0x8011A6E4, 0x8011A720, 15);
    seed_scripts(0x8011A8D0, 0x8011A904, 13);
    seed_scripts(0x8011AA90, 0x8011AAC0, 12);
    import_calls.clear();
    poke8(kWork + 13, 1);
    const uint32_t script = peek32(kBlock + 12);  // what the block held
    cue(0, 0, 999);
    expect_calls({{"func_800322A8", {kWork, c.pose, 0}}});
    std::vector<field_value> fields = started(c.pair);
    fields.push_back({10, 1, 1});
    fields.push_back({13, 1, c.hold_after});
    expect_effect(kWork, fields);
    call(c.entry, kWork);
    expect_calls({});
    expect_effect(kWork, {});
    call(c.entry, kWork);
    EXPECT_EQ(poses(), std::vector<uint32_t>{c.pose});
    EXPECT_EQ(peek32(kBlock + 12), c.pair < 0 ? script : kScriptA(uint32_t(c.pair)));
    EXPECT_EQ(peek8(kWork + 13), c.hold_after);
    EXPECT_EQ(peek8(kWork + 10), 1u);
  }
}

TEST_F(St0bFaceCastTest, CastFoursThirdSetUpBindsTheSecondModelOnce) {
  seed_scripts(0x8011AA90, 0x8011AAC0, 12);
  poke8(kWork + 9, 9);
  // The entry: the second model bound, drawn, the look, pose 0 and pair 0,
  // counted and frozen; later frames do nothing.
  expect_calls({{"func_8002F9EC", {kWork}}, {"func_800322A8", {kWork, 0, 0}}});
  std::vector<field_value> fields = started(0);
  for (field_value f : std::vector<field_value>{{0, 1, peek8(kWork) | 2u}, {10, 1, 1}, {13, 1, 1},
                                                {344, 4, 0x02000200}, {348, 4, 0x42100200}})
    fields.push_back(f);
  expect_effect(kWork, fields);
  call(0x80104364, kWork);
  expect_calls({});
  expect_effect(kWork, {});
  call(0x80104364, kWork);
  EXPECT_EQ(calls_of("func_8002F9EC").size(), 1u);
  EXPECT_TRUE(calls_of("func_8002F9C4").empty());
  EXPECT_EQ(poses(), std::vector<uint32_t>{0});
  EXPECT_EQ(peek32(kBlock + 12), kScriptA(0));
  EXPECT_EQ(peek8(kWork + 13), 1u);
  EXPECT_EQ(peek8(kWork + 10), 1u);
  EXPECT_EQ(peek8(kWork + 9), 9u);
}

// The frames run the member's state from its own table, tick the
// animation unless held, and step the channels; cast 4's channels stand
// still while the event's byte +7 is set.
TEST_F(St0bFaceCastTest, FramesRunTheStateTickAndStepTheChannels) {
  struct frame_case {
    uint32_t entry;
    uint32_t states;
    uint32_t hold;
    uint32_t still;
    uint32_t ticks;
    bool stepped;
  };
  const frame_case cases[] = {
      {0x80102F24, 0x8011A570, 0, 0, 1, true},
      {0x8010355C, 0x8011A75C, 1, 0, 0, true},
      {0x80103D5C, 0x8011A938, 0, 0, 1, true},
      {0x80103D5C, 0x8011A938, 0, 1, 1, false},
  };
  constexpr uint32_t kState = 0x801E0100;  // no module holds it
  for (const frame_case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.entry << " still " << c.still);
    spawned();
    put_script(kScriptArea, {1, 2, 0x3FFF});
    // Both channels as a pair start leaves them: cell 0, shown -1, index 0.
    put_words(kBlock, {0xFFFF0000, 0, 0x0000FFFF});
    poke32(kBlock + 12, kScriptArea);
    poke32(kBlock + 16, kScriptArea);
    poke8(kWork + 9, 2);
    poke32(c.states + 8, kState);
    poke8(kWork + 13, c.hold);
    poke8(kEvent + 7, c.still);
    import_calls.clear();
    address_calls.clear();
    // The state, the tick unless held, then the member's channel step: both
    // channels move to entry 1 (cell 2) and are rebuilt on its grid.
    std::vector<port_test::expected_call> calls = {{kState, {kWork}}};
    if (c.ticks) calls.push_back({"func_80032488", {kWork}});
    const bool small = c.entry == 0x80102F24;  // cast 2: 51 x 55, parts 15 to 18
    if (c.stepped) {
      for (uint32_t part : small ? std::vector<uint32_t>{0x0010000F, 0x00120011}
                                 : std::vector<uint32_t>{0x00110010, 0x00130012}) {
        calls.push_back({"func_8002D404", {2, small ? 51u : 42u, small ? 55u : 64u, small ? 5u : 6u}});
        calls.push_back({"func_8002D320", {kModel, part, 0x202}});
      }
    }
    expect_calls(calls);
    expect_effect(kWork, c.stepped ? std::vector<field_value>{{1248, 2, 2}, {1250, 2, 2}, {1252, 2, 1},
                                                              {1254, 2, 2}, {1256, 2, 2}, {1258, 2, 1}}
                                   : std::vector<field_value>{});
    call(c.entry, kWork);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, kState);
    EXPECT_EQ(calls_of("func_80032488").size(), c.ticks);
    EXPECT_EQ(cell_a(), c.stepped ? 2 : 0);
  }
}

}  // namespace st0b_face_cast_test
