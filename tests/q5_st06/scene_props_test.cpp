// The hovering scene object's cued motion and shadow, and the flowing
// prop's texture shift.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"

namespace scene_props_test {

// Record 3 of an array with 1444 bytes to a record. The script's own counter and rest height lie
// inside it, at +1088 and +1090.
constexpr uint32_t kWork = 0x800C3580 + 1444 * 3;
constexpr uint32_t kProp = 0x800BF118 + 80 * 2;
constexpr uint32_t kEntries = 0x80190000;
constexpr uint32_t kMain = 0x80116C20, kInit = 0x80116D28, kScript = 0x80116DD4;
constexpr uint32_t kPropDispatch = 0x80118CE4, kPropInit = 0x80118D20, kPropStep = 0x80118D9C;

class St06ScenePropsTest : public st06_fixture::St06Test {
 protected:
  St06ScenePropsTest() {
    // Both works as their pools hand them out: state 0, the set-up first.
    as_allocated(kWork, true);
    as_allocated(kProp, false);
    // Byte +8 of a work picks the entry, so the first call runs the set-up and later calls the
    // step. With the module's own addresses in both tables, the dispatchers run the real routines.
    put_words(0x8012587C, {kInit, kScript});
    put_words(0x801258DC, {kPropInit, kPropStep});
    record({"func_8002FEA4", "func_80032488", "func_800322A8", "func_8002C8CC",
            "func_8002F9EC", "func_8002F9C4"});
    // A fixed ground offset: the set-up test's height of 100 becomes 100 - 40 = 60.
    answer_import("func_80048E6C", [](const port_test::import_call&) { return uint32_t(-40); });
    // The low 16 bits of the second argument are the entry number; bits above them are ignored
    // here.
    answer_import("func_8002D22C", [](const port_test::import_call& c) {
      return kEntries + 8 * (c.args[1] & 0xFFFF);
    });
  }
  // Sets the two values the script's steps wait on: the cut in byte +9 of the event state and the
  // frame in its word +16.
  void cue(uint8_t sub, int32_t frame) {
    poke8(st06_fixture::kEventState + 9, sub);
    poke32(st06_fixture::kEventState + 16, uint32_t(frame));
  }
};

TEST_F(St06ScenePropsTest, HoverStartsOnTheGroundHoldingItsFirstFrame) {
  poke16(kWork + 22, 100);
  call(kMain, kWork);  // set-up
  EXPECT_EQ(peek_s16(kWork + 22), 60);
  EXPECT_EQ(peek_s16(kWork + 1090), 60);
  EXPECT_EQ(peek8(kWork + 8), 1u);
  cue(0, 90);
  call(kMain, kWork);
  call(kMain, kWork);
  // Three calls of kMain so far, the set-up and two frames held at 90, have left three restarts at
  // frame 0. Frame 91 is what lets step 0 go on.
  EXPECT_EQ(args_of("func_800322A8", 1), (std::vector<uint32_t>{0, 0, 0}));  // restarted
  EXPECT_EQ(calls_of("func_80032488").size(), 0u);
  cue(0, 91);
  call(kMain, kWork);
  EXPECT_EQ(peek8(kWork + 9), 1u);
}

// Steps 1 to 4 on their cues: the bob on the rest height by the wave
// table's high byte, the rise that gathers 2 a frame for 6 frames and loses
// 2 a frame from frame 85, the wait, and the forward run that speeds up by
// 2 while its counter is at most 9; each step moves on only on its cue.
TEST_F(St06ScenePropsTest, TheHoverBobsRisesWaitsAndSetsOffOnItsCues) {
  // Calls the script directly, past kMain, so the set-up and the shadow stay out of these checks.
  // The third argument is the block that starts with the counter.
  const auto script = [this] { call(kScript, kWork, st06_fixture::kEventState, kWork + 1088); };
  // The counter wraps at 64 entries: 63 gives 100 - 12 = 88, 64 reads entry 0 for 105, and 65
  // reads entry 1 for 98. The low byte 0xFF in entry 1 must have no effect.
  poke16(0x800BBCF8 + 2 * 63, 0xF400);  // high byte -12
  poke16(0x800BBCF8, 0x0500);           // high byte 5
  poke16(0x800BBCF8 + 2, 0xFEFF);       // high byte -2
  poke8(kWork + 9, 1);
  poke16(kWork + 1088, 63);
  poke16(kWork + 1090, 100);
  poke16(kWork + 70, 0x5A5A);
  // Cut 1 at frame 59 and cut 0 at frame 60 both stay in step 1; it takes cut 1 and frame 60
  // together to move on, which also clears the counter.
  const struct {
    uint8_t sub;
    int32_t frame;
    int y, counter;
    uint32_t step;
  } bobs[] = {{1, 59, 88, 64, 1}, {0, 60, 105, 65, 1}, {1, 60, 98, 0, 2}};
  poke16(kWork + 1088, 63);
  for (const auto& b : bobs) {
    if (b.sub == 0) poke16(kWork + 1088, 64);  // entry 0 again
    cue(b.sub, b.frame);
    script();
    EXPECT_EQ(peek_s16(kWork + 22), b.y) << int(b.sub) << " " << b.frame;
    EXPECT_EQ(peek32(kWork + 32), uint32_t(b.y) << 16);
    EXPECT_EQ(peek_s16(kWork + 1088), b.counter);
    EXPECT_EQ(peek8(kWork + 9), b.step);
  }
  // Leaving the bob replaces the mark with 4, the speed the rise begins at.
  EXPECT_EQ(peek16(kWork + 70), 4u);

  // The height moves by the speed held before the frame's change: at counter 5, 100 - 4 = 96 and
  // then the speed becomes 6. Counters 6 and 84 leave the speed alone, the edges of the two ranges
  // that change it.
  const struct {
    int counter, v, v_after, y_after;
    int32_t frame;
    uint32_t step;
  } rises[] = {{5, 4, 6, 96, 119, 2}, {6, 6, 6, 94, 119, 2}, {85, 6, 4, 94, 119, 2},
               {84, 6, 6, 94, 120, 3}};
  for (const auto& r : rises) {
    poke8(kWork + 9, 2);
    poke16(kWork + 1088, uint32_t(r.counter));
    poke16(kWork + 70, uint32_t(r.v));
    poke16(kWork + 22, 100);
    cue(1, r.frame);
    script();
    EXPECT_EQ(peek_s16(kWork + 70), r.v_after) << r.counter;
    EXPECT_EQ(peek_s16(kWork + 22), r.y_after);
    EXPECT_EQ(peek32(kWork + 32), uint32_t(r.y_after) << 16);
    EXPECT_EQ(peek_s16(kWork + 1088), r.step == 3 ? 0 : r.counter + 1);
    EXPECT_EQ(peek8(kWork + 9), r.step);
  }

  poke16(kWork + 1088, 7);
  // A mark that must survive frame 149. At frame 150 the step puts the run's starting speed, 8, in
  // its place and clears the counter.
  poke16(kWork + 68, 0x5A5A);
  cue(1, 149);
  script();
  EXPECT_EQ(peek8(kWork + 9), 3u);
  EXPECT_EQ(peek16(kWork + 68), 0x5A5Au);
  cue(1, 150);
  script();
  EXPECT_EQ(peek8(kWork + 9), 4u);
  EXPECT_EQ(peek16(kWork + 68), 8u);
  EXPECT_EQ(peek16(kWork + 1088), 0u);

  // A move is 16 times the speed before it grows: 8 gives 128 and 10 gives 160. Counter 9 still
  // adds 2 and counter 10 does not. Frame 0 of cut 1 and frame 2 of cut 2 move nothing, and frame
  // 1 of cut 2 goes to step 5.
  const struct {
    uint8_t sub;
    int32_t frame;
    int counter, v;
    std::vector<uint32_t> moves;
    int v_after;
    uint32_t step;
  } runs[] = {{1, 0, 9, 8, {}, 8, 4},           {1, 5, 9, 8, {128}, 10, 4},
              {1, 5, 10, 10, {160}, 10, 4},      {2, 2, 3, 12, {}, 12, 4},
              {2, 1, 3, 12, {}, 12, 5}};
  for (const auto& r : runs) {
    import_calls.clear();
    poke8(kWork + 9, 4);
    poke16(kWork + 1088, uint32_t(r.counter));
    poke16(kWork + 68, uint32_t(r.v));
    cue(r.sub, r.frame);
    script();
    EXPECT_EQ(args_of("func_8002FEA4", 1), r.moves) << int(r.sub) << " " << r.frame;
    for (const auto& c : calls_of("func_8002FEA4")) EXPECT_EQ(c.args[0], kWork);
    EXPECT_EQ(peek_s16(kWork + 68), r.v_after);
    EXPECT_EQ(peek8(kWork + 9), r.step);
    // The counter advances on frames that move, holds on frames that don't, and restarts at 0 with
    // step 5.
    EXPECT_EQ(peek_s16(kWork + 1088),
              r.step == 5 ? 0 : r.moves.empty() ? r.counter : r.counter + 1);
  }

  // Cut 3's first frame starts the descent at 16; past step 6 nothing.
  poke8(kWork + 9, 5);
  poke16(kWork + 22, uint16_t(-2240));
  // Frame 2 of cut 3 is tried first and must change nothing; the step waits for frame 1 itself.
  cue(3, 2);
  script();
  EXPECT_EQ(peek8(kWork + 9), 5u);
  EXPECT_EQ(peek_s16(kWork + 22), -2240);
  cue(3, 1);
  script();
  EXPECT_EQ(peek8(kWork + 9), 6u);
  EXPECT_EQ(peek16(kWork + 70), 16u);
  poke8(kWork + 9, 8);
  import_calls.clear();
  script();
  EXPECT_EQ(peek8(kWork + 9), 8u);
  EXPECT_EQ(peek_s16(kWork + 22), -2240);
  EXPECT_TRUE(import_calls.empty());
}

TEST_F(St06ScenePropsTest, CutTwoOutsideItsFirstTwentyFramesPutsItHighUp) {
  struct row {
    int32_t frame;
    uint32_t move;
    int32_t y;
  };
  // From -500, frames 1 to 20 rise by 32 to -532 and move 640. Frames 0 and 21, just outside, set
  // the height to -2240 whatever it was and move 896.
  const row rows[] = {{0, 896, -2240}, {1, 640, -532}, {20, 640, -532}, {21, 896, -2240}};
  for (const row& r : rows) {
    import_calls.clear();
    poke8(kWork + 9, 5);
    poke16(kWork + 22, uint16_t(-500));
    cue(2, r.frame);
    call(kScript, kWork, st06_fixture::kEventState, kWork + 1088);
    EXPECT_EQ(args_of("func_8002FEA4", 1), std::vector<uint32_t>{r.move});
    EXPECT_EQ(peek_s16(kWork + 22), r.y);
    EXPECT_EQ(peek32(kWork + 32), uint32_t(r.y) << 16);
  }
}

TEST_F(St06ScenePropsTest, DescentClampsAtMinus1200WhileTheFixedPointHeightKeepsItsValue) {
  poke8(kWork + 9, 6);
  // -1210 + 16 = -1194 passes the limit, so the halfword height is held at -1200 while the word at
  // +32 keeps -1194. Reaching the limit also moves to step 7, and the speed drops by 4 to 12.
  poke16(kWork + 22, uint16_t(-1210));
  poke16(kWork + 70, 16);
  cue(3, 5);
  call(kScript, kWork, st06_fixture::kEventState, kWork + 1088);
  EXPECT_EQ(peek_s16(kWork + 22), -1200);
  EXPECT_EQ(peek32(kWork + 32), uint32_t(-1194) << 16);
  EXPECT_EQ(peek8(kWork + 9), 7u);
  EXPECT_EQ(peek_s16(kWork + 70), 12);
}

TEST_F(St06ScenePropsTest, ShadowOnlyWhileLow) {
  struct row {
    int16_t y;
    size_t shadows;
  };
  // The shadow needs a height above -2048: -2047 has one and -2048 has none. Smaller numbers are
  // higher up, so 300 counts as low.
  for (const row& r : {row{-2047, 1}, row{-2048, 0}, row{300, 1}}) {
    import_calls.clear();
    poke8(kWork + 8, 1);
    poke8(kWork + 9, 7);
    poke16(kWork + 22, uint16_t(r.y));
    call(kMain, kWork);
    EXPECT_EQ(calls_of("func_8002C8CC").size(), r.shadows) << r.y;
  }
}

TEST_F(St06ScenePropsTest, FlowShiftsAllEntriesByTheFirstOnesRule) {
  call(kPropDispatch, kProp);
  EXPECT_EQ(peek8(kProp + 8), 1u);
  EXPECT_EQ(peek32(kProp + 24), 4096u);
  EXPECT_EQ(peek32(kProp + 64), 0x02808080u);
  // The first entry starts at 0 in its even bytes, while byte 6 of the last one starts at 0x30, so
  // the two show whether a shared shift keeps their distance.
  for (uint32_t i = 0; i < 32; ++i) put_words(kEntries + 8 * i, {0x00000000, 0x30002000});
  poke8(kEntries + 8 * 31 + 6, 0x30);
  std::vector<uint32_t> firsts;
  for (int i = 0; i < 50; ++i) {
    call(kPropDispatch, kProp);
    firsts.push_back(peek8(kEntries));
  }
  // Each step adds 4, so 40 steps reach 160. The next would be 164 and drops by 32 to 132, after
  // which the values repeat every 8 steps.
  EXPECT_EQ(firsts[39], 160u);
  EXPECT_EQ(std::vector<uint32_t>(firsts.begin() + 40, firsts.end()),
            (std::vector<uint32_t>{132, 136, 140, 144, 148, 152, 156, 160, 132, 136}));
  EXPECT_EQ(peek8(kEntries + 8 * 31 + 6), uint8_t(0x30 + 136));  // kept apart, wrapping
  EXPECT_EQ(peek8(kEntries + 8 * 31 + 1), 0u);  // odd bytes untouched
  // Byte 12 counts the 50 steps without the set-up call, and byte 13 holds 4 * 50 = 200, which
  // does not drop back as the entries do.
  EXPECT_EQ(peek8(kProp + 12), 50u);
  EXPECT_EQ(peek8(kProp + 13), 200u);
}

}  // namespace scene_props_test
