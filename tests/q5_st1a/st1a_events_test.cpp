// Stage 1A's event scripts: flag 86 finishing the quake and the hints on
// their first frame; the quake's message 1 on the code-83 trigger, the
// release and new wait when flag 86 is still clear, the quake counted to
// 90 calls with a swing each time the last one died out, the signal to
// door 4 and message 29; the area flag with flag 53; message 27; the hint
// bits of the visit.
#include <gtest/gtest.h>

#include <vector>

#include "tests/q5_st1a/st1a_fixture.h"

namespace st1a_events_test {

using namespace st1a_test;

constexpr uint32_t kQuake = 0x8012B97C, kAreaFlag = 0x8012BB54, kMessage27 = 0x8012BBEC,
                   kHint6 = 0x8012BD4C, kHint8 = 0x8012BEC4, kHint7 = 0x8012C03C,
                   kSwing = 0x8012C228, kRelease = 0x8012B95C, kStateDispatch = 0x8012B8E4;
constexpr uint32_t kStates = 0x801396C4;
constexpr uint32_t kVisit = 0x800C1C8A, kQuakeSignal = 0x800C1C8C;
constexpr uint32_t kSwingStrength = 0x800A395F;
constexpr uint32_t kWindow4Open = 0x00800000;

class St1aEventsTest : public St1aTest {
 protected:
  St1aEventsTest() {
    work = 0x80190000;
    declare_work(work, 36);  // the event work, outside the pools
    also_writes(0x800B51B8, 2);   // the player's mode and state bytes
    also_writes(0x800B526D, 1);   // its action byte
    also_writes(0x800B55D8, 34);  // its hold block (+1064..+1097)
    also_writes(0x800C0F96, 2);   // the scripted pad's held-button word
    also_writes(0x800C1C84, 10);  // the game status's stage bytes: requests, visit, quake signal
    fresh_work();
    poke8(kVisit, 0);
    poke16(kQuakeSignal, 0);
    poke32(kMojiMask, 0);
    poke8(kPlActionFlags, 0);
    poke8(kSwingStrength, 0);
    answer_import("Close_EVE_WORK", [](const port_test::import_call&) { return 0u; });
  }
  void at(int32_t x, int32_t z) {
    poke16(kPlX, uint32_t(x));
    poke16(kPlZ, uint32_t(z));
  }
  // The event work as its allocation leaves it: bytes +2 to +19 cleared,
  // run flags 3, the rest the pattern.
  void fresh_work() {
    fill_pattern(work, 36);
    fill(work + 2, 18, 0);
    poke8(work + 6, 3);
  }
  uint32_t step() { return peek8(work + 9); }
  uint32_t state() { return peek8(work + 8); }
  uint32_t work = 0;

  // One frame of a script as the game plays it: its calls and its
  // whole effect on the event work at `ev`.
  void run(uint32_t routine, uint32_t ev) {
    std::vector<port_test::expected_call> calls;
    std::vector<field_value> writes;
    const uint32_t s9 = peek8(ev + 9);
    const auto test = [&](uint32_t n) {
      calls.push_back({"Sce_flag_test", {n}});
      return flag(n);
    };
    const auto open = [&](uint32_t n) { return (peek32(kMojiMask) & (0x08000000u >> n)) != 0; };
    const auto inside = [&](int32_t x0, int32_t z0, int32_t w, int32_t d) {
      const int32_t cx = peek_s16(kPlX) >> 9, cz = peek_s16(kPlZ) >> 9;
      return x0 <= cx && cx < x0 + w && z0 <= cz && cz < z0 + d;
    };
    const auto finish = [&]() { writes.push_back({8, 1, 1}); };
    const auto next = [&](uint32_t n) { writes.push_back({9, 1, n}); };
    // The visit byte, the quake signal and the player's hold bit as the
    // frame leaves them.
    uint32_t visit = peek8(kVisit), signal = peek16(kQuakeSignal), action = peek8(kPlActionFlags);
    const auto hold = [&](bool on) { action = on ? action | 0x40 : action & ~0x40u; };
    if (routine == kQuake) {
      switch (s9) {
        case 0:
          if (test(86)) {
            finish();
          } else {
            next(1);
          }
          break;
        case 1:
          if (peek8(kVisit) & 0x40) next(2);
          break;
        case 2:
          if (open(0)) break;
          calls.push_back({"MojiTaskExec2", {0, 1}});
          visit &= ~0x40u;
          hold(true);
          next(3);
          break;
        case 3:
          if (open(0)) break;
          if (test(86)) {
            calls.push_back({"Sound_call", {520, 0, 0}});
            writes.insert(writes.end(), {{28, 4, 0}, {10, 1, 0}});
            next(4);
          } else {
            hold(false);
            next(1);
          }
          break;
        case 4: {
          const uint32_t phase = peek8(ev + 10), counter = peek32(ev + 28);
          bool ended = false;
          if (phase == 0) {
            calls.push_back({"Swing_Camera2", {4, 512, 1024, 0x800B51C4}});
            writes.push_back({10, 1, 1});
          } else if (phase == 1 && peek8(kSwingStrength) == 0) {
            if (counter < 90) {
              writes.push_back({10, 1, 0});
            } else {
              ended = true;
            }
          }
          writes.push_back({28, 4, counter + 1});
          if (ended) {
            calls.push_back({"Sound_call", {521, 0, 0}});
            next(5);
          }
          break;
        }
        case 5:
          if (open(0)) break;
          signal = 1;
          calls.push_back({"MojiTaskExec2", {0, 29}});
          next(6);
          break;
        case 6:
          if (open(0)) break;
          hold(false);
          finish();
          break;
      }
    } else if (routine == kAreaFlag) {
      const bool f53 = test(53), in = inside(-2, -2, 4, 1);
      if (!f53 && in) calls.push_back({"Sce_flag_on", {1540}});
      if (f53 || in) finish();
    } else if (routine == kMessage27) {
      switch (s9) {
        case 0:
          if (test(109)) {
            finish();
          } else if (inside(10, -6, 3, 1)) {
            next(1);
          }
          break;
        case 1:
          if (!open(0)) next(inside(10, -6, 3, 1) ? 2 : 0);
          break;
        case 2:
          calls.push_back({"MojiTaskExec2", {0, 27}});
          hold(true);
          calls.push_back({"Sce_flag_on", {109}});
          next(3);
          break;
        case 3:
          if (!open(0)) {
            hold(false);
            finish();
          }
          break;
      }
    } else {
      const struct {
        uint32_t routine;
        int32_t x0, z0;
        uint32_t bit, message;
      } hints[] = {{kHint6, -5, -22, 0x08, 6}, {kHint8, 1, -6, 0x10, 8}, {kHint7, -5, 36, 0x20, 7}};
      for (const auto& h : hints) {
        if (h.routine != routine) continue;
        switch (s9) {
          case 0:
            if (peek8(kVisit) & h.bit) {
              finish();
            } else if (test(86)) {
              visit |= h.bit;
              finish();
            } else if (inside(h.x0, h.z0, 1, 1)) {
              next(1);
            }
            break;
          case 1:
            if (!open(4)) next(inside(h.x0, h.z0, 1, 1) ? 2 : 0);
            break;
          case 2:
            calls.push_back({"MojiTaskExec2", {4, h.message}});
            visit |= h.bit;
            next(3);
            break;
          case 3:
            if (!open(4)) finish();
            break;
        }
      }
    }
    expect_calls(calls);
    expect_effect(ev, writes);
    std::vector<field_value> status;
    if (visit != peek8(kVisit)) status.push_back({6, 1, visit});
    if (signal != peek16(kQuakeSignal)) status.push_back({8, 2, signal});
    expect_effect(0x800C1C84, 10, status);
    expect_effect(kPlActionFlags, 1, {{0, 1, action}});
    call(routine, ev);
  }
};

TEST_F(St1aEventsTest, Flag86FinishesTheQuakeAndHintsOnTheirFirstFrame) {
  set_flag(86);
  const struct {
    uint32_t routine, bit;
  } cases[] = {{kQuake, 0}, {kHint6, 0x08}, {kHint8, 0x10}, {kHint7, 0x20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.routine);
    fresh_work();
    poke8(kVisit, 0);
    run(c.routine, work);
    EXPECT_EQ(state(), 1u);
    EXPECT_EQ(peek8(kVisit), c.bit);
  }
  EXPECT_TRUE(calls_of("MojiTaskExec2").empty());
}

// Message 1 on the trigger; with flag 86 still clear the player is released
// and the script waits for the trigger again.
TEST_F(St1aEventsTest, TheQuakeWaitsForTheTriggerAndReleasesOnANo) {
  run(kQuake, work);
  run(kQuake, work);
  EXPECT_EQ(step(), 1u);
  poke8(kVisit, 0x40);
  run(kQuake, work);
  poke32(kMojiMask, kWindow0Open);
  run(kQuake, work);
  EXPECT_TRUE(calls_of("MojiTaskExec2").empty());
  poke32(kMojiMask, 0);
  run(kQuake, work);
  EXPECT_EQ(leading_args("MojiTaskExec2", 2), (std::vector<std::vector<uint32_t>>{{0, 1}}));
  EXPECT_EQ(peek8(kVisit), 0u);
  EXPECT_EQ(peek8(kPlActionFlags) & 0x40, 0x40u);
  run(kQuake, work);
  EXPECT_EQ(step(), 1u);
  EXPECT_EQ(peek8(kPlActionFlags) & 0x40, 0u);
  run(kQuake, work);
  EXPECT_EQ(step(), 1u);
}

// Yes: sound 520, the quake until 90 calls have passed and the swing has
// died out, sound 521, the signal and message 29, then the release.
TEST_F(St1aEventsTest, TheQuakeRunsNinetyCallsThenSignalsDoor4) {
  poke8(work + 9, 3);
  set_flag(86);
  poke8(kPlActionFlags, 0x40);
  // A swing that dies out within its frame.
  answer_import("Swing_Camera2", [](const port_test::import_call&) { return 0u; });
  run(kQuake, work);
  EXPECT_EQ(leading_args("Sound_call", 3), (std::vector<std::vector<uint32_t>>{{520, 0, 0}}));
  EXPECT_EQ(step(), 4u);
  int frames = 0;
  while (step() == 4 && frames < 200) {
    run(kQuake, work);
    ++frames;
  }
  EXPECT_EQ(frames, 92);  // swings on the even calls 0 .. 90, the end on call 91
  EXPECT_EQ(calls_of("Swing_Camera2").size(), 46u);
  EXPECT_EQ(leading_args("Swing_Camera2", 4)[0], (std::vector<uint32_t>{4, 512, 1024, 0x800B51C4}));
  EXPECT_EQ(peek32(work + 28), 92u);
  EXPECT_EQ(leading_args("Sound_call", 1).back(), (std::vector<uint32_t>{521}));
  run(kQuake, work);
  EXPECT_EQ(peek16(kQuakeSignal), 1u);
  EXPECT_EQ(leading_args("MojiTaskExec2", 2).back(), (std::vector<uint32_t>{0, 29}));
  poke32(kMojiMask, kWindow0Open);
  run(kQuake, work);
  EXPECT_EQ(state(), 0u);
  poke32(kMojiMask, 0);
  run(kQuake, work);
  EXPECT_EQ(state(), 1u);
  EXPECT_EQ(peek8(kPlActionFlags) & 0x40, 0u);
}

// The swing step waits while the strength is not 0; a new swing until the
// counter (before this call) reaches 90.
TEST_F(St1aEventsTest, TheSwingStepWaitsForTheStrength) {
  answer_import("Swing_Camera2", [](const port_test::import_call&) { return 0u; });
  const struct {
    uint32_t phase, counter, strength;
    uint32_t result, phase_after;
  } cases[] = {{0, 0, 0, 0, 1}, {1, 200, 3, 0, 1}, {1, 89, 0, 0, 0},
               {1, 90, 0, 1, 1}, {2, 95, 0, 0, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.counter);
    poke8(work + 10, c.phase);
    poke32(work + 28, c.counter);
    poke8(kSwingStrength, c.strength);
    // The swing step on its own: its counter and phase.
    {
      std::vector<port_test::expected_call> calls;
      std::vector<field_value> writes = {{28, 4, c.counter + 1}};
      if (c.phase == 0) {
        calls.push_back({"Swing_Camera2", {4, 512, 1024, 0x800B51C4}});
        writes.push_back({10, 1, 1});
      } else if (c.phase == 1 && c.strength == 0 && c.counter < 90) {
        writes.push_back({10, 1, 0});
      }
      expect_calls(calls);
      expect_effect(work, writes);
    }
    EXPECT_EQ(call(kSwing, work), c.result);
    EXPECT_EQ(peek8(work + 10), c.phase_after);
    EXPECT_EQ(peek32(work + 28), c.counter + 1);
  }
}

TEST_F(St1aEventsTest, TheAreaFlagNeedsFlag53ClearAndThePlayerInside) {
  const struct {
    bool flag53;
    int32_t x, z;
    uint32_t state;
    bool flag1540;
  } cases[] = {{false, 0, -600, 1, true},   {false, 0, -512, 0, false},
               {false, 1024, -600, 0, false}, {false, -1024, -1024, 1, true},
               {true, 0, -600, 1, false},   {true, 5000, 0, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x * 100000 + c.z);
    set_flag(53, c.flag53);
    set_flag(1540, false);
    poke8(work + 8, 0);
    at(c.x, c.z);
    run(kAreaFlag, work);
    EXPECT_EQ(state(), c.state);
    EXPECT_EQ(flag(1540), c.flag1540);
  }
}

// Message 27: inside the area, window 0 free, once (flag 109); leaving the
// area while the window is open goes back to step 0.
TEST_F(St1aEventsTest, Message27ShowsOnceAndHoldsThePlayer) {
  at(5120, -3072);
  run(kMessage27, work);
  EXPECT_EQ(step(), 1u);
  poke32(kMojiMask, kWindow0Open);
  run(kMessage27, work);
  at(0, 0);
  poke32(kMojiMask, 0);
  run(kMessage27, work);
  EXPECT_EQ(step(), 0u);
  at(6655, -2561);
  run(kMessage27, work);
  run(kMessage27, work);
  run(kMessage27, work);
  EXPECT_EQ(leading_args("MojiTaskExec2", 2), (std::vector<std::vector<uint32_t>>{{0, 27}}));
  EXPECT_TRUE(flag(109));
  EXPECT_EQ(peek8(kPlActionFlags) & 0x40, 0x40u);
  run(kMessage27, work);
  EXPECT_EQ(state(), 1u);
  EXPECT_EQ(peek8(kPlActionFlags) & 0x40, 0u);
  fresh_work();
  run(kMessage27, work);
  EXPECT_EQ(state(), 1u);
}

// Each hint in window 4 in its own area, setting its bit; a set bit ends a
// hint without its message.
TEST_F(St1aEventsTest, HintsShowOncePerVisitInWindow4) {
  const struct {
    uint32_t routine;
    int32_t x, z;
    uint32_t bit, message;
  } cases[] = {{kHint6, -2560, -11264, 0x08, 6},
               {kHint8, 1023, -2561, 0x10, 8},
               {kHint7, -2049, 18432, 0x20, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    forget_calls();
    fresh_work();
    poke8(kVisit, 0);
    at(c.x, c.z);
    poke32(kMojiMask, kWindow4Open);
    run(c.routine, work);
    run(c.routine, work);
    EXPECT_EQ(step(), 1u);
    poke32(kMojiMask, 0);
    run(c.routine, work);
    run(c.routine, work);
    EXPECT_EQ(leading_args("MojiTaskExec2", 2), (std::vector<std::vector<uint32_t>>{{4, c.message}}));
    EXPECT_EQ(peek8(kVisit), c.bit);
    EXPECT_EQ(peek8(kPlActionFlags) & 0x40, 0u);
    run(c.routine, work);
    EXPECT_EQ(state(), 1u);
    // Again in the same visit: ends at once.
    fresh_work();
    run(c.routine, work);
    EXPECT_EQ(state(), 1u);
    EXPECT_EQ(calls_of("MojiTaskExec2").size(), 1u);
  }
}

// The set's state dispatch leads a finished script to its release.
TEST_F(St1aEventsTest, AFinishedScriptIsReleased) {
  put_words(kStates, {kQuake, kRelease});
  poke8(work + 8, 1);
  expect_calls({{kRelease, {work}}});
  expect_effect(work, {});
  call(kStateDispatch, work);
  EXPECT_EQ(leading_args("Close_EVE_WORK", 1), (std::vector<std::vector<uint32_t>>{{work}}));
}

// The quake, the message and the hint stop at their last step: one past
// it changes nothing of the event work and calls nothing.
TEST_F(St1aEventsTest, TheEventWorksPastTheirLastStepDoNothing) {
  const uint32_t ev = 0x800A2D08 + 36 * 6;
  for (uint32_t routine : {kQuake, kMessage27, kHint6, kHint8, kHint7}) {
    SCOPED_TRACE(testing::Message() << std::hex << routine);
    fill_pattern(ev, 36);
    put_fields(ev, {{8, 1, 1}, {9, 1, 9}});
    expect_calls({});
    call(routine, ev);
    EXPECT_TRUE(pattern_except(ev, 36, {{8, 1, 1}, {9, 1, 9}}));
  }
}

}  // namespace st1a_events_test
