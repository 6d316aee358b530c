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
  };
  const phase_case cases[] = {
      {kDoubleDrop, 1, 5, 1, 1},  {kDoubleDrop, 1, 6, 1, 2},   // move last
      {kDoubleDrop, 3, 7, 1, 3},  {kDoubleDrop, 3, 8, 0, 4},   // test first
      {kDoubleDrop, 8, 12, 1, 8}, {kDoubleDrop, 8, 13, 0, 9},  // test first
      {kRunSignal, 1, 11, 1, 1},  {kRunSignal, 1, 12, 0, 2},   // test first
      {kDoubleDrop2, 3, 7, 1, 3}, {kDoubleDrop2, 3, 8, 0, 4},  // test first
      {kDoubleDrop2, 6, 24, 1, 7},                             // move last
  };
  for (const phase_case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine << " phase " << c.phase << " timer "
                                    << std::dec << c.timer);
    import_calls.clear();
    poke8(kWork + 9, c.phase);
    poke16(kTimer, uint32_t(c.timer));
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
  step(kRunSignal);
  EXPECT_EQ(peek8(kEvent + 7), 1u);
  EXPECT_EQ(peek8(kWork + 8), 4u);
  EXPECT_EQ(peek8(kWork + 9), 0u);
  int frames = 0;
  while (peek8(kWork + 8) == 4 && frames < 100) {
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
  for (int frame = 0; frame < 3; ++frame) call(kMain, kWork);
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
  call(kMain, kWork);
  EXPECT_EQ(peek8(kWork + 8), 2u);
  call(kMain, kWork);
  EXPECT_EQ(calls_of("func_800322A8").size(), 4u);
  EXPECT_EQ(calls_of("func_80032488").size(), 1u);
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
    step(kSpin);
    EXPECT_EQ(peek16(kWork + 86), c.after);
    EXPECT_EQ(peek8(kWork + 9), c.phase);
  }
  // It waits for cue 3 before it heads for 3072, and for cue 4 to go on.
  poke8(kWork + 9, 1);
  poke8(kEvent + 6, 2);
  step(kSpin);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  poke8(kEvent + 6, 3);
  step(kSpin);
  EXPECT_EQ(peek8(kWork + 9), 2u);
  poke8(kWork + 9, 3);
  step(kSpin);
  EXPECT_EQ(peek8(kWork + 8), 0u);
  poke8(kEvent + 6, 4);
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
  step(kStepsA);
  EXPECT_TRUE(calls_of("func_8002C8CC").empty());
  step(kStepsA);
  EXPECT_EQ(peek16(kWork + 842), 1u);
  EXPECT_EQ(calls_of("func_8002C8CC").size(), 1u);

  poke8(kWork + 8, 1);
  poke8(kWork + 9, 5);
  poke8(kWork + 164, 17);
  step(kStepsA);
  EXPECT_EQ(calls_of("func_8002C8CC").size(), 2u);
  poke8(kWork + 164, 18);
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
  step(0x80102F58);
  expect_in_view(9);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  EXPECT_EQ(moves(), 0u);
  for (uint8_t sub : {4, 5, 6, 5}) {
    poke8(kEvent + 9, sub);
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
  step(0x80103098);
  expect_in_view(16);
  EXPECT_EQ(peek16(kWork + 842), 0u);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  EXPECT_EQ(peek8(kWork + 8), 3u);
  poke8(kEvent + 6, 3);
  step(0x80103098);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  poke8(kEvent + 6, 4);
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
  for (int i = 0; i < 3; ++i) step(0x80103530);
  EXPECT_EQ(peek8(kWork + 172), 19u);
  EXPECT_EQ(peek16(kWork + 86), 1000u + 3 * 192);
  EXPECT_EQ(peek_s16(kTimer), 3);
  EXPECT_EQ(peek8(kEvent + 7), 0xA5u);
  step(0x80103530);
  EXPECT_EQ(peek8(kEvent + 7), 2u);
  EXPECT_EQ(peek8(kWork + 9), 2u);
  EXPECT_EQ(peek16(kWork + 86), 1000u + 3 * 192);
  step(0x80103530);
  EXPECT_EQ(move_args(), (std::vector<std::vector<int32_t>>{{-48, 0, 0}, {-48, 0, 0}, {-48, 0, 0}, {-55, 0, 0}}));
  poke8(kEvent + 7, 3);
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
  step(0x80103E24);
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
    step(0x80103E24);
    EXPECT_EQ(move_args(), p.moves);
    EXPECT_EQ(peek16(kWork + 842), p.pose == 18 ? 0u : 1u);
  }
  EXPECT_EQ(peek_s16(kWork + 22), -52);
  EXPECT_EQ(peek32(kWork + 32), uint32_t(-52) << 16);
  EXPECT_EQ(peek8(kWork + 9), 1u);
  poke8(kWork + 167, 0xFF);
  poke8(kWork + 164, 30);
  step(0x80103E24);
  EXPECT_EQ(peek8(kWork + 9), 2u);

  import_calls.clear();
  poke16(kWork + 86, 2000);
  poke16(kTimer, 0x5A5A);
  for (int i = 0; i < 17; ++i) step(0x80103E24);
  EXPECT_EQ(peek8(kWork + 172), 20u);
  EXPECT_EQ(peek8(kWork + 9), 4u);
  EXPECT_EQ(peek16(kWork + 86), uint32_t(2000 - 17 * 56));
  EXPECT_EQ(move_args(), std::vector<std::vector<int32_t>>(17, {16, 0, 0}));
  import_calls.clear();
  for (int i = 0; i < 11; ++i) step(0x80103E24);
  EXPECT_EQ(peek8(kWork + 9), 5u);
  EXPECT_EQ(move_args(), std::vector<std::vector<int32_t>>(11, {64, 0, 0}));
  import_calls.clear();
  poke16(kWork + 86, 100);
  step(0x80103E24);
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

}  // namespace st0a_cue_test
