// The cross-room scene's script steps: when a line opens and when the
// script moves on, the lines that move on with their window open, the
// turns, the walk-off and its room-change request.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/q5_st06/st06_fixture.h"

namespace dialogue_test {

using st06_fixture::kCastSlots;
using st06_fixture::kEventState;

constexpr uint32_t kStepFrames = kEventState + 16;
constexpr uint32_t kMojiMask = 0x80098A58;
constexpr uint32_t kWindow0Open = 0x08000000;
constexpr uint32_t kPlayer = 0x800B51B0;
constexpr uint32_t kCastWorks = 0x80180000;  // cast n's work at + 0x400 n

class St06DialogueTest : public st06_fixture::St06Test {
 protected:
  St06DialogueTest() {
    record({"func_8001F158", "MojiTaskExec2", "Sound_call"});
    // The spawner fills the record's cast slot with the stand-in work of
    // that slot.
    answer_import("func_8001EAE8", [this](const port_test::import_call& c) {
      const uint32_t slot = peek8(c.args[0]);
      poke32(kCastSlots + 4 * slot, kCastWorks + 0x400 * slot);
      return kCastWorks + 0x400 * slot;
    });
    for (uint32_t n = 0; n < 4; ++n) {
      fill(kCastWorks + 0x400 * n, 0x60, 0);
      poke32(kCastSlots + 4 * n, kCastWorks + 0x400 * n);
    }
  }
  // One call of the step at frame t with window 0 open or closed.
  void run(uint32_t step, uint32_t t, bool open = false) {
    poke32(kStepFrames, t);
    poke32(kMojiMask, open ? kWindow0Open | 0x80000000 : 0);
    call(step, kEventState);
  }
  size_t advances() const { return calls_of("func_8001F158").size(); }
  std::vector<uint32_t> messages() const { return args_of("MojiTaskExec2", 1); }
  uint32_t work(uint32_t n) const { return kCastWorks + 0x400 * n; }
};

// The opening lines advance at the first call with window 0 closed, also
// entered at frame 0 before their line opened.
TEST_F(St06DialogueTest, OpeningLinesAdvanceWheneverTheWindowIsClosed) {
  const struct {
    uint32_t step, msg, motion;
  } cases[] = {{0x80103F3C, 1, 53}, {0x80104D28, 2, 130}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.msg);
    import_calls.clear();
    run(c.step, 0);
    EXPECT_EQ(advances(), 1u);
    EXPECT_TRUE(messages().empty());
    run(c.step, 1, true);
    EXPECT_EQ(messages(), std::vector<uint32_t>{c.msg});
    EXPECT_EQ(args_of("MojiTaskExec2", 0), std::vector<uint32_t>{0});
    EXPECT_EQ(peek8(kPlayer + 1096), c.motion);
    EXPECT_EQ(advances(), 1u) << "held while the window is open";
  }
}

TEST_F(St06DialogueTest, TimedLinesMoveOnAtFrame52WithTheWindowOpen) {
  for (uint32_t step : {0x80103F98u, 0x80104D84u}) {
    import_calls.clear();
    run(step, 31, true);
    run(step, 41, true);
    EXPECT_EQ(peek8(kPlayer + 1096), 45u);
    run(step, 51, false);
    EXPECT_EQ(advances(), 0u);
    run(step, 52, true);
    EXPECT_EQ(advances(), 1u);
  }
  EXPECT_EQ(messages(), std::vector<uint32_t>{7});
}

// Spoken lines: the cast member, its animation, the message; the frames
// of the line and of the wait.
TEST_F(St06DialogueTest, SpokenLinesTalkOnTheirFrameAndWaitForTheWindow) {
  const struct {
    uint32_t step, who, msg, talk_at, wait_from, anim;
  } cases[] = {
      {0x80104654, 1, 55, 31, 51, 8}, {0x8010483C, 1, 58, 16, 32, 8}, {0x801048C4, 2, 59, 16, 32, 8},
      {0x80104B74, 2, 62, 16, 32, 8}, {0x80104C98, 2, 64, 16, 32, 8}, {0x80104FE8, 0, 8, 31, 51, 8},
      {0x80105548, 1, 55, 31, 51, 8}, {0x80105730, 1, 66, 16, 32, 8}, {0x801057B8, 2, 67, 16, 32, 8},
      {0x80105A68, 2, 62, 16, 32, 8}, {0x80105B8C, 2, 64, 16, 32, 8}, {0x801055D0, 0, 56, 16, 32, 8},
      {0x80105680, 2, 65, 16, 32, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.step);
    import_calls.clear();
    poke8(work(c.who) + 13, 0);
    run(c.step, c.talk_at - 1);
    EXPECT_TRUE(messages().empty());
    run(c.step, c.talk_at, true);
    EXPECT_EQ(messages(), std::vector<uint32_t>{c.msg});
    EXPECT_EQ(peek8(work(c.who) + 14), c.anim);
    EXPECT_EQ(peek8(work(c.who) + 13), 1u);
    run(c.step, c.wait_from - 1, false);
    run(c.step, c.wait_from, true);
    EXPECT_EQ(advances(), 0u);
    run(c.step, c.wait_from + 5, false);
    EXPECT_EQ(advances(), 1u);
  }
}

TEST_F(St06DialogueTest, Line60TurnsThePlayerAndCast0Apart) {
  poke16(kPlayer + 1090, 100);
  poke16(work(0) + 86, 3000);
  for (uint32_t t = 0; t <= 74; ++t) run(0x8010494C, t, t != 74);
  EXPECT_EQ(peek16(kPlayer + 1090), 100u + 1984u);
  EXPECT_EQ(peek16(work(0) + 86), 3000u - 1984u);
  EXPECT_EQ(args_of("Sound_call"), (std::vector<uint32_t>{396, 397}));
  EXPECT_EQ(messages(), std::vector<uint32_t>{60});
  EXPECT_EQ(peek8(work(3) + 14), 8u);
  EXPECT_EQ(peek8(work(0) + 14), 0u) << "animation 0 again at frame 63";
  EXPECT_EQ(peek8(kPlayer + 1096), 48u);
  EXPECT_EQ(advances(), 1u);
}

TEST_F(St06DialogueTest, Line61RepeatsItsStopUntilTheWindowCloses) {
  run(0x80104AAC, 16);
  EXPECT_EQ(peek16(work(3) + 68), 60u);
  EXPECT_EQ(peek8(work(3) + 14), 1u);
  for (uint32_t t : {86u, 87u, 88u}) {
    poke8(work(3) + 13, 0);
    poke16(work(3) + 68, 60);
    run(0x80104AAC, t, true);
    EXPECT_EQ(peek8(work(3) + 13), 1u) << t;
    EXPECT_EQ(peek8(work(3) + 14), 0u);
    EXPECT_EQ(peek16(work(3) + 68), 0u);
  }
  EXPECT_EQ(advances(), 0u);
  run(0x80104AAC, 86, false);
  EXPECT_EQ(advances(), 0u) << "not before frame 87";
  run(0x80104AAC, 87, false);
  EXPECT_EQ(advances(), 1u);
}

// The walk-off: z + 5 a call; at frame 150 the change to room 1 or 4 with
// no arrival fade and departure fade 10, the skip withdrawn.
TEST_F(St06DialogueTest, WalkOffMovesThePlayerAndAsksForTheRoomChange) {
  const struct {
    uint32_t step, room;
  } cases[] = {{0x80104344, 1}, {0x80105234, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.room);
    import_calls.clear();
    poke32(kPlayer + 1072, uint32_t(1000) << 16);
    poke32(0x800C3558 + 8, 0x11112222);
    poke8(0x800C356C, 0);
    put_words(0x800C356C, {0xAAAAAA00, 0xBBBB});
    poke8(kEventState + 10, 1);
    poke8(kEventState + 11, 0);
    for (uint32_t t = 1; t <= 150; ++t) run(c.step, t);
    EXPECT_EQ(peek_s32(kPlayer + 1072), (1000 + 750) * 65536);
    EXPECT_EQ(peek16(kPlayer + 1084), 1750u);
    EXPECT_EQ(peek16(work(0) + 68), 64u);
    EXPECT_EQ(bytes(0x800C356C, 6), (std::vector<uint8_t>{1, 0, 6, uint8_t(c.room), 0xFF, 10}));
    EXPECT_EQ(peek32(0x800C3558 + 8), 0x11112222u) << "the position is left alone";
    EXPECT_EQ(peek8(kEventState + 10), 0u);
    EXPECT_EQ(peek8(kEventState + 11), 1u);
    EXPECT_EQ(advances(), 1u);
  }
}

TEST_F(St06DialogueTest, GroupSetUpActsOnFrame0AndGatherWakesTheCast) {
  run(0x801043FC, 1);
  EXPECT_TRUE(calls_of("func_8001EAE8").empty());
  fill(work(0), 0x60, 0x33);
  poke8(0x80123EFC, 0);
  poke8(0x80123F10, 1);
  poke8(0x80123F24, 2);
  poke8(0x80123F38, 3);
  run(0x801043FC, 0);
  EXPECT_EQ(args_of("func_8001EAE8"),
            (std::vector<uint32_t>{0x80123EFC, 0x80123F10, 0x80123F24, 0x80123F38}));
  expect_svector(kPlayer + 1080, -78, -1, -81);
  EXPECT_EQ(peek16(kPlayer + 1090), 2048u);
  expect_svector(work(0) + 20, 81, -1, -81);
  EXPECT_EQ(peek8(work(0) + 3), 0u);
  EXPECT_EQ(peek16(work(3) + 86), 2048u);
  EXPECT_EQ(advances(), 0u) << "never advances";

  // Gather: cast 1 in state 1 sends casts 1 to 3 walking; frame 61 moves
  // on and hides the player and cast 0.
  for (uint32_t n = 1; n <= 3; ++n) poke8(work(n) + 8, 1);
  poke8(kPlayer, 3);
  poke8(work(0), 3);
  run(0x801045B4, 61);
  EXPECT_EQ(bytes(work(1) + 8, 1), std::vector<uint8_t>{2});
  EXPECT_EQ(peek8(work(3) + 8), 2u);
  EXPECT_EQ(advances(), 1u);
  EXPECT_EQ(peek8(kPlayer), 1u);
  EXPECT_EQ(peek8(work(0)), 1u);
}

}  // namespace dialogue_test
