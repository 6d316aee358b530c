// Stage 0A's cue creatures, run at the stage's console addresses: the
// order of exit test and move in the phases, the pause after the run
// signal, the held pose, the spin's stop, the shadow's window, the dash and
// rise's and the wanderer's phases.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/overlay_modules.h"
#include "tests/support/stage_library_test.h"

namespace st0a_cue_test {

constexpr uint32_t kMain = 0x80102DA8;
constexpr uint32_t kHold = 0x80102E8C;
constexpr uint32_t kStepsA = 0x80103028;
constexpr uint32_t kDoubleDrop = 0x80103168;
constexpr uint32_t kRunSignal = 0x80103384;
constexpr uint32_t kPause = 0x801034B4;
constexpr uint32_t kDashRise = 0x80103630;
constexpr uint32_t kSpin = 0x801038EC;
constexpr uint32_t kDoubleDrop2 = 0x80103A3C;
constexpr uint32_t kTypes = 0x80115938;
constexpr uint32_t kStepTableA = 0x80115948;

constexpr uint32_t kWork = 0x8009F108;
constexpr uint32_t kTimer = kWork + 840;
constexpr uint32_t kEvent = port_test::kStageEventState;

class St0aCueTest : public port_test::StageLibraryTest {
 protected:
  St0aCueTest() : StageLibraryTest({&q5_st0a::kModule}) {
    load(&q5_st0a::kModule);
    for (const char* quiet : {"func_8002F9C4", "func_800322A8", "func_80032488", "func_8002C8CC",
                              "func_8002FEA4"})
      answer_import(quiet, [](const port_test::import_call&) { return 0u; });
    fill(kWork, 960, 0);
    fill(kEvent, 16, 0);
  }
  void step(uint32_t routine) { call(routine, kWork, kEvent, kTimer); }
  size_t moves() const { return calls_of("func_8002FEA4").size(); }
  // The moves made since the last clear, as (speed, vertical, side).
  std::vector<std::vector<int32_t>> move_args() const {
    std::vector<std::vector<int32_t>> out;
    for (const auto& c : calls_of("func_8002FEA4")) {
      EXPECT_EQ(c.args[0], kWork);
      out.push_back({int32_t(c.args[1]), int32_t(c.args[2]), int32_t(c.args[3])});
    }
    return out;
  }
  // Coming into view with animation n: drawn, the model bound, the sizes
  // and colour, the animation restarted, no ground record.
  void expect_in_view(uint32_t n) {
    EXPECT_EQ(peek8(kWork) & 0x02u, 0x02u);
    EXPECT_EQ(peek8(kWork) & 0xFDu, 0x58u) << "the other flags kept";
    ASSERT_EQ(calls_of("func_8002F9C4").size(), 1u);
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[0], kWork);
    EXPECT_EQ(calls_of("func_8002F9C4")[0].args[1], 0u);
    EXPECT_EQ(words(kWork + 344, 2), (std::vector<uint32_t>{0x02000200, 0x42100200}));
    EXPECT_EQ(peek8(kWork + 172), n);
    EXPECT_EQ(peek8(kWork + 173), 0xFFu);
    EXPECT_EQ(peek32(kWork + 120), 0u);
  }
  // A step routine's row: the work cleared but for step s in phase p at
  // timer t, the end-of-animation flag, and the request, mark and heading
  // a phase that leaves them shows unchanged (0x44, 0x33, 4000).
  void phase_row(uint32_t s, uint32_t p, int32_t t, bool held) {
    import_calls.clear();
    fill(kWork, 960, 0);
    poke8(kWork + 8, s);
    poke8(kWork + 9, p);
    poke16(kTimer, uint32_t(t));
    poke8(kWork + 167, held ? 0xFF : 0x7F);
    poke8(kWork + 172, 0x44);
    poke8(kWork + 272, 0x33);
    poke16(kWork + 86, 4000);
  }
  // The row's phase, timer, request, mark and heading afterwards.
  void expect_phase(uint32_t p, int32_t t, uint32_t anim, uint32_t mark, int32_t heading) {
    EXPECT_EQ(peek8(kWork + 9), p);
    EXPECT_EQ(peek_s16(kTimer), t);
    EXPECT_EQ(peek8(kWork + 172), anim);
    EXPECT_EQ(peek8(kWork + 272), mark);
    EXPECT_EQ(peek_s16(kWork + 86), heading);
  }
  void pattern() {
    fill(kWork, 960, 0x5A);
    poke8(kWork, 0x58);
    fill(kEvent, 16, 0xA5);
    poke8(kWork + 8, 3);
    poke8(kWork + 9, 0);
    import_calls.clear();
  }
};

// An exit test that comes first ends the phase without a move; a move
// that comes last still happens in the frame the phase ends.
TEST_F(St0aCueTest, ExitTestFirstPhasesDoNotMoveOnTheirLastFrame) {
  struct phase_case {
    uint32_t routine, phase;
    int32_t timer;
    size_t moves;
    uint32_t next_phase;
    uint32_t speed, vertical;  // of the move
    std::vector<field_value> writes;
  };
  // The turning run's frame turns by 32 (from heading 0); the others count
  // the timer on or change the phase.
  const phase_case cases[] = {
      {kDoubleDrop, 1, 5, 1, 1, 128, 0, {{840, 2, 6}, {86, 2, 32}}},
      {kDoubleDrop, 1, 6, 1, 2, 128, 0, {{9, 1, 2}}},  // move last
      {kDoubleDrop, 3, 7, 1, 3, 48, 64, {{840, 2, 8}}},
      {kDoubleDrop, 3, 8, 0, 4, 0, 0, {{9, 1, 4}}},  // test first
      {kDoubleDrop, 8, 12, 1, 8, 48, 64, {{840, 2, 13}}},
      {kDoubleDrop, 8, 13, 0, 9, 0, 0, {{9, 1, 9}}},  // test first
      {kRunSignal, 1, 11, 1, 1, 128, 0, {{840, 2, 12}}},
      {kRunSignal, 1, 12, 0, 2, 0, 0, {{9, 1, 2}}},  // test first
      {kDoubleDrop2, 3, 7, 1, 3, 48, 64, {{840, 2, 8}}},
      {kDoubleDrop2, 3, 8, 0, 4, 0, 0, {{9, 1, 4}}},  // test first
      {kDoubleDrop2, 6, 24, 1, 7, 128, 0, {{9, 1, 7}}},  // move last
  };
  for (const phase_case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine << " phase " << c.phase << " timer "
                                    << std::dec << c.timer);
    import_calls.clear();
    poke8(kWork + 9, c.phase);
    poke16(kTimer, uint32_t(c.timer));
    if (c.moves != 0)
      expect_calls({{"func_8002FEA4", {kWork, c.speed, c.vertical, 0u}}});
    else
      expect_calls({});
    expect_effect(kWork, c.writes);  // the timer lies at +840 of the work
    step(c.routine);
    EXPECT_EQ(moves(), c.moves);
    EXPECT_EQ(peek8(kWork + 9), c.next_phase);
  }
}

// The run signal hands over with timer 0 and handshake 1; the pause then
// counts from 0 and lasts until the timer reaches 57.
TEST_F(St0aCueTest, ThePauseAfterTheRunSignalLastsTo57) {
  poke8(kWork + 8, 3);
  poke8(kWork + 9, 3);
  poke16(kTimer, 6);
  // Handshake 1, the timer back to 0, the next step.
  expect_calls({});
  expect_effect(kWork, {{840, 2, 0}, {9, 1, 0}, {8, 1, 4}});
  expect_effect(kEvent, {{7, 1, 1}});
  step(kRunSignal);
  EXPECT_EQ(peek8(kEvent + 7), 1u);
  EXPECT_EQ(peek8(kWork + 8), 4u);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  int frames = 0;
  while (peek8(kWork + 8) == 4 && frames < 100) {
    // The entry (mark 8, animation 18) runs into the count in its frame;
    // the timer goes on from 0 to 57, then the next step.
    const uint32_t t = peek16(kTimer);
    std::vector<field_value> fields;
    if (frames == 0) fields = {{9, 1, 1}, {272, 1, 8}, {172, 1, 18}};
    if (t < 57)
      fields.push_back({840, 2, t + 1});
    else
      fields = {{9, 1, 0}, {8, 1, 5}};
    expect_calls({});
    expect_effect(kWork, fields);
    step(kPause);
    ++frames;
  }
  EXPECT_EQ(frames, 58);
  EXPECT_EQ(peek16(kTimer), 57u);
  EXPECT_EQ(peek8(kWork + 172), 18u);
  EXPECT_EQ(peek8(kWork + 272), 8u);
}

// The holding creature comes into view with animation 25 and restarts it
// at frame 0 every frame until the sub-cut reads 5; then it plays on.
TEST_F(St0aCueTest, TheHoldRestartsAnimation25UntilTheSubCut) {
  poke8(kWork + 3, 1);
  poke32(kTypes + 4, kHold);
  // The type's routine (reached by its address), then the main's
  // animation step: held at animation 25's first frame.
  const port_test::expected_call hold = {kHold, {kWork, kEvent, kTimer}};
  const port_test::expected_call restart = {"func_800322A8", {kWork, 25, 0}};
  for (int frame = 0; frame < 3; ++frame) {
    expect_calls({hold, restart});
    if (frame == 0)
      expect_effect(kWork, {{0, 1, 0x02},
                            {8, 1, 1},
                            {172, 2, 0xFF19},
                            {344, 2, 512},
                            {346, 2, 512},
                            {348, 2, 512},
                            {350, 2, 0x4210},
                            {120, 4, 0}});
    else
      expect_effect(kWork, {});
    call(kMain, kWork);
  }
  EXPECT_EQ(peek8(kWork) & 2, 2u);
  EXPECT_EQ(peek16(kWork + 344), 512u);
  EXPECT_EQ(peek16(kWork + 350), 0x4210u);
  const auto starts = calls_of("func_800322A8");
  ASSERT_EQ(starts.size(), 3u);
  for (const auto& s : starts) EXPECT_EQ((std::vector<uint32_t>{s.args[1], s.args[2]}),
                                         (std::vector<uint32_t>{25, 0}));
  EXPECT_TRUE(calls_of("func_80032488").empty());
  EXPECT_EQ(calls_of("func_8002C8CC").size(), 3u);
  poke8(kEvent + 9, 5);
  expect_calls({hold, restart});
  expect_effect(kWork, {{8, 1, 2}});
  call(kMain, kWork);
  EXPECT_EQ(peek8(kWork + 8), 2u);
  expect_calls({hold, {"func_80032488", {kWork}}});
  expect_effect(kWork, {{173, 1, 25}});
  call(kMain, kWork);
  EXPECT_EQ(calls_of("func_800322A8").size(), 4u);
  EXPECT_EQ(calls_of("func_80032488").size(), 1u);
}

// The main frame runs the type's routine with the work, the event state
// and the work's own timer at +840.
TEST_F(St0aCueTest, TheMainRunsTheTypesRoutineWithItsTimer) {
  poke8(kWork + 3, 2);
  poke32(kTypes + 8, 0x801E0900);
  expect_calls({{0x801E0900u, {kWork, kEvent, kWork + 840}}, {"func_80032488", {kWork}}});
  call(kMain, kWork);
  ASSERT_EQ(address_calls.size(), 1u);
  EXPECT_EQ(address_calls[0].address, 0x801E0900u);
  EXPECT_EQ((std::vector<uint32_t>{address_calls[0].args[0], address_calls[0].args[1],
                                   address_calls[0].args[2]}),
            (std::vector<uint32_t>{kWork, kEvent, kWork + 840}));
}

// The spin stops exactly at 3072 however far the last turn went past it,
// the heading masked only for the test.
TEST_F(St0aCueTest, TheSpinStopsAt3072) {
  struct spin_case {
    uint32_t heading, after, phase;
  };
  const spin_case cases[] = {
      {2900, 3028, 2},
      {3000, 3072, 3},
      {0x1000 + 3000, 3072, 3},
      {2944, 3072, 2},  // lands on 3072: not past it
  };
  for (const spin_case& c : cases) {
    SCOPED_TRACE(c.heading);
    poke8(kWork + 9, 2);
    poke16(kWork + 86, c.heading);
    expect_calls({});
    expect_effect(kWork, {{86, 2, c.after}, {9, 1, c.phase}});
    step(kSpin);
    EXPECT_EQ(peek16(kWork + 86), c.after);
    EXPECT_EQ(peek8(kWork + 9), c.phase);
  }
  // It waits for cue 3 before it heads for 3072, and for cue 4 to go on.
  poke8(kWork + 9, 1);
  poke8(kEvent + 6, 2);
  expect_effect(kWork, {{86, 2, 3072 + 128}});
  step(kSpin);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  poke8(kEvent + 6, 3);
  expect_effect(kWork, {{86, 2, 3072 + 256}, {9, 1, 2}});
  step(kSpin);
  EXPECT_EQ(peek8(kWork + 9), 2u);
  poke8(kWork + 9, 3);
  expect_effect(kWork, {});
  step(kSpin);
  EXPECT_EQ(peek8(kWork + 8), 0u);
  poke8(kEvent + 6, 4);
  expect_effect(kWork, {{9, 1, 0}, {8, 1, 1}});
  step(kSpin);
  EXPECT_EQ(peek8(kWork + 8), 1u);
}

// A dispatcher creature's shadow shows from the drop's timer 5 to the
// rise's pose 18.
TEST_F(St0aCueTest, TheShadowShowsBetweenTheDropAndTheRise) {
  poke32(kStepTableA, kDoubleDrop);
  poke32(kStepTableA + 4, kDashRise);
  poke8(kWork + 9, 8);
  poke16(kTimer, 4);
  // The step's routine by its address (its moves are its own), then the
  // shadow while +842 is set: the drop sets it at timer 5, the rise clears
  // it at pose 18.
  const port_test::expected_call drop = {kDoubleDrop, {kWork, kEvent, kTimer}};
  const port_test::expected_call rise = {kDashRise, {kWork, kEvent, kTimer}};
  const port_test::expected_call shadow = {"func_8002C8CC", {kWork, 40, 512, 0}};
  expect_calls({drop});
  expect_effect(kWork, {{840, 2, 5}});
  step(kStepsA);
  EXPECT_TRUE(calls_of("func_8002C8CC").empty());
  expect_calls({drop, shadow});
  expect_effect(kWork, {{840, 2, 6}, {842, 2, 1}});
  step(kStepsA);
  EXPECT_EQ(peek16(kWork + 842), 1u);
  EXPECT_EQ(calls_of("func_8002C8CC").size(), 1u);

  poke8(kWork + 8, 1);
  poke8(kWork + 9, 5);
  poke8(kWork + 164, 17);
  expect_calls({rise, shadow});
  expect_effect(kWork, {});
  step(kStepsA);
  EXPECT_EQ(calls_of("func_8002C8CC").size(), 2u);
  poke8(kWork + 164, 18);
  expect_calls({rise});
  expect_effect(kWork, {{842, 2, 0}});
  step(kStepsA);
  EXPECT_EQ(peek16(kWork + 842), 0u);
  EXPECT_EQ(calls_of("func_8002C8CC").size(), 2u);
}

// The wandering creature's phases: a short run turning 8 a frame, a walk
// until its animation ends, a pause of 50, animation 35, a spin of 16
// frames by 114, a walk of 47 frames and the next step. Entry phases run
// the next phase in the same frame.
TEST_F(St0aCueTest, TheWandererRunsWalksPausesSpinsAndWalksOn) {
  constexpr uint32_t kWander = 0x80103C58;
  const struct {
    uint32_t phase;
    int32_t timer;
    bool held;
    uint32_t phase_after;
    int32_t timer_after;
    uint32_t anim, mark;
    int32_t heading;
    std::vector<uint32_t> moves;
    uint32_t step_after;
  } rows[] = {
      {0, 7, false, 1, 1, 9, 0x33, 4008, {128}, 2},
      {1, 3, false, 1, 4, 0x44, 0x33, 4008, {128}, 2},
      {1, 4, false, 2, 4, 0x44, 0x33, 4000, {128}, 2},
      {2, 9, false, 3, 0, 5, 0x33, 4000, {}, 2},
      {3, 9, false, 3, 9, 0x44, 0x33, 4000, {64}, 2},
      {3, 9, true, 4, 9, 0x44, 0x33, 4000, {}, 2},
      {4, 49, false, 4, 50, 0x44, 0x33, 4000, {}, 2},
      {4, 50, false, 5, 50, 0x44, 0x33, 4000, {}, 2},
      {5, 9, false, 6, 0, 35, 8, 4000, {}, 2},
      {6, 9, false, 6, 9, 0x44, 0x33, 4000, {}, 2},
      {6, 9, true, 7, 9, 0x44, 0x33, 4000, {}, 2},
      {7, 30, false, 8, 1, 20, 0x33, 4114, {}, 2},
      {8, 15, false, 8, 16, 0x44, 0x33, 4114, {}, 2},
      {8, 16, false, 9, 0, 0x44, 0x33, 4000, {}, 2},
      {9, 45, false, 9, 46, 0x44, 0x33, 4000, {48}, 2},
      {9, 46, false, 0, 46, 0x44, 0x33, 4000, {48}, 3},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "phase " << r.phase << " timer " << r.timer);
    phase_row(2, r.phase, r.timer, r.held);
    put_svector(kWork + 20, -700, -52, 930);
    // The row's moves (forward only), and its fields whole: the step, the
    // phase, the timer, the request, the mark and the heading.
    std::vector<port_test::expected_call> calls;
    for (const uint32_t m : r.moves) calls.push_back({"func_8002FEA4", {kWork, m, 0u, 0u}});
    expect_calls(calls);
    expect_effect(kWork, {{8, 1, r.step_after}, {9, 1, r.phase_after}, {86, 2, uint32_t(r.heading) & 0xFFFF},
                          {172, 1, r.anim}, {272, 1, r.mark}, {840, 2, uint32_t(r.timer_after)}});
    step(kWander);
    expect_phase(r.phase_after, r.timer_after, r.anim, r.mark, r.heading);
    EXPECT_EQ(peek8(kWork + 8), r.step_after);
    std::vector<uint32_t> moves;
    for (const auto& c : calls_of("func_8002FEA4")) {
      EXPECT_EQ(c.args[0], kWork);
      EXPECT_EQ(c.args[2], 0u);
      EXPECT_EQ(c.args[3], 0u);
      moves.push_back(c.args[1]);
    }
    EXPECT_EQ(moves, r.moves);
    EXPECT_EQ(peek_s16(kWork + 22), -52);
  }
}

// The side dash and rise, phase by phase: the dash back and aside 15
// frames, a turn of 12 frames by 128 without moving, 4 frames forward, the
// rise's moves between poses 9 and 27 and the low height at pose 27, two
// turning walks, and animation 22 for good. Entry phases run the next
// phase in the same frame.
TEST_F(St0aCueTest, TheDashAndRiseRunTheirPhases) {
  constexpr uint32_t kNone = 0x7777;  // the height the row starts from
  const struct {
    uint32_t phase;
    int32_t timer;
    uint32_t pose;
    bool held;
    uint32_t phase_after;
    int32_t timer_after;
    uint32_t anim, mark;
    int32_t heading;
    std::vector<std::vector<int32_t>> moves;
    uint32_t y, shadow;
  } rows[] = {
      {0, 9, 0, false, 1, 1, 1, 0x33, 4000, {{-48, 0, -48}}, kNone, 0x11},
      {1, 14, 0, false, 1, 15, 0x44, 0x33, 4000, {{-48, 0, -48}}, kNone, 0x11},
      {1, 15, 0, false, 2, 0, 0x44, 0x33, 4000, {}, kNone, 0x11},
      {2, 11, 0, false, 2, 12, 0x44, 0x33, 3872, {}, kNone, 0x11},
      {2, 12, 0, false, 3, 0, 0x44, 6, 4000, {}, kNone, 0x11},
      {3, 3, 0, false, 3, 4, 0x44, 0x33, 4000, {{64, 0, 0}}, kNone, 0x11},
      {3, 4, 0, false, 4, 4, 0x44, 0x33, 4000, {}, kNone, 0x11},
      {4, 9, 0, false, 5, 0, 21, 0x33, 4000, {}, kNone, 0x11},
      {5, 9, 9, false, 5, 9, 0x44, 0x33, 4000, {}, kNone, 0x11},
      {5, 9, 10, false, 5, 9, 0x44, 0x33, 4000, {{48, -48, 0}}, kNone, 0x11},
      {5, 9, 18, false, 5, 9, 0x44, 0x33, 4000, {{48, -48, 0}}, kNone, 0},
      {5, 9, 26, false, 5, 9, 0x44, 0x33, 4000, {{48, -48, 0}}, kNone, 0x11},
      {5, 9, 27, false, 5, 9, 0x44, 0x33, 4000, {}, 0xFFCC, 0x11},
      {5, 9, 30, true, 6, 9, 0x44, 0x33, 4000, {}, kNone, 0x11},
      {6, 9, 0, false, 7, 1, 1, 0x33, 3968, {{56, 0, 0}}, kNone, 0x11},
      {7, 31, 0, false, 7, 32, 0x44, 0x33, 3968, {{56, 0, 0}}, kNone, 0x11},
      {7, 32, 0, false, 8, 32, 0x44, 0x33, 4000, {}, kNone, 0x11},
      {8, 9, 0, false, 9, 1, 1, 0x33, 3744, {}, kNone, 0x11},
      {9, 3, 0, false, 9, 4, 0x44, 0x33, 3744, {}, kNone, 0x11},
      {9, 4, 0, false, 10, 4, 0x44, 0x33, 4000, {}, kNone, 0x11},
      {10, 4, 0, false, 10, 4, 22, 0x33, 4000, {}, kNone, 0x11},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "phase " << r.phase << " timer " << r.timer << " pose "
                                    << r.pose);
    phase_row(1, r.phase, r.timer, r.held);
    put_svector(kWork + 20, -700, int16_t(kNone), 930);
    poke32(kWork + 32, kNone << 16);
    poke8(kWork + 164, r.pose);
    poke16(kWork + 842, 0x11);
    std::vector<port_test::expected_call> calls;
    for (const auto& m : r.moves)
      calls.push_back({"func_8002FEA4", {kWork, uint32_t(m[0]), uint32_t(m[1]), uint32_t(m[2])}});
    expect_calls(calls);
    expect_effect(kWork, {{9, 1, r.phase_after}, {22, 2, r.y}, {32, 4, r.y << 16},
                          {86, 2, uint32_t(r.heading) & 0xFFFF}, {172, 1, r.anim}, {272, 1, r.mark},
                          {840, 2, uint32_t(r.timer_after)}, {842, 2, r.shadow}});
    step(kDashRise);
    expect_phase(r.phase_after, r.timer_after, r.anim, r.mark, r.heading);
    EXPECT_EQ(move_args(), r.moves);
    EXPECT_EQ(peek16(kWork + 22), r.y);
    EXPECT_EQ(peek32(kWork + 32), r.y << 16);
    EXPECT_EQ(peek16(kWork + 842), r.shadow);
    EXPECT_EQ(peek8(kWork + 8), 1u) << "the final phase never ends the step";
  }
}

// The walker comes into view in animation 9 and walks at 128 only while
// the sub-cut reads 5; its shadow every frame.
TEST_F(St0aCueTest, TheWalkerWalksOnlyInSubCut5) {
  pattern();
  poke8(kWork + 8, 0);
  const port_test::expected_call shadow = {"func_8002C8CC", {kWork, 40, 512, 0}};
  expect_calls({{"func_8002F9C4", {kWork, 0}}, shadow});
  expect_effect(kWork, {{0, 1, 0x5A},
                        {344, 2, 512},
                        {346, 2, 512},
                        {348, 2, 512},
                        {350, 2, 0x4210},
                        {172, 2, 0xFF09},
                        {120, 4, 0},
                        {8, 1, 1}});
  step(0x80102F58);
  expect_in_view(9);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(moves(), 0u);
  for (uint8_t sub : {4, 5, 6, 5}) {
    poke8(kEvent + 9, sub);
    if (sub == 5)
      expect_calls({{"func_8002FEA4", {kWork, 128, 0, 0}}, shadow});
    else
      expect_calls({shadow});
    expect_effect(kWork, {});
    step(0x80102F58);
  }
  EXPECT_EQ(move_args(), (std::vector<std::vector<int32_t>>{{128, 0, 0}, {128, 0, 0}}));
  const auto shadows = calls_of("func_8002C8CC");
  ASSERT_EQ(shadows.size(), 5u);
  EXPECT_EQ(std::vector<uint32_t>(shadows[0].args.w, shadows[0].args.w + 4),
            (std::vector<uint32_t>{kWork, 40, 512, 0}));
}

// Appears in animation 16 with its shadow off, then waits for cue 4 to hand
// over to the next step.
TEST_F(St0aCueTest, TheAppearanceWaitsForCue4) {
  pattern();
  // Comes into view with animation 16 (one frame), the shadow flag off.
  expect_calls({{"func_8002F9C4", {kWork, 0}}});
  expect_effect(kWork, {{0, 1, 0x5A},
                        {344, 2, 512},
                        {346, 2, 512},
                        {348, 2, 512},
                        {350, 2, 0x4210},
                        {172, 2, 0xFF10},
                        {120, 4, 0},
                        {842, 2, 0},
                        {9, 1, 1}});
  step(0x80103098);
  expect_in_view(16);
  EXPECT_EQ(peek16(kWork + 842), 0u);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(peek8(kWork + 8), 3u);
  poke8(kEvent + 6, 3);
  expect_calls({});
  expect_effect(kWork, {});
  step(0x80103098);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  poke8(kEvent + 6, 4);
  expect_calls({});
  expect_effect(kWork, {{9, 1, 0}, {8, 1, 4}});
  step(0x80103098);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(peek8(kWork + 8), 4u);
  EXPECT_EQ(moves(), 0u);
}

// Backs off turning 192 a frame for three frames, signals handshake 2, backs
// off at 55 until the scene answers 3.
TEST_F(St0aCueTest, TheBackOffSignalsAndWaitsForTheAnswer) {
  pattern();
  poke16(kWork + 86, 1000);
  // The entry (timer 0, animation 19) runs into the back-off: three frames
  // of 192 more heading and a step back.
  const port_test::expected_call back = {"func_8002FEA4", {kWork, uint32_t(-48), 0, 0}};
  for (uint32_t i = 0; i < 3; ++i) {
    std::vector<field_value> fields = {{840, 2, i + 1}, {86, 2, 1000 + 192 * (i + 1)}};
    if (i == 0) fields.insert(fields.end(), {{9, 1, 1}, {172, 1, 19}});
    expect_calls({back});
    expect_effect(kWork, fields);
    expect_effect(kEvent, {});
    step(0x80103530);
  }
  EXPECT_EQ(peek8(kWork + 172), 19u);
  EXPECT_EQ(peek16(kWork + 86), 1000u + 3 * 192);
  EXPECT_EQ(peek_s16(kTimer), 3);
  EXPECT_EQ(peek8(kEvent + 7), 0xA5u);
  expect_calls({});
  expect_effect(kWork, {{9, 1, 2}});
  expect_effect(kEvent, {{7, 1, 2}});
  step(0x80103530);
  EXPECT_EQ(peek8(kEvent + 7), 2u);
  EXPECT_EQ(peek8(kWork + 9), 2u);
  EXPECT_EQ(peek16(kWork + 86), 1000u + 3 * 192);
  expect_calls({{"func_8002FEA4", {kWork, uint32_t(-55), 0, 0}}});
  expect_effect(kWork, {});
  step(0x80103530);
  EXPECT_EQ(move_args(), (std::vector<std::vector<int32_t>>{{-48, 0, 0}, {-48, 0, 0}, {-48, 0, 0}, {-55, 0, 0}}));
  poke8(kEvent + 7, 3);
  expect_calls({});
  expect_effect(kWork, {{9, 1, 0}, {8, 1, 4}});
  step(0x80103530);
  EXPECT_EQ(moves(), 4u);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  EXPECT_EQ(peek8(kWork + 8), 4u);
}

// Rises out of the low height by its pose, turns at 56 a frame for 17
// frames at 16, walks 11 frames at 64, then stands facing 3072 in
// animation 23.
TEST_F(St0aCueTest, TheRiseSettlesFacing3072) {
  pattern();
  // One frame: its calls (a move or none) and its whole effect.
  auto frame = [this](std::vector<field_value> fields, std::vector<int32_t> move) {
    if (move.empty())
      expect_calls({});
    else
      expect_calls({{"func_8002FEA4", {kWork, uint32_t(move[0]), uint32_t(move[1]), uint32_t(move[2])}}});
    expect_effect(kWork, fields);
    step(0x80103E24);
  };
  frame({{840, 2, 0}, {172, 1, 21}, {9, 1, 1}}, {});
  EXPECT_EQ(peek8(kWork + 172), 21u);
  EXPECT_EQ(peek_s16(kTimer), 0);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  const struct {
    uint8_t pose, control;
    std::vector<std::vector<int32_t>> moves;
  } poses[] = {{9, 0, {}}, {10, 0, {{48, -48, 0}}}, {18, 0, {{48, -48, 0}}}, {27, 0, {}}};
  for (const auto& p : poses) {
    SCOPED_TRACE(int(p.pose));
    import_calls.clear();
    poke16(kWork + 842, 1);
    poke8(kWork + 164, p.pose);
    poke8(kWork + 167, p.control);
    // The rise by pose: the shadow flag off at 18, height -52 at 27.
    std::vector<field_value> fields;
    if (p.pose == 18) fields = {{842, 2, 0}};
    if (p.pose == 27) fields = {{22, 2, uint32_t(-52) & 0xFFFF}, {32, 4, uint32_t(-52) << 16}};
    frame(fields, p.moves.empty() ? std::vector<int32_t>{} : p.moves[0]);
    EXPECT_EQ(move_args(), p.moves);
    EXPECT_EQ(peek16(kWork + 842), p.pose == 18 ? 0u : 1u);
  }
  EXPECT_EQ(peek_s16(kWork + 22), -52);
  EXPECT_EQ(peek32(kWork + 32), uint32_t(-52) << 16);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  poke8(kWork + 167, 0xFF);
  poke8(kWork + 164, 30);
  frame({{9, 1, 2}}, {});
  EXPECT_EQ(peek8(kWork + 9), 2u);

  import_calls.clear();
  poke16(kWork + 86, 2000);
  poke16(kTimer, 0x5A5A);
  // The entry runs into the turning walk: 56 less heading a frame for 17
  // frames, the timer to 16 and back to 0 with phase 4.
  for (uint32_t i = 0; i < 17; ++i) {
    std::vector<field_value> fields = {{840, 2, i < 16 ? i + 1 : 0}, {86, 2, 2000 - 56 * (i + 1)}};
    if (i == 0) fields.insert(fields.end(), {{172, 1, 20}, {9, 1, 3}});
    if (i == 16) fields.push_back({9, 1, 4});
    frame(fields, {16, 0, 0});
  }
  EXPECT_EQ(peek8(kWork + 172), 20u);
  EXPECT_EQ(peek8(kWork + 9), 4u);
  EXPECT_EQ(peek16(kWork + 86), uint32_t(2000 - 17 * 56));
  EXPECT_EQ(move_args(), std::vector<std::vector<int32_t>>(17, {16, 0, 0}));
  import_calls.clear();
  for (uint32_t i = 0; i < 11; ++i) {
    std::vector<field_value> fields = {{840, 2, i < 10 ? i + 1 : 0}};
    if (i == 10) fields.push_back({9, 1, 5});
    frame(fields, {64, 0, 0});
  }
  EXPECT_EQ(peek8(kWork + 9), 5u);
  EXPECT_EQ(move_args(), std::vector<std::vector<int32_t>>(11, {64, 0, 0}));
  import_calls.clear();
  poke16(kWork + 86, 100);
  frame({{172, 1, 23}, {86, 2, 3072}}, {});
  EXPECT_EQ(peek8(kWork + 172), 23u);
  EXPECT_EQ(peek16(kWork + 86), 3072u);
  EXPECT_EQ(moves(), 0u);
  EXPECT_EQ(peek8(kWork + 8), 3u) << "the last step holds for good";
}

// Both step dispatchers run the entry of their own table by the step byte
// with (work, event, timer); the shadow only while +842 is set.
TEST_F(St0aCueTest, TheStepDispatchersRunTheirOwnTables) {
  const struct {
    uint32_t entry, table;
  } rows[] = {{kStepsA, kStepTableA}, {0x8010387C, 0x80115960}};
  for (const auto& r : rows) {
    for (uint16_t shadow : {0, 1}) {
      SCOPED_TRACE(testing::Message() << std::hex << r.entry << " shadow " << shadow);
      pattern();
      address_calls.clear();
      poke8(kWork + 8, 2);
      poke32(r.table + 8, 0x801E0900);
      poke16(kWork + 842, shadow);
      std::vector<port_test::expected_call> calls = {{0x801E0900u, {kWork, kEvent, kTimer}}};
      if (shadow) calls.push_back({"func_8002C8CC", {kWork, 40, 512, 0}});
      expect_calls(calls);
      step(r.entry);
      ASSERT_EQ(address_calls.size(), 1u);
      EXPECT_EQ(address_calls[0].address, 0x801E0900u);
      EXPECT_EQ(address_calls[0].args[0], kWork);
      EXPECT_EQ(address_calls[0].args[1], kEvent);
      EXPECT_EQ(address_calls[0].args[2], kTimer);
      EXPECT_EQ(calls_of("func_8002C8CC").size(), shadow ? 1u : 0u);
    }
  }
}

// One frame of a step routine's phase: what it finds (the timer, the hold
// frame, the pose, the cue byte), its moves, the phase (or the next step)
// it leaves and every field it writes.
class St0aCuePhasesTest : public St0aCueTest {
 protected:
  struct phase_row {
    const char* what;
    uint32_t routine;
    uint8_t phase;
    int16_t timer = 0;
    bool held = false;
    uint8_t pose = 0, cue = 0;
    std::vector<std::vector<int32_t>> moves = {};
    uint8_t next = 0;
    bool next_step = false;
    std::vector<field_value> writes = {};
    int handshake = -1;  // the handshake byte written, -1 for none
  };
  void run_phases(const std::vector<phase_row>& rows) {
    for (const phase_row& r : rows) {
      SCOPED_TRACE(r.what);
      on_both_patterns([&] {
        fill_pattern(kWork, 960);
        poke8(kWork + 8, 3);
        poke8(kWork + 9, r.phase);
        poke16(kTimer, uint16_t(r.timer));
        poke8(kWork + 164, r.pose);
        poke8(kWork + 167, r.held ? 0xFF : 0x7F);
        poke16(kWork + 86, 4090);
        poke8(kEvent + 6, r.cue);
        poke8(kEvent + 7, 0x5A);
        const std::vector<uint8_t> before = bytes(kWork, 960);
        std::vector<port_test::expected_call> calls;
        for (const auto& mv : r.moves)
          calls.push_back({"func_8002FEA4", {kWork, uint32_t(mv[0]), uint32_t(mv[1]),
                                             uint32_t(mv[2])}});
        expect_calls(calls);
        // The event state: the handshake byte where the row trades it.
        expect_effect(kEvent, r.handshake < 0 ? std::vector<field_value>{}
                                              : std::vector<field_value>{{7, 1, uint32_t(r.handshake)}});
        step(r.routine);
        std::vector<field_value> writes = r.writes;
        if (r.next_step) {
          writes.push_back({9, 1, 0});
          writes.push_back({8, 1, 4});
        } else {
          writes.push_back({9, 1, r.next});
        }
        EXPECT_TRUE(writes_only(kWork, before, writes));
        EXPECT_EQ(peek8(kEvent + 7), r.handshake < 0 ? 0x5Au : uint32_t(r.handshake));
      });
    }
  }
  // Animation n asked for; the timer at t; the heading; a height.
  static field_value anim(uint32_t n) { return {172, 1, n}; }
  static field_value timer(int32_t t) { return {840, 2, uint16_t(t)}; }
  static field_value heading(int32_t h) { return {86, 2, uint16_t(h)}; }
  static std::vector<field_value> at_height(int32_t h) {
    return {{22, 2, uint16_t(h)}, {32, 4, uint32_t(h) << 16}};
  }
  static std::vector<field_value> with(std::vector<field_value> a,
                                       const std::vector<field_value>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
};

// The double drop's phases.
TEST_F(St0aCuePhasesTest, TheDoubleDropPhaseByPhase) {
  const std::vector<int32_t> run = {128, 0, 0}, drop = {48, 64, 0};
  run_phases({
      {.what = "0 starts the turning run", .routine = kDoubleDrop, .phase = 0, .timer = 9,
       .moves = {run}, .next = 1, .writes = {anim(2), timer(1), heading(4122)}},
      {.what = "1 turns, unwrapped", .routine = kDoubleDrop, .phase = 1, .timer = 5,
       .moves = {run}, .next = 1, .writes = {timer(6), heading(4122)}},
      {.what = "1 at timer 6 still moves", .routine = kDoubleDrop, .phase = 1, .timer = 6,
       .moves = {run}, .next = 2},
      {.what = "2 starts the drop", .routine = kDoubleDrop, .phase = 2, .timer = 9,
       .moves = {drop}, .next = 3, .writes = {anim(7), timer(1)}},
      {.what = "3 at timer 7", .routine = kDoubleDrop, .phase = 3, .timer = 7, .moves = {drop},
       .next = 3, .writes = {timer(8)}},
      {.what = "4 lands at -52", .routine = kDoubleDrop, .phase = 4, .next = 4,
       .writes = with({anim(8)}, at_height(-52))},
      {.what = "4 on the hold frame", .routine = kDoubleDrop, .phase = 4, .held = true,
       .next = 5, .writes = with({anim(8)}, at_height(-52))},
      {.what = "5 starts the run", .routine = kDoubleDrop, .phase = 5, .timer = 30,
       .moves = {run}, .next = 6, .writes = {anim(2), timer(1)}},
      {.what = "6 at timer 19", .routine = kDoubleDrop, .phase = 6, .timer = 19, .moves = {run},
       .next = 6, .writes = {timer(20)}},
      {.what = "6 at timer 20", .routine = kDoubleDrop, .phase = 6, .timer = 20, .next = 7},
      {.what = "7 starts the last drop", .routine = kDoubleDrop, .phase = 7, .timer = 30,
       .moves = {drop}, .next = 8, .writes = {anim(7), timer(1)}},
      {.what = "8 at timer 5: the shadow", .routine = kDoubleDrop, .phase = 8, .timer = 5,
       .moves = {drop}, .next = 8, .writes = {{842, 2, 1}, timer(6)}},
      {.what = "8 at timer 12", .routine = kDoubleDrop, .phase = 8, .timer = 12, .moves = {drop},
       .next = 8, .writes = {timer(13)}},
      {.what = "8 at timer 13", .routine = kDoubleDrop, .phase = 8, .timer = 13, .next = 9},
      {.what = "9 lands at -1", .routine = kDoubleDrop, .phase = 9, .next = 9,
       .writes = with({anim(8)}, at_height(-1))},
      {.what = "9 on the hold frame: the next step", .routine = kDoubleDrop, .phase = 9,
       .held = true, .next_step = true, .writes = with({anim(8)}, at_height(-1))},
      {.what = "10 does nothing", .routine = kDoubleDrop, .phase = 10, .next = 10},
  });
}

// The second double drop's phases.
TEST_F(St0aCuePhasesTest, TheSecondDoubleDropPhaseByPhase) {
  const std::vector<int32_t> run = {128, 0, 0}, drop = {48, 64, 0};
  run_phases({
      {.what = "0 starts the run", .routine = kDoubleDrop2, .phase = 0, .timer = 9,
       .moves = {run}, .next = 1, .writes = {anim(9), timer(1)}},
      {.what = "1 at timer 11", .routine = kDoubleDrop2, .phase = 1, .timer = 11, .moves = {run},
       .next = 1, .writes = {timer(12)}},
      {.what = "1 at timer 12 still moves", .routine = kDoubleDrop2, .phase = 1, .timer = 12,
       .moves = {run}, .next = 2},
      {.what = "2 starts the drop", .routine = kDoubleDrop2, .phase = 2, .timer = 9,
       .moves = {drop}, .next = 3, .writes = {anim(7), timer(1)}},
      {.what = "3 at timer 7", .routine = kDoubleDrop2, .phase = 3, .timer = 7, .moves = {drop},
       .next = 3, .writes = {timer(8)}},
      {.what = "3 at timer 8", .routine = kDoubleDrop2, .phase = 3, .timer = 8, .next = 4},
      {.what = "4 on the hold frame", .routine = kDoubleDrop2, .phase = 4, .held = true,
       .next = 5, .writes = with({anim(8)}, at_height(-52))},
      {.what = "5 starts the curve", .routine = kDoubleDrop2, .phase = 5, .timer = 30,
       .moves = {run}, .next = 6, .writes = {anim(9), timer(1), heading(4098)}},
      {.what = "6 at timer 23", .routine = kDoubleDrop2, .phase = 6, .timer = 23, .moves = {run},
       .next = 6, .writes = {timer(24), heading(4098)}},
      {.what = "6 at timer 24 still moves", .routine = kDoubleDrop2, .phase = 6, .timer = 24,
       .moves = {run}, .next = 7},
      {.what = "7 starts the last drop", .routine = kDoubleDrop2, .phase = 7, .timer = 30,
       .moves = {drop}, .next = 8, .writes = {anim(7), timer(1)}},
      {.what = "8 at timer 13", .routine = kDoubleDrop2, .phase = 8, .timer = 13, .next = 9},
      {.what = "9 lands at -1", .routine = kDoubleDrop2, .phase = 9, .next = 9,
       .writes = with({anim(8)}, at_height(-1))},
      {.what = "9 on the hold frame: the next step", .routine = kDoubleDrop2, .phase = 9,
       .held = true, .next_step = true, .writes = with({anim(8)}, at_height(-1))},
      {.what = "10 does nothing", .routine = kDoubleDrop2, .phase = 10, .next = 10},
  });
}

// The dash and rise's phases.
TEST_F(St0aCuePhasesTest, TheDashAndRisePhaseByPhase) {
  run_phases({
      {.what = "0 starts the side dash", .routine = kDashRise, .phase = 0, .timer = 9,
       .moves = {{-48, 0, -48}}, .next = 1, .writes = {anim(1), timer(1)}},
      {.what = "1 at timer 14", .routine = kDashRise, .phase = 1, .timer = 14,
       .moves = {{-48, 0, -48}}, .next = 1, .writes = {timer(15)}},
      {.what = "1 at timer 15", .routine = kDashRise, .phase = 1, .timer = 15, .next = 2,
       .writes = {timer(0)}},
      {.what = "2 turns", .routine = kDashRise, .phase = 2, .timer = 3, .next = 2,
       .writes = {timer(4), heading(3962)}},
      {.what = "2 at timer 12", .routine = kDashRise, .phase = 2, .timer = 12, .next = 3,
       .writes = {timer(0), {272, 1, 6}}},
      {.what = "3 at timer 3", .routine = kDashRise, .phase = 3, .timer = 3,
       .moves = {{64, 0, 0}}, .next = 3, .writes = {timer(4)}},
      {.what = "3 at timer 4", .routine = kDashRise, .phase = 3, .timer = 4, .next = 4},
      {.what = "4 starts the rise", .routine = kDashRise, .phase = 4, .timer = 7, .next = 5,
       .writes = {timer(0), anim(21)}},
      {.what = "5 at pose 9", .routine = kDashRise, .phase = 5, .pose = 9, .next = 5},
      {.what = "5 at pose 10", .routine = kDashRise, .phase = 5, .pose = 10,
       .moves = {{48, -48, 0}}, .next = 5},
      {.what = "5 at pose 18: the shadow off", .routine = kDashRise, .phase = 5, .pose = 18,
       .moves = {{48, -48, 0}}, .next = 5, .writes = {{842, 2, 0}}},
      {.what = "5 at pose 26", .routine = kDashRise, .phase = 5, .pose = 26,
       .moves = {{48, -48, 0}}, .next = 5},
      {.what = "5 at pose 27: at -52", .routine = kDashRise, .phase = 5, .pose = 27, .next = 5,
       .writes = at_height(-52)},
      {.what = "5 on the hold frame", .routine = kDashRise, .phase = 5, .held = true, .pose = 30,
       .next = 6},
      {.what = "6 starts the turning walk", .routine = kDashRise, .phase = 6, .timer = 40,
       .moves = {{56, 0, 0}}, .next = 7, .writes = {anim(1), timer(1), heading(4058)}},
      {.what = "7 at timer 31", .routine = kDashRise, .phase = 7, .timer = 31,
       .moves = {{56, 0, 0}}, .next = 7, .writes = {timer(32), heading(4058)}},
      {.what = "7 at timer 32", .routine = kDashRise, .phase = 7, .timer = 32, .next = 8},
      {.what = "8 starts the last turn", .routine = kDashRise, .phase = 8, .timer = 40,
       .next = 9, .writes = {anim(1), timer(1), heading(3834)}},
      {.what = "9 at timer 3", .routine = kDashRise, .phase = 9, .timer = 3, .next = 9,
       .writes = {timer(4), heading(3834)}},
      {.what = "9 at timer 4", .routine = kDashRise, .phase = 9, .timer = 4, .next = 10},
      {.what = "10 holds animation 22", .routine = kDashRise, .phase = 10, .next = 10,
       .writes = {anim(22)}},
      {.what = "11 does nothing", .routine = kDashRise, .phase = 11, .next = 11},
  });
}

// The run and signal's phases, the spin's coming into view and its last
// wait.
TEST_F(St0aCuePhasesTest, TheRunSignalAndTheSpinPhaseByPhase) {
  run_phases({
      {.what = "0 starts the run", .routine = kRunSignal, .phase = 0, .timer = 9,
       .moves = {{128, 0, 0}}, .next = 1, .writes = {anim(2), timer(1)}},
      {.what = "1 at timer 12", .routine = kRunSignal, .phase = 1, .timer = 12, .next = 2},
      {.what = "2 starts the turn", .routine = kRunSignal, .phase = 2, .timer = 9,
       .moves = {{64, 0, 0}}, .next = 3, .writes = {anim(1), timer(1), heading(3962)}},
      {.what = "3 at timer 5", .routine = kRunSignal, .phase = 3, .timer = 5,
       .moves = {{64, 0, 0}}, .next = 3, .writes = {timer(6), heading(3962)}},
      {.what = "3 at timer 6: handshake 1", .routine = kRunSignal, .phase = 3, .timer = 6,
       .next_step = true, .writes = {timer(0)}, .handshake = 1},
      {.what = "4 does nothing", .routine = kRunSignal, .phase = 4, .next = 4},
      {.what = "the spin's last wait before cue 4", .routine = kSpin, .phase = 3, .cue = 3,
       .next = 3},
      {.what = "the spin's last wait at cue 4", .routine = kSpin, .phase = 3, .cue = 4,
       .next_step = true},
      {.what = "the spin past its phases", .routine = kSpin, .phase = 4, .cue = 4, .next = 4},
  });
}

// The spin's first frame brings the creature into view in animation 9 with
// its mark 7 and no shadow.
TEST_F(St0aCuePhasesTest, TheSpinComesIntoView) {
  on_both_patterns([&] {
    fill_pattern(kWork, 960);
    poke8(kWork + 8, 3);
    poke8(kWork + 9, 0);
    const std::vector<uint8_t> before = bytes(kWork, 960);
    expect_calls({{"func_8002F9C4", {kWork, 0}}});
    step(kSpin);
    EXPECT_TRUE(writes_only(kWork, before,
                            {{0, 1, uint32_t(before[0] | 0x02)}, {344, 2, 512}, {346, 2, 512},
                             {348, 2, 512}, {350, 2, 0x4210}, {172, 1, 9}, {173, 1, 0xFF},
                             {120, 4, 0}, {272, 1, 7}, {842, 2, 0}, {9, 1, 1}}));
  });
}

// The walker past its walk, the rise-and-settle and the wanderer past
// their last phases do nothing but what every frame does.
TEST_F(St0aCueTest, LaterStatesAndPhasesDoNothing) {
  constexpr uint32_t kWalk = 0x80102F58, kWander = 0x80103C58, kRiseSettle = 0x80103E24;
  const struct {
    uint32_t routine;
    uint8_t step, phase;
    std::vector<port_test::expected_call> calls;
  } cases[] = {
      {kWalk, 2, 0, {{"func_8002C8CC", {kWork, 40, 512, 0}}}},
      {kWander, 3, 10, {}},
      {kRiseSettle, 3, 6, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine);
    expect_unchanged(
        kWork, 960,
        [&] {
          poke8(kWork + 8, c.step);
          poke8(kWork + 9, c.phase);
          poke8(kEvent + 9, 5);
        },
        c.calls, [&] { step(c.routine); });
  }
}

}  // namespace st0a_cue_test
