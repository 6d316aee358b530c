// Stage 07's face-texture actors: the cue lists chosen at set-up, cues
// taken only on their exact cut and frame, the face scripts' durations and
// jumps, and faces that keep moving while the body is held.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st07_cue_actors_test {

constexpr uint32_t kInit1 = 0x80103460;
constexpr uint32_t kMain1 = 0x8010377C;
constexpr uint32_t kInit2 = 0x80103EDC;

constexpr uint32_t kPhase = port_test::kStageRoomEventByte;
constexpr uint32_t kCuts = 0x800C4C50;
constexpr uint32_t kCutFrame = 0x800C4C64;
constexpr uint32_t kWork = 0x80140000;
constexpr uint32_t kResource = 0x80150000;

// Actor 1's channel A and B variables, its tables and lists.
constexpr uint32_t kScriptA = 0x80108C10, kScriptB = 0x80108C18;
constexpr uint32_t kCueA = 0x80108C20, kCueB = 0x80108C24;
constexpr uint32_t kScriptTableA = 0x80106720;
constexpr uint32_t kCueListA = 0x8010682C, kCueListB = 0x80106844;
constexpr uint32_t kStates1 = 0x801068E8;
constexpr uint32_t kScripts = 0x80170000;  // the test's scripts
constexpr uint32_t kPairs = 0x80108C10;      // both actors' channel variables

// An actor's channel variables and its two script tables.
struct pair_def {
  uint32_t vars, table_a, table_b;
};
constexpr pair_def kPair1{0x80108C10, 0x80106720, 0x801067F4};
constexpr pair_def kPair2{0x80108C28, 0x80106A38, 0x80106AC8};
constexpr uint32_t kIdle = 0x80170100;     // a record held for good

class St07CueActorTest : public port_test::StageLibraryTest {
 protected:
  St07CueActorTest() : StageLibraryTest({&q5_st07::kModule}) {
    load(&q5_st07::kModule);
    for (const char* name : {"func_8002F9C4", "func_800322A8", "func_80030150"})
      answer_import(name, [](const port_test::import_call&) { return 0u; });
    answer_import("func_80032488", [this](const port_test::import_call&) {
      ++ticks;
      return 0u;
    });
    // The cell's offset in the grid: the cell with the grid's shape.
    answer_import("func_8002D404", [](const port_test::import_call& c) {
      return c.args[0] << 16 | c.args[1] << 8 | (c.args[2] + c.args[3]);
    });
    answer_import("func_8002D320", [this](const port_test::import_call& c) {
      EXPECT_EQ(c.args[0], kResource);
      EXPECT_EQ(c.args[2] & 0xFFFF, 51u << 8 | 60u) << "cells of 51 x 55, 5 columns";
      cells.push_back(std::string(c.args[1] == 0x0010000F ? "A" : "B") +
                      std::to_string(c.args[2] >> 16));
      return 0u;
    });
    declare_work(kWork, 960);  // the actor, seeded outside the pools
    // The two actors' channel variables: script pointers, frame counters
    // and cue pointers of pair 1 (0x80108C10) and pair 2 (0x80108C28).
    also_writes(0x80108C10, 48);
    // The actor over what its work held (the pattern), as the allocator
    // hands it out (state 0, behaviour 0, not held) and its spawn leaves
    // it: alive, at (-1500, -260, 2300) in both forms; its model's
    // resource.
    fill_pattern(kWork, 400);
    as_allocated(kWork, true);
    poke8(kWork, 1);
    put_svector(kWork + 20, -1500, -260, 2300);
    put_words(kWork + 28, {uint32_t(-1500) << 16, uint32_t(-260) << 16, 2300u << 16});
    poke32(kWork + 136, kResource);
    poke32(kStates1, 0x80160000);
    put_words(kIdle, {0x00000009});
    poke32(kScriptA, kIdle);
    poke32(kScriptB, kIdle);
  }
  // The writes of one frame's cue check on pair `p`, worked from its
  // variables as they stand (the cue pointers as given when the set-up
  // has just chosen them): for channel A then B the next cue, when it names
  // the event's cut halfword and frame, starts its script (the cell changed,
  // its counter 0) and moves on 6 bytes; then each channel's step by its
  // record's duration: 0 holds, a negative one jumps back that many
  // records (a cell change), a positive one counts and moves on at it.
  void expect_channels(const pair_def& p, int64_t cue_a = -1, int64_t cue_b = -1) {
    uint32_t script[2] = {peek32(p.vars), peek32(p.vars + 8)};
    uint32_t counter[2] = {peek16(p.vars + 4), peek16(p.vars + 12)};
    uint32_t cue[2] = {cue_a >= 0 ? uint32_t(cue_a) : peek32(p.vars + 16),
                       cue_b >= 0 ? uint32_t(cue_b) : peek32(p.vars + 20)};
    const uint32_t cuts = peek16(kCuts), frame = peek16(kCutFrame);
    for (int ch = 0; ch < 2; ++ch) {
      if (peek8(cue[ch]) != 0xFF && peek16(cue[ch]) == cuts && peek16(cue[ch] + 2) == frame) {
        script[ch] = peek32((ch ? p.table_b : p.table_a) + 4 * peek16(cue[ch] + 4));
        counter[ch] = 0;
        cue[ch] += 6;
      }
    }
    for (int ch = 0; ch < 2; ++ch) {
      const int32_t duration = int16_t(peek16(script[ch] + 2));
      if (duration < 0) {
        script[ch] += uint32_t(4 * duration);
        counter[ch] = 0;
      } else if (duration > 0) {
        counter[ch] = (counter[ch] + 1) & 0xFFFF;
        if (int32_t(counter[ch]) == duration) {
          script[ch] += 4;
          counter[ch] = 0;
        }
      }
    }
    const uint32_t at = p.vars - kPairs;
    expect_effect(kPairs, 48, {{at, 4, script[0]}, {at + 4, 2, counter[0]}, {at + 8, 4, script[1]},
                               {at + 12, 2, counter[1]}, {at + 16, 4, cue[0]}, {at + 20, 4, cue[1]}});
  }
  // The actor set up on cue list A (list B ended) with script 1 of table A.
  void set_up(std::initializer_list<uint32_t> cue_halfwords, std::initializer_list<uint32_t> script) {
    uint32_t a = kCueListA;
    for (uint32_t h : cue_halfwords) {
      poke16(a, h);
      a += 2;
    }
    poke16(a, 0x00FF);
    poke16(kCueListB, 0x00FF);
    put_words(kScripts, script);
    poke32(kScriptTableA + 4, kScripts);
    poke8(kPhase, 0);
    poke16(kCuts, 0x0102);
    poke32(kCutFrame, 0);
    expect_calls(init_calls(kStates1));
    expect_effect(kWork, set_up_fields());
    expect_channels(kPair1, kCueListA, kCueListB);
    call(kInit1, kWork);
  }
  // The set-up's calls: the model bound, animation 0, then the first frame
  // of the main: the state routine of +9, the position, a tick.
  std::vector<port_test::expected_call> init_calls(uint32_t states) {
    return {{"func_8002F9C4", {kWork, 0}},
            {"func_800322A8", {kWork, 0, 0}},
            {peek32(states + 4 * peek8(kWork + 9)), {kWork}},
            {"func_80030150", {kWork + 28, kWork + 20}},
            {"func_80032488", {kWork}}};
  }
  static std::vector<port_test::GameTest::field_value> set_up_fields() {
    return {{8, 1, 1}, {344, 2, 512}, {346, 2, 512}, {348, 2, 512}, {350, 2, 0x4210}};
  }
  // Actor 1's frame: the state routine, the position, the tick unless held,
  // then each cell the cue check and the channels show: its offset in the
  // 51 x 55 grid of 5 columns and its application to the channel's parts.
  std::vector<port_test::expected_call> frame_calls(const std::vector<std::string>& shown_cells) {
    std::vector<port_test::expected_call> out{{peek32(kStates1 + 4 * peek8(kWork + 9)), {kWork}},
                                              {"func_80030150", {kWork + 28, kWork + 20}}};
    if (peek8(kWork + 12) == 0) out.push_back({"func_80032488", {kWork}});
    for (const std::string& s : shown_cells) {
      const uint32_t n = uint32_t(std::stoul(s.substr(1)));
      out.push_back({"func_8002D404", {n, 51, 55, 5}});
      out.push_back({"func_8002D320", {kResource, s[0] == 'A' ? 0x0010000Fu : 0x00120011u,
                                       n << 16 | 51u << 8 | 60u}});
    }
    return out;
  }
  // Frames at the given frame counts, each showing the cells stated.
  void expect_run(std::initializer_list<uint32_t> frames,
                  const std::vector<std::vector<std::string>>& want) {
    size_t i = 0;
    for (uint32_t f : frames) {
      SCOPED_TRACE(f);
      cells.clear();
      poke32(kCutFrame, f);
      expect_calls(frame_calls(want[i]));
      expect_channels(kPair1);
      call(kMain1, kWork);
      EXPECT_EQ(cells, want[i]);
      ++i;
    }
  }
  // A script record: cell and duration.
  static uint32_t rec(uint32_t cell, int16_t duration) { return cell | uint32_t(uint16_t(duration)) << 16; }
  std::vector<std::string> cells;
  int ticks = 0;
};

using shown = std::vector<std::vector<std::string>>;

// The set-up takes phase 6's own cue lists or the others'; actor 2 reads
// one list for both channels in phase 6.
TEST_F(St07CueActorTest, TheSetUpChoosesTheCueListsByPhase) {
  struct phase_case {
    uint32_t init;
    uint8_t phase;
    uint32_t cue_a_var, cue_b_var, cue_a, cue_b;
  };
  const phase_case cases[] = {
      {kInit1, 6, kCueA, kCueB, 0x8010687C, 0x801068AC},
      {kInit1, 0xFF, kCueA, kCueB, 0x8010682C, 0x80106844},
      {kInit2, 6, 0x80108C38, 0x80108C3C, 0x80106B7C, 0x80106B7C},
      {kInit2, 5, 0x80108C38, 0x80108C3C, 0x80106B0C, 0x80106B20},
  };
  poke32(0x80106BCC, 0x80160000);
  for (const phase_case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.init << " " << int(c.phase));
    poke8(kWork + 8, 0);
    poke8(kPhase, c.phase);
    // The lists end at once, so the first frame takes no cue.
    for (uint32_t l : {c.cue_a, c.cue_b}) poke16(l, 0x00FF);
    address_calls.clear();
    expect_calls(init_calls(c.init == kInit1 ? kStates1 : 0x80106BCC));
    expect_effect(kWork, set_up_fields());
    expect_channels(c.init == kInit1 ? kPair1 : kPair2, c.cue_a, c.cue_b);
    call(c.init, kWork);
    EXPECT_EQ(peek32(c.cue_a_var), c.cue_a);
    EXPECT_EQ(peek32(c.cue_b_var), c.cue_b);
    EXPECT_EQ(peek8(kWork + 8), 1u);
    EXPECT_EQ(address_calls.size(), 1u) << "the first frame runs at once";
  }
}

// A cue fires on its exact cut and frame; a second cue at the same place
// waits until that place comes again; the first record of duration 1 is
// left in the frame it was shown, a record of 2 after two frames.
TEST_F(St07CueActorTest, CuesFireOnceOnTheirExactPosition) {
  set_up({0x0102, 5, 1, 0x0102, 5, 1}, {rec(3, 1), rec(4, 2), rec(5, 0)});
  expect_run({4, 5, 6, 7, 8}, shown{{}, {"A3", "A4"}, {}, {"A5"}, {}});
  {
    SCOPED_TRACE("the second cue at the place's return");
    expect_run({5, 6}, shown{{"A3", "A4"}, {}});
  }
  SCOPED_TRACE("the list has ended: only the script moves on");
  expect_run({5}, shown{{"A5"}});
}

// A cue whose frame has passed never fires, and the cues behind it wait.
TEST_F(St07CueActorTest, APassedCueKeepsItsChannelWaiting) {
  set_up({0x0102, 3, 1, 0x0102, 8, 1}, {rec(3, 0)});
  expect_run({5, 6, 7, 8, 9}, shown{{}, {}, {}, {}, {}});
  EXPECT_EQ(peek32(kCueA), kCueListA);
}

// A duration of -3 shows its own cell for one frame and then returns to
// the first record.
TEST_F(St07CueActorTest, ANegativeDurationJumpsBack) {
  set_up({0x0102, 1, 1}, {rec(1, 1), rec(2, 1), rec(3, 1), rec(7, -3)});
  expect_run({1, 2, 3, 4, 5}, shown{{"A1", "A2"}, {"A3"}, {"A7"}, {"A1"}, {"A2"}});
}

// Held, the body stops ticking while the face follows its script.
TEST_F(St07CueActorTest, TheHoldKeepsTheFaceMoving) {
  set_up({0x0102, 1, 1}, {rec(1, 1), rec(2, 1), rec(3, 0)});
  poke8(kWork + 12, 1);
  ticks = 0;
  expect_run({1, 2}, shown{{"A1", "A2"}, {"A3"}});
  EXPECT_EQ(ticks, 0);
  poke8(kWork + 12, 0);
  expect_run({3}, shown{{}});
  EXPECT_EQ(ticks, 1);
}

// Each actor's main by its own entry, on its own state table, channel
// variables, parts and grid: the state routine of byte +9 with the work,
// the position conversion, the animation tick, then the cue check, whose
// cue due in this frame shows its script's first cell.
TEST_F(St07CueActorTest, EachActorsMainRunsItsStateThenItsCues) {
  struct actor_row {
    const char* name;
    uint32_t main, states, script_a, script_b, cue_a, table_a, parts_a;
    uint32_t cell_w, cell_h, columns;
  };
  const actor_row rows[] = {
      {"actor 1", kMain1, 0x801068E8, 0x80108C10, 0x80108C18, 0x80108C20, 0x80106720, 0x0010000F,
       51, 55, 5},
      {"actor 2", 0x80104320, 0x80106BCC, 0x80108C28, 0x80108C30, 0x80108C38, 0x80106A38,
       0x00110010, 42, 64, 6},
  };
  std::vector<std::vector<uint32_t>> shown_calls;
  answer_import("func_8002D320", [&](const port_test::import_call& c) {
    shown_calls.push_back({c.args[0], c.args[1], c.args[2]});
    return 0u;
  });
  constexpr uint32_t kCues = 0x80170200, kEnd = 0x80170300;
  for (const actor_row& r : rows) {
    SCOPED_TRACE(r.name);
    import_calls.clear();
    address_calls.clear();
    shown_calls.clear();
    poke8(kWork + 8, 1);
    poke8(kWork + 9, 3);
    poke8(kWork + 12, 0);
    poke32(r.states + 12, 0x80160040);
    poke16(kCuts, 0x0204);
    poke32(kCutFrame, 17);
    put_words(kCues, {0x00110204, 0x00FF0002});  // cut 4 sub-cut 2, frame 17, script 2
    poke16(kEnd, 0x00FF);
    poke32(r.cue_a, kCues);
    poke32(r.cue_a + 4, kEnd);
    poke32(r.table_a + 8, kScripts);
    put_words(kScripts, {rec(9, 0)});
    poke32(r.script_b, kIdle);
    expect_calls({{0x80160040, {kWork}},
                  {"func_80030150", {kWork + 28, kWork + 20}},
                  {"func_80032488", {kWork}},
                  {"func_8002D404", {9, r.cell_w, r.cell_h, r.columns}},
                  {"func_8002D320", {kResource, r.parts_a, 9u << 16 | r.cell_w << 8 | (r.cell_h + r.columns)}}});
    expect_channels(r.main == kMain1 ? kPair1 : kPair2);
    call(r.main, kWork);
    ASSERT_EQ(address_calls.size(), 1u);
    EXPECT_EQ(address_calls[0].address, 0x80160040u);
    EXPECT_EQ(address_calls[0].args[0], kWork);
    std::vector<std::string> order;
    for (const port_test::import_call& c : import_calls) order.push_back(c.name);
    EXPECT_EQ(order, (std::vector<std::string>{"func_80030150", "func_80032488", "func_8002D404",
                                               "func_8002D320"}));
    EXPECT_EQ(calls_of("func_80030150")[0].args[0], kWork + 28);
    EXPECT_EQ(calls_of("func_80030150")[0].args[1], kWork + 20);
    EXPECT_EQ(calls_of("func_80032488")[0].args[0], kWork);
    const port_test::import_call cell = calls_of("func_8002D404")[0];
    EXPECT_EQ((std::vector<uint32_t>{cell.args[0], cell.args[1], cell.args[2], cell.args[3]}),
              (std::vector<uint32_t>{9, r.cell_w, r.cell_h, r.columns}));
    EXPECT_EQ(shown_calls,
              (std::vector<std::vector<uint32_t>>{
                  {kResource, r.parts_a, 9u << 16 | r.cell_w << 8 | (r.cell_h + r.columns)}}));
    EXPECT_EQ(peek32(r.cue_a), kCues + 6);
    EXPECT_EQ(peek32(r.script_a), kScripts);
  }
}

}  // namespace st07_cue_actors_test
